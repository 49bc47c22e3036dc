// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// dzstudio's window end to end, by keyboard and mouse, and the pictures the README shows.

#include "dzStudioWindow.h"

#include "dzClientWrapper.h"
#include "dzSimulationFixture.h"

#include "dzWidgetTestSupport.h"

#include <dzCommandLine.h>
#include <dzHelpDialog.h>
#include <dzHistoryView.h>
#include <dzMessageLog.h>
#include <dzResultsView.h>
#include <dzUnitSystemButton.h>
#include <dzUnitSystemPicker.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A window whose close question is answered by the test, recording what it was asked.
class dzAnsweringWindow : public dzStudioWindow
{
public:
    using dzStudioWindow::dzStudioWindow;
    bool answer = false;
    QStringList asked;

protected:
    bool confirmClose(const QString &reason) override
    {
        asked.append(reason);
        return answer;
    }
};

// The entries of the log from the last one headed "> " on.
QString lastBlock(const QString &log)
{
    return log.mid(log.lastIndexOf(QLatin1String("\n> ")) + 1);
}

void typeLine(dzStudioWindow &window, const QString &line)
{
    QTest::keyClicks(window.commandLine(), line);
    QTest::keyClick(window.commandLine(), Qt::Key_Return);
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("(none)");
}

// Runs of this machine by that solver line.
dzRunSettings solverLine(const QString &line)
{
    dzRunSettings settings;
    settings.solver = line;
    settings.jobs = 16; // as many at once as a test starts, however few cores there are
    return settings;
}

// A solver that prints nothing and runs until it is stopped.
dzRunSettings quietSolver()
{
    return solverLine(QStringLiteral("sh -c \"exec sleep 600\" {name}"));
}

// A solver that ends at once, for tests about what follows a run rather than the run itself.
dzRunSettings quickSolver()
{
    return solverLine(QStringLiteral("sh -c \"echo done\" {name}"));
}

// The worked example, which writeinput and start need, opened through the workspace: no step of
// the history, and from outside the working folder, whose files some tests list.
void openPlate(dzStudioWindow &window)
{
    QVERIFY(window.workspace().openObject(QStringLiteral("project"),
                                          QStringLiteral(DZ_EXAMPLES_DIR "/plate/plate.project"),
                                          QString()));
}

// The worked example's files, copied into folder, as a user has them.
void copyPlate(const QString &folder)
{
    const QDir plate(QStringLiteral(DZ_EXAMPLES_DIR "/plate"));
    for (const QString &name : plate.entryList(QDir::Files))
        QVERIFY(QFile::copy(plate.filePath(name), QDir(folder).filePath(name)));
}

// The workspace tree's first row with the worked example open.
QString plateObjects()
{
    return QStringLiteral("Objects 1 [project: " DZ_EXAMPLES_DIR "/plate/plate.project]");
}

// What the log shows as the starts of these processes are undone, newest first.
QString undoneStarts(const QString &workdir, std::initializer_list<const char *> names)
{
    QStringList blocks;
    for (const char *name : names)
        blocks.append(QStringLiteral("> Undo start %1\nInformation: stopped process \"%1\"\n"
                                     "Information: removed \"%2/%1.inp\"\n"
                                     "Information: removed \"%2/%1.geo\"\n"
                                     "Information: took back the start of process \"%1\"")
                              .arg(QLatin1String(name), workdir));
    return blocks.join(QLatin1Char('\n'));
}

// The workspace tree in one line: each top-level row with its children, and theirs in braces.
QString workspaceRows(const QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        QString row = top->text(0) + QLatin1Char(' ') + top->text(1);
        for (int c = 0; c < top->childCount(); ++c) {
            const QTreeWidgetItem *child = top->child(c);
            QString below;
            for (int g = 0; g < child->childCount(); ++g)
                below += QStringLiteral(" {%1: %2}")
                                 .arg(child->child(g)->text(0), child->child(g)->text(1));
            row += QStringLiteral(" [%1: %2%3]").arg(child->text(0), child->text(1), below);
        }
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

// The row of a process in the Workspace dock.
QTreeWidgetItem *processRow(const QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> rows =
            tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem *row : rows) {
        if (row->parent() && row->parent()->text(0) == QLatin1String("Processes"))
            return row;
    }
    return nullptr;
}

// dzsolver on the job folder's own deck: gmsh meshes it, ccx solves it.
dzRunSettings ccxSolver()
{
    return solverLine(QStringLiteral("dzsolver --threads 2 {input}"));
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
    void takesTheConsolesPaths_data();
    void takesTheConsolesPaths();
    void idleWindowWelcomes();
    void welcomeIsWholeAtCommonWidths_data();
    void welcomeIsWholeAtCommonWidths();
    void enteredLineScrollsAndFailedLineIsSelected();
    void historyClickHeadsEachStep();
    void closeAsksWhenSomethingWouldBeLost_data();
    void closeAsksWhenSomethingWouldBeLost();
    void historyKeptBetweenSessions();
    void scriptsAndJournals();
    void processesInNaturalOrder();
    void dockShowsARunsSummary();
    void directives();
    void statusBarMessagesShowWhileBusy();
    void closeDuringWaitAsksFirst_data();
    void closeDuringWaitAsksFirst();
    void runScriptStops_data();
    void runScriptStops();
    void docksGrowBackAfterAShrink();
    void resultsShowWhenARunFinishes();
    void processShowsItsResult_data();
    void processShowsItsResult();
    void earlierRunsWaitToBeAsked();
    void staysLiveWhileSlurmAnswersSlowly();
    void readmeTourAsInTheConsole();
    void pictures();

private:
    void makeBeamResult();
    QString copyingSolver(const char *file) const;

    QTemporaryDir m_folder;
    // A result of a real run of dzsolver, made once for the tests that show one.
    std::unique_ptr<dzSimulationTest::Job> m_beam;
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
    // The sample table lists 2D, 3D, 1D; the picker shows them in order.
    QListWidget *dimensions = window.unitSystemButton()->picker()->dimensionList();
    QStringList shown;
    for (int i = 0; i < dimensions->count(); ++i)
        shown.append(dimensions->item(i)->text().left(1));
    QCOMPARE(shown, (QStringList {"1", "2", "3"}));
    QCOMPARE(window.progressBar()->maximum(), 100);
}

void tst_Studio::writeInputUndoRedo()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString input = workdir.filePath(QStringLiteral("p1.inp"));
    const auto type = [&](const QString &text) {
        QTest::keyClicks(window.commandLine(), text);
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    };

    type(QStringLiteral("writeinput p1"));
    type(QStringLiteral("start p1"));
    QVERIFY(readFile(input).startsWith(
            QLatin1String("** CalculiX input of the job p1, written by writeinput\n")));
    QVERIFY(readFile(workdir.filePath(QStringLiteral("p1.geo")))
                    .startsWith(QLatin1String("// gmsh script of the job p1,")));
    QCOMPARE(workspaceRows(window.workspaceView()),
             plateObjects()
                     + QStringLiteral(" | Processes 1 [p1: running, p1.inp, p1.geo, p1.log]"));
    QVERIFY(window.isWindowModified());

    QMenu *edit = nullptr;
    for (QAction *menu : window.menuBar()->actions()) {
        if (menu->text() == QLatin1String("&Edit"))
            edit = menu->menu();
    }
    QVERIFY(edit);
    QCOMPARE(edit->actions().first()->text(), QStringLiteral("&Undo start p1"));

    // The standard shortcuts, with the focus in the command line: undo stops the run.
    QTest::keyClick(window.commandLine(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(QFile::exists(input));
    QVERIFY(!QFile::exists(workdir.filePath(QStringLiteral("p1.log"))));
    QCOMPARE(workspaceRows(window.workspaceView()),
             plateObjects() + QStringLiteral(" | Processes 1 [p1: written, p1.inp, p1.geo]"));
    QCOMPARE(edit->actions().first()->text(), QStringLiteral("&Undo writeinput p1"));
    QCOMPARE(edit->actions().at(1)->text(), QStringLiteral("&Redo start p1"));
    QCOMPARE(window.historyView()->currentRow(), 1);
    QVERIFY(window.messageLog()->plainText().endsWith(
            QStringLiteral("> Undo start p1\nInformation: stopped process \"p1\"\n"
                           "Information: took back the start of process \"p1\"")));

    QTest::keySequence(window.commandLine(), QKeySequence::Redo);
    QCOMPARE(workspaceRows(window.workspaceView()),
             plateObjects()
                     + QStringLiteral(" | Processes 1 [p1: running, p1.inp, p1.geo, p1.log]"));
    QCOMPARE(window.historyView()->currentRow(), 2);

    window.undoActions()->undoAction()->trigger();
    window.undoActions()->undoAction()->trigger();
    QCOMPARE(workspaceRows(window.workspaceView()),
             plateObjects() + QStringLiteral(" | Processes 0"));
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
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto type = [&](const QString &text) {
        QTest::keyClicks(window.commandLine(), text);
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    };
    type(QStringLiteral("start p1"));
    type(QStringLiteral("start p2"));
    QCOMPARE(workspaceRows(window.workspaceView()),
             plateObjects()
                     + QStringLiteral(" | Processes 2 [p1: running, p1.inp, p1.geo, p1.log] "
                                      "[p2: queued (waiting for one of 1 run(s) to end), p2.inp, "
                                      "p2.geo, p2.log]"));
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
                            "Busy: Escape stops the wait | undo 0"));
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

void tst_Studio::takesTheConsolesPaths_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("opened"); // the message, "" for a failure

    // What open says of the worked example's part, after its unit system.
    const QString part = QStringLiteral(": 1 solid, 7 faces, box 0..100 x 0..40 x 0..10 mm, units "
                                        "mm, t, s: N, MPa, mW, K");
    QTest::newRow("relative: from the working folder, not the current one")
            << "open geometry inwork.stp (3,2)"
            << "opened geometry \"inwork.stp\" in unit system (3,2)" + part;
    QTest::newRow("relative, only in the current folder") << "open project here.stp"
                                                          << "";
    QTest::newRow("from the root")
            << "open geometry %root/w1/part.stp (3,2)"
            << "opened geometry \"%root/w1/part.stp\" in unit system (3,2)" + part;
    QTest::newRow("from the root, quoted")
            << "open project \"%root/my dir/a.stp\""
            << "opened project \"%root/my dir/a.stp\": static analysis, 0 files";
    QTest::newRow("from the home folder") << "open material ~/steel.mat"
                                          << "opened material \"~/steel.mat\": steel";
}

void tst_Studio::takesTheConsolesPaths()
{
    QFETCH(QString, line);
    QFETCH(QString, opened);
    QTemporaryDir root;
    QTemporaryDir home;
    const QString workdir = m_folder.filePath(QStringLiteral("paths"));
    QVERIFY(QDir().mkpath(workdir));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("w1"))));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("my dir"))));
    // Real objects: the worked example's part and material, and projects of settings only.
    const QString plate = QStringLiteral(DZ_EXAMPLES_DIR "/plate/");
    const QList<QPair<QString, QString>> copies = {
            {workdir + QStringLiteral("/inwork.stp"), plate + QStringLiteral("plate.step")},
            {root.filePath(QStringLiteral("w1/part.stp")), plate + QStringLiteral("plate.step")},
            {home.filePath(QStringLiteral("steel.mat")), plate + QStringLiteral("steel.mat")}};
    for (const auto &copy : copies) {
        QFile::remove(copy.first);
        QVERIFY(QFile::copy(copy.second, copy.first));
    }
    for (const QString &path : {m_folder.filePath(QStringLiteral("here.stp")),
                                root.filePath(QStringLiteral("my dir/a.stp"))}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("analysis = static\n") > 0);
    }
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    line.replace(QStringLiteral("%root"), root.path());
    opened.replace(QStringLiteral("%root"), root.path());

    dzStudioWindow window(workdir);
    window.commandLine()->setText(line);
    const bool ran = window.commandLine()->runLine();
    qputenv("HOME", oldHome);
    QCOMPARE(ran, !opened.isEmpty());
    const QString log = window.messageLog()->plainText();
    if (!opened.isEmpty())
        QCOMPARE(log.mid(log.lastIndexOf(QLatin1Char('\n')) + 1),
                 QStringLiteral("Information: ") + opened);

    // help open says how paths are read, as at the console.
    window.commandLine()->setText(QStringLiteral("help open"));
    QVERIFY(window.commandLine()->runLine());
    QVERIFY(window.messageLog()->plainText().endsWith(
            QStringLiteral("Information: open: paths relative to the working folder, or from / or "
                           "~/ (the home folder)")));
}

void tst_Studio::idleWindowWelcomes()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quickSolver());
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(window.messageLog()->plainText().startsWith(
            QStringLiteral("Information: Welcome to dzstudio. Type a command line")));
    QVERIFY(window.messageLog()->plainText().contains(QLatin1String("help")));
    // The log is in a fixed-pitch font, so that listings line up.
    QVERIFY(QFontInfo(window.messageLog()->view()->font()).fixedPitch());
    // The working folder stays in view, whatever message the status bar shows.
    QVERIFY(window.workdirLabel()->isVisible());
    QVERIFY(window.workdirLabel()->text().endsWith(QDir::toNativeSeparators(workdir.path())));
    window.statusBar()->showMessage(QStringLiteral("something else"));
    QVERIFY(window.workdirLabel()->isVisible());

    // The placeholder's example is a command word of the parser.
    const QString placeholder = window.commandLine()->placeholderText();
    const QString word =
            placeholder.section(QLatin1String("such as "), 1).section(QLatin1Char(','), 0, 0);
    QVERIFY2(!word.isEmpty(), qPrintable(placeholder));
    window.commandLine()->setText(word);
    QVERIFY(window.commandLine()->complete());
    QCOMPARE(window.commandLine()->text(), word + QLatin1Char(' '));
    window.commandLine()->clear();

    // A filter button looks different when it is off, and when it has the keyboard focus.
    QToolButton *filter = window.messageLog()->filterButton(dzCommand::Warning);
    const QImage on = filter->grab().toImage();
    filter->setChecked(false);
    const QImage off = filter->grab().toImage();
    filter->setFocus(Qt::TabFocusReason);
    QVERIFY(filter->hasFocus());
    const QImage focused = filter->grab().toImage();
    QVERIFY(on != off);
    QVERIFY(off != focused);
    filter->setChecked(true);
    window.commandLine()->setFocus();

    // The progress bar shows only while a command runs.
    QVERIFY(!window.progressBar()->isVisible());
    typeLine(window, QStringLiteral("start p1"));
    typeLine(window, QStringLiteral("wait p1"));
    QVERIFY(window.messageLog()->plainText().endsWith(QLatin1String("has finished")));
    QVERIFY(!window.progressBar()->isVisible());
}

void tst_Studio::welcomeIsWholeAtCommonWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("the window as it opens") << 1000;
    QTest::newRow("a common laptop screen") << 1280;
}

// The welcome and its hints wrap within the log: no line runs past the edge, nothing is beside
// the sight.
void tst_Studio::welcomeIsWholeAtCommonWidths()
{
    QFETCH(int, width);
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.resize(width, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    dzWidgets::dzMessageLogView *view = window.messageLog()->view();
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    const QRect welcome = view->rowRect(0);
    QVERIFY(welcome.top() >= 0 && welcome.bottom() < view->viewport()->height());
    const QImage image = dzTest::painted(view->viewport());
    const QPair<int, int> ink =
            dzTest::inkColumns(image, view->viewport()->palette().color(QPalette::Base).rgb(),
                               welcome.top(), welcome.bottom());
    QVERIFY(ink.first >= 0);
    QVERIFY2(ink.second < image.width() - 1, "the welcome runs past the edge of the log");
    QVERIFY(view->toPlainText().endsWith(QLatin1String("F1 lists the commands.")));
}

void tst_Studio::enteredLineScrollsAndFailedLineIsSelected()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 300; ++i)
        window.processor().sendMessage(QStringLiteral("message %1").arg(i), dzCommand::Information);
    QCoreApplication::processEvents();
    QScrollBar *scroll = window.messageLog()->view()->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(0);

    typeLine(window, QStringLiteral("start p1"));
    QCoreApplication::processEvents();
    QCOMPARE(scroll->value(), scroll->maximum());
    QVERIFY(window.commandLine()->text().isEmpty());

    // A failed line stays, selected: typing replaces it.
    scroll->setValue(0);
    typeLine(window, QStringLiteral("wait nobody"));
    QCoreApplication::processEvents();
    QCOMPARE(scroll->value(), scroll->maximum());
    QCOMPARE(window.commandLine()->selectedText(), QStringLiteral("wait nobody"));
    QTest::keyClicks(window.commandLine(), QStringLiteral("start p2"));
    QCOMPARE(window.commandLine()->text(), QStringLiteral("start p2"));
}

void tst_Studio::historyClickHeadsEachStep()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const char *line : {"start a", "start b", "start c"})
        typeLine(window, QLatin1String(line));
    QAbstractItemView *history = window.historyView();
    QCOMPARE(history->model()->rowCount(), 4);

    const auto click = [&](int row) {
        QTest::mouseClick(history->viewport(), Qt::LeftButton, {},
                          history->visualRect(history->model()->index(row, 0)).center());
    };
    const QString before = window.messageLog()->plainText();
    click(1);
    QCOMPARE(window.processor().index(), 1);
    QCOMPARE(window.messageLog()->plainText().mid(before.size() + 1),
             undoneStarts(workdir.path(), {"c", "b"}));
    QCOMPARE(history->currentIndex().row(), 1);
    click(2);
    QCOMPARE(window.processor().index(), 2);
    QCOMPARE(lastBlock(window.messageLog()->plainText()),
             QStringLiteral("> Redo start b\nInformation: wrote \"%1/b.inp\" and \"%1/b.geo\"\n"
                            "Information: started process \"b\" (running): sh")
                     .arg(workdir.path()));
}

void tst_Studio::closeAsksWhenSomethingWouldBeLost_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("saved"); // marked as saved after the lines
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("asked");

    const QString unsaved = QStringLiteral("The history has steps that are not saved.");
    const QString running = QStringLiteral("1 local run(s) still going (a) will be stopped.");
    QTest::newRow("nothing to lose: closes without a question")
            << QStringList {"start a", "wait a"} << true << "menu" << false << "";
    QTest::newRow("unsaved steps, kept open")
            << QStringList {"start a", "wait a"} << false << "menu" << false << unsaved;
    QTest::newRow("unsaved steps, closed")
            << QStringList {"start a", "wait a"} << false << "ctrl+q" << true << unsaved;
    QTest::newRow("a process runs")
            << QStringList {"start a"} << true << "exit" << false << running;
    QTest::newRow("both") << QStringList {"start a"} << false << "ctrl+q" << false
                          << unsaved + QLatin1Char(' ') + running;
}

void tst_Studio::closeAsksWhenSomethingWouldBeLost()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, saved);
    QFETCH(QString, how);
    QFETCH(bool, answer);
    QFETCH(QString, asked);

    QTemporaryDir workdir;
    dzAnsweringWindow window(workdir.path());
    // A run that is waited for ends; one that is not runs until it is stopped.
    window.setRunSettings(lines.contains(QStringLiteral("wait a")) ? quickSolver() : quietSolver());
    window.answer = answer;
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (const QString &line : lines)
        typeLine(window, line);
    if (saved)
        window.processor().setClean();

    if (how == QLatin1String("exit")) {
        typeLine(window, QStringLiteral("exit"));
        QCoreApplication::processEvents();
    } else if (how == QLatin1String("ctrl+q")) {
        QTest::keyClick(window.commandLine(), Qt::Key_Q, Qt::ControlModifier);
    } else {
        for (QAction *action : window.findChildren<QAction *>()) {
            if (action->text() == QLatin1String("&Quit"))
                action->trigger();
        }
    }
    QCOMPARE(window.asked.join(QLatin1Char('|')), asked);
    QCOMPARE(window.isVisible(), !asked.isEmpty() && !answer);
}

void tst_Studio::historyKeptBetweenSessions()
{
    QTemporaryDir workdir;
    const QString file = workdir.filePath(QStringLiteral("history"));
    {
        dzStudioWindow window(workdir.path());
        window.setHistoryFile(file);
        window.setRunSettings(quietSolver());
        openPlate(window);
        for (const char *line : {"start job-1", "writeinput job-1", "start job-2", "tokenize 1"})
            typeLine(window, QLatin1String(line));
    }
    dzStudioWindow window(workdir.path());
    window.setHistoryFile(file);
    window.show();
    QCOMPARE(window.commandLine()->history(),
             (QStringList {"start job-1", "writeinput job-1", "start job-2", "tokenize 1"}));

    // Ctrl+R: the newest line that holds what was typed, then older ones.
    QStringList found;
    QTest::keyClicks(window.commandLine(), QStringLiteral("job"));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(window.commandLine(), Qt::Key_R, Qt::ControlModifier);
        found.append(window.commandLine()->text());
    }
    QCOMPARE(found.join(QLatin1Char('|')),
             QStringLiteral("start job-2|writeinput job-1|start job-1|start job-1"));
    // A new search starts from what is typed now.
    window.commandLine()->setText(QStringLiteral("tok"));
    QTest::keyClick(window.commandLine(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(window.commandLine()->text(), QStringLiteral("tokenize 1"));
}

void tst_Studio::scriptsAndJournals()
{
    QTemporaryDir workdir;
    QVERIFY(workdir.isValid());
    copyPlate(workdir.path());
    const auto writeScript = [&](const QString &name, const QString &text) {
        QFile file(workdir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    writeScript(QStringLiteral("good.dz"),
                QStringLiteral("# a session\nopen project plate.project  # the model\n\n"
                               "start j1\nwait j1\nwritein"
                               "put j1\n"));
    writeScript(QStringLiteral("bad.dz"), QStringLiteral("start j2\nwait nobody\nstart j3\n"));

    writeScript(QStringLiteral("directives.dz"),
                QStringLiteral("start j9\n\\undo\n\\redo  # j9 again\n\\begin\nstart j8\n"));

    // Two sessions never work in one folder at once: the replay comes after this one.
    auto first = std::make_unique<dzStudioWindow>(workdir.path());
    dzStudioWindow &window = *first;
    window.setRunSettings(quickSolver());
    QSignalSpy progress(window.progressBar(), &QProgressBar::valueChanged);
    QVERIFY(window.runScript(QStringLiteral("good.dz")));
    QCOMPARE(window.processor().count(), 4);
    // The bar counts the four lines, besides the progress of wait.
    QVERIFY(progress.contains({25}) && progress.contains({50}) && progress.contains({75}));
    QVERIFY(!window.progressBar()->isVisible());
    // A group that the script leaves open does not run.
    QVERIFY(!window.runScript(QStringLiteral("directives.dz")));
    QVERIFY(window.messageLog()->plainText().endsWith(
            QStringLiteral("Error: the script \"directives.dz\" ended inside \\begin; the open "
                           "group is dropped: its 1 collected command(s) did not run")));
    QCOMPARE(window.processor().count(), 5); // start j9, undone and redone
    window.undoActions()->undoAction()->trigger();
    QVERIFY(!window.runScript(QStringLiteral("bad.dz")));
    QVERIFY(window.messageLog()->plainText().endsWith(
            QStringLiteral("Error: bad.dz:2: the script stops at its first error")));
    QCOMPARE(window.workspace().processNames(), (QStringList {"j1", "j2"}));
    QVERIFY(!window.runScript(QStringLiteral("missing.dz")));

    // The journal holds the applied steps only, and repeats the session.
    window.undoActions()->undoAction()->trigger(); // start j2
    QVERIFY(window.saveJournal(QStringLiteral("journal.dz")));
    QCOMPARE(readFile(workdir.filePath(QStringLiteral("journal.dz"))),
             QStringLiteral("open project plate.project\nstart j1\nwait j1\nwriteinput j1\n"));
    // The input the session wrote goes, for the replay to write it anew.
    QStringList input;
    for (const char *name : {"j1.inp", "j1.geo"}) {
        input.append(readFile(workdir.filePath(QLatin1String(name))));
        QVERIFY(QFile::remove(workdir.filePath(QLatin1String(name))));
    }
    // And the first session's saved processes (saved at each start), which a replay does not
    // repeat: it makes them anew.
    const QString rows = workspaceRows(window.workspaceView());
    first.reset();
    QVERIFY(QFile::remove(workdir.filePath(QStringLiteral(".dzprocesses"))));

    dzStudioWindow replay(workdir.path());
    replay.setRunSettings(quickSolver());
    QVERIFY2(replay.runScript(workdir.filePath(QStringLiteral("journal.dz"))),
             qPrintable(replay.messageLog()->plainText()));
    QCOMPARE(workspaceRows(replay.workspaceView()), rows);
    QCOMPARE(readFile(workdir.filePath(QStringLiteral("j1.inp"))), input.at(0));
    QCOMPARE(readFile(workdir.filePath(QStringLiteral("j1.geo"))), input.at(1));
    QVERIFY(!replay.saveJournal(workdir.filePath(QStringLiteral("no/such/folder/j.dz"))));
}

void tst_Studio::processesInNaturalOrder()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    openPlate(window);
    for (const char *line : {"start j10", "start j2", "start j1", "start k", "start j02x"})
        typeLine(window, QLatin1String(line));
    QCOMPARE(workspaceRows(window.workspaceView()),
             plateObjects()
                     + QStringLiteral(" | Processes 5 [j1: running, j1.inp, j1.geo, j1.log] "
                                      "[j2: running, j2.inp, j2.geo, j2.log] "
                                      "[j02x: running, j02x.inp, j02x.geo, j02x.log] "
                                      "[j10: running, j10.inp, j10.geo, j10.log] "
                                      "[k: running, k.inp, k.geo, k.log]"));
}

void tst_Studio::dockShowsARunsSummary()
{
    QTemporaryDir workdir;
    const QString summary = QStringLiteral("max |u| 0.19 mm at node 7; max von Mises 120 MPa");
    const QString processes = QStringLiteral(
            " | Processes 2 [plain: finished, plain.inp, plain.geo, plain.log] "
            "[s: finished, s.inp, s.geo, s.log {summary: max |u| 0.19 mm at node 7; max von "
            "Mises 120 MPa}]");
    {
        dzStudioWindow window(workdir.path());
        dzRunSettings settings = quietSolver();
        settings.solver = QStringLiteral("sh -c '[ $0 = plain ] || echo \"summary: %1\"' {name}")
                                  .arg(summary);
        window.setRunSettings(settings);
        openPlate(window);
        for (const char *line : {"start s", "wait s", "start plain", "wait plain"})
            typeLine(window, QLatin1String(line));
        QCOMPARE(workspaceRows(window.workspaceView()), plateObjects() + processes);
        const QTreeWidgetItem *shown = window.workspaceView()->topLevelItem(1)->child(1)->child(0);
        QCOMPARE(shown->toolTip(1), summary);
        QVERIFY(window.messageLog()->plainText().contains(
                QStringLiteral("Information: process \"s\" has finished\n"
                               "Information: summary of process \"s\": ")
                + summary + QStringLiteral("\n> start plain")));
        window.processor().setClean();
    }
    // A window opened later over the same folder knows it too.
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    QCOMPARE(workspaceRows(window.workspaceView()), QStringLiteral("Objects 0") + processes);
}

void tst_Studio::docksGrowBackAfterAShrink()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDockWidget *dock = window.findChild<QDockWidget *>(QStringLiteral("history"));
    QVERIFY(dock);
    QCoreApplication::processEvents();
    const int width = dock->width();
    window.resize(420, 640);
    QTRY_VERIFY(dock->width() < width);
    window.resize(1000, 640);
    QTRY_COMPARE(dock->width(), width);

    // A width the user gives the dock is the one it grows back to.
    window.resizeDocks({dock}, {260}, Qt::Horizontal);
    QCoreApplication::processEvents();
    const int chosen = dock->width();
    window.resize(420, 640);
    QTRY_VERIFY(dock->width() < chosen);
    window.resize(1000, 640);
    QTRY_COMPARE(dock->width(), chosen);
}

void tst_Studio::resultsShowWhenARunFinishes()
{
    // The cantilever of the simulation tests, a deck of the folder's own that dzsolver runs.
    dzSimulationTest::Job job;
    job.writeCantilever(QStringLiteral("beam"), 5, 2);
    dzStudioWindow window(job.path());
    window.setRunSettings(ccxSolver());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QDockWidget *dock = window.resultsDock();
    QCOMPARE(dock, window.findChild<QDockWidget *>(QStringLiteral("results")));
    QVERIFY(dock->isHidden());
    QMenu *viewMenu = nullptr;
    for (QAction *menu : window.menuBar()->actions()) {
        if (menu->text() == QLatin1String("&View"))
            viewMenu = menu->menu();
    }
    QVERIFY(viewMenu);
    QVERIFY(viewMenu->actions().contains(dock->toggleViewAction()));
    QCOMPARE(dock->toggleViewAction()->text(), QStringLiteral("Results"));
    QCOMPARE(window.width(), 1000);
    const QDockWidget *history = window.findChild<QDockWidget *>(QStringLiteral("history"));
    const int historyWidth = history->width();
    int grownWidth = 0;

    for (int run = 1; run <= 2; ++run) {
        // A run again: the same process, cleaned up and started anew.
        if (run > 1)
            typeLine(window, QStringLiteral("cleanup beam"));
        typeLine(window, QStringLiteral("start beam"));
        QVERIFY2(window.commandLine()->text().isEmpty(),
                 qPrintable(lastBlock(window.messageLog()->plainText())));
        typeLine(window, QStringLiteral("wait beam"));
        QVERIFY2(window.commandLine()->text().isEmpty(),
                 qPrintable(lastBlock(window.messageLog()->plainText())));
        QTRY_VERIFY(dock->isVisible());
        QCOMPARE(window.resultsView()->resultPath(), job.path(QStringLiteral("beam.frd")));
        QVERIFY2(window.resultsView()->errorText().isEmpty(),
                 qPrintable(window.resultsView()->errorText()));
        QCOMPARE(window.resultsView()->fields(),
                 QList<dzResultsView::Field>(
                         {dzResultsView::DisplacementMagnitude, dzResultsView::VonMisesStress}));
        QVERIFY(window.resultsView()->canvas()->isVisible());
        // The result shows beside what is typed; the typing goes on in the command line.
        QCOMPARE(QApplication::focusWidget(), window.commandLine());
        // The history and the workspace keep their column, and the log stays readable: the
        // window grows the first time.
        QTRY_COMPARE(history->width(), historyWidth);
        QVERIFY2(window.centralWidget()->width() >= 400,
                 qPrintable(QString::number(window.centralWidget()->width())));
        QVERIFY(dock->width() >= 400);
        QVERIFY(dock->geometry().right() < history->x());
        // Opened again, it finds its room and grows the window no further.
        if (run == 1) {
            QVERIFY(window.width() > 1000);
            grownWidth = window.width();
        }
        QCOMPARE(window.width(), grownWidth);
        // Closed from the View menu, the dock opens again with the next run's result.
        dock->toggleViewAction()->trigger();
        QVERIFY(dock->isHidden());
        // Its room goes back to the log.
        QTRY_COMPARE(history->width(), historyWidth);
        window.resultsView()->clear();
        QCOMPARE(window.resultsView()->resultPath(), QString());
    }

    // The dock is kept with the window's state, as the others are.
    dock->toggleViewAction()->trigger();
    QVERIFY(dock->isVisible());
    const QByteArray state = window.saveState();
    dock->toggleViewAction()->trigger();
    QVERIFY(window.restoreState(state));
    QVERIFY(dock->isVisible());
}

// One real run of dzsolver on the cantilever makes the result that the stand-in solvers leave:
// sh copy.sh FILE NAME copies FILE to NAME.frd.
void tst_Studio::makeBeamResult()
{
    if (!m_beam) {
        m_beam.reset(new dzSimulationTest::Job);
        m_beam->writeCantilever(QStringLiteral("beam"), 5, 2);
        const dzSimulationTest::Run run = m_beam->run(
                {QStringLiteral("--threads"), QStringLiteral("2"), QStringLiteral("beam.inp")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray whole = m_beam->read(QStringLiteral("beam.frd"));
        QVERIFY(whole.size() > 1000);
        // dzsolver moves a result into place only when it is whole: a file cut short, as a run of
        // ccx stopped by hand leaves it, is left here by a stand-in that copies it.
        m_beam->write(QStringLiteral("cut.frd"), whole.left(whole.size() / 2));
        m_beam->write(QStringLiteral("copy.sh"), "cp \"$1\" \"$2.frd\"\n");
    }
}

QString tst_Studio::copyingSolver(const char *file) const
{
    return QStringLiteral("sh %1 %2 {name}")
            .arg(m_beam->path(QStringLiteral("copy.sh")), m_beam->path(QLatin1String(file)));
}

void tst_Studio::processShowsItsResult_data()
{
    QTest::addColumn<QString>("solver");
    QTest::addColumn<bool>("waited"); // else the run still goes when its row is activated
    QTest::addColumn<bool>("opens"); // the end opens the dock by itself
    QTest::addColumn<QString>("row"); // the row activated
    QTest::addColumn<bool>("byKey"); // Enter on the row, else a double-click
    QTest::addColumn<QString>("status"); // what the status bar says
    QTest::addColumn<QString>("shown"); // the view's message, or "part" when it shows the part

    makeBeamResult();
    if (QTest::currentTestFailed())
        return;
    const QString part = QStringLiteral("part");
    const QString showing = QStringLiteral("Showing the result of process \"job\".");
    QTest::newRow("finished, double-click")
            << copyingSolver("beam.frd") << true << true << "job" << false << showing << part;
    QTest::newRow("finished, Enter")
            << copyingSolver("beam.frd") << true << true << "job" << true << showing << part;
    QTest::newRow("finished, its result cut short")
            << copyingSolver("cut.frd") << true << true << "job" << false << "truncated"
            << "truncated";
    QTest::newRow("finished without a result")
            << QStringLiteral("true {name}") << true << false << "job" << true
            << "Process \"job\" has no result: \"%1/job.frd\" does not exist." << QString();
    QTest::newRow("failed")
            << QStringLiteral("sh -c \"exit 3\" {name}") << true << false << "job" << false
            << "Process \"job\" did not finish successfully: failed (exit status 3). There is "
               "no result to show."
            << QString();
    QTest::newRow("running") << quietSolver().solver << false << false << "job" << true
                             << "Process \"job\" has not finished yet: running. Its result shows "
                                "when it has."
                             << QString();
    QTest::newRow("the Processes row") << copyingSolver("beam.frd") << true << true << "Processes"
                                       << false << QString() << QString();
}

void tst_Studio::processShowsItsResult()
{
    QFETCH(QString, solver);
    QFETCH(bool, waited);
    QFETCH(bool, opens);
    QFETCH(QString, row);
    QFETCH(bool, byKey);
    QFETCH(QString, status);
    QFETCH(QString, shown);
    QTemporaryDir workdir;
    status.replace(QStringLiteral("%1"), workdir.path());
    dzStudioWindow window(workdir.path());
    window.setRunSettings(solverLine(solver));
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typeLine(window, QStringLiteral("start job"));
    QVERIFY(window.commandLine()->text().isEmpty());
    if (waited) {
        typeLine(window, QStringLiteral("wait job"));
        window.commandLine()->clear(); // a failed wait stays
    }
    QDockWidget *dock = window.resultsDock();
    // A run that finished with a result opens the dock by itself; shown again from its row.
    QTRY_COMPARE(dock->isVisible(), opens);
    QTest::qWait(150); // any later refresh would have come by now
    QCOMPARE(dock->isVisible(), opens);
    const bool hasResult = !shown.isEmpty();
    dock->hide();
    window.resultsView()->clear();
    window.statusBar()->clearMessage();

    QTreeWidget *tree = window.workspaceView();
    QTreeWidgetItem *item = row == QLatin1String("Processes")
            ? tree->findItems(row, Qt::MatchExactly).value(0)
            : processRow(tree, row);
    QVERIFY(item);
    if (byKey) {
        tree->setFocus();
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Return);
    } else {
        // As a double-click arrives from the platform: the first click, then the double-click.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    const QString message = window.statusBar()->currentMessage();
    QVERIFY2(status.isEmpty() ? message.isEmpty() : message.contains(status), qPrintable(message));
    QCOMPARE(dock->isVisible(), hasResult);
    dzResultsView *view = window.resultsView();
    if (shown == QLatin1String("part")) {
        QCOMPARE(view->resultPath(), QDir(workdir.path()).filePath(QStringLiteral("job.frd")));
        QVERIFY(view->errorText().isEmpty());
        QVERIFY(view->canvas()->isVisible());
    } else if (hasResult) {
        QVERIFY2(view->errorText().contains(shown), qPrintable(view->errorText()));
        QVERIFY(view->messageLabel()->isVisible());
        QVERIFY(!view->canvas()->isVisible());
    } else {
        QCOMPARE(view->resultPath(), QString());
    }
}

void tst_Studio::earlierRunsWaitToBeAsked()
{
    // A run that finished in an earlier session is taken over; its result shows when asked for,
    // not as the window comes up.
    makeBeamResult();
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir workdir;
    const dzRunSettings settings = solverLine(copyingSolver("beam.frd"));
    {
        dzStudioWindow earlier(workdir.path());
        earlier.setRunSettings(settings);
        openPlate(earlier);
        QVERIFY(earlier.enterLine(QStringLiteral("start job")));
        QVERIFY(earlier.enterLine(QStringLiteral("wait job")));
        QTRY_VERIFY(!earlier.resultsDock()->isHidden());
    }
    dzStudioWindow window(workdir.path());
    window.setRunSettings(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.workspace().processes().value(QStringLiteral("job")).state, dzRunner::Finished);
    QTest::qWait(300); // the view follows the processes within a tenth of a second
    QVERIFY(window.resultsDock()->isHidden());
    QTreeWidget *tree = window.workspaceView();
    tree->setFocus();
    tree->setCurrentItem(processRow(tree, QStringLiteral("job")));
    QTest::keyClick(tree, Qt::Key_Enter);
    QVERIFY(window.resultsDock()->isVisible());
    QVERIFY2(window.resultsView()->errorText().isEmpty(),
             qPrintable(window.resultsView()->errorText()));
}

void tst_Studio::directives()
{
    QTemporaryDir workdir;
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    openPlate(window);
    window.show();
    for (const char *line : {"start a", "start b", "start c", "\\undo 2"})
        typeLine(window, QLatin1String(line));
    QCOMPARE(window.processor().index(), 1);
    QVERIFY(window.commandLine()->text().isEmpty());
    QString undone;
    for (const char *name : {"c", "b"})
        undone += QStringLiteral("\nInformation: stopped process \"%1\"\n"
                                 "Information: removed \"%2/%1.inp\"\n"
                                 "Information: removed \"%2/%1.geo\"\n"
                                 "Information: took back the start of process \"%1\"\n"
                                 "Information: undid: start %1")
                          .arg(QLatin1String(name), workdir.path());
    QCOMPARE(lastBlock(window.messageLog()->plainText()), QStringLiteral("> \\undo 2") + undone);
    typeLine(window, QStringLiteral("\\redo"));
    typeLine(window, QStringLiteral("\\history"));
    const QString log = window.messageLog()->plainText();
    QCOMPARE(log.mid(log.lastIndexOf(QLatin1String("> \\history"))),
             QStringLiteral("> \\history\nInformation:     1  start a\n>   2  start b\n"
                            "    3  start c"));
    typeLine(window, QStringLiteral("\\processes"));
    QCOMPARE(lastBlock(window.messageLog()->plainText()),
             QStringLiteral("> \\processes\nInformation:   a  running, 3 file(s)\n"
                            "  b  running, 3 file(s)"));

    // A group, as at the console: collected, then run as one step.
    typeLine(window, QStringLiteral("\\begin"));
    QVERIFY(window.commandLine()->text().isEmpty());
    QCOMPARE(window.session().prompt(), QStringLiteral("dz(group)> "));
    typeLine(window, QStringLiteral("start d"));
    typeLine(window, QStringLiteral("start e"));
    QVERIFY(!window.workspace().processes().contains(QStringLiteral("d")));
    typeLine(window, QStringLiteral("\\end"));
    QCOMPARE(window.processor().count(), 3);
    QCOMPARE(window.processor().undoText(), QStringLiteral("start d\nstart e"));
    QCOMPARE(window.commandLine()->history().mid(window.commandLine()->history().size() - 3),
             (QStringList {"start d", "start e", "\\end"}));
    typeLine(window, QStringLiteral("\\nosuch"));
    QCOMPARE(window.commandLine()->selectedText(), QStringLiteral("\\nosuch"));
    QVERIFY(lastBlock(window.messageLog()->plainText())
                    .startsWith(QLatin1String("> \\nosuch\nError: unknown directive")));
}

// The status bar's messages (a script's line, a refused key) have room beside the working folder,
// and what is typed during a command is refused where it can be seen, not dropped unseen.
void tst_Studio::statusBarMessagesShowWhileBusy()
{
    QTemporaryDir workdir;
    QFile script(workdir.filePath(QStringLiteral("long.dz")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("start a\nwait a\n");
    script.close();
    dzStudioWindow window(workdir.path());
    window.setRunSettings(quietSolver());
    openPlate(window);
    window.resize(1000, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Room for a message: from the bar's left edge to the first widget at its right.
    const auto messageRoom = [&] {
        int room = window.statusBar()->width();
        for (QWidget *widget : {static_cast<QWidget *>(window.workdirLabel()),
                                static_cast<QWidget *>(window.cancelButton())})
            if (widget->isVisible())
                room = qMin(room, widget->geometry().left());
        return room;
    };
    QStringList during;
    QTimer::singleShot(20000, &window, &dzStudioWindow::cancelCommand);
    // Once the wait runs, which is when the script's second line has started.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &window, [&] {
        if (!window.isBusy() || !window.commandLine()->text().startsWith(QLatin1String("wait")))
            return;
        poll.stop();
        const QFontMetrics metrics(window.statusBar()->font());
        const QString running = window.statusBar()->currentMessage();
        during.append(running);
        during.append(
                QStringLiteral("room %1").arg(messageRoom() > metrics.horizontalAdvance(running)));
        QTest::keyClicks(window.commandLine(), QStringLiteral("x"));
        const QString refused = window.statusBar()->currentMessage();
        during.append(refused.section(QLatin1Char(';'), 0, 0));
        during.append(
                QStringLiteral("room %1").arg(messageRoom() > metrics.horizontalAdvance(refused)));
        during.append(window.commandLine()->text());
        window.cancelCommand();
    });
    poll.start();
    QVERIFY(!window.runScript(QStringLiteral("long.dz")));
    QCOMPARE(during.join(QLatin1String(" | ")),
             QStringLiteral("Running long.dz: line 2 of 2 | room 1 | Busy: Escape stops the wait | "
                            "room 1 | wait a"));
    window.processor().setClean();
}

void tst_Studio::closeDuringWaitAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no: the wait goes on")
            << false << QStringLiteral("busy 1, asked 1, still waiting, shown 1");
    QTest::newRow("yes: the wait ends, the window closes")
            << true << QStringLiteral("busy 1, asked 1, shown 0");
}

// A close during a wait asks before it interrupts anything; only a yes ends the wait.
void tst_Studio::closeDuringWaitAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(QString, expected);
    QTemporaryDir workdir;
    dzAnsweringWindow window(workdir.path());
    window.answer = answer;
    window.setRunSettings(quietSolver());
    openPlate(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    typeLine(window, QStringLiteral("start a"));
    // The close comes once the wait runs; whether the wait still runs is seen a little later.
    QString during;
    QTimer::singleShot(20000, &window, &dzStudioWindow::cancelCommand);
    QTimer::singleShot(100, &window, [&] {
        during = QStringLiteral("busy %1").arg(window.isBusy());
        window.close();
        during += QStringLiteral(", asked %1").arg(window.asked.size());
        QTimer::singleShot(300, &window, [&] {
            if (window.isBusy()) {
                during += QStringLiteral(", still waiting");
                window.cancelCommand();
            }
        });
    });
    typeLine(window, QStringLiteral("wait a"));
    QTRY_VERIFY(!window.isBusy());
    QCoreApplication::processEvents();
    during += QStringLiteral(", shown %1").arg(window.isVisible());
    QCOMPARE(during, expected);
    QCOMPARE(window.workspace().activeLocalRuns().isEmpty(), answer);
    window.answer = true;
}

void tst_Studio::runScriptStops_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Cancel") << QStringLiteral("cancel") << false
                            << QStringLiteral("stopped, asked 0, shown 1");
    QTest::newRow("Escape") << QStringLiteral("escape") << false
                            << QStringLiteral("stopped, asked 0, shown 1");
    QTest::newRow("Ctrl+Q, yes: stopped and closed")
            << QStringLiteral("quit") << true << QStringLiteral("stopped, asked 1, shown 0");
    // Stopped with Escape once it has been seen to go on.
    QTest::newRow("Ctrl+Q, no: the script goes on")
            << QStringLiteral("quit") << false
            << QStringLiteral("went on, stopped, asked 1, shown 1");
}

// A script of many quick lines stops between two lines at the keys that stop a wait, and a quit
// asks first; the lines after the stop do not run.
void tst_Studio::runScriptStops()
{
    QFETCH(QString, key);
    QFETCH(bool, answer);
    QFETCH(QString, expected);
    QTemporaryDir workdir;
    const int lines = 100000;
    {
        QFile script(workdir.filePath(QStringLiteral("long.dz")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        for (int i = 0; i < lines; ++i)
            script.write("tokenize a\n");
    }
    dzAnsweringWindow window(workdir.path());
    window.answer = answer;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto linesRun = [&] {
        return window.messageLog()->plainText().count(QStringLiteral("1  Name         a\n"));
    };
    QString during;
    // The key comes once the script runs, when the window answers for the first time.
    QTimer::singleShot(0, &window, [&] {
        QVERIFY(window.isBusy());
        if (key == QLatin1String("cancel")) {
            QVERIFY(window.cancelButton()->isEnabled());
            window.cancelButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window.cancelButton(), Qt::Key_Space);
        } else if (key == QLatin1String("escape")) {
            QTest::keyClick(window.commandLine(), Qt::Key_Escape);
        } else {
            QTest::keyClick(window.commandLine(), Qt::Key_Q, Qt::ControlModifier);
        }
        if (answer || !window.isBusy())
            return;
        // When the window answers again, the script has run more lines.
        const int before = linesRun();
        QTimer::singleShot(0, &window, [&, before] {
            if (window.isBusy() && linesRun() > before)
                during = QStringLiteral("went on, ");
            QTest::keyClick(window.commandLine(), Qt::Key_Escape);
        });
    });
    const bool ranAll = window.runScript(QStringLiteral("long.dz"));
    QCOMPARE(linesRun() == lines, ranAll);
    if (!ranAll)
        QVERIFY2(window.messageLog()->plainText().contains(QRegularExpression(
                         QStringLiteral("Error: long.dz:\\d+: the script was interrupted; this "
                                        "line and the \\d+ after it did not run$"))),
                 qPrintable(window.messageLog()->plainText().right(300)));
    QVERIFY(!window.isBusy());
    QCoreApplication::processEvents();
    QCOMPARE(during
                     + QStringLiteral("%1, asked %2, shown %3")
                               .arg(ranAll ? QStringLiteral("ran all") : QStringLiteral("stopped"))
                               .arg(window.asked.size())
                               .arg(window.isVisible()),
             expected);
    window.answer = true;
}

// The tour of the README, typed line by line into the window and run by the console in a folder
// of its own: after each line both folders hold the same files.
void tst_Studio::staysLiveWhileSlurmAnswersSlowly()
{
    // Run a second time on the test cluster (SLURM_CONF names it); not in the plain run.
    if (qEnvironmentVariableIsEmpty("SLURM_CONF"))
        QSKIP("no cluster: SLURM_CONF is not set");
    QTemporaryDir workdir;
    dzRunSettings settings = quietSolver();
    settings.scheduler = QStringLiteral("slurm");
    QString jobId;
    {
        // The job outlives this window, as a scheduler's jobs do.
        dzStudioWindow window(workdir.path());
        window.setRunSettings(settings);
        openPlate(window);
        typeLine(window, QStringLiteral("start j"));
        QVERIFY2(window.workspace().processes().value(QStringLiteral("j")).isActive(),
                 qPrintable(window.messageLog()->plainText()));
        jobId = window.workspace().processes().value(QStringLiteral("j")).jobId;
    }
    QVERIFY(!jobId.isEmpty());

    // A stand-in for a slow controller: the real squeue, 2 s late, leaving a mark when asked.
    const QString asked = QDir(workdir.path()).filePath(QStringLiteral("asked"));
    dzTest::dzClientWrapper clients(m_folder.filePath(QStringLiteral("clients")));
    clients.wrap(QStringLiteral("squeue"),
                 "touch '" + QFile::encodeName(asked) + "'\nsleep 2\nexec \"$REAL\" \"$@\"\n");

    // The window with the restored job shows at once, not after Slurm's answer.
    QElapsedTimer showing;
    showing.start();
    dzStudioWindow window(workdir.path());
    window.setRunSettings(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(showing.elapsed() < 1000, qPrintable(QString::number(showing.elapsed())));
    QVERIFY(workspaceRows(window.workspaceView()).contains(QLatin1String("[j: ")));

    // While a poll waits for squeue, a timer of the window keeps firing.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(asked), 5000);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    timer.start();
    QTest::qWait(2500);
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    QTRY_VERIFY_WITH_TIMEOUT(
            workspaceRows(window.workspaceView()).contains(QStringLiteral("(job %1").arg(jobId)),
            10000);

    typeLine(window, QStringLiteral("cleanup j"));
    QTRY_VERIFY_WITH_TIMEOUT(!window.workspace().processes().contains(QStringLiteral("j")), 20000);
}

void tst_Studio::readmeTourAsInTheConsole()
{
#ifndef DZ_CONSOLE
    QSKIP("dzconsole is not built");
#else
    const QString readme = readFile(QStringLiteral(DZ_README));
    const int tour = readme.indexOf(QLatin1String("A tour, from the checkout"));
    QVERIFY(tour >= 0);
    const int start = readme.indexOf(QLatin1String("<<'END'\n"), tour) + 8;
    const int end = readme.indexOf(QLatin1String("\nEND\n"), start);
    QVERIFY(start > 8 && end > start);
    const QStringList lines = readme.mid(start, end - start).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 3);

    // Both programs run a solver whose results are the same at each run, which dzsolver's are not
    // (gmsh meshes on several threads): it copies the deck to a result's name. The console
    // reads it from dz.conf.
    const QByteArray solver = "sh -c 'cp \"$0.inp\" \"$0.dat\"' {name}";
    const auto prepare = [&](const QTemporaryDir &folder) {
        // The tour's first line copies the worked example in.
        copyPlate(folder.path());
        QFile conf(folder.filePath(QStringLiteral("dz.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("solver=" + solver + '\n');
    };
    // The folder's files and what they hold, the folder's own name taken out.
    const auto files = [](const QTemporaryDir &folder) {
        QString listing;
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files, QDir::Name))
            listing += QStringLiteral("--- ") + name + QLatin1Char('\n')
                    + readFile(folder.filePath(name))
                              .replace(folder.path(), QStringLiteral("TOUR"));
        return listing;
    };
    const auto forFolder = [](QString line, const QTemporaryDir &folder) {
        return line.replace(QStringLiteral("/tmp/dz-tour"), folder.path());
    };

    QTemporaryDir studioFolder;
    prepare(studioFolder);
    dzStudioWindow window(studioFolder.path());
    dzRunSettings settings = quickSolver();
    settings.solver = QString::fromUtf8(solver);
    window.setRunSettings(settings);
    window.show();
    for (int count = 1; count <= lines.size(); ++count) {
        typeLine(window, forFolder(lines.at(count - 1), studioFolder));
        window.commandLine()->clear(); // the failed line stays
        // A run just started has written what it has so far, which the console, ending with
        // its input, stops at another point; after the wait both hold the whole run.
        if (lines.at(count - 1).startsWith(QLatin1String("start ")))
            continue;

        QTemporaryDir consoleFolder;
        prepare(consoleFolder);
        QProcess console;
        console.start(QStringLiteral(DZ_CONSOLE),
                      {QStringLiteral("--workdir"), consoleFolder.path()});
        for (int i = 0; i < count; ++i)
            console.write(forFolder(lines.at(i), consoleFolder).toUtf8() + '\n');
        console.closeWriteChannel();
        QVERIFY(console.waitForFinished(10000));
        QCOMPARE(files(studioFolder), files(consoleFolder));
        // The input is written, and the run has left its result.
        if (lines.at(count - 1).startsWith(QLatin1String("writeinput ")))
            QVERIFY(files(studioFolder).contains(QLatin1String("--- job-1.geo\n")));
        if (lines.at(count - 1).startsWith(QLatin1String("wait ")))
            QVERIFY(files(studioFolder).contains(QLatin1String("--- job-1.dat\n")));
    }
#endif
}

void tst_Studio::pictures()
{
    // Relative folders, so that the picture shows short paths rather than scratch names; the
    // paths typed are taken from the working folder.
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("runs/models")));
    // The worked example, and a real run of the solver on it.
    copyPlate(m_folder.filePath(QStringLiteral("runs/models")));
    dzStudioWindow window(QStringLiteral("runs"));
    window.setRunSettings(dzRunSettings());
    // At the size a user first sees, in the fonts the window chooses (a fixed-pitch log).
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(1000, 640));
    const auto type = [&](const char *line) {
        QTest::keyClicks(window.commandLine(), QLatin1String(line));
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    };
    for (const char *line : {"open project models/plate.project", "start job-1", "wait job-1",
                             "writeinput job-1", "start job-1"})
        type(line);
    QCOMPARE(window.commandLine()->text(), QStringLiteral("start job-1")); // it has finished
    window.commandLine()->clear();
    window.undoActions()->undoAction()->trigger();
    window.undoActions()->redoAction()->trigger();
    window.undoActions()->undoAction()->trigger();
    type("tokenize open \"a b\" (2,3)");
    type("writeinput job-1 %% now");
    QCOMPARE(window.historyView()->model()->rowCount(), 5);
    // The plate's result, shown once the window has seen its run finish.
    QTRY_VERIFY(window.resultsDock()->isVisible());
    QVERIFY2(window.resultsView()->errorText().isEmpty(),
             qPrintable(window.resultsView()->errorText()));
    QCOMPARE(window.commandLine()->errorPosition(), 17);

    window.messageLog()->filterButton(dzCommand::Warning)->setChecked(false);
    QCoreApplication::processEvents(); // the progress bar catches up with the last value
    const QImage shot = window.grab().toImage();
    QVERIFY2(colourCount(shot) > 100, "the window shows no text");
    // The Results dock has widened the window, and the docks beside it keep their width.
    QCOMPARE(shot.size(), window.size());
    savePicture(shot, QStringLiteral("studio.png"));

    QTest::mouseClick(window.unitSystemButton(), Qt::LeftButton);
    dzWidgets::dzUnitSystemPicker *picker = window.unitSystemButton()->picker();
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    picker->setCurrent(2, 1); // 3D, mm, t, s
    const QImage pickerShot = picker->grab().toImage();
    QVERIFY2(colourCount(pickerShot) > 50, "the picker shows no text");
    savePicture(pickerShot, QStringLiteral("unit-system-picker.png"));
    picker->close();
}

QTEST_MAIN(tst_Studio)
#include "tst_studio.moc"
