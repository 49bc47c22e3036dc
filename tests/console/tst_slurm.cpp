// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// Processes as batch jobs of a real one-node Slurm cluster (scripts/slurm-cluster, started by the
// CTest fixture; SLURM_CONF names it). The node has one CPU, so a second job waits in the queue.

#include "dzClientWrapper.h"
#include "dzRunSession.h"

#include <dzSlurmRunner.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace dzTest;

namespace {

dzRunSettings onSlurm(const QString &solver)
{
    dzRunSettings settings;
    settings.scheduler = QStringLiteral("slurm");
    settings.solver = solver;
    return settings;
}

// The state Slurm itself gives a job.
QString slurmState(const QString &jobId)
{
    QProcess squeue;
    squeue.start(QStringLiteral("squeue"),
                 {QStringLiteral("--noheader"), QStringLiteral("--states=all"),
                  QStringLiteral("--jobs=") + jobId, QStringLiteral("--format=%T")});
    squeue.waitForFinished(-1);
    return QString::fromUtf8(squeue.readAllStandardOutput()).trimmed();
}

} // namespace

class tst_Slurm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void submitAndWait();
    void queuedWhileTheNodeIsBusy();
    void failingJob();
    void undoOfStartCancels();
    void laterSessionWaitsForTheJob();
    void stoppedController();
    void oneQueryForAllJobs();
    void forgottenJob();
    void standardErrorAsWarnings();
    void oddFolderNames_data();
    void oddFolderNames();
    void slowSchedulerKeepsTheLoopTurning();
    void replyWithoutTheJob();
    void jobsThatLeftTheQueue_data();
    void jobsThatLeftTheQueue();
    void clientKilledBySignal();
    void usersFilesBesideTheJobComeBack();
};

void tst_Slurm::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("SLURM_CONF"), "no cluster: SLURM_CONF is not set");
}

void tst_Slurm::submitAndWait()
{
    dzSession s {QString()};
    s.workspace->setRunSettings(onSlurm(QStringLiteral("dzsolver")));
    QVERIFY(s.run(QStringLiteral("writeinput job-1")));
    QVERIFY(s.run(QStringLiteral("start job-1")));
    const QString jobId = s.process(QStringLiteral("job-1")).jobId;
    QVERIFY(!jobId.isEmpty());
    QVERIFY(s.said(QStringLiteral("info: started process \"job-1\" (queued (job %1").arg(jobId))
            || s.said(QStringLiteral("(running (job %1").arg(jobId)));
    QVERIFY(s.run(QStringLiteral("wait job-1")));
    QCOMPARE(s.state(QStringLiteral("job-1")), QStringLiteral("finished (job %1)").arg(jobId));
    QCOMPARE(slurmState(jobId), QStringLiteral("COMPLETED"));
    QVERIFY(s.file(QStringLiteral("job-1.log")).contains("\nsummary: max displacement "));
    QVERIFY(s.file(QStringLiteral("job-1.sbatch")).startsWith("#!/bin/sh\n"));
    QVERIFY2(s.said(QStringLiteral("info: summary of process \"job-1\": max displacement ")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.exists(QStringLiteral("job-1.frd")));
    QCOMPARE(s.recorder.progress.last(), 100.0);
    // Everything the job wrote is the process's: cleanup leaves nothing.
    QVERIFY(s.run(QStringLiteral("cleanup job-1")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::queuedWhileTheNodeIsBusy()
{
    dzSession s {QString()};
    s.workspace->setRunSettings(onSlurm(QLatin1String(s_quiet)));
    QVERIFY(s.run(QStringLiteral("start a")));
    QVERIFY(s.run(QStringLiteral("start b")));
    const QString a = s.process(QStringLiteral("a")).jobId;
    const QString b = s.process(QStringLiteral("b")).jobId;
    QTRY_VERIFY_WITH_TIMEOUT((s.workspace->updateRuns(),
                              s.state(QStringLiteral("a")).startsWith(QStringLiteral("running"))),
                             20000);
    s.workspace->updateRuns();
    // The one CPU is taken: b waits, with the reason Slurm gives.
    QVERIFY2(s.state(QStringLiteral("b")).startsWith(QStringLiteral("queued (job %1, ").arg(b)),
             qPrintable(s.state(QStringLiteral("b"))));
    QVERIFY(s.run(QStringLiteral("cleanup b")));
    QVERIFY(s.run(QStringLiteral("cleanup a")));
    QCOMPARE(slurmState(a), QStringLiteral("CANCELLED"));
    QCOMPARE(slurmState(b), QStringLiteral("CANCELLED"));
    QCOMPARE(s.files(), QStringList());
    // Its undo puts the files back, the jobs stay cancelled.
    s.processor.undoLast(1);
    QCOMPARE(s.state(QStringLiteral("a")), QStringLiteral("cancelled (job %1)").arg(a));
}

void tst_Slurm::failingJob()
{
    dzSession s {QString()};
    s.workspace->setRunSettings(onSlurm(QStringLiteral("sh -c 'echo broken; exit 3' {name}")));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(!s.run(QStringLiteral("wait j")));
    QVERIFY2(s.said(QStringLiteral("error: process \"j\" failed: exit status 3")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.said(QStringLiteral("info: j: broken")));
    QVERIFY(s.run(QStringLiteral("cleanup j")));
}

void tst_Slurm::undoOfStartCancels()
{
    dzSession s {QString()};
    s.workspace->setRunSettings(onSlurm(QLatin1String(s_quiet)));
    QVERIFY(s.run(QStringLiteral("start j")));
    const QString jobId = s.process(QStringLiteral("j")).jobId;
    s.processor.undoLast(1);
    QCOMPARE(slurmState(jobId), QStringLiteral("CANCELLED"));
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("none"));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::laterSessionWaitsForTheJob()
{
    dzSession s {QString()};
    const dzRunSettings settings = onSlurm(QStringLiteral("sh -c 'sleep 2; echo late' {name}"));
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("start j")));
    const QString jobId = s.process(QStringLiteral("j")).jobId;
    // The program ends; the job goes on, and the next session takes it over.
    s.open(settings);
    QVERIFY(s.workspace->restoreSession());
    QCOMPARE(s.process(QStringLiteral("j")).jobId, jobId);
    QVERIFY(s.workspace->processes().value(QStringLiteral("j")).isActive());
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(s.state(QStringLiteral("j")), QStringLiteral("finished (job %1)").arg(jobId));
    QVERIFY(s.said(QStringLiteral("info: j: late")));
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::stoppedController()
{
    // The same cluster, but its controller at a port where nothing listens.
    dzSession s {QString()};
    QFile conf(qEnvironmentVariable("SLURM_CONF"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(conf.readAll());
    text.replace(QRegularExpression(QStringLiteral("SlurmctldPort=\\d+")),
                 QStringLiteral("SlurmctldPort=1"));
    text.replace(QRegularExpression(QStringLiteral("MessageTimeout=\\d+")),
                 QStringLiteral("MessageTimeout=1"));
    const QString dead = s.root.filePath(QStringLiteral("slurm.conf"));
    QFile deadConf(dead);
    QVERIFY(deadConf.open(QIODevice::WriteOnly));
    deadConf.write(text.toUtf8());
    deadConf.close();
    const QByteArray saved = qgetenv("SLURM_CONF");
    qputenv("SLURM_CONF", dead.toLocal8Bit());
    s.workspace->setRunSettings(onSlurm(QLatin1String(s_quiet)));
    const bool started = s.run(QStringLiteral("start j"));
    qputenv("SLURM_CONF", saved);
    QVERIFY(!started);
    QVERIFY2(s.said(QStringLiteral("error: cannot start process \"j\": sbatch failed: "
                                   "\"sbatch: error: Batch job submission failed: Unable to "
                                   "contact slurm controller")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::oneQueryForAllJobs()
{
    QTemporaryDir folder;
    dzSlurmRunner runner(folder.path());
    runner.setIntervals(100, 400);
    QString problem;
    runner.setProblemHandler([&](const QString &, const QString &message) { problem = message; });
    for (const char *name : {"a", "b", "c"}) {
        QFile log(folder.filePath(QLatin1String(name) + QStringLiteral(".log")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        QString error;
        QVERIFY2(runner.start(QLatin1String(name),
                              {QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("exec sleep 600")},
                              QLatin1String(name) + QStringLiteral(".log"), &error),
                 qPrintable(error));
    }
    QTRY_VERIFY(!runner.isPending(QStringLiteral("a")) && !runner.isPending(QStringLiteral("b"))
                && !runner.isPending(QStringLiteral("c")));
    QCOMPARE(problem, QString());
    // The interval grows while nothing changes, up to the longest; an update asked for while
    // one is under way makes no second query.
    QList<int> intervals;
    for (int i = 0; i < 5; ++i) {
        QTRY_VERIFY(!runner.isUpdating());
        const int before = runner.queryCount();
        intervals.append(runner.update());
        QVERIFY(runner.isUpdating());
        runner.update();
        QCOMPARE(runner.queryCount(), before + 1);
    }
    QTRY_VERIFY(!runner.isUpdating());
    QVERIFY2(*std::max_element(intervals.begin(), intervals.end()) > 100
                     && *std::max_element(intervals.begin(), intervals.end()) <= 400,
             qPrintable(QString::number(intervals.last())));
    for (const char *name : {"a", "b", "c"})
        runner.stop(QLatin1String(name));
    QTRY_VERIFY_WITH_TIMEOUT(runner.active().isEmpty(), 15000);
    QCOMPARE(problem, QString());
}

void tst_Slurm::forgottenJob()
{
    // A job that Slurm does not list, on a cluster without accounting, is not taken for ended:
    // its state is unknown after a second answer without it, and a stop still cancels it.
    QTemporaryDir folder;
    dzSlurmRunner runner(folder.path());
    runner.setIntervals(50, 50);
    QVERIFY(runner.adopt(QStringLiteral("old"), QStringLiteral("999999"),
                         QStringLiteral("old.log")));
    QString problem;
    runner.setProblemHandler([&](const QString &, const QString &message) { problem = message; });
    QVERIFY(runner.update() > 0);
    QTRY_VERIFY(!runner.isUpdating());
    QCOMPARE(runner.status(QStringLiteral("old")).state, dzRunner::Queued);
    QTRY_COMPARE(runner.status(QStringLiteral("old")).state, dzRunner::Unknown);
    QCOMPARE(problem, QString());
    QCOMPARE(runner.status(QStringLiteral("old")).reason,
             QStringLiteral("Slurm no longer knows job 999999"));
    QCOMPARE(runner.update(), -1);
    runner.stop(QStringLiteral("old"));
    QTRY_COMPARE(runner.status(QStringLiteral("old")).state, dzRunner::Cancelled);
}

void tst_Slurm::standardErrorAsWarnings()
{
    // As for a run on this machine: standard error shows as warnings, output as information.
    dzSession s {QString()};
    s.workspace->setRunSettings(
            onSlurm(QStringLiteral("sh -c 'echo fine; echo broken >&2' {name}")));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QVERIFY2(s.said(QStringLiteral("warning: j: broken")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.said(QStringLiteral("info: j: fine")));
    QVERIFY(!s.said(QStringLiteral("info: j: broken")));
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::oddFolderNames_data()
{
    QTest::addColumn<QString>("folder");

    // sbatch reads % in a file name as the start of a pattern, and a backslash as an escape.
    QTest::newRow("a percent sign") << QStringLiteral("work 100%");
    QTest::newRow("what would be patterns") << QStringLiteral("%j %x %%");
    QTest::newRow("a backslash") << QStringLiteral("a\\b");
    QTest::newRow("a backslash and a percent sign") << QStringLiteral("a\\b %j");
}

void tst_Slurm::oddFolderNames()
{
    QFETCH(QString, folder);

    dzSession s {QString(), 0, folder};
    s.workspace->setRunSettings(
            onSlurm(QStringLiteral("sh -c 'echo here; echo there >&2' {name}")));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY2(s.run(QStringLiteral("wait j")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QCOMPARE(s.file(QStringLiteral("j.log")), QByteArray("here\n"));
    QVERIFY(s.said(QStringLiteral("warning: j: there")));
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::slowSchedulerKeepsTheLoopTurning()
{
    // An squeue that takes 2 s to answer, as on a busy cluster: the real one, late.
    dzSession s {QString()};
    dzClientWrapper clients(s.root.filePath(QStringLiteral("clients")));
    clients.wrap(QStringLiteral("squeue"), "sleep 2\nexec \"$REAL\" \"$@\"\n");
    const dzRunSettings settings = onSlurm(QLatin1String(s_quiet));
    s.workspace->setRunSettings(settings);
    QVERIFY(s.run(QStringLiteral("start j")));
    // A later session takes the job over without waiting for Slurm's answer.
    s.open(settings);
    QElapsedTimer restoring;
    restoring.start();
    QVERIFY(s.workspace->restoreSession());
    QVERIFY2(restoring.elapsed() < 1000, qPrintable(QString::number(restoring.elapsed())));
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    // A poll asked for and answered: the loop turns all the while.
    s.workspace->updateRuns();
    QVERIFY(clock.elapsed() >= 2000);
    QVERIFY2(ticks >= 25, qPrintable(QString::number(ticks)));
    // And while a stop waits for the job to end.
    ticks = 0;
    clock.restart();
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QVERIFY2(ticks >= clock.elapsed() / 20 / 4, qPrintable(QString::number(ticks)));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::replyWithoutTheJob()
{
    // Stand-ins for squeue and scontrol that answer with nothing and status 0, and for sacct
    // that fails as on a cluster without accounting, while the flag file is there: the real
    // cluster cannot be made to leave out a job that it holds.
    dzSession s {QString()};
    dzClientWrapper clients(s.root.filePath(QStringLiteral("clients")));
    const QString flag = s.root.filePath(QStringLiteral("empty"));
    const QByteArray whileFlagged = "[ -e '" + QFile::encodeName(flag) + "' ] && ";
    for (const char *program : {"squeue", "scontrol"})
        clients.wrap(QLatin1String(program), whileFlagged + "exit 0\nexec \"$REAL\" \"$@\"\n");
    clients.wrap(QStringLiteral("sacct"),
                 whileFlagged
                         + "{ echo 'sacct: error: Slurm accounting storage is disabled' >&2; "
                           "exit 1; }\nexec \"$REAL\" \"$@\"\n");
    s.workspace->setRunSettings(onSlurm(QLatin1String(s_quiet)));
    QVERIFY(s.run(QStringLiteral("start j")));
    const QString jobId = s.process(QStringLiteral("j")).jobId;
    QTRY_VERIFY_WITH_TIMEOUT((s.workspace->updateRuns(),
                              s.state(QStringLiteral("j")).startsWith(QStringLiteral("running"))),
                             20000);
    QFile(flag).open(QIODevice::WriteOnly);
    // One answer without it proves nothing.
    s.workspace->updateRuns();
    QVERIFY2(s.state(QStringLiteral("j")).startsWith(QStringLiteral("running")),
             qPrintable(s.state(QStringLiteral("j"))));
    // Two make it unknown, never failed, and that is what is saved.
    s.workspace->updateRuns();
    QCOMPARE(s.state(QStringLiteral("j")),
             QStringLiteral("unknown (job %1, Slurm no longer knows job %1)").arg(jobId));
    QVERIFY(!s.run(QStringLiteral("wait j")));
    QVERIFY(s.said(QStringLiteral("the state of process \"j\" is unknown")));
    // Slurm answers again: the job is there after all.
    QFile::remove(flag);
    s.workspace->updateRuns();
    QVERIFY2(s.state(QStringLiteral("j")).startsWith(QStringLiteral("running")),
             qPrintable(s.state(QStringLiteral("j"))));
    QFile(flag).open(QIODevice::WriteOnly);
    s.workspace->updateRuns();
    s.workspace->updateRuns();
    QVERIFY(s.state(QStringLiteral("j")).startsWith(QStringLiteral("unknown")));
    // cleanup of an unknown job still cancels it, and waits until Slurm says it has ended.
    QFile::remove(flag);
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(slurmState(jobId), QStringLiteral("CANCELLED"));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::jobsThatLeftTheQueue_data()
{
    QTest::addColumn<QString>("solver");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("state");

    QTest::newRow("finished") << QStringLiteral("sh -c 'echo done' {name}") << true
                              << QStringLiteral("finished (job %1)");
    QTest::newRow("exit status") << QStringLiteral("sh -c 'exit 3' {name}") << false
                                 << QStringLiteral("failed (job %1, exit status 3)");
    QTest::newRow("killed by a signal")
            << QStringLiteral("sh -c 'kill -KILL $$' {name}") << false
            << QStringLiteral("failed (job %1, killed by signal 9 (Killed))");
}

void tst_Slurm::jobsThatLeftTheQueue()
{
    QFETCH(QString, solver);
    QFETCH(bool, finished);
    QFETCH(QString, state);

    // A stand-in squeue that lists no job, as once a job's record has left the controller (here
    // after an hour): the state comes from the cluster's real accounting, or its controller.
    dzSession s {QString()};
    dzClientWrapper clients(s.root.filePath(QStringLiteral("clients")));
    clients.wrap(QStringLiteral("squeue"), "exit 0\n");
    s.workspace->setRunSettings(onSlurm(solver));
    QVERIFY(s.run(QStringLiteral("start j")));
    const QString jobId = s.process(QStringLiteral("j")).jobId;
    QCOMPARE(s.run(QStringLiteral("wait j")), finished);
    QCOMPARE(s.state(QStringLiteral("j")), state.arg(jobId));
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::clientKilledBySignal()
{
    // A stand-in squeue that a signal ends, as one that a time limit or an administrator kills:
    // the real one cannot be made to die on demand. The wait says so, and the job goes on.
    dzSession s {QString()};
    s.workspace->setRunSettings(onSlurm(QLatin1String(s_quiet)));
    QVERIFY(s.run(QStringLiteral("start j")));
    {
        dzClientWrapper clients(s.root.filePath(QStringLiteral("clients")));
        clients.wrap(QStringLiteral("squeue"), "kill -TERM $$\n");
        QVERIFY(!s.run(QStringLiteral("wait j")));
    }
    QVERIFY2(s.said(QStringLiteral("error: squeue failed: killed by signal 15 (Terminated)")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QVERIFY(s.process(QStringLiteral("j")).isActive());
    // A clean-up that cannot learn whether the job has ended removes nothing.
    {
        dzClientWrapper clients(s.root.filePath(QStringLiteral("clients")));
        clients.wrap(QStringLiteral("squeue"), "kill -TERM $$\n");
        QVERIFY(!s.run(QStringLiteral("cleanup j")));
    }
    QVERIFY(s.said(QStringLiteral("error: cannot stop process \"j\": squeue failed: killed by "
                                  "signal 15 (Terminated)")));
    QVERIFY(s.exists(QStringLiteral("j.log")));
    QVERIFY(s.run(QStringLiteral("cleanup j")));
    QCOMPARE(s.files(), QStringList());
}

void tst_Slurm::usersFilesBesideTheJobComeBack()
{
    // The user's own files under the names of the batch script and the error stream: the job
    // neither replaces nor appends to them, nor shows their lines, and the undo of the start
    // puts them back.
    dzSession s {QString()};
    s.workspace->setRunSettings(onSlurm(QStringLiteral("sh -c 'echo broken >&2' {name}")));
    QMap<QString, QByteArray> before;
    QVERIFY(s.writeUsersFiles({QStringLiteral("j.sbatch"), QStringLiteral("j.err")}, &before));
    QVERIFY(s.run(QStringLiteral("start j")));
    QVERIFY(s.run(QStringLiteral("wait j")));
    QCOMPARE(s.file(QStringLiteral("j.err")), QByteArray("broken\n"));
    QVERIFY2(s.said(QStringLiteral("warning: j: broken")) && !s.said(QStringLiteral("mine")),
             qPrintable(s.recorder.messages.join(QLatin1Char('\n'))));
    QCOMPARE(s.kept(), before);
    s.processor.undoLast(2);
    QCOMPARE(s.files(), QStringList(before.keys()));
    for (const QString &name : before.keys())
        QCOMPARE(s.file(name), before.value(name));
    QVERIFY(s.kept().isEmpty());
}

QTEST_GUILESS_MAIN(tst_Slurm)
#include "tst_slurm.moc"
