// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZINSTANTRUNNER_H
#define DZINSTANTRUNNER_H

#include "dzRunner.h"

#include <QObject>

#include <map>
#include <memory>

struct dzScheduler;

/// A runner that starts no process, for the session fuzzer: start, stop, wait, cleanup, undo and
/// redo go through the whole workspace at the cost of a few calls. A run goes at once, writes
/// one line to its log and ends on the next turn of the event loop: Finished, or Failed (exit
/// status 1) when its name holds a 'b'. A name that holds a 'c' is refused at the start, as a
/// solver that cannot be run is. A stop ends the run, Cancelled by SIGTERM, on the next turn.
class dzInstantRunner : public dzRunner
{
public:
    explicit dzInstantRunner(const QString &workdir);
    ~dzInstantRunner() override;

    /// What dzRunnerRegistry::add is given for it, under the name "instant".
    static const dzScheduler &description();

    QString scheduler() const override { return QStringLiteral("instant"); }
    bool configure(const dzRunSettings &settings, QString *error) override;
    bool start(const QString &name, const QStringList &command, const QString &logFile,
               QString *error) override;
    void stop(const QString &name) override;
    void forget(const QString &name) override;
    Status status(const QString &name) const override;
    QStringList active() const override;
    int update() override { return -1; }

private:
    struct Run
    {
        Status status;
        // Tells a run from a later one of the same name, so that an end meant for a forgotten
        // run does not end its successor.
        quint64 serial = 0;
    };

    // On the next turn of the event loop: the run of that name and serial ends as given, unless
    // it has ended or been forgotten meanwhile.
    void endLater(const QString &name, quint64 serial, State state, int exitCode, int signal);

    QString m_workdir;
    std::map<QString, Run> m_runs;
    quint64 m_serial = 0;
    // Owns the timers of the pending ends, which die with the runner.
    QObject m_context;
};

#endif // DZINSTANTRUNNER_H
