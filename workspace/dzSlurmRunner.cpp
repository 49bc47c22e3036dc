// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzSlurmRunner.h"

#include "dzRunSettings.h"
#include "dzRunnerRegistry.h"
#include "dzWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray shellWord(const QString &word)
{
    QByteArray bytes = word.toUtf8();
    bytes.replace('\'', "'\\''");
    return '\'' + bytes + '\'';
}

const char *const s_partition = "partition";
const char *const s_sbatchArguments = "sbatch-args";

// How long a cancelled job may take to leave the running states.
constexpr int s_cancelTime = 10000;

// The files of a job beside its log, in the working folder.
QString scriptFileName(const QString &name)
{
    return name + QStringLiteral(".sbatch");
}

QString errorFileName(const QString &name)
{
    return name + QStringLiteral(".err");
}

} // namespace

const dzScheduler &slurmScheduler()
{
    static const dzScheduler scheduler {
            QStringLiteral("slurm"),
            [] {
                return QList<QCommandLineOption> {
                        QCommandLineOption(QLatin1String(s_partition),
                                           QCoreApplication::translate(
                                                   "dzRunSettings",
                                                   "The Slurm partition for the jobs (default: the "
                                                   "cluster's)."),
                                           QCoreApplication::translate("dzRunSettings", "name")),
                        QCommandLineOption(
                                QLatin1String(s_sbatchArguments),
                                QCoreApplication::translate(
                                        "dzRunSettings",
                                        "Further arguments for sbatch, as one line."),
                                QCoreApplication::translate("dzRunSettings", "\"arg...\"")),
                };
            },
            [](const QString &key, const QString &value, QString *error) {
                QStringList words;
                if (key == QLatin1String(s_sbatchArguments)
                    && !dzRunSettings::splitCommand(value, &words)) {
                    *error = QStringLiteral("the sbatch arguments %1 leave a quote open")
                                     .arg(quoted(value));
                    return false;
                }
                return true;
            },
            [](const QString &workdir) -> std::unique_ptr<dzRunner> {
                return std::make_unique<dzSlurmRunner>(workdir);
            }};
    return scheduler;
}

dzSlurmRunner::dzSlurmRunner(const QString &workdir)
    : m_workdir(workdir)
    , m_client(workdir)
{
    m_poll.setSingleShot(true);
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { update(); });
}

bool dzSlurmRunner::configure(const dzRunSettings &settings, QString *error)
{
    QStringList arguments;
    if (!dzRunSettings::splitCommand(
                settings.schedulerSettings.value(QLatin1String(s_sbatchArguments)), &arguments)) {
        *error = QStringLiteral("the sbatch arguments leave a quote open");
        return false;
    }
    m_partition = settings.schedulerSettings.value(QLatin1String(s_partition));
    m_sbatchArguments = arguments;
    return true;
}

void dzSlurmRunner::setIntervals(int first, int longest)
{
    m_first = qMax(1, first);
    m_longest = qMax(m_first, longest);
    m_interval = m_first;
}

QByteArray dzSlurmRunner::batchScript(const QString &name, const QStringList &command)
{
    QByteArray script = "#!/bin/sh\n# The batch job of process " + name.toUtf8()
            + ", submitted by dzCommandCORE.\nexec";
    for (const QString &word : command)
        script += ' ' + shellWord(word);
    return script + '\n';
}

bool dzSlurmRunner::start(const QString &name, const QStringList &command, const QString &logFile,
                          QString *error)
{
    const auto known = m_runs.find(name);
    if (known != m_runs.end()
        && (isActive(known->second.status.state) || known->second.submitting)) {
        *error = QCoreApplication::translate("dzWorkspace", "process %1 is running already")
                         .arg(quoted(name));
        return false;
    }
    dzWorkFolder folder(m_workdir);
    const QString scriptName = scriptFileName(name);
    if (!folder.write(scriptName, batchScript(name, command))) {
        *error = folder.errorText();
        return false;
    }
    Run &run = track(name, QString(), logFile);
    run.submitting = true;
    const QDir workdir(m_workdir);
    // Full paths, so that they do not depend on where the job starts; Slurm's file name
    // patterns are kept out of them.
    QStringList arguments = {
            QStringLiteral("--parsable"),
            QStringLiteral("--job-name=") + name,
            QStringLiteral("--output=")
                    + dzSlurmClient::fileNameArgument(workdir.absoluteFilePath(logFile)),
            QStringLiteral("--error=")
                    + dzSlurmClient::fileNameArgument(workdir.absoluteFilePath(run.errorFile)),
            QStringLiteral("--open-mode=append"),
            QStringLiteral("--chdir=") + m_workdir};
    if (!m_partition.isEmpty())
        arguments.append(QStringLiteral("--partition=") + m_partition);
    arguments += m_sbatchArguments;
    arguments.append(scriptName);
    m_client.call(QStringLiteral("sbatch"), arguments,
                  [this, name](const dzSlurmClient::Answer &answer) {
                      const auto it = m_runs.find(name);
                      const QString jobId =
                              answer.ok ? dzSlurmClient::submittedJob(answer.output) : QString();
                      if (it == m_runs.end() || !it->second.submitting) {
                          // Forgotten meanwhile: nothing runs that no one knows about.
                          if (!jobId.isEmpty())
                              m_client.call(QStringLiteral("scancel"), {jobId},
                                            [](const dzSlurmClient::Answer &) {});
                          return;
                      }
                      Run &run = it->second;
                      run.submitting = false;
                      if (jobId.isEmpty()) {
                          m_runs.erase(it);
                          problem(name,
                                  answer.ok ? QCoreApplication::translate(
                                          "dzWorkspace", "sbatch printed no job id")
                                            : answer.error);
                          changed(name);
                          return;
                      }
                      run.status.jobId = jobId;
                      if (run.cancelling)
                          cancel(name, &run);
                      changed(name);
                      schedule();
                  });
    return true;
}

QStringList dzSlurmRunner::runFiles(const QString &name) const
{
    return {scriptFileName(name), errorFileName(name)};
}

dzSlurmRunner::Run &dzSlurmRunner::track(const QString &name, const QString &jobId,
                                         const QString &logFile)
{
    Run &run = m_runs[name];
    run = Run();
    run.status.state = Queued;
    run.status.jobId = jobId;
    run.logFile = logFile;
    run.errorFile = errorFileName(name);
    m_interval = m_first;
    return run;
}

bool dzSlurmRunner::adopt(const QString &name, const QString &jobId, const QString &logFile)
{
    if (jobId.isEmpty())
        return false;
    Run &run = track(name, jobId, logFile);
    // What an earlier session showed is not shown again.
    struct stat status;
    const QDir workdir(m_workdir);
    if (::lstat(QFile::encodeName(workdir.filePath(logFile)).constData(), &status) == 0)
        run.logOffset = status.st_size;
    if (::lstat(QFile::encodeName(workdir.filePath(run.errorFile)).constData(), &status) == 0)
        run.errorOffset = status.st_size;
    schedule();
    return true;
}

void dzSlurmRunner::readLogs(const QString &name, Run *run, bool flush)
{
    for (const bool errorStream : {false, true}) {
        const QByteArray path = QFile::encodeName(
                QDir(m_workdir).filePath(errorStream ? run->errorFile : run->logFile));
        qint64 &offset = errorStream ? run->errorOffset : run->logOffset;
        dzLineSplitter &lines = errorStream ? run->errors : run->lines;
        const auto line = [this, &name, errorStream](const QByteArray &text) {
            output(name, text, errorStream);
        };
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat status;
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > offset
                && ::lseek(fd, offset, SEEK_SET) == offset) {
                char buffer[65536];
                ssize_t got;
                while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
                    offset += got;
                    lines.feed(QByteArray(buffer, int(got)), line);
                }
            }
            ::close(fd);
        }
        if (flush)
            lines.flush(line);
    }
}

void dzSlurmRunner::schedule()
{
    bool watching = false;
    for (const auto &entry : m_runs) {
        const Run &run = entry.second;
        watching = watching
                || (!run.status.jobId.isEmpty() && (isActive(run.status.state) || run.cancelling));
    }
    if (!watching || m_querying) {
        if (!watching)
            m_poll.stop();
        return;
    }
    m_poll.start(m_interval);
}

int dzSlurmRunner::update()
{
    QStringList watched;
    for (const auto &entry : m_runs) {
        const Run &run = entry.second;
        if (!run.status.jobId.isEmpty()
            && (isActive(run.status.state) || run.status.state == Unknown))
            watched.append(run.status.jobId);
    }
    // Jobs of unknown state are asked after when an update is asked for, not at every poll.
    if (watched.isEmpty())
        return -1;
    const int next = active().isEmpty() ? -1 : m_interval;
    if (m_querying)
        return next;
    m_querying = true;
    m_poll.stop();
    // One query for every job: all states, so that a job that has just ended is still listed.
    m_client.call(
            QStringLiteral("squeue"),
            {QStringLiteral("--noheader"), QStringLiteral("--states=all"),
             QStringLiteral("--Format=") + dzSlurmClient::queueFormat()},
            [this, watched](const dzSlurmClient::Answer &answer) {
                if (!answer.ok) {
                    m_querying = false;
                    m_interval = qMin(m_longest, m_interval * 2);
                    problem(QString(), answer.error);
                    schedule();
                    return;
                }
                QMap<QString, dzSlurmClient::Job> jobs = dzSlurmClient::readQueue(answer.output);
                QStringList gone;
                for (const QString &id : watched) {
                    if (!jobs.contains(id))
                        gone.append(id);
                }
                if (gone.isEmpty()) {
                    answered(jobs);
                    return;
                }
                // Jobs that ended long enough ago have left the queue; the accounting, where
                // the cluster keeps one, still knows them: one more query, for all of them.
                m_client.call(QStringLiteral("sacct"),
                              {QStringLiteral("--noheader"), QStringLiteral("--parsable2"),
                               QStringLiteral("--format=") + dzSlurmClient::accountingFormat(),
                               QStringLiteral("--jobs=") + gone.join(QLatin1Char(','))},
                              [this, jobs, gone](const dzSlurmClient::Answer &accounting) mutable {
                                  // Without accounting sacct fails; the jobs stay unaccounted.
                                  if (accounting.ok) {
                                      const auto known =
                                              dzSlurmClient::readAccounting(accounting.output);
                                      for (auto it = known.cbegin(); it != known.cend(); ++it)
                                          jobs.insert(it.key(), it.value());
                                  }
                                  askController(jobs, gone);
                              });
            });
    return next;
}

void dzSlurmRunner::askController(QMap<QString, dzSlurmClient::Job> jobs, const QStringList &gone)
{
    bool unaccounted = false;
    for (const QString &id : gone)
        unaccounted = unaccounted || !jobs.contains(id);
    if (!unaccounted) {
        answered(jobs);
        return;
    }
    // The controller's own record is the last word before a job counts as unknown: one query
    // for all the jobs it holds.
    m_client.call(QStringLiteral("scontrol"),
                  {QStringLiteral("--oneliner"), QStringLiteral("show"), QStringLiteral("job")},
                  [this, jobs](const dzSlurmClient::Answer &answer) mutable {
                      if (answer.ok) {
                          for (const QByteArray &line : answer.output.split('\n')) {
                              QString id;
                              const dzSlurmClient::Job job = dzSlurmClient::readControl(line, &id);
                              if (!id.isEmpty() && !jobs.contains(id))
                                  jobs.insert(id, job);
                          }
                      }
                      answered(jobs);
                  });
}

void dzSlurmRunner::answered(const QMap<QString, dzSlurmClient::Job> &jobs)
{
    m_querying = false;
    bool anyChange = false;
    bool unsure = false;
    for (auto &entry : m_runs) {
        const QString &name = entry.first;
        Run &run = entry.second;
        if (run.status.jobId.isEmpty()
            || (!isActive(run.status.state) && run.status.state != Unknown))
            continue;
        readLogs(name, &run, false);
        const auto job = jobs.constFind(run.status.jobId);
        Status now = run.status;
        if (job == jobs.constEnd()) {
            // One answer without the job proves nothing (a restarted controller, a reply cut
            // short); the next one is asked for soon. Only then is its state unknown.
            if (++run.misses < 2) {
                unsure = true;
                continue;
            }
            now.state = Unknown;
            now.reason = QCoreApplication::translate("dzWorkspace", "Slurm no longer knows job %1")
                                 .arg(run.status.jobId);
        } else {
            run.misses = 0;
            now.state = job->state;
            now.exitCode = job->exitCode;
            now.signal = job->signal;
            now.reason.clear();
            if (now.state == Queued)
                now.reason = job->reason;
            else if (now.state == Unknown)
                now.reason = QCoreApplication::translate("dzWorkspace", "Slurm says %1")
                                     .arg(job->slurmState);
            else if (now.state == Failed
                     && (job->slurmState != QLatin1String("FAILED")
                         || (now.exitCode == 0 && now.signal == 0)))
                // Ended by Slurm (a time limit, the memory, a node): its own words say how.
                now.reason = job->reason.isEmpty()
                        ? job->slurmState
                        : QCoreApplication::translate("dzWorkspace", "%1 (%2)")
                                  .arg(job->slurmState, job->reason);
        }
        if (!isActive(now.state))
            run.cancelling = false;
        if (run.cancelling && run.cancelledAt.elapsed() > s_cancelTime) {
            run.cancelling = false;
            problem(name,
                    QCoreApplication::translate("dzWorkspace",
                                                "job %1 has not ended 10 s after scancel")
                            .arg(run.status.jobId));
        }
        if (now.state != run.status.state || now.reason != run.status.reason
            || now.exitCode != run.status.exitCode || now.signal != run.status.signal) {
            if (!isActive(now.state))
                readLogs(name, &run, true);
            run.status = now;
            anyChange = true;
            changed(name);
        }
    }
    // Nothing changed: ask less often, up to the longest interval.
    m_interval = anyChange || unsure ? m_first : qMin(m_longest, m_interval * 3 / 2 + 1);
    schedule();
}

void dzSlurmRunner::cancel(const QString &name, Run *run)
{
    run->cancelling = true;
    run->cancelledAt.start();
    if (run->status.jobId.isEmpty())
        return; // when sbatch has answered
    const QString jobId = run->status.jobId;
    m_client.call(QStringLiteral("scancel"), {jobId},
                  [this, name, jobId](const dzSlurmClient::Answer &answer) {
                      const auto it = m_runs.find(name);
                      if (it == m_runs.end() || it->second.status.jobId != jobId)
                          return;
                      Run &run = it->second;
                      if (run.status.state == Unknown) {
                          // scancel is silent about a job it does not know; the controller says
                          // whether it has one.
                          m_client.call(QStringLiteral("scontrol"),
                                        {QStringLiteral("--oneliner"), QStringLiteral("show"),
                                         QStringLiteral("job"), jobId},
                                        [this, name, jobId](const dzSlurmClient::Answer &shown) {
                                            controlled(name, jobId, shown);
                                        });
                          return;
                      }
                      if (!answer.ok) {
                          run.cancelling = false;
                          problem(name, answer.error);
                          return;
                      }
                      // The job's files are only the caller's to remove once it has ended.
                      m_interval = m_first;
                      if (!m_querying)
                          update();
                  });
}

void dzSlurmRunner::controlled(const QString &name, const QString &jobId,
                               const dzSlurmClient::Answer &answer)
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end() || it->second.status.jobId != jobId)
        return;
    Run &run = it->second;
    QString shownId;
    const dzSlurmClient::Job job =
            dzSlurmClient::readControl(answer.ok ? answer.output : QByteArray(), &shownId);
    if (shownId != jobId) {
        // The controller has no such job: nothing of it runs.
        run.status.state = Cancelled;
        run.cancelling = false;
        changed(name);
        return;
    }
    run.misses = 0;
    if (job.state != Unknown && job.state != run.status.state) {
        run.status.state = job.state;
        run.status.reason.clear();
        if (!isActive(job.state))
            run.cancelling = false;
        changed(name);
    }
    // A job that still goes is watched until it has ended.
    schedule();
}

void dzSlurmRunner::stop(const QString &name)
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end())
        return;
    Run &run = it->second;
    if (!isActive(run.status.state) && run.status.state != Unknown && !run.submitting)
        return;
    cancel(name, &run);
}

void dzSlurmRunner::forget(const QString &name)
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end())
        return;
    const Run &run = it->second;
    if (!run.status.jobId.isEmpty() && (isActive(run.status.state) || run.status.state == Unknown)
        && !run.cancelling)
        m_client.call(QStringLiteral("scancel"), {run.status.jobId},
                      [](const dzSlurmClient::Answer &) {});
    m_runs.erase(it);
    schedule();
}

dzRunner::Status dzSlurmRunner::status(const QString &name) const
{
    const auto it = m_runs.find(name);
    return it == m_runs.end() ? Status() : it->second.status;
}

bool dzSlurmRunner::isPending(const QString &name) const
{
    const auto it = m_runs.find(name);
    return it != m_runs.end() && (it->second.submitting || it->second.cancelling);
}

QStringList dzSlurmRunner::active() const
{
    QStringList names;
    for (const auto &entry : m_runs) {
        if (isActive(entry.second.status.state))
            names.append(entry.first);
    }
    return names;
}
