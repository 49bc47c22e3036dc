// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzInstantRunner.h"

#include "dzRunnerRegistry.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>

dzInstantRunner::dzInstantRunner(const QString &workdir)
    : m_workdir(workdir)
{ }

dzInstantRunner::~dzInstantRunner() = default;

const dzScheduler &dzInstantRunner::description()
{
    static const dzScheduler instant {
            QStringLiteral("instant"), [] { return QList<QCommandLineOption>(); },
            [](const QString &, const QString &, QString *) { return true; },
            [](const QString &workdir) -> std::unique_ptr<dzRunner> {
                return std::make_unique<dzInstantRunner>(workdir);
            }};
    return instant;
}

bool dzInstantRunner::configure(const dzRunSettings &, QString *)
{
    return true;
}

bool dzInstantRunner::start(const QString &name, const QStringList &command, const QString &logFile,
                            QString *error)
{
    if (command.isEmpty() || name.contains(QLatin1Char('c'))) {
        *error = QStringLiteral("the instant runner refuses %1").arg(name);
        return false;
    }
    const auto known = m_runs.find(name);
    if (known != m_runs.end() && isActive(known->second.status.state)) {
        *error = QStringLiteral("%1 is running already").arg(name);
        return false;
    }
    Run &run = m_runs[name];
    run = Run();
    run.serial = ++m_serial;
    run.status.state = Running;
    // What a solver would print: one line, in the log and to the owner.
    const QByteArray line = "instant run of " + command.join(QLatin1Char(' ')).toUtf8();
    QFile log(QDir(m_workdir).filePath(logFile));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line + '\n');
    else
        run.status.logLost = true;
    const bool fails = name.contains(QLatin1Char('b'));
    const quint64 serial = run.serial;
    QTimer::singleShot(0, &m_context, [this, name, serial, line, fails] {
        const auto it = m_runs.find(name);
        if (it == m_runs.end() || it->second.serial != serial)
            return;
        output(name, line, false);
        endLater(name, serial, fails ? Failed : Finished, fails ? 1 : 0, 0);
    });
    return true;
}

void dzInstantRunner::endLater(const QString &name, quint64 serial, State state, int exitCode,
                               int signal)
{
    QTimer::singleShot(0, &m_context, [this, name, serial, state, exitCode, signal] {
        const auto it = m_runs.find(name);
        if (it == m_runs.end() || it->second.serial != serial || !isActive(it->second.status.state))
            return;
        it->second.status.state = state;
        it->second.status.exitCode = exitCode;
        it->second.status.signal = signal;
        changed(name);
    });
}

void dzInstantRunner::stop(const QString &name)
{
    const auto it = m_runs.find(name);
    if (it != m_runs.end() && isActive(it->second.status.state))
        endLater(name, it->second.serial, Cancelled, 0, SIGTERM);
}

void dzInstantRunner::forget(const QString &name)
{
    m_runs.erase(name);
}

dzRunner::Status dzInstantRunner::status(const QString &name) const
{
    const auto it = m_runs.find(name);
    return it == m_runs.end() ? Status() : it->second.status;
}

QStringList dzInstantRunner::active() const
{
    QStringList names;
    for (const auto &entry : m_runs) {
        if (isActive(entry.second.status.state))
            names.append(entry.first);
    }
    return names;
}
