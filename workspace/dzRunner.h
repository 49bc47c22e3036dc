// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZRUNNER_H
#define DZRUNNER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct dzRunSettings;

/// Where the runs of processes go: this machine or a batch scheduler, one class for each, made
/// through dzRunnerRegistry by the scheduler's name. A runner knows each run by its process name,
/// starts, stops and watches it, and tells its owner about output lines, changes of state and its
/// own troubles through the handlers; it never prints. Every operation returns at once: what
/// takes time (a process that ends after its grace period, a scheduler that answers late) is
/// told through the handlers when it has happened, from the event loop. Runs are started in the
/// working folder; what they write there is the owner's to track.
class dzRunner
{
public:
    /// Where a run is in its life. Written is the workspace's own state, before any run; Unknown
    /// is a run of which the scheduler gives no news, neither that it goes on nor that it ended.
    enum State { Written, Queued, Running, Finished, Failed, Cancelled, Unknown };

    /// What the runner knows of one run.
    struct Status
    {
        State state = Written;
        /// The scheduler's job id; empty for a local run.
        QString jobId;
        /// Why a queued run waits, or why a run failed when it has no exit status.
        QString reason;
        /// The exit status, valid when the run ended by itself without a signal.
        int exitCode = 0;
        /// The signal that ended the run, or 0.
        int signal = 0;
        /// A run of this machine: its process group (its solver's process id) and when the
        /// solver started (clock ticks after boot, as /proc/PID/stat gives it), so that a later
        /// session can tell the run from a process that reuses the id; 0 otherwise.
        int group = 0;
        qint64 groupStart = 0;
        /// The run's log could not be written (a full disk): lines are missing from it.
        bool logLost = false;
    };

    /// A line the run wrote (without its line end), and whether to its error stream.
    using OutputHandler =
            std::function<void(const QString &name, const QByteArray &line, bool errorStream)>;
    /// The run's Status has changed.
    using ChangeHandler = std::function<void(const QString &name)>;
    /// Something about a run went wrong on the runner's side (the scheduler refused a request or
    /// did not answer); the run's own state says what became of it.
    using ProblemHandler = std::function<void(const QString &name, const QString &message)>;
    /// Something about a run that its owner should hear of, though nothing failed (a log that
    /// can no longer be written, a process that left the run's group): a warning.
    using NoticeHandler = ProblemHandler;

    virtual ~dzRunner();

    /// The scheduler's name, as the --scheduler option gives it.
    virtual QString scheduler() const = 0;
    /// Takes what concerns this runner from the settings (the common ones and its own keys);
    /// false with the reason in *error when one of its own values is wrong.
    virtual bool configure(const dzRunSettings &settings, QString *error) = 0;
    /// Starts or queues a run of command (the program, then its arguments) in the working folder;
    /// its output goes to logFile there. False with the reason in *error when it can tell at once
    /// that it cannot; a refusal that comes later (a scheduler that rejects the job) is told to
    /// the problem handler, and the run is then forgotten (its state is Written again).
    virtual bool start(const QString &name, const QStringList &command, const QString &logFile,
                       QString *error) = 0;
    /// Watches a run that an earlier session started, by its job id; false when it cannot.
    virtual bool adopt(const QString &name, const QString &jobId, const QString &logFile);
    /// Asks a run that is queued, going or of unknown state to stop; the change handler tells
    /// when it has ended, the problem handler when the stop failed.
    virtual void stop(const QString &name) = 0;
    /// Forgets a run (one that still goes is stopped first, without waiting).
    virtual void forget(const QString &name) = 0;
    /// What the runner knows of a run; Written when it knows none of that name.
    virtual Status status(const QString &name) const = 0;
    /// The names of the runs that are queued or going.
    virtual QStringList active() const = 0;
    /// Whether a request about the run is still to be answered (a submission, a cancel).
    virtual bool isPending(const QString &name) const;
    /// Asks for every status to be brought up to date (one query for all runs at most, none when
    /// one is under way); returns at once with the milliseconds until the next update is due, or
    /// -1 when the runner is told of changes without asking.
    virtual int update() = 0;
    /// Whether an update is under way.
    virtual bool isUpdating() const;
    /// Whether processes that a run started still go although the run itself has ended (a
    /// solver's background children); stop() stops them.
    virtual bool hasLeftovers(const QString &name) const
    {
        Q_UNUSED(name);
        return false;
    }
    /// Whether its runs go on when the program ends (a scheduler's jobs), so that a later
    /// session can watch them again; runs of this machine are stopped with the program.
    virtual bool outlivesProgram() const { return false; }
    /// The names of the files that it writes into the working folder for a run of that name,
    /// beside the log (a batch script, the error stream); none by default.
    virtual QStringList runFiles(const QString &name) const
    {
        Q_UNUSED(name);
        return {};
    }

    void setOutputHandler(OutputHandler handler) { m_output = std::move(handler); }
    void setChangeHandler(ChangeHandler handler) { m_changed = std::move(handler); }
    void setProblemHandler(ProblemHandler handler) { m_problem = std::move(handler); }
    void setNoticeHandler(NoticeHandler handler) { m_notice = std::move(handler); }

    /// How a run ended, as messages say it: "exit status 3", "killed by signal 9 (Killed)".
    static QString endText(int exitCode, int signal);
    static bool isActive(State state) { return state == Queued || state == Running; }

protected:
    void output(const QString &name, const QByteArray &line, bool errorStream) const
    {
        if (m_output)
            m_output(name, line, errorStream);
    }
    void changed(const QString &name) const
    {
        if (m_changed)
            m_changed(name);
    }
    void problem(const QString &name, const QString &message) const
    {
        if (m_problem)
            m_problem(name, message);
    }
    void notice(const QString &name, const QString &message) const
    {
        if (m_notice)
            m_notice(name, message);
    }

private:
    OutputHandler m_output;
    ChangeHandler m_changed;
    ProblemHandler m_problem;
    NoticeHandler m_notice;
};

/// Splits what a run writes into lines. A line longer than maxLine is passed on in pieces, so
/// that output without line ends never grows without bound.
class dzLineSplitter
{
public:
    static constexpr int maxLine = 64 * 1024;
    /// Calls line for every complete line in data, keeping the rest for the next call.
    void feed(const QByteArray &data, const std::function<void(const QByteArray &)> &line);
    /// Passes on what is left, if anything.
    void flush(const std::function<void(const QByteArray &)> &line);

private:
    QByteArray m_partial;
};

#endif // DZRUNNER_H
