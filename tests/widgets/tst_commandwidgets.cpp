// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The widgets, driven by keyboard and mouse over the sample workspace's commands.

#include "dzWidgetTestSupport.h"

#include <dzCommandBase.h>
#include <dzCommandEcho.h>
#include <dzCommandLine.h>
#include <dzHelpDialog.h>
#include <dzHistoryView.h>
#include <dzMessageLog.h>
#include <dzProgressObserver.h>
#include <dzUndoActions.h>
#include <dzUnitSystemButton.h>
#include <dzUnitSystemPicker.h>

#include <dzCommandSet.h>
#include <dzProgramAble.h>
#include <dzWorkspace.h>

#include <dzCommandAble.h>
#include <dzCommandParser.h>
#include <dzCommandProcessor.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace dzCommand;
using namespace dzWidgets;

namespace {

class dzRecordingProgram : public dzProgramAble
{
public:
    void exitProgram() override { calls.append(QStringLiteral("exit")); }
    void showHelp(const QString &word) override { calls.append(QStringLiteral("help ") + word); }
    void showSyntax(const QString &word) override
    {
        calls.append(QStringLiteral("syntax ") + word);
    }
    void listTokens(const QList<dzParser::dzToken> &tokens) override
    {
        calls.append(QStringLiteral("tokens %1").arg(tokens.size()));
    }
    QStringList calls;
};

// "rename <name>": a step that runs but cannot be undone.
class dzStuckCommand : public dzCommandAble
{
public:
    bool execute(bool) override { return true; }
    bool undo() override { return false; }
    void sendMessage(QString, e_MessageType) override { }
};

class dzStuckConverter : public dzParser::dzTokenConverter<e_TokenType>
{
public:
    e_CommandType commandType() override { return Rename; }
    dzCommandAble *convert(QList<dzParser::dzToken> &) override { return new dzStuckCommand; }
};

// A window with a command line, a log and the undo actions over one processor, as an
// application would put them together; a second line edit shows where Tab would move the focus.
struct dzFixture
{
    QTemporaryDir folder;
    dzRecordingProgram program;
    dzCommandProcessor processor;
    dzWorkspace workspace {folder.path(), &processor};
    dzCommandParser parser;
    QWidget window;
    dzMessageLog *log = new dzMessageLog(&window);
    dzCommandLine *line = new dzCommandLine(&parser, &processor, &window);
    QLineEdit *other = new QLineEdit(&window);
    dzUndoActions undo {&processor};

    dzFixture()
    {
        // A solver that reports progress a few steps apart and is stopped with the workspace.
        dzRunSettings settings;
        settings.solver = QStringLiteral("sh -c 'for p in 0 10 20 30 40 50 60 70 80 90 100; do "
                                         "echo \"progress: $p%\"; sleep 0.02; done' {name}");
        settings.jobs = 16; // as many at once as a test starts, however few cores there are
        workspace.setRunSettings(settings);
        // The worked example, from outside the working folder and before the log listens, so
        // that start can write the input and the folder and the log hold only the test's own.
        QVERIFY(workspace.openObject(QStringLiteral("project"),
                                     QStringLiteral(DZ_EXAMPLES_DIR "/plate/plate.project"),
                                     QString()));
        dzCommandSet::install(&parser, &workspace, &program);
        parser.prependCommandConverter(new dzStuckConverter);
        processor.registerObserver(log);
        echoCommandLines(line, log);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(log);
        layout->addWidget(line);
        layout->addWidget(other);
        window.setWindowTitle(QStringLiteral("test[*]"));
        undo.setWindow(&window);
        window.show();
        line->setFocus();
    }
    ~dzFixture() { processor.removeObserver(log); }

    void type(const QString &text)
    {
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }
};

class dzPaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// What the undo and redo actions show, in one line.
QString undoState(const dzUndoActions &undo)
{
    return QStringLiteral("%1 (%2) | %3 (%4)")
            .arg(undo.undoAction()->text(),
                 undo.undoAction()->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                 undo.redoAction()->text(),
                 undo.redoAction()->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
}

void clickRow(QAbstractItemView *list, int row)
{
    const QModelIndex item = list->model()->index(row, 0);
    QVERIFY(item.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(item).center());
}

} // namespace

class tst_CommandWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterRunsTheLine_data();
    void enterRunsTheLine();
    void upAndDownWalkTheHistory();
    void pastedLongLineRunsWhole();
    void tabCompletes_data();
    void tabCompletes();
    void syntaxErrorIsMarked_data();
    void syntaxErrorIsMarked();
    void pickerInsertsItsToken_data();
    void pickerInsertsItsToken();
    void historyViewGoesWhereClicked();
    void modifiedMarkFollowsCleanState();
    void logFiltersCopiesAndClears();
    void logKeepsTheNewest();
    void logScrollsAndSelects();
    void logWrapsLongRows_data();
    void logWrapsLongRows();
    void logShowsATallRowLineByLine();
    void logPicture();
    void progressDrivesTheBar();
    void helpListsAndFilters();
    void applicationKindsInTheWidgets();
};

void tst_CommandWidgets::enterRunsTheLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("actions");

    QTest::newRow("success clears the line and becomes the undo step")
            << QStringList {QStringLiteral("start p1")} << QString()
            << QStringLiteral("> start p1\nInformation: wrote \"%1.inp\" and \"%1.geo\"\n"
                              "Information: started process \"p1\" (running): sh")
            << QStringLiteral("&Undo start p1 (on) | &Redo (off)");
    QTest::newRow("the step text is the trimmed line")
            << QStringList {QStringLiteral("  writeinput p1 "), QStringLiteral("start p1")}
            << QString()
            << QStringLiteral(">   writeinput p1 \nInformation: wrote \"%1.inp\" and \"%1.geo\"\n"
                              "> start p1\nInformation: started process \"p1\" (running): sh")
            << QStringLiteral("&Undo start p1 (on) | &Redo (off)");
    QTest::newRow("a failing command keeps the line")
            << QStringList {QStringLiteral("wait p9")} << QStringLiteral("wait p9")
            << QStringLiteral("> wait p9\n"
                              "Error: there is no process \"p9\"; start it first")
            << QStringLiteral("&Undo (off) | &Redo (off)");
    QTest::newRow("an unknown word keeps the line")
            << QStringList {QStringLiteral("launch p1")} << QStringLiteral("launch p1") << QString()
            << QStringLiteral("&Undo (off) | &Redo (off)");
    QTest::newRow("a command that is not a step succeeds without one")
            << QStringList {QStringLiteral("help")} << QString() << QStringLiteral("> help")
            << QStringLiteral("&Undo (off) | &Redo (off)");
}

void tst_CommandWidgets::enterRunsTheLine()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, left);
    QFETCH(QString, log);
    QFETCH(QString, actions);

    dzFixture f;
    QSignalSpy runs(f.line, &dzCommandLine::lineRun);
    for (const QString &line : lines)
        f.type(line);

    QCOMPARE(f.line->text(), left);
    QCOMPARE(f.line->history(), lines);
    QCOMPARE(runs.size(), lines.size());
    QCOMPARE(runs.last().at(1).toBool(), left.isEmpty());
    if (log.isEmpty()) // the parser's own text, not this widget's business
        QVERIFY(f.log->plainText().startsWith(QStringLiteral("> ") + lines.last() + "\nError: "));
    else
        QCOMPARE(f.log->plainText(),
                 QString(log).replace(QStringLiteral("%1"),
                                      f.folder.filePath(QStringLiteral("p1"))));
    QCOMPARE(undoState(f.undo), actions);
    QCOMPARE(f.program.calls,
             lines.first() == QLatin1String("help") ? QStringList {QStringLiteral("help ")}
                                                    : QStringList());
}

// A pasted line far longer than QLineEdit's default maximum is held and runs whole: every one of
// its tokens reaches the program, none is cut off.
void tst_CommandWidgets::pastedLongLineRunsWhole()
{
    dzFixture f;
    const int words = 500000;
    QString pasted = QStringLiteral("tokenize");
    pasted.reserve(pasted.size() + 2 * words);
    for (int i = 0; i < words; ++i)
        pasted += QStringLiteral(" a");
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(f.line, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.line->text().size(), pasted.size());
    QTest::keyClick(f.line, Qt::Key_Return);
    QCOMPARE(f.program.calls, QStringList {QStringLiteral("tokens %1").arg(words + 1)});
}

void tst_CommandWidgets::upAndDownWalkTheHistory()
{
    dzFixture f;
    f.type(QStringLiteral("start a"));
    f.type(QStringLiteral("start b"));
    f.type(QStringLiteral("start b")); // fails, and a repeat is kept once
    f.line->clear();
    QTest::keyClicks(f.line, QStringLiteral("wri"));

    QStringList seen;
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(f.line, key);
        seen.append(f.line->text());
    };
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up); // the oldest stays
    press(Qt::Key_Down);
    press(Qt::Key_Down); // back to what was being typed
    press(Qt::Key_Down);
    QCOMPARE(seen.join(QLatin1Char('|')),
             QStringLiteral("start b|start a|start a|start b|wri|wri"));
    QCOMPARE(f.line->history(),
             (QStringList {QStringLiteral("start a"), QStringLiteral("start b")}));
}

void tst_CommandWidgets::tabCompletes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("one command word") << "wr"
                                      << "writeinput " << QStringList();
    QTest::newRow("a type word after the command") << "open geo"
                                                   << "open geometry " << QStringList();
    QTest::newRow("several: the common part, the rest in the popup")
            << "c"
            << "cl" << QStringList {QStringLiteral("cleanup"), QStringLiteral("close")};
    QTest::newRow("nothing fits: no change") << "open xyz"
                                             << "open xyz" << QStringList();
    // The programs' own candidates, from the workspace's converters.
    QTest::newRow("process names after a process command")
            << "wait j"
            << "wait job-" << QStringList {QStringLiteral("job-1"), QStringLiteral("job-2")};
    QTest::newRow("nothing after a complete line") << "wait job-1 "
                                                   << "wait job-1 " << QStringList();
    QTest::newRow("a file of the working folder") << "open project pa"
                                                  << "open project part.stp " << QStringList();
    QTest::newRow("a folder, completed further") << "open project mo"
                                                 << "open project models/" << QStringList();
    QTest::newRow("inside double quotes") << "open project \"my"
                                          << "open project \"my file.stp\" " << QStringList();
    QTest::newRow("command words after help") << "help writ"
                                              << "help writeinput " << QStringList();
}

void tst_CommandWidgets::tabCompletes()
{
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    QFETCH(QStringList, offered);

    dzFixture f;
    for (const char *name : {"job-1", "job-2"}) {
        dzWorkspace::InputSnapshot written;
        QVERIFY(f.workspace.writeInputFile(QLatin1String(name), &written));
    }
    QVERIFY(QDir(f.folder.path()).mkpath(QStringLiteral("models")));
    for (const char *name : {"part.stp", "my file.stp"}) {
        QFile file(f.folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QTest::keyClicks(f.line, typed);
    QTest::keyClick(f.line, Qt::Key_Tab);

    QCOMPARE(f.line->text(), completed);
    QCOMPARE(f.window.focusWidget(), f.line); // Tab completes instead of moving on
    QAbstractItemView *popup = f.line->completer()->popup();
    QCOMPARE(popup->isVisible(), !offered.isEmpty());
    if (!offered.isEmpty()) {
        const auto *model = qobject_cast<QStringListModel *>(f.line->completer()->model());
        QCOMPARE(model->stringList(), offered);
        // Picking one from the popup completes the word.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(f.line->text(),
                 typed.left(dzCommandParser::completionStart(typed)) + offered.first()
                         + QLatin1Char(' '));
    }
}

void tst_CommandWidgets::syntaxErrorIsMarked_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("marked");

    QTest::newRow("after two tokens") << "start p1 %% x" << 9;
    QTest::newRow("nothing split") << "%% start" << 0;
    QTest::newRow("after a quoted path") << "open project \"a b c\" %%" << 21;
    QTest::newRow("no syntax error: no mark") << "start 12" << -1;
}

void tst_CommandWidgets::syntaxErrorIsMarked()
{
    QFETCH(QString, line);
    QFETCH(int, marked);

    dzFixture f;
    f.type(line);
    QCOMPARE(f.line->text(), line);
    QCOMPARE(f.line->errorPosition(), marked);
    if (marked >= 0)
        QCOMPARE(f.line->cursorPosition(), marked);
    // Editing the line takes the mark away.
    QTest::keyClick(f.line, Qt::Key_End);
    QTest::keyClick(f.line, Qt::Key_Backspace);
    QCOMPARE(f.line->errorPosition(), -1);
}

void tst_CommandWidgets::pickerInsertsItsToken_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("after");

    QTest::newRow("at the end, by mouse")
            << "open geometry a.stp" << -1 << false << "open geometry a.stp (3,2)";
    QTest::newRow("in the middle, by keyboard, with spaces around")
            << "open geometry a.stp" << 13 << true << "open geometry (3,2) a.stp";
}

void tst_CommandWidgets::pickerInsertsItsToken()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, after);

    dzFixture f;
    dzUnitSystemButton button(f.line);
    button.setTable({{2, QStringLiteral("2D"), {{1, QStringLiteral("SI")}}},
                     {3,
                      QStringLiteral("3D"),
                      {{1, QStringLiteral("SI")}, {2, QStringLiteral("mm, t, s")}}}});
    QTest::keyClicks(f.line, before);
    if (cursor >= 0)
        f.line->setCursorPosition(cursor);

    QTest::mouseClick(&button, Qt::LeftButton);
    dzUnitSystemPicker *picker = button.picker();
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->token(), QStringLiteral("(2,1)"));
    if (byKeyboard) {
        QTest::keyClick(picker->dimensionList(), Qt::Key_Down);
        QTest::keyClick(picker->unitSystemList(), Qt::Key_Down);
        QCOMPARE(picker->token(), QStringLiteral("(3,2)"));
        QTest::keyClick(picker, Qt::Key_Return);
    } else {
        clickRow(picker->dimensionList(), 1);
        clickRow(picker->unitSystemList(), 1);
        QCOMPARE(picker->token(), QStringLiteral("(3,2)"));
        QTest::mouseClick(picker->insertButton(), Qt::LeftButton);
    }
    QVERIFY(!picker->isVisible());
    QCOMPARE(f.line->text(), after);
}

void tst_CommandWidgets::historyViewGoesWhereClicked()
{
    dzFixture f;
    dzHistoryView view(&f.processor);
    view.show();
    for (const char *line : {"start a", "start b", "start c"})
        f.type(QLatin1String(line));

    const auto rows = [&view] {
        QStringList texts;
        for (int row = 0; row < view.count(); ++row) {
            const QModelIndex item = view.model()->index(row, 0);
            const bool undone = item.data(Qt::ForegroundRole).value<QBrush>().color()
                    == view.palette().color(QPalette::Disabled, QPalette::Text);
            texts.append((row == view.currentRow() ? QStringLiteral("*") : QString())
                         + item.data().toString()
                         + (undone ? QStringLiteral(" (undone)") : QString()));
        }
        return texts.join(QLatin1Char('|'));
    };
    QCOMPARE(rows(), QStringLiteral("(start)|start a|start b|*start c"));

    clickRow(&view, 1);
    QCOMPARE(f.processor.index(), 1);
    QCOMPARE(f.workspace.processNames(), QStringList {QStringLiteral("a")});
    QCOMPARE(rows(), QStringLiteral("(start)|*start a|start b (undone)|start c (undone)"));
    QCOMPARE(undoState(f.undo), QStringLiteral("&Undo start a (on) | &Redo start b (on)"));

    clickRow(&view, 0);
    QCOMPARE(f.processor.index(), 0);
    clickRow(&view, 3);
    QCOMPARE(f.processor.index(), 3);

    // A new step after undoing drops the undone ones from the view.
    f.undo.undoAction()->trigger();
    f.type(QStringLiteral("start d"));
    QCOMPARE(rows(), QStringLiteral("(start)|start a|start b|*start d"));

    // A step that cannot be undone leaves the history on the way, and the saved state is lost.
    f.type(QStringLiteral("rename x"));
    f.type(QStringLiteral("start e"));
    clickRow(&view, 0);
    QCOMPARE(rows(),
             QStringLiteral("*(start)|start a (undone)|start b (undone)|start d (undone)|"
                            "start e (undone)"));
    QVERIFY(f.window.isWindowModified());
    QCOMPARE(f.processor.cleanIndex(), -1);
}

void tst_CommandWidgets::modifiedMarkFollowsCleanState()
{
    dzFixture f;
    QSignalSpy cleanChanges(&f.undo, &dzUndoActions::cleanChanged);
    QString marks;
    const auto mark = [&] { marks += f.window.isWindowModified() ? '*' : '-'; };
    mark();
    f.type(QStringLiteral("start a"));
    mark();
    f.processor.setClean();
    mark();
    f.undo.undoAction()->trigger();
    mark();
    f.undo.redoAction()->trigger();
    mark();
    f.type(QStringLiteral("start b"));
    mark();
    f.processor.setIndex(1); // back at the saved state
    mark();
    QCOMPARE(marks, QStringLiteral("-*-*-*-"));
    QCOMPARE(cleanChanges.size(), 6);
}

void tst_CommandWidgets::logFiltersCopiesAndClears()
{
    dzMessageLog log;
    log.show();
    log.appendCommandLine(QStringLiteral("a line"));
    log.receiveMessage(QStringLiteral("note"), Information);
    log.receiveMessage(QStringLiteral("careful\nsecond line"), Warning);
    log.receiveMessage(QStringLiteral("broken"), Error);
    log.receiveMessage(QStringLiteral("odd kind"), e_MessageType(7));
    QCOMPARE(log.plainText(),
             QStringLiteral("> a line\nInformation: note\nWarning: careful\nsecond line\n"
                            "Error: broken\nInformation: odd kind"));

    QTest::mouseClick(log.filterButton(Warning), Qt::LeftButton);
    QTest::mouseClick(log.filterButton(Information), Qt::LeftButton);
    QVERIFY(!log.isKindVisible(Warning));
    QCOMPARE(log.plainText(), QStringLiteral("> a line\nError: broken"));
    // What is shown is what is copied, without the icons.
    log.view()->setFocus();
    QTest::keyClick(log.view(), Qt::Key_A, Qt::ControlModifier);
    log.view()->copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("> a line\nbroken"));

    QTest::mouseClick(log.filterButton(Warning), Qt::LeftButton);
    QCOMPARE(log.plainText(),
             QStringLiteral("> a line\nWarning: careful\nsecond line\nError: broken"));

    QTest::mouseClick(log.clearButton(), Qt::LeftButton);
    QCOMPARE(log.count(), 0);
    QCOMPARE(log.view()->toPlainText(), QString());
}

void tst_CommandWidgets::logKeepsTheNewest()
{
    dzMessageLog log;
    log.show();
    const auto fill = [&log] {
        log.appendCommandLine(QStringLiteral("a"));
        log.receiveMessage(QStringLiteral("b\nb2"), Information);
        log.receiveMessage(QStringLiteral("c"), Warning);
        log.receiveMessage(QStringLiteral("d"), Information);
        log.receiveMessage(QStringLiteral("e\r\ne2"), Error); // shown without the \r
        log.receiveMessage(QStringLiteral("f"), Information);
    };
    log.setMaximumCount(3);
    fill();
    QCOMPARE(log.count(), 3);
    QCOMPARE(log.plainText(), QStringLiteral("Information: d\nError: e\ne2\nInformation: f"));

    // While a kind is hidden, the oldest go from what is shown as well; a selection stays on its
    // rows as older ones go.
    log.setKindVisible(Information, false);
    log.appendCommandLine(QStringLiteral("g"));
    QCOMPARE(log.plainText(), QStringLiteral("Error: e\ne2\n> g"));
    log.view()->selectRows(2, 1);
    log.receiveMessage(QStringLiteral("h"), Information);
    QCOMPARE(log.plainText(), QStringLiteral("> g"));
    QCOMPARE(log.view()->selectedText(), QStringLiteral("> g"));
    log.setKindVisible(Information, true);
    QCOMPARE(log.plainText(), QStringLiteral("Information: f\n> g\nInformation: h"));

    // Lowered below the count, the bound drops at once; 0 keeps everything again.
    log.setMaximumCount(1);
    QCOMPARE(log.plainText(), QStringLiteral("Information: h"));
    log.setMaximumCount(0);
    fill();
    QCOMPARE(log.count(), 7);

    // Long enough for the dropped rows to be given back, with a kind hidden throughout.
    log.clear();
    log.setMaximumCount(10);
    log.setKindVisible(Warning, false);
    for (int i = 0; i < 3000; ++i)
        log.receiveMessage(QString::number(i), i % 2 ? Warning : Information);
    QCOMPARE(log.count(), 10);
    QCOMPARE(log.plainText(),
             QStringLiteral("Information: 2990\nInformation: 2992\nInformation: 2994\n"
                            "Information: 2996\nInformation: 2998"));
    log.setKindVisible(Warning, true);
    QCOMPARE(log.view()->rowCount(), 10);
    QVERIFY(log.plainText().startsWith(QStringLiteral("Information: 2990\nWarning: 2991\n")));
}

void tst_CommandWidgets::logScrollsAndSelects()
{
    dzMessageLog log;
    log.resize(400, 300);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    dzMessageLogView *view = log.view();
    for (int i = 0; i < 1000; ++i)
        log.receiveMessage(QString::number(i), i % 10 ? Information : Warning);
    QCoreApplication::processEvents();
    // At the end, the view follows what is appended.
    QScrollBar *bar = view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(view->firstVisibleRow(), bar->maximum());
    QCOMPARE(view->firstVisibleRow() + view->viewport()->height() / view->rowHeight(), 1000);

    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("997\n998\n999"));

    // Scrolled away from the end, it stays where it is.
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->firstVisibleRow(), 0);
    log.receiveMessage(QStringLiteral("later"), Error);
    QCoreApplication::processEvents();
    QCOMPARE(view->firstVisibleRow(), 0);
    const int row = view->rowHeight();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 2 * row + row / 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(20, 4 * row + row / 2));
    QCOMPARE(view->selectedText(), QStringLiteral("2\n3\n4"));
    QVERIFY(!view->viewport()->grab().isNull());

    // A new filter clears the selection and shows the end.
    log.setKindVisible(Information, false);
    QCOMPARE(view->rowCount(), 101);
    QVERIFY(!view->hasSelection());
    QCoreApplication::processEvents();
    QCOMPARE(view->firstVisibleRow(), bar->maximum());
    QVERIFY(view->toPlainText().endsWith(QStringLiteral("\n980\n990\nlater")));
}

void tst_CommandWidgets::logWrapsLongRows_data()
{
    QTest::addColumn<int>("kind"); // 0 for an entered line
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");

    const QString sentence =
            QStringLiteral("the mesh of part.stp has 120 elements of poor quality; ");
    QTest::newRow("a short message keeps one line")
            << int(Information) << QStringLiteral("process p1 has finished") << false;
    QTest::newRow("a long message wraps at its words")
            << int(Warning) << sentence.repeated(6).trimmed() << true;
    QTest::newRow("an entered line wraps past its prompt") << 0
                                                           << QStringLiteral("open geometry \"")
                    + QStringLiteral("models/a b/").repeated(12)
                    + QStringLiteral("part.stp\" (2,3)") << true;
    QTest::newRow("a word longer than the line breaks anywhere")
            << int(Error) << QString(300, QLatin1Char('x')) << true;
    QTest::newRow("each line of a message wraps on its own")
            << int(Information)
            << QStringLiteral("short\n") + sentence.repeated(4) + QStringLiteral("\nend") << true;
}

// Every line of a wrapped row is painted within the width, the next row starts below its last
// line, a click on that line selects the row, and copying gives the text whole.
void tst_CommandWidgets::logWrapsLongRows()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, wraps);

    dzMessageLog log;
    log.resize(400, 300);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    dzMessageLogView *view = log.view();
    log.receiveMessage(QStringLiteral("before"), Information);
    if (kind == 0)
        log.appendCommandLine(text);
    else
        log.receiveMessage(text, e_MessageType(kind));
    log.receiveMessage(QStringLiteral("after"), Information);
    QCoreApplication::processEvents();
    QVERIFY(!view->horizontalScrollBar()->isVisible());

    const int last = view->rowCount() - 2; // the entry's rows are 1 to last
    const int height = view->rowHeight();
    const QImage image = dzTest::painted(view->viewport());
    const QRgb background = view->viewport()->palette().color(QPalette::Base).rgb();
    int lines = 0;
    for (int row = 1; row <= last + 1; ++row) {
        const QRect rect = view->rowRect(row);
        QCOMPARE(rect.top(), view->rowRect(row - 1).bottom() + 1);
        QCOMPARE(rect.height(), view->lineCount(row) * height);
        if (row > last)
            break;
        lines += view->lineCount(row);
        for (int line = 0; line < view->lineCount(row); ++line) {
            const QPair<int, int> ink =
                    dzTest::inkColumns(image, background, rect.top() + line * height,
                                       rect.top() + (line + 1) * height - 1);
            QVERIFY2(ink.first >= 0, qPrintable(QStringLiteral("line %1 is blank").arg(line)));
            QVERIFY2(ink.second < image.width() - 1,
                     qPrintable(QStringLiteral("line %1 reaches the edge").arg(line)));
        }
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(20, rect.bottom() - height / 2));
        QCOMPARE(view->selectedRows(), qMakePair(row, 1));
    }
    QCOMPARE(lines > last, wraps);
    view->selectRows(1, last);
    QCOMPARE(view->selectedText(), (kind == 0 ? QStringLiteral("> ") : QString()) + text);

    // Wide enough, every line of the entry fits on one.
    log.resize(4000, 300);
    QCoreApplication::processEvents();
    for (int row = 1; row <= last; ++row)
        QCOMPARE(view->lineCount(row), 1);
}

// A row higher than the sight: the end follows what is appended, and the wheel, the scroll bar's
// arrows and the keys reach each of its lines.
void tst_CommandWidgets::logShowsATallRowLineByLine()
{
    dzMessageLog log;
    log.resize(600, 200);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    dzMessageLogView *view = log.view();
    for (int i = 0; i < 20; ++i)
        log.receiveMessage(QString::number(i), Information);
    log.receiveMessage(QStringLiteral("word ").repeated(600), Information);
    QCoreApplication::processEvents();
    const int tall = view->rowCount() - 1;
    const int sight = view->viewport()->height();
    const int height = view->rowHeight();
    QVERIFY(view->lineCount(tall) * height > sight);
    // Its end is in sight, at the bottom.
    QRect rect = view->rowRect(tall);
    QVERIFY(rect.top() < 0);
    QVERIFY(rect.bottom() < sight && rect.bottom() >= sight - height);
    // End selects it and keeps its end in sight.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->selectedRows(), qMakePair(tall, 1));
    QCOMPARE(view->rowRect(tall), rect);

    const int lines = QApplication::wheelScrollLines();
    QWheelEvent notch(QPointF(50, 50), QPointF(view->viewport()->mapToGlobal(QPoint(50, 50))),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(view->viewport(), &notch);
    QCOMPARE(view->rowRect(tall).top(), rect.top() + lines * height);
    // Away from the end, the view stays where it is.
    log.receiveMessage(QStringLiteral("later"), Information);
    QCoreApplication::processEvents();
    QCOMPARE(view->rowRect(tall).top(), rect.top() + lines * height);
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(view->rowRect(tall).top(), rect.top() + (lines - 1) * height);
    // Up line by line into the rows above.
    const int top = view->rowRect(tall).top();
    for (int step = 1; step <= -top / height + 2; ++step)
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(view->rowRect(tall).top(), 2 * height);

    // A key that selects the row shows it from its first line.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->rowRect(tall).top(), 0);
    // End shows the end again, and the view follows it.
    QTest::keyClick(view, Qt::Key_End);
    log.receiveMessage(QStringLiteral("latest"), Information);
    QCoreApplication::processEvents();
    rect = view->rowRect(view->rowCount() - 1);
    QCOMPARE(rect.bottom(), view->rowRect(tall).bottom() + 2 * height);
    QVERIFY(rect.bottom() < sight && rect.bottom() >= sight - height);
    // Narrower, the rows wrap anew and the end stays in sight.
    const int wide = view->viewport()->width();
    log.resize(log.minimumSizeHint().width(), 200);
    QCoreApplication::processEvents();
    QVERIFY(view->viewport()->width() < wide - 100);
    QCoreApplication::processEvents();
    rect = view->rowRect(view->rowCount() - 1);
    QVERIFY(rect.bottom() < sight && rect.bottom() >= sight - height);
    // They wrap to the width that the scroll bar leaves (the selection's highlight would fill
    // the width).
    QVERIFY(view->verticalScrollBar()->isVisible());
    view->clearSelection();
    const QImage image = dzTest::painted(view->viewport());
    const QPair<int, int> ink = dzTest::inkColumns(
            image, view->viewport()->palette().color(QPalette::Base).rgb(), 0, sight - 1);
    QVERIFY(ink.first >= 0 && ink.second < image.width() - 1);
}

// The log as the README shows it, with messages longer than its width.
void tst_CommandWidgets::logPicture()
{
    dzMessageLog log;
    log.resize(640, 360);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    log.receiveMessage(
            QStringLiteral("Welcome to dzstudio. Type a command line below and press Enter, such "
                           "as open geometry part.stp (2,3) or start job-1; Tab completes the word "
                           "being typed, Up, Down and Ctrl+R find earlier lines. help or F1 lists "
                           "the commands."),
            Information);
    log.appendCommandLine(QStringLiteral("open geometry \"models/bracket with a long name/"
                                         "bracket-revision-12-final.stp\" (3,2)"));
    log.receiveMessage(
            QStringLiteral("opened geometry \"models/bracket with a long name/"
                           "bracket-revision-12-final.stp\" as bracket-revision-12-final"),
            Information);
    log.appendCommandLine(QStringLiteral("start job-1"));
    log.receiveMessage(QStringLiteral("the mesh of bracket-revision-12-final has 120 elements of "
                                      "poor quality (aspect ratio above 20); the results near the "
                                      "fillet may be less accurate"),
                       Warning);
    log.receiveMessage(QStringLiteral("process \"job-1\" has ended (failed): ccx wrote *ERROR in "
                                      "material definition: no elastic constants for material "
                                      "STEEL\nsee runs/job-1.log"),
                       Error);
    QCoreApplication::processEvents();
    QVERIFY(!log.view()->horizontalScrollBar()->isVisible());
    const QImage shot = dzTest::painted(&log);
    QVERIFY(QDir().mkpath(QStringLiteral(DZ_PICTURE_DIR)));
    const QString path = QStringLiteral(DZ_PICTURE_DIR "/message-log.png");
    QVERIFY2(shot.save(path), qPrintable(path));
    qInfo("picture: %s", qPrintable(path));
}

void tst_CommandWidgets::progressDrivesTheBar()
{
    dzFixture f;
    QProgressBar bar;
    dzProgressObserver progress(&bar);
    f.processor.registerObserver(&progress);
    QSignalSpy values(&progress, &dzProgressObserver::progressChanged);

    for (double value : {0.0, 42.4, 99.6, 150.0, -3.0})
        f.processor.sendProgress(value);
    QString shown;
    for (const QList<QVariant> &value : values)
        shown += QString::number(value.first().toInt()) + QLatin1Char(' ');
    QCOMPARE(shown, QStringLiteral("0 42 100 100 0 "));

    // While a command runs, the bar is painted at each new value and queued events are
    // delivered; the values come slower than a screen shows frames.
    values.clear();
    f.type(QStringLiteral("start p1"));
    QTest::qWait(20); // a frame after the last paint
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    dzPaintCounter paints;
    bar.installEventFilter(&paints);
    QString seenByTimer;
    QTimer::singleShot(0, &bar, [&] {
        seenByTimer = QStringLiteral("%1 at %2").arg(f.line->text()).arg(bar.value());
    });
    f.line->setText(QStringLiteral("wait p1"));
    QTest::keyClick(f.line, Qt::Key_Return);
    // The run may be a value or more ahead by the time wait starts watching it.
    QVERIFY2(values.size() >= 2 && values.size() <= 11, qPrintable(QString::number(values.size())));
    QCOMPARE(values.last().first().toInt(), 100);
    QCOMPARE(bar.value(), 100);
    // The timer ran while wait did: the line was still there and the run not yet at its end.
    QVERIFY2(seenByTimer.startsWith(QLatin1String("wait p1 at "))
                     && !seenByTimer.endsWith(QLatin1String(" 100")),
             qPrintable(seenByTimer));
    QVERIFY2(paints.count >= values.size() - 1,
             qPrintable(QStringLiteral("%1 paints for %2 values")
                                .arg(paints.count)
                                .arg(values.size())));

    // Faster than that, the bar is painted no more than once a frame (16 ms), and a value that
    // is already shown is not painted again, however long ago the last paint was.
    paints.count = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i <= 100000; ++i)
        f.processor.sendProgress(i / 1000.0);
    const qint64 frames = clock.elapsed() / 16 + 1;
    // A repaint may be followed by the paint that setValue queued.
    QVERIFY2(paints.count <= 2 * frames,
             qPrintable(QStringLiteral("%1 paints in %2 frames").arg(paints.count).arg(frames)));
    QTRY_COMPARE(bar.value(), 100); // the value last held back
    QTest::qWait(20);
    paints.count = 0;
    for (int i = 0; i < 10; ++i)
        f.processor.sendProgress(100.0);
    QCOMPARE(paints.count, 0);
    f.processor.removeObserver(&progress);
}

void tst_CommandWidgets::helpListsAndFilters()
{
    dzFixture f;
    dzHelpDialog help(&f.parser);
    QStringList all = help.shownCommands().split(QLatin1Char('\n'));
    QCOMPARE(all.size(), dzCommandSet::kinds().size() + 1); // and the fixture's rename
    QVERIFY(all.contains(QStringLiteral("writeinput\t") + info(WriteInput)));

    QTest::keyClicks(help.findChild<QLineEdit *>(), QStringLiteral("solver"));
    QCOMPARE(help.shownCommands(), QStringLiteral("writeinput\t") + info(WriteInput));
    QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Command + process name")));
    help.setFilter(QStringLiteral("no such thing"));
    QCOMPARE(help.shownCommands(), QString());
}

// A command kind of the application's own reaches the command line, its completion and the help
// dialog as the library's kinds do.
void tst_CommandWidgets::applicationKindsInTheWidgets()
{
    class GreetCommand : public dzCommandBase
    {
    public:
        explicit GreetCommand(const QString &name)
            : m_name(name)
        { }
        bool execute(bool) override
        {
            sendMessage(QStringLiteral("hello ") + m_name, Information);
            return true;
        }
        bool undo() override { return true; }

    private:
        QString m_name;
    };
    class GreetConverter : public dzParser::dzTokenConverter<e_TokenType>
    {
    public:
        e_CommandType commandType() override { return e_CommandType(11); }
        dzCommandAble *convert(QList<dzParser::dzToken> &tokens) override
        {
            return new GreetCommand(tokens.size() > 1 ? dzParser::typedText(tokens.at(1))
                                                      : QStringLiteral("nobody"));
        }
    };
    QVERIFY(registerCommandKind(e_CommandType(11), {"greet", "wave"},
                                QStringLiteral("Greets someone."), QStringLiteral("Command + name"),
                                nullptr));
    dzFixture f;
    f.parser.prependCommandConverter(new GreetConverter);

    QTest::keyClicks(f.line, QStringLiteral("gr"));
    QTest::keyClick(f.line, Qt::Key_Tab);
    QCOMPARE(f.line->text(), QStringLiteral("greet "));
    QTest::keyClicks(f.line, QStringLiteral("\"Ann Lee\""));
    QTest::keyClick(f.line, Qt::Key_Return);
    QCOMPARE(f.log->plainText(), QStringLiteral("> greet \"Ann Lee\"\nInformation: hello Ann Lee"));
    QCOMPARE(undoState(f.undo), QStringLiteral("&Undo greet \"Ann Lee\" (on) | &Redo (off)"));

    dzHelpDialog help(&f.parser);
    help.setFilter(QStringLiteral("wave"));
    QCOMPARE(help.shownCommands(), QStringLiteral("greet, wave\tGreets someone."));
    QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Command + name")));
}

QTEST_MAIN(tst_CommandWidgets)
#include "tst_commandwidgets.moc"
