#include "dzTestSupport.h"

#include <QtTest>

#include <type_traits>

using namespace dzCommand;
using dzTest::RecordingCommand;
using dzTest::RecordingObserver;

static_assert(!std::is_copy_constructible<dzCommandProcessor>::value, "one owner per command");
static_assert(!std::is_copy_assignable<dzCommandProcessor>::value, "one owner per command");

namespace {

// A processor with a log of every command call and deletion.
struct Fixture
{
    QStringList log;
    int deletions = 0;
    dzCommandProcessor processor;

    RecordingCommand *make(const char *name)
    {
        return new RecordingCommand(QString::fromLatin1(name), &log, &deletions);
    }
    RecordingCommand *run(const char *name)
    {
        RecordingCommand *command = make(name);
        if (!processor.execute(command, true))
            qFatal("command %s failed", name);
        return command;
    }
    // Depths and flags in one line: "undo 2 redo 1 canUndo canRedo".
    QString state() const
    {
        return QStringLiteral("undo %1 redo %2%3%4")
                .arg(processor.undoCount())
                .arg(processor.redoCount())
                .arg(processor.canUndo() ? QStringLiteral(" canUndo") : QString())
                .arg(processor.canRedo() ? QStringLiteral(" canRedo") : QString());
    }
    QStringList takeLog()
    {
        QStringList taken = log;
        log.clear();
        return taken;
    }
};

} // namespace

class tst_Processor : public QObject
{
    Q_OBJECT

private slots:
    void nullCommand();
    void failedExecuteStaysWithTheCaller();
    void messageCommandThroughTheProcessor();
    void undoRedoSequence();
    void pastTheEnds();
    void nonPositiveCounts_data();
    void nonPositiveCounts();
    void failingUndoInTheMiddle();
    void failingRedo();
    void refusesACommandItHolds();
    void destructionOrder();
    void publishingDuringUndoAndRedo();
    void commandTakenOffBeforeUndo();
    void undoLimit();
    void cleanState();
    void cleanStateIsLostWithItsCommand_data();
    void cleanStateIsLostWithItsCommand();
};

void tst_Processor::nullCommand()
{
    Fixture f;
    f.run("X");
    f.processor.undoLast(1);
    QVERIFY(!f.processor.execute(nullptr, true));
    QCOMPARE(f.state(), QStringLiteral("undo 0 redo 1 canRedo"));
    QCOMPARE(f.deletions, 0);
}

void tst_Processor::failedExecuteStaysWithTheCaller()
{
    Fixture f;
    f.run("X");
    f.processor.undoLast(1);
    RecordingCommand failing(QStringLiteral("F"), &f.log);
    failing.executeResult = false;
    QVERIFY(!f.processor.execute(&failing, true));
    QCOMPARE(failing.linkedPublisher(), static_cast<dzPublisher *>(&f.processor));
    QCOMPARE(f.state(), QStringLiteral("undo 0 redo 1 canRedo"));
    QCOMPARE(f.deletions, 0);
}

void tst_Processor::messageCommandThroughTheProcessor()
{
    QStringList heard;
    RecordingObserver observer(QStringLiteral("o"), &heard);
    dzCommandProcessor processor;
    processor.registerObserver(&observer);
    dzComMessage message(QStringLiteral("error:\n\"x\" is not a valid command"), Error);
    QVERIFY(!processor.execute(&message, true));
    QCOMPARE(heard, QStringList {"o:3:error:\n\"x\" is not a valid command"});
    QVERIFY(!processor.canUndo());
}

void tst_Processor::undoRedoSequence()
{
    Fixture f;
    RecordingCommand *x = f.run("X");
    f.run("Y");
    f.run("Z");
    QCOMPARE(x->linkedPublisher(), static_cast<dzPublisher *>(&f.processor));
    f.takeLog();

    f.processor.undoLast(2);
    QCOMPARE(f.takeLog(), (QStringList {"Z.undo", "Y.undo"}));
    QCOMPARE(f.state(), QStringLiteral("undo 1 redo 2 canUndo canRedo"));

    f.processor.redoLast(1);
    QCOMPARE(f.takeLog(), QStringList {"Y.execute(false)"});
    QCOMPARE(f.state(), QStringLiteral("undo 2 redo 1 canUndo canRedo"));

    f.run("W");
    QCOMPARE(f.takeLog(), (QStringList {"W.execute(true)", "~Z"}));
    QCOMPARE(f.state(), QStringLiteral("undo 3 redo 0 canUndo"));

    // The undo stack now reads X, Y, W.
    f.processor.undoLast(3);
    QCOMPARE(f.takeLog(), (QStringList {"W.undo", "Y.undo", "X.undo"}));
}

void tst_Processor::pastTheEnds()
{
    Fixture f;
    f.run("A");
    f.run("B");
    f.run("C");
    f.takeLog();
    f.processor.undoLast(10);
    QCOMPARE(f.takeLog(), (QStringList {"C.undo", "B.undo", "A.undo"}));
    QCOMPARE(f.state(), QStringLiteral("undo 0 redo 3 canRedo"));
    f.processor.redoLast(10);
    QCOMPARE(f.takeLog(),
             (QStringList {"A.execute(false)", "B.execute(false)", "C.execute(false)"}));
    QCOMPARE(f.state(), QStringLiteral("undo 3 redo 0 canUndo"));
    f.processor.redoLast(1);
    QVERIFY(f.takeLog().isEmpty());
    f.processor.undoLast(1);
    QCOMPARE(f.takeLog(), QStringList {"C.undo"});
    QCOMPARE(f.deletions, 0);
}

void tst_Processor::nonPositiveCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
}

void tst_Processor::nonPositiveCounts()
{
    QFETCH(int, count);
    Fixture f;
    f.run("A");
    f.run("B");
    f.processor.undoLast(1);
    f.takeLog();
    f.processor.undoLast(count);
    f.processor.redoLast(count);
    QVERIFY(f.takeLog().isEmpty());
    QCOMPARE(f.state(), QStringLiteral("undo 1 redo 1 canUndo canRedo"));
}

void tst_Processor::failingUndoInTheMiddle()
{
    Fixture f;
    f.run("X");
    f.run("Y");
    RecordingCommand *z = f.run("Z");
    z->undoResult = false;
    f.takeLog();
    f.processor.undoLast(2);
    // Z leaves both stacks and is deleted at once; Y is still undone in the same call.
    QCOMPARE(f.takeLog(), (QStringList {"Z.undo", "~Z", "Y.undo"}));
    QCOMPARE(f.state(), QStringLiteral("undo 1 redo 1 canUndo canRedo"));
    QCOMPARE(f.deletions, 1);
}

void tst_Processor::failingRedo()
{
    Fixture f;
    f.run("X");
    RecordingCommand *y = f.run("Y");
    f.processor.undoLast(2);
    y->executeResult = false;
    f.takeLog();
    f.processor.redoLast(2);
    QCOMPARE(f.takeLog(), (QStringList {"X.execute(false)", "Y.execute(false)", "~Y"}));
    QCOMPARE(f.state(), QStringLiteral("undo 1 redo 0 canUndo"));
}

void tst_Processor::refusesACommandItHolds()
{
    Fixture f;
    RecordingCommand *x = f.run("X");
    RecordingCommand *y = f.run("Y");
    f.processor.undoLast(1);
    f.takeLog();
    QVERIFY(!f.processor.execute(x, true));
    QVERIFY(!f.processor.execute(y, true));
    QVERIFY(f.takeLog().isEmpty());
    QCOMPARE(f.state(), QStringLiteral("undo 1 redo 1 canUndo canRedo"));

    // A command that hands itself in again while it runs is refused too.
    RecordingCommand *z = f.make("Z");
    bool nested = true;
    z->onExecute = [&] { nested = f.processor.execute(z, false); };
    QVERIFY(f.processor.execute(z, true));
    QVERIFY(!nested);
    QCOMPARE(f.state(), QStringLiteral("undo 2 redo 0 canUndo"));
}

void tst_Processor::destructionOrder()
{
    QStringList log;
    int deletions = 0;
    QStringList heard;
    RecordingObserver observer(QStringLiteral("o"), &heard);
    {
        dzCommandProcessor processor;
        processor.registerObserver(&observer);
        for (const char *name : {"A", "B", "C", "D"}) {
            auto *command = new RecordingCommand(QString::fromLatin1(name), &log, &deletions);
            processor.execute(command, true);
        }
        processor.undoLast(2);
        log.clear();
    }
    QCOMPARE(log, (QStringList {"~A", "~B", "~D", "~C"}));
    QCOMPARE(deletions, 4);
    QVERIFY(heard.isEmpty());
}

void tst_Processor::publishingDuringUndoAndRedo()
{
    QStringList heard;
    RecordingObserver observer(QStringLiteral("o"), &heard);
    dzCommandProcessor processor;
    processor.registerObserver(&observer);
    auto *command = new RecordingCommand(QStringLiteral("C"), nullptr);
    command->executeMessage = QStringLiteral("done");
    command->undoMessage = QStringLiteral("undone");
    processor.execute(command, true);
    processor.undoLast(1);
    processor.redoLast(1);
    QCOMPARE(heard, (QStringList {"o:1:done", "o:1:undone", "o:1:done"}));
}

void tst_Processor::commandTakenOffBeforeUndo()
{
    Fixture f;
    RecordingCommand *only = f.run("A");
    bool couldUndo = true;
    only->undoMessage = QStringLiteral("x");
    RecordingObserver spy(QStringLiteral("s"), &f.log);
    spy.onMessage = [&] { couldUndo = f.processor.canUndo(); };
    f.processor.registerObserver(&spy);
    f.processor.undoLast(1);
    QVERIFY(!couldUndo);
}

void tst_Processor::undoLimit()
{
    Fixture f;
    QCOMPARE(f.processor.undoLimit(), 0);
    f.processor.setUndoLimit(2);
    f.run("A");
    f.run("B");
    f.run("C");
    QCOMPARE(f.takeLog(),
             (QStringList {"A.execute(true)", "B.execute(true)", "C.execute(true)", "~A"}));
    QCOMPARE(f.state(), QStringLiteral("undo 2 redo 0 canUndo"));

    f.processor.undoLast(1);
    f.processor.redoLast(1);
    QCOMPARE(f.state(), QStringLiteral("undo 2 redo 0 canUndo"));

    f.run("D");
    f.run("E");
    f.processor.setUndoLimit(1);
    QCOMPARE(f.state(), QStringLiteral("undo 1 redo 0 canUndo"));
    QCOMPARE(f.deletions, 4);
    f.processor.setUndoLimit(-3);
    QCOMPARE(f.processor.undoLimit(), 0);
    f.run("F");
    f.run("G");
    QCOMPARE(f.processor.undoCount(), 3);
}

void tst_Processor::cleanState()
{
    Fixture f;
    QVERIFY(f.processor.isClean());
    f.run("A");
    QVERIFY(!f.processor.isClean());
    f.processor.undoLast(1);
    QVERIFY(f.processor.isClean());
    f.processor.redoLast(1);
    f.run("B");
    f.processor.setClean();
    QVERIFY(f.processor.isClean());
    f.processor.undoLast(2);
    QVERIFY(!f.processor.isClean());
    f.processor.redoLast(1);
    QVERIFY(!f.processor.isClean());
    f.processor.redoLast(1);
    QVERIFY(f.processor.isClean());
}

void tst_Processor::cleanStateIsLostWithItsCommand_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("discarded with the redo stack") << "discard";
    QTest::newRow("dropped by the limit") << "limit";
    QTest::newRow("dropped after a failed undo") << "failedUndo";
    QTest::newRow("dropped after a failed redo") << "failedRedo";
}

void tst_Processor::cleanStateIsLostWithItsCommand()
{
    QFETCH(QString, how);
    Fixture f;
    f.run("A");
    RecordingCommand *b = f.run("B");
    if (how == QLatin1String("discard")) {
        f.processor.setClean(); // A and B applied
        f.processor.undoLast(1);
        f.run("C"); // B is gone
    } else if (how == QLatin1String("limit")) {
        f.processor.undoLast(2);
        f.processor.setClean(); // nothing applied
        f.processor.redoLast(2);
        f.processor.setUndoLimit(1); // A can no longer be undone
    } else if (how == QLatin1String("failedUndo")) {
        f.processor.undoLast(1);
        f.processor.setClean(); // A applied, B undone
        f.processor.redoLast(1);
        b->undoResult = false;
        f.processor.undoLast(1); // B could not be undone
    } else {
        f.processor.setClean(); // A and B applied
        f.processor.undoLast(1);
        b->executeResult = false;
        f.processor.redoLast(1);
    }
    QVERIFY(!f.processor.isClean());
    for (int step = 0; step < 3; ++step) {
        f.processor.undoLast(1);
        QVERIFY(!f.processor.isClean());
    }
    f.processor.redoLast(5);
    QVERIFY(!f.processor.isClean());
    f.processor.setClean();
    QVERIFY(f.processor.isClean());
}

QTEST_APPLESS_MAIN(tst_Processor)
#include "tst_processor.moc"
