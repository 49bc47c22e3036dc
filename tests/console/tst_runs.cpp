// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// Processes that really run on this machine: the commands over a workspace in a scratch folder,
// with small shell scripts and dzsolver as solvers.

#include "dzRunSession.h"

#include <dzLocalRunner.h>
#include <dzSolverInput.h>

#include <QThread>
#include <QtTest>

#include <algorithm>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dzTest;

class tst_Runs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dzsolverEndToEnd();
    void failedRuns_data();
    void failedRuns();
    void solversThatCannotRun_data();
    void solversThatCannotRun();
    void withoutProgressLines();
    void hangingRunIsStopped();
    void leftoversGoWithTheRun_data();
    void leftoversGoWithTheRun();
    void solverStartsWithDefaultSignals();
    void logThatCannotBeWrittenIsReported_data();
    void logThatCannotBeWrittenIsReported();
    void pathsCannotForgeInputLines_data();
    void pathsCannotForgeInputLines();
    void waitInterruptedLeavesTheRun();
    void endedRunIsNotCalledRunning_data();
    void endedRunIsNotCalledRunning();
    void floodStaysBounded();
    void argumentsPassUnchanged();
    void jobsQueue();
    void undoOfStartStopsAndRemoves();
    void ownsOnlyWhatItCreated();
    void inputIsTheDeckAndItsMeshScript();
    void incompleteModelWritesNothing_data();
    void incompleteModelWritesNothing();
    void usersInputFilesComeBack_data();
    void usersInputFilesComeBack();
    void failedUndoOfTheInputKeepsWhatWasThere();
    void usersRunFilesComeBack_data();
    void usersRunFilesComeBack();
    void failedUndoOfTheStartKeepsWhatWasThere_data();
    void failedUndoOfTheStartKeepsWhatWasThere();
    void failedUndoKeepsTheRecord();
    void cleanupOfABigOutput();
    void failedUndoLosesNothing();
    void startIsSavedAtOnce();
    void unreadableListIsNeverWrittenOver();
    void laterSessionKnowsTheProcesses();
    void summaryOfARun_data();
    void summaryOfARun();
    void summaryShownOnceWithoutAWait();
    void summaryOutlivesTheSession();
    void configuration_data();
    void configuration();
    void splitting_data();
    void splitting();
};

namespace {

// The files of the plate's run as dzsolver leaves them, by name: the deck and mesh script that
// writeinput wrote, the log, gmsh's mesh and ccx's files.
QStringList plateRunFiles(const QString &name)
{
    QStringList files;
    for (const char *suffix :
         {".ccx.log", ".cvg", ".dat", ".frd", ".geo", ".inp", ".log", ".mesh.inp", ".sta"})
        files.append(name + QLatin1String(suffix));
    return files;
}

// Undoes the last steps while the working folder cannot be written, as on a read-only file
// system; root is refused through its file system user id.
bool undoInReadOnlyFolder(dzSession &s, int steps)
{
    const bool root = ::geteuid() == 0;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (!QFile::setPermissions(s.root.path(), readOnly | QFile::WriteOwner)
        || !QFile::setPermissions(s.workdir, readOnly))
        return false;
    if (root)
        ::setfsuid(65534);
    s.processor.undoLast(steps);
    if (root)
        ::setfsuid(0);
    return QFile::setPermissions(s.workdir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

void tst_Runs::dzsolverEndToEnd()
{
    dzSession s(QStringLiteral("dzsolver"));
    QVERIFY(s.run(QStringLiteral("writeinput job-1")));
    QVERIFY(s.run(QStringLiteral("start job-1")));
    QVERIFY2(s.run(QStringLiteral("wait job-1")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QCOMPARE(s.state(QStringLiteral("job-1")), QStringLiteral("finished"));
    // The plate, clamped at one end and pulled at the other with 20 MPa over 40 x 10 mm: the
    // clamp holds 8000 N.
    const QRegularExpression summary(QStringLiteral(
            "^info: summary of process \"job-1\": max displacement .*; reaction on CLAMP "
            "\\(([^,]+),"));
    QRegularExpressionMatch said;
    for (const QString &message : qAsConst(s.recorder.messages)) {
        if (!said.hasMatch())
            said = summary.match(message);
    }
    QVERIFY2(said.hasMatch(), qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    // Within the round-off of the solve.
    const double reaction = said.captured(1).toDouble();
    QVERIFY2(qAbs(reaction + 8000) < 8, qPrintable(said.captured(0)));
    // A progress value between the first and the last, shown as it stands in the log.
    const auto between = std::find_if(s.recorder.progress.cbegin(), s.recorder.progress.cend(),
                                      [](double value) { return value > 0 && value < 100; });
    QVERIFY(between != s.recorder.progress.cend());
    QVERIFY(s.file(QStringLiteral("job-1.log"))
                    .contains("\nprogress: " + QByteArray::number(*between) + "%\n"));
    QCOMPARE(s.recorder.progress.last(), 100.0);
    // The progress lines show as progress, not again as messages.
    QVERIFY(!s.said(QStringLiteral("job-1: progress:")));
    QCOMPARE(s.files(), plateRunFiles(QStringLiteral("job-1")));

    // cleanup removes what the run wrote; undo puts it back.
    QVERIFY(s.run(QStringLiteral("cleanup job-1")));
    QCOMPARE(s.files(), QStringList());
    s.processor.undoLast(1);
    QCOMPARE(s.files(), plateRunFiles(QStringLiteral("job-1")));
    QCOMPARE(s.state(QStringLiteral("job-1")), QStringLiteral("finished"));
}

void tst_Runs::failedRuns_data()
{
    QTest::addColumn<QString>("solver");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("said");

    QTest::newRow("exit status, standard error as a warning")
            << QStringLiteral("sh -c 'echo broken >&2; exit 3' {name}") << QByteArray()
            << QStringLiteral("failed (exit status 3)") << QStringLiteral("warning: j: broken");
    QTest::newRow("killed by a signal")
            << QStringLiteral("sh -c 'kill -KILL $$' {name}") << QByteArray()
            << QStringLiteral("failed (killed by signal 9 (Killed))")
            << QStringLiteral("error: process \"j\" failed: killed by signal 9");
    // The user's own deck, which ccx cannot read: dzsolver runs it as it is and says why it
    // failed.
    QTest::newRow("dzsolver refuses a bad input")
            << QStringLiteral("dzsolver") << QByteArray("*HEADING\nbroken\n*NOSUCHCARD\n")
            << QStringLiteral("failed (exit status 1)")
            << QStringLiteral("warning: j: dzsolver: j.frd: no nodes; not a result file");
}

void tst_Runs::failedRuns()
{
    QFETCH(QString, solver);
    QFETCH(QByteArray, input);
    QFETCH(QString, state);
    QFETCH(QString, said);

    dzSession s(solver);
    if (!input.isEmpty()) {
        QFile file(QDir(s.workdir).filePath(QStringLiteral("j.inp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(input);
    }
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(!s.run(QStringLiteral("wait j")));
    QCOMPARE(s.state(QStringLiteral("j")), state);
    QVERIFY2(s.said(said), qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.said(QStringLiteral("its output is in")));
}

void tst_Runs::solversThatCannotRun_data()
{
    QTest::addColumn<QString>("solver");
    QTest::addColumn<QString>("said");

    QTest::newRow("missing") << QStringLiteral("/no/such/solver {input}")
                             << QStringLiteral("the solver \"/no/such/solver\" does not exist");
    QTest::newRow("not on PATH") << QStringLiteral("no-such-solver-of-dz")
                                 << QStringLiteral("is not on PATH");
    QTest::newRow("not executable")
            << QStringLiteral("NOEXEC") << QStringLiteral("is not an executable file");
    QTest::newRow("an open quote")
            << QStringLiteral("solver \"a b") << QStringLiteral("is not a command");
}

void tst_Runs::solversThatCannotRun()
{
    QFETCH(QString, solver);
    QFETCH(QString, said);

    dzSession s {QString()};
    QString line = solver;
    if (solver == QLatin1String("NOEXEC")) {
        line = s.script(QStringLiteral("plain"), "exit 0\n");
        QFile::setPermissions(line, QFile::ReadOwner | QFile::WriteOwner);
    }
    dzRunSettings settings;
    settings.solver = line;
    s.workspace->setRunSettings(settings);
    QVERIFY(!s.run(QStringLiteral("start j")));
    QVERIFY2(s.said(QStringLiteral("error: cannot start process \"j\": ") + QString())
                     && s.said(said),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    // Nothing is left of the attempt: no process, no input or log file.
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("none"));
    QCOMPARE(s.files(), QStringList());
}

void tst_Runs::withoutProgressLines()
{
    dzSession s(QStringLiteral("sh -c 'sleep 0.3; echo done' {name}"));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(s.recorder.progress, QList<double> {100.0});
    QVERIFY(s.said(QStringLiteral("info: j: done")));
}

void tst_Runs::hangingRunIsStopped()
{
    // A solver that ignores SIGTERM, and a child of it: both go after the grace period.
    dzSession s {QString()};
    const QString pids = s.root.filePath(QStringLiteral("pids"));
    dzRunSettings settings;
    settings.solver = QStringLiteral("sh -c 'trap \"\" TERM; sleep 600 & echo $$ $! >\"$0\"; "
                                     "while :; do sleep 0.05; done' ")
            + pids;
    settings.gracePeriod = 200;
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("start j")));
    QTRY_VERIFY(QFile(pids).size() > 0);
    QFile file(pids);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> ids = file.readAll().trimmed().split(' ');
    QCOMPARE(ids.size(), 2);
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QVERIFY(s.said(QStringLiteral("info: stopped process \"j\"")));
    for (const QByteArray &id : ids)
        QTRY_VERIFY2(gone(id.toInt()), id.constData());
    QCOMPARE(s.files(), QStringList());
    // Its undo puts the files back; the run stays stopped.
    s.processor.undoLast(1);
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("cancelled"));
    QCOMPARE(s.files(),
             (QStringList {QStringLiteral("j.geo"), QStringLiteral("j.inp"),
                           QStringLiteral("j.log")}));
}

void tst_Runs::leftoversGoWithTheRun_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("escapes");

    // The solver writes the pid of a child it leaves in the background, and ends at once.
    const QString inGroup = QStringLiteral("sleep 600 & echo $! >\"$0\"");
    // The child starts a session of its own; the solver ends once it has.
    const QString escaped =
            QStringLiteral("setsid sh -c \"echo \\$\\$ >\\\"$0\\\"; exec sleep 600\" & "
                           "while [ ! -s \"$0\" ]; do sleep 0.01; done");
    for (const char *end : {"cleanup", "undo", "exit"}) {
        QTest::addRow("in the group, %s", end) << inGroup << QString::fromLatin1(end) << false;
        QTest::addRow("escaped with setsid, %s", end)
                << escaped << QString::fromLatin1(end) << true;
    }
}

void tst_Runs::leftoversGoWithTheRun()
{
    QFETCH(QString, body);
    QFETCH(QString, end);
    QFETCH(bool, escapes);

    dzSession s {QString()};
    const QString pidFile = s.root.filePath(QStringLiteral("pid"));
    dzRunSettings settings;
    settings.solver = QStringLiteral("sh -c '") + body + QStringLiteral("' ") + pidFile;
    settings.gracePeriod = 200;
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("finished"));
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const int pid = file.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    QVERIFY(!gone(pid));
    if (end == QLatin1String("cleanup")) {
        QVERIFY(s.run(QStringLiteral("cleanup j")));
        // Gone before the clean-up returns, not some time later.
        QVERIFY(gone(pid));
    } else if (end == QLatin1String("undo")) {
        s.processor.undoLast(2);
        QVERIFY(gone(pid));
        QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("none"));
    } else {
        s.workspace.reset();
        QTRY_VERIFY(gone(pid));
    }
    if (!gone(pid))
        ::kill(pid, SIGKILL);
    if (escapes && end != QLatin1String("exit"))
        QVERIFY2(s.said(QStringLiteral("warning: process \"j\" had started process %1, which left "
                                       "its process group; it is stopped as well")
                                .arg(pid)),
                 qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
}

void tst_Runs::solverStartsWithDefaultSignals()
{
    // This program ignores SIGPIPE and SIGXFSZ, and a signal may be blocked in it; a solver
    // that exceeds a file size limit must end as it would when started from a shell.
    std::signal(SIGXFSZ, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &blocked, &before);
    dzSession s(QStringLiteral("grep -h -E ^Sig(Blk|Ign): /proc/self/status"));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    std::signal(SIGXFSZ, SIG_DFL);
    QCOMPARE(s.file(QStringLiteral("j.log")),
             QByteArray("SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n"));
}

void tst_Runs::logThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("said");

    QTest::newRow("every line shown") << 200 << QStringLiteral("info: j: line 199 of a long log");
    // Past the lines that are shown, the rest is not said to be in the log.
    QTest::newRow("more than are shown")
            << 10005
            << QStringLiteral("warning: process \"j\" has printed 10000 lines; the rest is not "
                              "shown, and \"%1/j.log\" could not be written");
}

void tst_Runs::logThatCannotBeWrittenIsReported()
{
    // A file size limit stands for a full disk: the log's write fails, and says so once.
    QFETCH(int, lines);
    QFETCH(QString, said);

    dzSession s(
            QStringLiteral("sh -c 'seq -f \"line %g of a long log\" 0 %1' {name}").arg(lines - 1));
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit before;
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool started = s.run(QStringLiteral("start j"));
    const bool waited = started && s.run(QStringLiteral("wait j"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, SIG_DFL);
    QVERIFY(waited);
    const QString warning = QStringLiteral("warning: cannot write the log \"") + s.workdir
            + QStringLiteral("/j.log\": File too large; its further lines are lost");
    QVERIFY2(s.recorder.messages.count(warning) == 1,
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QCOMPARE(s.file(QStringLiteral("j.log")).size(), 1024);
    // The run itself is not harmed, and its lines were shown.
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("finished"));
    QVERIFY2(s.said(said.arg(s.workdir)),
             qPrintable(s.recorder.messages.mid(9990).join(QLatin1Char('\n'))));
    QVERIFY(!s.said(QStringLiteral("the rest is only in")));
}

void tst_Runs::pathsCannotForgeInputLines_data()
{
    QTest::addColumn<QString>("home");

    QTest::newRow("a double quote") << QStringLiteral("h\" (1,1)");
    QTest::newRow("a line feed") << QStringLiteral("h\ngeometry \"forged.stp");
    QTest::newRow("a backslash before a quote") << QStringLiteral("h\\\"\ngeometry \"x");
    QTest::newRow("control characters") << QStringLiteral("h\r\t\x1b");
}

void tst_Runs::pathsCannotForgeInputLines()
{
    // The plate's files in a home folder named so that ~/ would end a path's comment line in the
    // deck or its string in the mesh script.
    QFETCH(QString, home);

    // gmsh reads the mesh script, merging the part, and ends: an error (no such file) fails the
    // run.
    dzSession s(QStringLiteral("sh -c 'exec gmsh -0 -v 1 \"$0.geo\"' {name}"), 0,
                QStringLiteral("work dir"), false);
    const QString folder = s.root.filePath(home);
    QVERIFY(QDir().mkpath(folder));
    const QDir plate(QStringLiteral(DZ_EXAMPLES_DIR "/plate"));
    for (const QString &name : plate.entryList(QDir::Files))
        QVERIFY(QFile::copy(plate.filePath(name), QDir(folder).filePath(name)));
    const QByteArray before = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(folder));
    const bool opened = s.workspace->openObject(QStringLiteral("project"),
                                                QStringLiteral("~/plate.project"), {});
    qputenv("HOME", before);
    QVERIFY2(opened, qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.run(QStringLiteral("writeinput j")));
    // The deck has as many lines as the same model's from a plain folder: its comments name
    // the paths.
    dzSession plain {QString()};
    QVERIFY(plain.run(QStringLiteral("writeinput j")));
    QCOMPARE(s.file(QStringLiteral("j.inp")).count('\n'),
             plain.file(QStringLiteral("j.inp")).count('\n'));
    // The mesh script holds the path in one gmsh string, a line feed and all: gmsh reads the
    // part that was opened.
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY2(s.run(QStringLiteral("wait j")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.exists(QStringLiteral("j.geo_unrolled")));
}

void tst_Runs::waitInterruptedLeavesTheRun()
{
    dzSession s {QLatin1String(s_quiet)};
    QVERIFY(s.run(QStringLiteral("start j")));
    QElapsedTimer clock;
    clock.start();
    s.workspace->setInterruptCheck([&] { return clock.elapsed() > 200; });
    QVERIFY(!s.run(QStringLiteral("wait j")));
    QVERIFY(s.said(QStringLiteral("error: waiting for process \"j\" was interrupted; it goes on")));
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("running"));
    QCOMPARE(s.workspace->activeLocalRuns(), QStringList {QStringLiteral("j")});
    s.workspace->stopLocalRuns();
    QCOMPARE(s.state(QStringLiteral("j")),
             QStringLiteral("cancelled (stopped as the program ended)"));
    QVERIFY(s.said(QStringLiteral("warning: process \"j\" was still running; it is stopped")));
}

void tst_Runs::endedRunIsNotCalledRunning_data()
{
    QTest::addColumn<bool>("atProgramEnd");
    QTest::newRow("a listing, such as \\processes at a prompt") << false;
    QTest::newRow("the end of a script") << true;
}

// A run that has ended while nothing asked (the program waited for input, or ran a script's
// lines) is seen as ended when asked, not as running, and is not stopped at the program's end.
void tst_Runs::endedRunIsNotCalledRunning()
{
    QFETCH(bool, atProgramEnd);
    dzSession s {QStringLiteral("true")};
    QVERIFY(s.run(QStringLiteral("start j")));
    // Ended meanwhile, with no event loop to hear of it.
    QThread::msleep(300);
    if (atProgramEnd)
        s.workspace->stopLocalRuns();
    else
        s.workspace->updateRuns();
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("finished"));
    QVERIFY(!s.said(QStringLiteral("still running")));
}

void tst_Runs::floodStaysBounded()
{
    // 20 MB without a line end: kept whole in the log, shown in pieces of bounded size.
    dzSession s(QStringLiteral("sh -c 'head -c 20000000 /dev/zero | tr \"\\\\0\" x' {name}"));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(QFileInfo(QDir(s.workdir).filePath(QStringLiteral("j.log"))).size(), 20000000);
    QVERIFY2(s.recorder.longest <= dzLineSplitter::maxLine + 16,
             qPrintable(QString::number(s.recorder.longest)));

    // Many lines: all in the log, the first shown, then a note where the rest is.
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    dzRunSettings settings;
    settings.solver = QStringLiteral("sh -c 'seq 100000' {name}");
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QVERIFY(s.file(QStringLiteral("j.log")).endsWith("\n99999\n100000\n"));
    QVERIFY(s.said(QStringLiteral("info: j: 10000")));
    QVERIFY(!s.said(QStringLiteral("info: j: 10001")));
    QVERIFY(s.said(QStringLiteral("warning: process \"j\" has printed 10000 lines; the rest is "
                                  "only in")));
}

void tst_Runs::argumentsPassUnchanged()
{
    dzSession s {QString()};
    const QString echo =
            s.script(QStringLiteral("echo args"), "for a; do printf '[%s]\\n' \"$a\"; done\n");
    dzRunSettings settings;
    settings.solver = QLatin1Char('"') + echo
            + QStringLiteral("\" \"a b\" 'it'\\''s' \"say \\\"hi\\\"\" '$HOME' '*' {name} {input} "
                             "{workdir} x{name}");
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(QString::fromUtf8(s.file(QStringLiteral("j.log"))),
             QStringLiteral("[a b]\n[it's]\n[say \"hi\"]\n[$HOME]\n[*]\n[j]\n[j.inp]\n[%1]\n"
                            "[x{name}]\n")
                     .arg(QDir(s.workdir).absolutePath()));
}

void tst_Runs::jobsQueue()
{
    dzSession s(QStringLiteral("sh -c 'sleep 0.3' {name}"), 2);
    for (const char *name : {"a", "b", "c"})
        QVERIFY(s.run(QStringLiteral("start ") + QLatin1String(name)));
    QCOMPARE(s.state(QStringLiteral("a")), QStringLiteral("running"));
    QCOMPARE(s.state(QStringLiteral("b")), QStringLiteral("running"));
    QCOMPARE(s.state(QStringLiteral("c")),
             QStringLiteral("queued (waiting for one of 2 run(s) to end)"));
    QVERIFY(s.run(QStringLiteral("wait c")));
    for (const char *name : {"a", "b", "c"})
        QCOMPARE(s.state(QLatin1String(name)), QStringLiteral("finished"));
    // A queued run that is cleaned up never starts.
    QVERIFY(s.run(QStringLiteral("cleanup a")));
    QVERIFY(s.run(QStringLiteral("cleanup b")));
    QVERIFY(s.run(QStringLiteral("cleanup c")));
    QVERIFY(s.run(QStringLiteral("start a")));
    QVERIFY(s.run(QStringLiteral("start b")));
    QVERIFY(s.run(QStringLiteral("start c")));
    QVERIFY(s.run(QStringLiteral("cleanup c")));
    QVERIFY(s.run(QStringLiteral("wait b")));
    QVERIFY(!s.workspace->processes().contains(QStringLiteral("c")));
    QVERIFY(!s.exists(QStringLiteral("c.log")));
}

void tst_Runs::undoOfStartStopsAndRemoves()
{
    dzSession s {QString()};
    dzRunSettings settings;
    settings.solver = QStringLiteral("sh -c 'echo out >\"$0.out\"; exec sleep 600' {name}");
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("writeinput j")));
    QVERIFY(s.run(QStringLiteral("start j")));
    QTRY_VERIFY(s.exists(QStringLiteral("j.out")));
    s.processor.undoLast(1);
    QVERIFY(s.said(QStringLiteral("info: stopped process \"j\"")));
    // What the run wrote is gone; the input, written before the start, stays.
    QCOMPARE(s.files(), (QStringList {QStringLiteral("j.geo"), QStringLiteral("j.inp")}));
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("written"));
    QVERIFY(s.workspace->activeLocalRuns().isEmpty());
    // A start that wrote the input takes it back too.
    s.processor.undoLast(1);
    QVERIFY(s.run(QStringLiteral("start k")));
    s.processor.undoLast(1);
    QCOMPARE(s.files(), QStringList());
    QCOMPARE(s.state(QStringLiteral("k")), QStringLiteral("none"));
}

void tst_Runs::ownsOnlyWhatItCreated()
{
    // The user's own x.inp and x.log: a run uses the one and its undo puts the other back.
    dzSession s(QStringLiteral("sh -c 'echo run' {name}"));
    for (const char *name : {"x.inp", "x.log"}) {
        QFile file(QDir(s.workdir).filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine\n");
    }
    QVERIFY(s.run(QStringLiteral("start x")));
    QVERIFY(s.run(QStringLiteral("wait x")));
    QCOMPARE(s.file(QStringLiteral("x.inp")), QByteArray("mine\n"));
    QVERIFY(s.run(QStringLiteral("writeinput x")));
    s.processor.undoLast(1);
    QCOMPARE(s.file(QStringLiteral("x.inp")), QByteArray("mine\n"));
    QVERIFY(!s.process(QStringLiteral("x"))
                     .files.contains(
                             QDir::cleanPath(QDir(s.workdir).filePath(QStringLiteral("x.inp")))));
    QVERIFY(s.run(QStringLiteral("cleanup x")));
    QCOMPARE(s.files(), QStringList {QStringLiteral("x.inp")});
    QCOMPARE(s.file(QStringLiteral("x.inp")), QByteArray("mine\n"));

    // The undo of a start puts back a log that was there before.
    s.processor.undoLast(3);
    QCOMPARE(s.file(QStringLiteral("x.log")), QByteArray("mine\n"));
}

void tst_Runs::inputIsTheDeckAndItsMeshScript()
{
    dzSession s {QLatin1String(s_quiet)};
    QVERIFY(s.run(QStringLiteral("writeinput j")));
    const QString inp = QDir(s.workdir).filePath(QStringLiteral("j.inp"));
    const QString geo = QDir(s.workdir).filePath(QStringLiteral("j.geo"));
    QVERIFY(s.said(QStringLiteral("info: wrote \"%1\" and \"%2\"").arg(inp, geo)));
    QCOMPARE(s.files(), (QStringList {QStringLiteral("j.geo"), QStringLiteral("j.inp")}));
    QCOMPARE(s.process(QStringLiteral("j")).files, (QStringList {inp, geo}));
    const QByteArray deck = s.file(QStringLiteral("j.inp"));
    const QByteArray script = s.file(QStringLiteral("j.geo"));
    QVERIFY2(deck.startsWith("** CalculiX input of the job j") && deck.contains("\n*STEP"),
             deck.constData());
    QVERIFY2(script.contains("\nMerge \"" DZ_EXAMPLES_DIR "/plate/plate.step\";\n"),
             script.constData());

    // The undo removes both and forgets the process; the redo writes both again.
    s.processor.undoLast(1);
    QVERIFY(s.said(QStringLiteral("info: removed \"%1\"").arg(inp)));
    QVERIFY(s.said(QStringLiteral("info: removed \"%1\"").arg(geo)));
    QCOMPARE(s.files(), QStringList());
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("none"));
    s.processor.redoLast(1);
    QCOMPARE(s.file(QStringLiteral("j.inp")), deck);
    QCOMPARE(s.file(QStringLiteral("j.geo")), script);
    QCOMPARE(s.process(QStringLiteral("j")).files, (QStringList {inp, geo}));

    // Both are the process's: the clean-up takes both.
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Runs::incompleteModelWritesNothing_data()
{
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<QString>("reason");

    const QStringList rows[][2] = {
            {{"material steel.mat", "nodeset clamp.nset"},
             {"no geometry", "writeinput j: a geometry is needed: open geometry FILE.step (3,u)"}},
            {{"geometry plate.step (3,2)", "nodeset clamp.nset"},
             {"no material", "writeinput j: a material is needed: open material FILE"}},
            {{"geometry plate.step (3,2)", "material steel.mat", "trajectory ramp.trj (1,2)",
              "nodeset pull.nset"},
             {"nothing holds the part",
              "writeinput j: a static analysis needs the part held against every rigid motion: "
              "no nodeset is fixed or has a displacement; the solver would move it without "
              "bound"}}};
    // start writes the input as writeinput does, and fails as it does.
    for (const char *command : {"writeinput", "start"}) {
        for (const auto &row : rows)
            QTest::addRow("%s, %s", command, qPrintable(row[1].first()))
                    << row[0] << QString::fromLatin1(command) + QLatin1Char(' ') + row[1].last();
    }
}

void tst_Runs::incompleteModelWritesNothing()
{
    QFETCH(QStringList, objects);
    QFETCH(QString, reason);

    dzSession s(QLatin1String(s_quiet), 0, QStringLiteral("work dir"), false);
    for (const QString &object : objects) {
        const QStringList words = object.split(QLatin1Char(' '));
        QVERIFY(s.workspace->openObject(words.at(0),
                                        QStringLiteral(DZ_EXAMPLES_DIR "/plate/") + words.at(1),
                                        words.value(2)));
    }
    // A mesh script of the user's own stays as it is.
    QVERIFY(s.write(QStringLiteral("j.geo"), usersContent(QStringLiteral("j.geo"))));
    s.recorder.messages.clear();
    const QString command = reason.section(QLatin1Char(' '), 0, 0);
    QVERIFY(!s.run(command + QStringLiteral(" j")));
    QCOMPARE(s.recorder.messages,
             QStringList {QStringLiteral("error: ") + reason.section(QLatin1Char(' '), 1)});
    QCOMPARE(s.files(), QStringList {QStringLiteral("j.geo")});
    QCOMPARE(s.file(QStringLiteral("j.geo")), usersContent(QStringLiteral("j.geo")));
    QVERIFY(s.kept().isEmpty());
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("none"));
}

void tst_Runs::usersInputFilesComeBack_data()
{
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QString>("changed");

    const QStringList both {QStringLiteral("j.inp"), QStringLiteral("j.geo")};
    QTest::newRow("a deck and a mesh script") << both << QString();
    QTest::newRow("a deck") << QStringList {QStringLiteral("j.inp")} << QString();
    QTest::newRow("a mesh script") << QStringList {QStringLiteral("j.geo")} << QString();
    // Someone changes a file after the write: the undo keeps it, and what was there before
    // stays aside.
    QTest::newRow("the deck changed after the write") << both << QStringLiteral("j.inp");
    QTest::newRow("the mesh script changed after the write") << both << QStringLiteral("j.geo");
    QTest::newRow("a new deck changed, beside a mesh script")
            << QStringList {QStringLiteral("j.geo")} << QStringLiteral("j.inp");
}

void tst_Runs::usersInputFilesComeBack()
{
    QFETCH(QStringList, mine);
    QFETCH(QString, changed);

    dzSession s {QLatin1String(s_quiet)};
    QMap<QString, QByteArray> before;
    QVERIFY(s.writeUsersFiles(mine, &before));
    QVERIFY(s.run(QStringLiteral("writeinput j")));
    // Moved aside, whole, and the deck and its script in their place.
    QCOMPARE(s.kept(), before);
    QVERIFY(s.file(QStringLiteral("j.inp")).startsWith("** CalculiX input of the job j"));
    QVERIFY(s.file(QStringLiteral("j.geo")).startsWith("// gmsh script of the job j"));
    if (!changed.isEmpty())
        QVERIFY(s.write(changed, "edited\n"));
    s.processor.undoLast(1);
    const QString keeping = QDir(s.workdir).filePath(QStringLiteral(".dzkept"));
    if (changed.isEmpty()) {
        for (const QString &name : {QStringLiteral("j.inp"), QStringLiteral("j.geo")}) {
            const QString path = QDir(s.workdir).filePath(name);
            QVERIFY2(s.said((mine.contains(name) ? QStringLiteral("info: restored \"%1\"")
                                                 : QStringLiteral("info: removed \"%1\""))
                                    .arg(path)),
                     qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
        }
        for (const QString &name : mine)
            QCOMPARE(s.file(name), before.value(name));
        QCOMPARE(s.files().size(), mine.size());
        QVERIFY(!QFileInfo::exists(keeping));
    } else {
        QVERIFY2(s.said(QStringLiteral("warning: \"%1\" was changed outside since it was "
                                       "written; it is kept as it is")
                                .arg(QDir(s.workdir).filePath(changed))),
                 qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
        QVERIFY(s.said(QStringLiteral("warning: what the input of \"j\" replaced stays in \"%1\"")
                               .arg(keeping)));
        QCOMPARE(s.files(), QStringList {changed});
        QCOMPARE(s.file(changed), QByteArray("edited\n"));
        QCOMPARE(s.kept(), before);
    }
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("none"));
    // What the undo left is not the process's: a clean-up has nothing to take.
    QVERIFY(!s.run(QStringLiteral("cleanup j")));
}

void tst_Runs::failedUndoOfTheInputKeepsWhatWasThere()
{
    // The undo of the write cannot remove the deck; the step goes with its failed undo, and what
    // the write had moved aside stays for the user.
    dzSession s {QLatin1String(s_quiet)};
    QMap<QString, QByteArray> before;
    QVERIFY(s.writeUsersFiles(QStringList {QStringLiteral("j.inp"), QStringLiteral("j.geo")},
                              &before));
    QVERIFY(s.run(QStringLiteral("writeinput j")));
    QVERIFY(undoInReadOnlyFolder(s, 1));
    QVERIFY2(s.said(QStringLiteral("error: cannot remove \"%1/j.inp\": Permission denied")
                            .arg(s.workdir)),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    const QString keeping = QDir(s.workdir).filePath(QStringLiteral(".dzkept"));
    QVERIFY(s.said(QStringLiteral("error: what the input of \"j\" replaced stays in \"%1\"")
                           .arg(keeping)));
    QCOMPARE(s.processor.undoCount(), 0);
    QCOMPARE(s.kept(), before);
    // The deck is still the process's, and goes with it for good once the clean-up can no
    // longer be undone; the user's files stay aside.
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(s.files(), QStringList());
    s.processor.clear();
    QCOMPARE(s.kept(), before);
}

void tst_Runs::usersRunFilesComeBack_data()
{
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QString>("solver");

    // A stand-in that writes every file a run of dzsolver writes, at once.
    QString writer = QStringLiteral("sh -c 'for s in");
    for (const QString &name : dzSolverInput::runFiles(QStringLiteral("j")).mid(1))
        writer += QLatin1Char(' ') + name.mid(1);
    writer += QStringLiteral("; do echo run >\"$0$s\"; done' {name}");
    for (const QString &name : dzSolverInput::runFiles(QStringLiteral("j")))
        QTest::newRow(qPrintable(name)) << QStringList {name} << writer;
    // The names are those the real run writes.
    QStringList all = plateRunFiles(QStringLiteral("j"));
    all.removeAll(QStringLiteral("j.inp"));
    all.removeAll(QStringLiteral("j.geo"));
    QTest::newRow("each name of a real run") << all << QStringLiteral("dzsolver");
    // The start writes the input: the deck and its mesh script.
    QTest::newRow("a mesh script, and no deck") << QStringList {QStringLiteral("j.geo")} << writer;
    QTest::newRow("a run that cannot start") << all << QStringLiteral("/no/such/solver {input}");
}

void tst_Runs::usersRunFilesComeBack()
{
    QFETCH(QStringList, mine);
    QFETCH(QString, solver);

    dzSession s(solver);
    QMap<QString, QByteArray> before;
    QVERIFY(s.writeUsersFiles(mine, &before));
    const bool starts = !solver.startsWith(QLatin1String("/no/"));
    QCOMPARE(s.run(QStringLiteral("start j")), starts);
    if (starts) {
        QVERIFY2(s.run(QStringLiteral("wait j")),
                 qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
        // The run wrote its own files, and the user's waited aside.
        for (const QString &name : mine)
            QVERIFY2(s.file(name) != before.value(name), qPrintable(name));
        QCOMPARE(s.kept(), before);
        s.processor.undoLast(2);
    }
    // Back byte for byte; nothing of the run is left, nothing aside.
    QCOMPARE(s.files(), QStringList(before.keys()));
    for (const QString &name : mine)
        QCOMPARE(s.file(name), before.value(name));
    QVERIFY(s.kept().isEmpty());
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("none"));
}

void tst_Runs::failedUndoOfTheStartKeepsWhatWasThere_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("said");

    // The log cannot be removed: a folder is put under its name, or the working folder cannot be
    // written.
    QTest::newRow("a folder under the log's name")
            << false << QStringLiteral("error: \"%1/j.log\" is a folder, not a regular file");
    QTest::newRow("a read-only folder")
            << true << QStringLiteral("error: cannot remove \"%1/j.log\": Permission denied");
}

void tst_Runs::failedUndoOfTheStartKeepsWhatWasThere()
{
    // The user's mesh script went aside as the start wrote the input, the user's results as the
    // run began; the undo of the start fails, and the step goes with it, but those files stay.
    QFETCH(bool, readOnly);
    QFETCH(QString, said);

    dzSession s {QLatin1String(s_quiet)};
    QMap<QString, QByteArray> before;
    QVERIFY(s.writeUsersFiles(QStringList {QStringLiteral("j.geo"), QStringLiteral("j.frd")},
                              &before));
    QVERIFY(s.run(QStringLiteral("start j")));
    QCOMPARE(s.kept(), before);
    if (readOnly) {
        QVERIFY(undoInReadOnlyFolder(s, 1));
    } else {
        QVERIFY(QFile::remove(QDir(s.workdir).filePath(QStringLiteral("j.log"))));
        QVERIFY(QDir(s.workdir).mkdir(QStringLiteral("j.log")));
        s.processor.undoLast(1);
    }
    QVERIFY2(s.said(said.arg(s.workdir)), qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.said(QStringLiteral("error: what the start of \"j\" moved aside stays in \"%1\"")
                           .arg(QDir(s.workdir).filePath(QStringLiteral(".dzkept")))));
    QCOMPARE(s.processor.undoCount(), 0);
    QCOMPARE(s.kept(), before);
}

void tst_Runs::failedUndoKeepsTheRecord()
{
    dzSession s {QLatin1String(s_quiet)};
    QVERIFY(s.run(QStringLiteral("writeinput x")));
    QVERIFY(undoInReadOnlyFolder(s, 1));
    QVERIFY2(s.said(QStringLiteral("error: cannot remove \"") + s.workdir
                    + QStringLiteral("/x.inp\": Permission denied")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.exists(QStringLiteral("x.inp")));
    QCOMPARE(s.process(QStringLiteral("x")).files.size(), 2);
    QVERIFY(s.run(QStringLiteral("cleanup x")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Runs::cleanupOfABigOutput()
{
    // An output larger than 256 MiB (sparse, so that it takes no disk): the clean-up moves it
    // aside, with no limit and without reading it, and its undo brings the same file back.
    dzSession s(QStringLiteral("sh -c 'truncate -s 300M \"$0.out\" && printf end >>\"$0.out\"' "
                               "{name}"));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    const QByteArray out = QFile::encodeName(QDir(s.workdir).filePath(QStringLiteral("j.out")));
    struct stat before;
    QCOMPARE(::lstat(out.constData(), &before), 0);
    QCOMPARE(qint64(before.st_size), 300 * 1024 * 1024 + 3);
    QVERIFY2(s.run(QStringLiteral("cleanup j")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.said(QStringLiteral("(4 file(s) removed)")));
    QCOMPARE(s.files(), QStringList());
    s.processor.undoLast(1);
    QCOMPARE(s.files(),
             (QStringList {QStringLiteral("j.geo"), QStringLiteral("j.inp"),
                           QStringLiteral("j.log"), QStringLiteral("j.out")}));
    struct stat after;
    QCOMPARE(::lstat(out.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QFile file(QString::fromLocal8Bit(out));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.seek(after.st_size - 3));
    QCOMPARE(file.read(3), QByteArray("end"));
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("finished"));
    // Nothing is left aside once all is back.
    QVERIFY(!QFileInfo::exists(QDir(s.workdir).filePath(QStringLiteral(".dzkept"))));
}

void tst_Runs::failedUndoLosesNothing()
{
    dzSession s(QStringLiteral("sh -c 'echo result >\"$0.out\"' {name}"));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    // Someone puts a file under one of the names meanwhile: the undo refuses to replace it.
    QFile theirs(QDir(s.workdir).filePath(QStringLiteral("j.out")));
    QVERIFY(theirs.open(QIODevice::WriteOnly));
    theirs.write("theirs\n");
    theirs.close();
    s.processor.undoLast(1);
    QVERIFY2(s.said(QStringLiteral("has appeared since the clean-up; it is left alone, and the "
                                   "files stay in")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QCOMPARE(s.file(QStringLiteral("j.out")), QByteArray("theirs\n"));
    // The step has gone with its failed undo; the files it kept have not.
    QCOMPARE(s.processor.undoText(), QStringLiteral("wait j"));
    const QDir kept(QDir(s.workdir).filePath(QStringLiteral(".dzkept")));
    const QStringList names = kept.entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names.size(), 4);
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String("-j.out"))) {
            QFile result(kept.filePath(name));
            QVERIFY(result.open(QIODevice::ReadOnly));
            QCOMPARE(result.readAll(), QByteArray("result\n"));
        }
    }
}

void tst_Runs::startIsSavedAtOnce()
{
    // Nothing of the event loop runs between the start and the look at the list, as when a
    // signal ends the program right after it.
    dzSession s {QLatin1String(s_quiet)};
    QVERIFY(s.run(QStringLiteral("start j")));
    const QByteArray saved = s.file(QStringLiteral(".dzprocesses"));
    QVERIFY2(saved.contains("\"name\":\"j\"") && saved.contains("\"state\":\"running\""),
             saved.constData());
}

void tst_Runs::unreadableListIsNeverWrittenOver()
{
    // A list too large to read (past 16 MiB), and one that is not a list at all.
    for (const QByteArray &content :
         {QByteArray("[\n") + QByteArray(17 * 1024 * 1024, ' ') + "]\n", QByteArray("{ broken")}) {
        dzSession s {QLatin1String(s_quiet)};
        QFile list(QDir(s.workdir).filePath(QStringLiteral(".dzprocesses")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(content);
        list.close();
        QVERIFY(!s.workspace->restoreSession());
        // What would save the list: a new process, a run, a clean-up, the end of the session.
        QVERIFY(s.run(QStringLiteral("writeinput x")));
        QVERIFY(s.run(QStringLiteral("start x")));
        QVERIFY(s.run(QStringLiteral("cleanup x")));
        s.workspace.reset();
        QVERIFY(s.file(QStringLiteral(".dzprocesses")) == content);
    }
}

void tst_Runs::laterSessionKnowsTheProcesses()
{
    dzSession s {QLatin1String(s_quiet)};
    QVERIFY(s.run(QStringLiteral("writeinput a")));
    QVERIFY(s.run(QStringLiteral("start b")));
    dzRunSettings settings;
    settings.solver = QLatin1String(s_quiet);
    // The program ends: its local run is stopped.
    s.open(settings);
    QVERIFY(s.workspace->restoreSession());
    QCOMPARE(s.state(QStringLiteral("a")), QStringLiteral("written"));
    QCOMPARE(s.state(QStringLiteral("b")),
             QStringLiteral("cancelled (stopped as the program ended)"));
    QVERIFY(s.run(QStringLiteral("cleanup b")));
    QVERIFY(s.run(QStringLiteral("cleanup a")));
    QCOMPARE(s.files(), QStringList());
    // A saved list that someone has edited steers nothing outside the process's own files.
    s.workspace.reset();
    QFile saved(QDir(s.workdir).filePath(QStringLiteral(".dzprocesses")));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write(R"([{"name": "c", "state": "written", "files": ["../victim", "d.inp", "c.x"]},
                   {"name": "../e", "state": "written"}])");
    saved.close();
    s.open(settings);
    QVERIFY(s.workspace->restoreSession());
    QCOMPARE(s.workspace->processNames(), QStringList {QStringLiteral("c")});
    QCOMPARE(s.process(QStringLiteral("c")).files,
             QStringList {QDir::cleanPath(QDir(s.workdir).filePath(QStringLiteral("c.x")))});
}

void tst_Runs::summaryOfARun_data()
{
    QTest::addColumn<QString>("solver");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("summary");
    // What was said with the word in it, in order.
    QTest::addColumn<QStringList>("said");

    QTest::newRow("one line, said once by the wait")
            << QStringLiteral("sh -c 'echo \"summary: max |u| 0.19 mm at node 7\"' {name}") << true
            << QStringLiteral("max |u| 0.19 mm at node 7")
            << QStringList {
                       QStringLiteral("info: summary of process \"j\": max |u| 0.19 mm at node 7")};
    QTest::newRow("the last of several")
            << QStringLiteral(
                       "sh -c 'echo \"summary: first\"; echo \"summary: max |u| 2 mm\"' {name}")
            << true << QStringLiteral("max |u| 2 mm")
            << QStringList {QStringLiteral("info: summary of process \"j\": max |u| 2 mm")};
    QTest::newRow("none: other lines are output")
            << QStringLiteral("sh -c 'echo \"no summary: here\"; echo summary:' {name}") << true
            << QString()
            << QStringList {QStringLiteral("info: j: no summary: here"),
                            QStringLiteral("info: j: summary:")};
    QTest::newRow("standard error holds no results")
            << QStringLiteral("sh -c 'echo \"summary: max |u| 9 mm\" >&2' {name}") << true
            << QString() << QStringList {QStringLiteral("warning: j: summary: max |u| 9 mm")};
    QTest::newRow("after more lines than are shown")
            << QStringLiteral("sh -c 'seq 10001; echo \"summary: kept\"' {name}") << true
            << QStringLiteral("kept")
            << QStringList {QStringLiteral("info: summary of process \"j\": kept")};
    QTest::newRow("a failed run keeps what it printed")
            << QStringLiteral("sh -c 'echo \"summary: partial\"; exit 3' {name}") << false
            << QStringLiteral("partial")
            << QStringList {QStringLiteral("info: summary of process \"j\": partial")};
}

void tst_Runs::summaryOfARun()
{
    QFETCH(QString, solver);
    QFETCH(bool, succeeds);
    QFETCH(QString, summary);
    QFETCH(QStringList, said);

    dzSession s(solver);
    QVERIFY(s.run(QStringLiteral("start j")));
    QCOMPARE(s.run(QStringLiteral("wait j")), succeeds);
    QCOMPARE(s.process(QStringLiteral("j")).summary, summary);
    QStringList heard;
    for (const QString &message : qAsConst(s.recorder.messages)) {
        if (message.contains(QLatin1String("summary")))
            heard.append(message);
    }
    QCOMPARE(heard, said);
    // The log keeps the line as the solver printed it.
    if (!summary.isEmpty())
        QVERIFY(s.file(QStringLiteral("j.log")).contains("summary: " + summary.toUtf8() + '\n'));
}

void tst_Runs::summaryShownOnceWithoutAWait()
{
    // The first run prints results, a run started again does not.
    dzSession s {QString()};
    const QString solver =
            s.script(QStringLiteral("solver.sh"),
                     "if [ -e \"$0.ran\" ]; then echo 'no results'; else : >\"$0.ran\"; "
                     "echo 'summary: max |u| 0.19 mm'; fi\n");
    dzRunSettings settings;
    settings.solver = solver + QStringLiteral(" {name}");
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("writeinput j")));
    QVERIFY(s.run(QStringLiteral("start j")));
    // Nobody waits: the line is output like any other.
    QTRY_COMPARE(s.state(QStringLiteral("j")), QStringLiteral("finished"));
    QCOMPARE(s.process(QStringLiteral("j")).summary, QStringLiteral("max |u| 0.19 mm"));
    QVERIFY(s.said(QStringLiteral("info: j: summary: max |u| 0.19 mm")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(s.recorder.messages.last(),
             QStringLiteral("info: summary of process \"j\": max |u| 0.19 mm"));

    // Taken back and started again: the new run's results, which are none.
    s.processor.undoLast(2);
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("written"));
    QCOMPARE(s.process(QStringLiteral("j")).summary, QString());
    s.recorder.messages.clear();
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(s.process(QStringLiteral("j")).summary, QString());
    QVERIFY(!s.said(QStringLiteral("summary")));
}

void tst_Runs::summaryOutlivesTheSession()
{
    // One run ends with its results; the other prints them and goes on.
    dzSession s(QStringLiteral(
            "sh -c 'echo \"summary: max |u| of $0\"; [ $0 = done ] || exec sleep 600' {name}"));
    QVERIFY(s.run(QStringLiteral("start done")));
    QVERIFY(s.run(QStringLiteral("wait done")));
    QVERIFY(s.run(QStringLiteral("start going")));
    QTRY_COMPARE(s.process(QStringLiteral("going")).summary, QStringLiteral("max |u| of going"));
    // Saved by itself, with nothing else of the run changed.
    QTRY_VERIFY(s.file(QStringLiteral(".dzprocesses")).contains("\"max |u| of going\""));

    dzRunSettings settings;
    settings.solver = QLatin1String(s_quiet);
    s.open(settings);
    QVERIFY(s.workspace->restoreSession());
    QCOMPARE(s.process(QStringLiteral("done")).summary, QStringLiteral("max |u| of done"));
    QCOMPARE(s.state(QStringLiteral("going")),
             QStringLiteral("cancelled (stopped as the program ended)"));
    QCOMPARE(s.process(QStringLiteral("going")).summary, QStringLiteral("max |u| of going"));
    s.recorder.messages.clear();
    QVERIFY(s.run(QStringLiteral("wait done")));
    QCOMPARE(s.recorder.messages,
             (QStringList {QStringLiteral("info: process \"done\" has finished"),
                           QStringLiteral("info: summary of process \"done\": max |u| of done")}));
    // A clean-up's undo puts it back with the process.
    QVERIFY(s.run(QStringLiteral("cleanup done")));
    s.processor.undoLast(1);
    QCOMPARE(s.process(QStringLiteral("done")).summary, QStringLiteral("max |u| of done"));
}

void tst_Runs::configuration_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("solver");

    QTest::newRow("keys, comments, blank lines")
            << QByteArray("# mine\n\nsolver = dzsolver --size 9\njobs=3\nscheduler=slurm\n")
            << QString() << QStringLiteral("dzsolver --size 9");
    QTest::newRow("no equals sign")
            << QByteArray("solver=x\njobs 3\n")
            << QStringLiteral("dz.conf:2: \"jobs 3\" is not key=value") << QString();
    QTest::newRow("a bad number") << QByteArray("\njobs=zero\n")
                                  << QStringLiteral("dz.conf:2: jobs takes a positive number")
                                  << QString();
    QTest::newRow("an unknown scheduler")
            << QByteArray("scheduler=pbs\n")
            << QStringLiteral("dz.conf:1: the scheduler is local or slurm, not \"pbs\"")
            << QString();
    QTest::newRow("an unknown key")
            << QByteArray("colour=blue\n") << QStringLiteral("dz.conf:1: unknown key \"colour\"")
            << QString();
    QTest::newRow("a pattern without a group")
            << QByteArray("progress-pattern=done\n")
            << QStringLiteral("dz.conf:1: the progress pattern \"done\" is not") << QString();
}

void tst_Runs::configuration()
{
    QFETCH(QByteArray, conf);
    QFETCH(QString, error);
    QFETCH(QString, solver);

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("dz.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(conf);
    file.close();
    dzRunSettings settings;
    QString problem;
    QCOMPARE(settings.readConfig(folder.path(), &problem), error.isEmpty());
    QVERIFY2(problem.contains(error), qPrintable(problem));
    if (error.isEmpty())
        QCOMPARE(settings.solver, solver);
}

void tst_Runs::splitting_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("spaces") << QStringLiteral("  a  b\tc ")
                            << QStringList {QStringLiteral("a"), QStringLiteral("b"),
                                            QStringLiteral("c")};
    QTest::newRow("quotes join, empty words stay")
            << QStringLiteral("a\" b\"'c d' \"\" ''")
            << QStringList {QStringLiteral("a bc d"), QString(), QString()};
    QTest::newRow("backslashes") << QStringLiteral("a\\ b \"\\\"\\\\\\n\" '\\'")
                                 << QStringList {QStringLiteral("a b"), QStringLiteral("\"\\\\n"),
                                                 QStringLiteral("\\")};
    QTest::newRow("an open quote fails") << QStringLiteral("a 'b") << QStringList();
}

void tst_Runs::splitting()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);

    QStringList split;
    QCOMPARE(dzRunSettings::splitCommand(line, &split), !words.isEmpty());
    if (!words.isEmpty())
        QCOMPARE(split, words);
}

QTEST_GUILESS_MAIN(tst_Runs)
#include "tst_runs.moc"
