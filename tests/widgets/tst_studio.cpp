// dzstudio's window end to end, by keyboard and mouse, and the pictures the README shows.

#include "dzStudioWindow.h"

#include <dzCommandLine.h>
#include <dzHelpDialog.h>
#include <dzHistoryView.h>
#include <dzMessageLog.h>
#include <dzUnitSystemButton.h>
#include <dzUnitSystemPicker.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("(none)");
}

// A solver that prints nothing and runs until it is stopped.
dzRunSettings quietSolver()
{
    dzRunSettings settings;
    settings.solver = QStringLiteral("sh -c \"exec sleep 600\" {name}");
    return settings;
}

// The workspace tree in one line: each top-level row with its children.
QString workspaceRows(const QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        QString row = top->text(0) + QLatin1Char(' ') + top->text(1);
        for (int c = 0; c < top->childCount(); ++c)
            row += QStringLiteral(" [%1: %2]").arg(top->child(c)->text(0), top->child(c)->text(1));
        rows.append(row);
    }
    return rows.join(QStringLiteral(" | "));
}

// A picture that shows text has many colours from anti-aliased glyphs, not a few flat areas.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

void savePicture(const QImage &image, const QString &name)
{
    QVERIFY(QDir().mkpath(QStringLiteral(DZ_PICTURE_DIR)));
    const QString path = QStringLiteral(DZ_PICTURE_DIR "/") + name;
    QVERIFY2(image.save(path), qPrintable(path));
    qInfo("picture: %s", qPrintable(path));
}

} // namespace

class tst_Studio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startsReadyToType();
    void writeInputUndoRedo();
    void staysLiveWhileWaiting();
    void pictures();

private:
    QTemporaryDir m_folder;
};

void tst_Studio::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Relative paths in open lines are taken from here.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    QVERIFY(!QFontDatabase().families().isEmpty());
}

void tst_Studio::startsReadyToType()
{
    dzStudioWindow window(m_folder.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.commandLine());

    // The command line at the bottom, its button at its right end, the log above them.
    const QRect line = window.commandLine()->geometry();
    const QRect button = window.unitSystemButton()->geometry();
    QVERIFY(button.left() > line.right() && button.left() - line.right() < 8);
    QVERIFY(window.centralWidget()->width() - button.right() < 16);
    QVERIFY(window.messageLog()->geometry().bottom() < line.top());
    QVERIFY(window.unitSystemButton()->picker()->dimensionList()->count() > 0);
    QCOMPARE(window.progressBar()->maximum(), 100);
}

void tst_Studio::writeInputUndoRedo()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString input = workdir.filePath(QStringLiteral("p1.inp"));
    const auto type = [&](const QString &text) {
        QTest::keyClicks(window.commandLine(), text);
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    };

    type(QStringLiteral("writeinput p1"));
    type(QStringLiteral("start p1"));
    QCOMPARE(readFile(input), QStringLiteral("# solver input of process p1\nprocess p1\n"));
    QCOMPARE(workspaceRows(window.workspaceView()),
             QStringLiteral("Objects 0 | Processes 1 [p1: running, p1.inp, p1.log]"));
    QVERIFY(window.isWindowModified());

    QMenu *edit = nullptr;
    for (QAction *menu : window.menuBar()->actions()) {
        if (menu->text() == QLatin1String("&Edit"))
            edit = menu->menu();
    }
    QVERIFY(edit);
    QCOMPARE(edit->actions().first()->text(), QStringLiteral("Undo start p1"));

    // The standard shortcuts, with the focus in the command line: undo stops the run.
    QTest::keyClick(window.commandLine(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(QFile::exists(input));
    QVERIFY(!QFile::exists(workdir.filePath(QStringLiteral("p1.log"))));
    QCOMPARE(workspaceRows(window.workspaceView()),
             QStringLiteral("Objects 0 | Processes 1 [p1: written, p1.inp]"));
    QCOMPARE(edit->actions().first()->text(), QStringLiteral("Undo writeinput p1"));
    QCOMPARE(edit->actions().at(1)->text(), QStringLiteral("Redo start p1"));
    QCOMPARE(window.historyView()->currentRow(), 1);
    QVERIFY(window.messageLog()->plainText().endsWith(
            QStringLiteral("> Undo start p1\nInformation: stopped process \"p1\"\n"
                           "Information: took back the start of process \"p1\"")));

    QTest::keySequence(window.commandLine(), QKeySequence::Redo);
    QCOMPARE(workspaceRows(window.workspaceView()),
             QStringLiteral("Objects 0 | Processes 1 [p1: running, p1.inp, p1.log]"));
    QCOMPARE(window.historyView()->currentRow(), 2);

    window.undoActions()->undoAction()->trigger();
    window.undoActions()->undoAction()->trigger();
    QCOMPARE(workspaceRows(window.workspaceView()), QStringLiteral("Objects 0 | Processes 0"));
    QVERIFY(!window.undoActions()->undoAction()->isEnabled());
    QVERIFY(!window.isWindowModified());
    QCOMPARE(QDir(workdir.path()).entryList(QDir::Files), QStringList());

    type(QStringLiteral("help writeinput"));
    QVERIFY(window.helpDialog()->isVisible());
    QCOMPARE(window.helpDialog()->shownCommands(),
             QStringLiteral("writeinput\t") + dzCommand::info(dzCommand::WriteInput));

    // exit closes the window once the line is done.
    type(QStringLiteral("exit"));
    QTRY_VERIFY(!window.isVisible());
}

void tst_Studio::staysLiveWhileWaiting()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    dzRunSettings settings;
    settings.solver =
            QStringLiteral("sh -c 'echo started; echo \"progress: 30%\"; exec sleep 600' {name}");
    settings.jobs = 1;
    window.setRunSettings(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto type = [&](const QString &text) {
        QTest::keyClicks(window.commandLine(), text);
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    };
    type(QStringLiteral("start p1"));
    type(QStringLiteral("start p2"));
    QCOMPARE(workspaceRows(window.workspaceView()),
             QStringLiteral("Objects 0 | Processes 2 [p1: running, p1.inp, p1.log] "
                            "[p2: queued (waiting for one of 1 run(s) to end), p2.inp, p2.log]"));
    QVERIFY(!window.cancelButton()->isEnabled());

    // While wait runs: the solver's lines in the log, progress in the bar and the dock, another
    // line refused, and Escape stops the wait.
    QStringList during;
    // Should a check below fail, the wait still ends.
    QTimer::singleShot(20000, &window, &dzStudioWindow::cancelCommand);
    QTimer::singleShot(0, &window, [&] {
        QTRY_VERIFY(window.progressBar()->value() == 30);
        QTRY_VERIFY(workspaceRows(window.workspaceView()).contains(QLatin1String("running (30%)")));
        during.append(QStringLiteral("busy %1, cancel %2")
                              .arg(window.isBusy())
                              .arg(window.cancelButton()->isEnabled()));
        during.append(window.messageLog()->plainText().section(QLatin1Char('\n'), -1));
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
        during.append(window.statusBar()->currentMessage().section(QLatin1Char(';'), 0, 0));
        during.append(
                QStringLiteral("undo %1").arg(window.undoActions()->undoAction()->isEnabled()));
        QTest::keyClick(window.commandLine(), Qt::Key_Escape);
    });
    type(QStringLiteral("wait p1"));
    QCOMPARE(during.join(QLatin1String(" | ")),
             QStringLiteral("busy 1, cancel 1 | Information: p1: started | "
                            "A command is running | undo 0"));
    QVERIFY(window.messageLog()->plainText().endsWith(
            QStringLiteral("Error: waiting for process \"p1\" was interrupted; it goes on")));
    QVERIFY(!window.isBusy());
    QCOMPARE(window.commandLine()->text(), QStringLiteral("wait p1"));
    QCOMPARE(window.processor().count(), 2);
    QCOMPARE(window.workspace().activeLocalRuns(),
             (QStringList {QStringLiteral("p1"), QStringLiteral("p2")}));

    // Quitting asks first; no keeps the window and the runs, yes stops them.
    QStringList asked;
    bool answer = false;
    window.setQuitQuestion([&](const QStringList &runs) {
        asked = runs;
        return answer;
    });
    window.close();
    QVERIFY(window.isVisible());
    QCOMPARE(asked, (QStringList {QStringLiteral("p1"), QStringLiteral("p2")}));
    answer = true;
    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(window.workspace().activeLocalRuns().isEmpty());
}

void tst_Studio::pictures()
{
    // Relative folders, so that the picture shows short paths rather than scratch names.
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("models")));
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("runs")));
    for (const char *name : {"models/bracket.stp", "models/path.trj"}) {
        QFile file(m_folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    dzStudioWindow window(QStringLiteral("runs"));
    dzRunSettings settings;
    settings.solver = QStringLiteral("dzsolver --size 20");
    window.setRunSettings(settings);
    window.resize(1100, 680);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto type = [&](const char *line) {
        QTest::keyClicks(window.commandLine(), QLatin1String(line));
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    };
    for (const char *line :
         {"open geometry models/bracket.stp (3,2)", "open trajectory models/path.trj (3,2)",
          "start job-1", "wait job-1", "writeinput job-1", "start job-1"})
        type(line);
    QCOMPARE(window.commandLine()->text(), QStringLiteral("start job-1")); // it has finished
    window.commandLine()->clear();
    window.undoActions()->undoAction()->trigger();
    window.undoActions()->redoAction()->trigger();
    window.undoActions()->undoAction()->trigger();
    type("tokenize open \"a b\" (2,3)");
    type("writeinput job-1 %% now");
    QCOMPARE(window.historyView()->count(), 6);
    QCOMPARE(window.commandLine()->errorPosition(), 17);

    const QImage shot = window.grab().toImage();
    QVERIFY2(colourCount(shot) > 100, "the window shows no text");
    savePicture(shot, QStringLiteral("studio.png"));

    QTest::mouseClick(window.unitSystemButton(), Qt::LeftButton);
    dzWidgets::dzUnitSystemPicker *picker = window.unitSystemButton()->picker();
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    picker->setCurrent(1, 1);
    const QImage pickerShot = picker->grab().toImage();
    QVERIFY2(colourCount(pickerShot) > 50, "the picker shows no text");
    savePicture(pickerShot, QStringLiteral("unit-system-picker.png"));
    picker->close();
}

QTEST_MAIN(tst_Studio)
#include "tst_studio.moc"
