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
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("(none)");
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
    window.workspace().setProgressDelay(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString input = workdir.filePath(QStringLiteral("p1.inp"));
    const auto type = [&](const QString &text) {
        QTest::keyClicks(window.commandLine(), text);
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    };

    type(QStringLiteral("start p1"));
    type(QStringLiteral("writeinput p1"));
    QCOMPARE(readFile(input), QStringLiteral("# solver input of process p1\nprocess p1\n"));
    QCOMPARE(workspaceRows(window.workspaceView()),
             QStringLiteral("Objects 0 | Processes 1 [p1: running, p1.inp]"));
    QVERIFY(window.isWindowModified());

    QMenu *edit = nullptr;
    for (QAction *menu : window.menuBar()->actions()) {
        if (menu->text() == QLatin1String("&Edit"))
            edit = menu->menu();
    }
    QVERIFY(edit);
    QCOMPARE(edit->actions().first()->text(), QStringLiteral("&Undo writeinput p1"));

    // The standard shortcuts, with the focus in the command line.
    QTest::keyClick(window.commandLine(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!QFile::exists(input));
    QCOMPARE(edit->actions().first()->text(), QStringLiteral("&Undo start p1"));
    QCOMPARE(edit->actions().at(1)->text(), QStringLiteral("&Redo writeinput p1"));
    QCOMPARE(window.historyView()->currentRow(), 1);
    QVERIFY(window.messageLog()->plainText().endsWith(
            QStringLiteral("> Undo writeinput p1\nInformation: removed \"%1\"").arg(input)));

    QTest::keySequence(window.commandLine(), QKeySequence::Redo);
    QCOMPARE(readFile(input), QStringLiteral("# solver input of process p1\nprocess p1\n"));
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
    window.workspace().setProgressDelay(0);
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
