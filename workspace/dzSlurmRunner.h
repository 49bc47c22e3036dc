// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZSLURMRUNNER_H
#define DZSLURMRUNNER_H

#include "dzRunner.h"
#include "dzSlurmClient.h"

#include <QElapsedTimer>
#include <QTimer>

#include <map>

/// Runs processes as Slurm batch jobs: start writes NAME.sbatch into the working folder and
/// submits it with sbatch --parsable, stop cancels with scancel, and the runner watches its jobs
/// by itself, asking squeue once for every job there is (and sacct once for the jobs that have
/// left the queue, and scontrol once for those the accounting does not know, if any), at an
/// interval that grows while nothing changes. A job that none of them lists, twice in a row, is
/// Unknown, never taken for ended, until Slurm says what became of it. The job
/// writes its output to the log and its error stream to NAME.err, which the runner reads on from
/// where it was. An error of Slurm itself quotes Slurm's own message. Its own settings are the
/// partition and further sbatch arguments.
class dzSlurmRunner : public dzRunner
{
public:
    explicit dzSlurmRunner(const QString &workdir);

    /// The first and the longest interval between two updates, in milliseconds.
    void setIntervals(int first, int longest);
    /// The scheduler queries made so far.
    int queryCount() const { return m_client.callCount(); }

    QString scheduler() const override { return QStringLiteral("slurm"); }
    bool configure(const dzRunSettings &settings, QString *error) override;
    bool start(const QString &name, const QStringList &command, const QString &logFile,
               QString *error) override;
    bool adopt(const QString &name, const QString &jobId, const QString &logFile) override;
    void stop(const QString &name) override;
    void forget(const QString &name) override;
    Status status(const QString &name) const override;
    QStringList active() const override;
    bool isPending(const QString &name) const override;
    int update() override;
    bool isUpdating() const override { return m_querying; }
    bool outlivesProgram() const override { return true; }
    /// The batch script NAME.sbatch and the error stream NAME.err.
    QStringList runFiles(const QString &name) const override;

    /// The batch script that runs command: each word quoted for the shell, so that it reaches
    /// the program unchanged.
    static QByteArray batchScript(const QString &name, const QStringList &command);

private:
    struct Run
    {
        Status status;
        QString logFile;
        QString errorFile;
        qint64 logOffset = 0;
        qint64 errorOffset = 0;
        dzLineSplitter lines;
        dzLineSplitter errors;
        // sbatch has not answered yet.
        bool submitting = false;
        // scancel was asked for (or is to be, once the job id is known).
        bool cancelling = false;
        QElapsedTimer cancelledAt;
        // Answers in a row that did not list the job.
        int misses = 0;
    };
    void readLogs(const QString &name, Run *run, bool flush);
    // Asks the controller about the jobs that neither the queue nor the accounting listed.
    void askController(QMap<QString, dzSlurmClient::Job> jobs, const QStringList &gone);
    void answered(const QMap<QString, dzSlurmClient::Job> &jobs);
    void cancel(const QString &name, Run *run);
    // What scontrol said of a job of unknown state that was cancelled.
    void controlled(const QString &name, const QString &jobId, const dzSlurmClient::Answer &answer);
    void schedule();
    // A queued job of that name from now on, polled again soon.
    Run &track(const QString &name, const QString &jobId, const QString &logFile);

    QString m_workdir;
    QString m_partition;
    QStringList m_sbatchArguments;
    std::map<QString, Run> m_runs;
    dzSlurmClient m_client;
    QTimer m_poll;
    bool m_querying = false;
    int m_first = 250;
    int m_longest = 5000;
    int m_interval = 250;
};

#endif // DZSLURMRUNNER_H
