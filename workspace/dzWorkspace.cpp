// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzWorkspace.h"

#include "dzFileOwnership.h"
#include "dzKeptFiles.h"
#include "dzLocalRunner.h"
#include "dzRunnerRegistry.h"
#include "dzSessionFile.h"
#include "dzSolverInput.h"
#include "dzWaitLoop.h"
#include "dzWorkFolder.h"

#include <dzDeckWriter.h>
#include <dzPublisher.h>

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace dzCommand;

const QStringList &dzWorkspace::objectTypes()
{
    static const QStringList types = {QStringLiteral("project"), QStringLiteral("geometry"),
                                      QStringLiteral("trajectory"), QStringLiteral("material"),
                                      QStringLiteral("nodeset")};
    return types;
}

bool dzWorkspace::needsUnitSystem(const QString &objectType)
{
    return objectType == QLatin1String("geometry") || objectType == QLatin1String("trajectory");
}

QString dzWorkspace::quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QCommandLineOption dzWorkspace::workdirOption()
{
    return QCommandLineOption(
            QStringLiteral("workdir"),
            QCoreApplication::translate("dzWorkspace",
                                        "The folder that processes write their files into "
                                        "(default: the current folder)."),
            QCoreApplication::translate("dzWorkspace", "folder"), QStringLiteral("."));
}

QString dzWorkspace::expandedPath(const QString &path)
{
    // ~/ is the home folder, as in a shell.
    return path.startsWith(QLatin1String("~/")) ? QDir::homePath() + path.mid(1) : path;
}

dzWorkspace::dzWorkspace(const QString &workdir, dzPublisher *publisher)
    : m_publisher(publisher)
    , m_workdir(workdir)
    , m_session(std::make_unique<dzSessionFile>(workdir))
    , m_ownership(std::make_unique<dzFileOwnership>(workdir))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(1000);
    QObject::connect(&m_saveTimer, &QTimer::timeout, &m_saveTimer, [this] { save(true); });
}

dzWorkspace::~dzWorkspace()
{
    // The handlers point here; a run that ends from now on tells no one.
    for (auto &entry : m_runners) {
        entry.second->setChangeHandler(nullptr);
        entry.second->setOutputHandler(nullptr);
        entry.second->setProblemHandler(nullptr);
    }
    const QStringList going = activeLocalRuns();
    for (const QString &name : going) {
        // The runner kills what is left of its runs as it goes.
        m_processes[name].state = dzRunner::Cancelled;
        m_processes[name].reason =
                QCoreApplication::translate("dzWorkspace", "stopped as the program ended");
    }
    if (!going.isEmpty() || m_unsaved)
        save(true);
}

void dzWorkspace::report(const QString &text, e_MessageType kind)
{
    if (m_publisher)
        m_publisher->sendMessage(text, kind);
}

QString dzWorkspace::resolvedPath(const QString &path) const
{
    // QDir::filePath keeps an absolute path as it is.
    return m_workdir.filePath(expandedPath(path));
}

bool dzWorkspace::openObject(const QString &objectType, const QString &typedPath,
                             const QString &unitSystem)
{
    const QString path = expandedPath(typedPath);
    const QFileInfo file(resolvedPath(typedPath));
    const QString what = objectType + QLatin1Char(' ') + quoted(typedPath);
    if (!file.exists()) {
        report(QCoreApplication::translate("dzWorkspace", "cannot open %1: there is no such file")
                       .arg(what),
               Error);
        return false;
    }
    if (!file.isFile() || !file.isReadable()) {
        report(QCoreApplication::translate("dzWorkspace",
                                           "cannot open %1: it is not a readable file")
                       .arg(what),
               Error);
        return false;
    }
    // The same file under another name (a link, ./, ..) is the same object.
    const QString key = dzObjectTable::key(objectType, file.canonicalFilePath());
    if (m_objects.contains(key)) {
        report(QCoreApplication::translate("dzWorkspace", "%1 is open already").arg(what), Error);
        return false;
    }
    // The reader checks the whole file; on an error the model is as it was.
    const QString resolved = resolvedPath(typedPath);
    QString error;
    QString said;
    if (!m_model.open(objectType, resolved, unitSystem, &error, &said)) {
        // The reason names the file itself where a line of it is at fault.
        const QString prefix = resolved + QStringLiteral(": ");
        if (error.startsWith(prefix))
            error.remove(0, prefix.size());
        error = shownPaths(error, resolved, typedPath);
        report(QCoreApplication::translate("dzWorkspace", "cannot open %1: %2").arg(what, error),
               Error);
        return false;
    }
    m_objects.add({objectType, path, unitSystem}, key);
    // Each line of the report is "TYPE PATH: what it holds": the object's own, then for a project
    // each of its files.
    const QStringList lines = said.split(QLatin1Char('\n'));
    const auto held = [&lines](int line, const QString &type, const QString &path) {
        return lines.value(line).mid(type.size() + path.size() + 3);
    };
    const QString own = held(0, objectType, resolved);
    report(unitSystem.isEmpty()
                   ? QCoreApplication::translate("dzWorkspace", "opened %1: %2").arg(what, own)
                   : QCoreApplication::translate("dzWorkspace", "opened %1 in unit system %2: %3")
                             .arg(what, unitSystem, own),
           Information);
    if (objectType == QLatin1String("project")) {
        const QVector<dzProject::Entry> &entries = m_model.project().entries();
        for (int i = 0; i < entries.size(); ++i) {
            const dzProject::Entry &entry = entries.at(i);
            const QString file = quoted(m_workdir.relativeFilePath(entry.path));
            const QString holds = held(i + 1, entry.type, entry.path);
            report(entry.unitToken.isEmpty()
                           ? QCoreApplication::translate("dzWorkspace", "with it %1 %2: %3")
                                     .arg(entry.type, file, holds)
                           : QCoreApplication::translate("dzWorkspace",
                                                         "with it %1 %2 in unit system %3: %4")
                                     .arg(entry.type, file, entry.unitToken, holds),
                   Information);
        }
    }
    return true;
}

bool dzWorkspace::closeObject(const QString &objectType, const QString &typedPath)
{
    const QString path = expandedPath(typedPath);
    if (!m_objects.remove(objectType, path))
        return false;
    // A project closes the files it opened with it.
    m_model.close(objectType, resolvedPath(typedPath));
    report(QCoreApplication::translate("dzWorkspace", "closed %1 %2")
                   .arg(objectType, quoted(typedPath)),
           Information);
    return true;
}

QString dzWorkspace::shownPaths(QString text, const QString &resolved, const QString &typed) const
{
    // The typed path is put in last, so that the working folder is not taken out of it.
    const QString mark(QChar(0));
    text.replace(QFileInfo(resolved).absoluteFilePath(), mark);
    text.replace(resolved, mark);
    text.replace(m_workdir.absolutePath() + QLatin1Char('/'), QString());
    return text.replace(mark, typed);
}

class dzWorkspace::SaveBatch
{
public:
    explicit SaveBatch(dzWorkspace *workspace)
        : m_workspace(workspace)
    {
        ++m_workspace->m_batch;
    }
    ~SaveBatch()
    {
        if (--m_workspace->m_batch == 0 && m_workspace->m_unsaved)
            m_workspace->save(m_workspace->m_urgent);
    }

private:
    dzWorkspace *m_workspace;
};

QString dzWorkspace::stateName(dzRunner::State state)
{
    return dzSessionFile::stateName(state);
}

namespace {

// What starts the solver's line of results on its standard output.
const QLatin1String s_summaryPrefix("summary: ");

// The state as a user reads it; stateName() is the one the session file keeps.
QString shownState(dzRunner::State state)
{
    switch (state) {
    case dzRunner::Written:
        return QCoreApplication::translate("dzWorkspace", "written");
    case dzRunner::Queued:
        return QCoreApplication::translate("dzWorkspace", "queued");
    case dzRunner::Running:
        return QCoreApplication::translate("dzWorkspace", "running");
    case dzRunner::Finished:
        return QCoreApplication::translate("dzWorkspace", "finished");
    case dzRunner::Failed:
        return QCoreApplication::translate("dzWorkspace", "failed");
    case dzRunner::Cancelled:
        return QCoreApplication::translate("dzWorkspace", "cancelled");
    case dzRunner::Unknown:
        return QCoreApplication::translate("dzWorkspace", "unknown");
    }
    return QString();
}

} // namespace

QString dzWorkspace::describe(const Process &process)
{
    QString text = shownState(process.state);
    QStringList details;
    if (!process.jobId.isEmpty())
        details.append(QCoreApplication::translate("dzWorkspace", "job %1").arg(process.jobId));
    if (process.state == dzRunner::Running && process.progress >= 0)
        details.append(QString::number(process.progress) + QLatin1Char('%'));
    if (process.state == dzRunner::Failed)
        details.append(process.reason.isEmpty()
                               ? dzRunner::endText(process.exitCode, process.signal)
                               : process.reason);
    else if (!process.reason.isEmpty() && process.state != dzRunner::Finished)
        details.append(process.reason);
    if (!details.isEmpty())
        text += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

void dzWorkspace::setRunSettings(const dzRunSettings &settings)
{
    m_settings = settings;
    m_progressPattern = QRegularExpression(settings.progressPattern);
    for (auto &entry : m_runners) {
        QString problem;
        if (!entry.second->configure(settings, &problem))
            report(problem, Error);
    }
}

dzRunner *dzWorkspace::runner(const QString &scheduler)
{
    const auto known = m_runners.find(scheduler);
    if (known != m_runners.end())
        return known->second.get();
    const dzScheduler *kind = dzRunnerRegistry::find(scheduler);
    if (!kind)
        return nullptr;
    std::unique_ptr<dzRunner> made = kind->make(m_workdir.absolutePath());
    QString problem;
    if (!made->configure(m_settings, &problem))
        report(problem, Error);
    made->setChangeHandler([this](const QString &name) { runChanged(name); });
    made->setOutputHandler([this](const QString &name, const QByteArray &line, bool error) {
        runOutput(name, line, error);
    });
    made->setNoticeHandler(
            [this](const QString &, const QString &message) { report(message, Warning); });
    made->setProblemHandler([this](const QString &name, const QString &message) {
        m_problems.insert(name, message);
        if (m_wait)
            m_wait->wake();
    });
    dzRunner *raw = made.get();
    m_runners[scheduler] = std::move(made);
    return raw;
}

dzRunner *dzWorkspace::runnerOf(const QString &name) const
{
    const auto process = m_processes.constFind(name);
    if (process == m_processes.constEnd())
        return nullptr;
    const auto it = m_runners.find(process->scheduler);
    return it == m_runners.end() ? nullptr : it->second.get();
}

bool dzWorkspace::waitUntil(const std::function<bool()> &done, bool interruptible)
{
    dzWaitLoop loop(interruptible ? m_interrupted : std::function<bool()>());
    dzWaitLoop *outer = m_wait;
    m_wait = &loop;
    const dzWaitLoop::Result result = loop.exec(done);
    m_wait = outer;
    return result == dzWaitLoop::Done;
}

QString dzWorkspace::filePath(const QString &fileName) const
{
    return QDir::cleanPath(m_workdir.filePath(fileName));
}

void dzWorkspace::changed()
{
    if (m_onChange)
        m_onChange();
}

void dzWorkspace::runOutput(const QString &name, const QByteArray &line, bool errorStream)
{
    const auto it = m_processes.find(name);
    if (it == m_processes.end())
        return;
    const QString text = QString::fromUtf8(line);
    // The solver's results in one line; the last one counts.
    if (!errorStream && text.startsWith(s_summaryPrefix)) {
        it->summary = text.mid(s_summaryPrefix.size()).trimmed();
        save();
        changed();
        // The wait says it when the run has ended; the log keeps the line.
        if (m_waitingFor == name)
            return;
    }
    const QRegularExpressionMatch match = m_progressPattern.match(text);
    if (match.hasMatch()) {
        bool ok = false;
        const double percent = match.captured(1).toDouble(&ok);
        if (ok) {
            it->progress = qBound(0.0, percent, 100.0);
            if (m_publisher && m_waitingFor == name && it->progress != m_shownProgress) {
                m_shownProgress = it->progress;
                m_publisher->sendProgress(it->progress);
            }
            changed();
            // Shown as progress, not again as a line; the log keeps it.
            return;
        }
    }
    // Whoever shows the lines keeps them; a run that floods its output shows the first ones.
    int &shown = m_shownLines[name];
    if (shown < s_shownLines)
        report(QCoreApplication::translate("dzWorkspace", "%1: %2").arg(name, text),
               errorStream ? Warning : Information);
    else if (shown == s_shownLines) {
        const dzRunner *owner = runnerOf(name);
        // Where the log could not be written, it does not hold the rest either.
        const QString text = owner && owner->status(name).logLost
                ? QCoreApplication::translate("dzWorkspace",
                                              "process %1 has printed %2 lines; the rest is not "
                                              "shown, and %3 could not be written")
                : QCoreApplication::translate(
                        "dzWorkspace", "process %1 has printed %2 lines; the rest is only in %3");
        report(text.arg(quoted(name))
                       .arg(s_shownLines)
                       .arg(quoted(filePath(name + QStringLiteral(".log")))),
               Warning);
    }
    ++shown;
}

void dzWorkspace::claimNewFiles(const QString &name)
{
    const auto it = m_processes.find(name);
    if (it != m_processes.end())
        it->files += m_ownership->newFiles(name, it->files);
}

void dzWorkspace::runChanged(const QString &name)
{
    const auto it = m_processes.find(name);
    if (it == m_processes.end())
        return;
    const dzRunner *owner = runnerOf(name);
    if (!owner)
        return;
    const dzRunner::Status status = owner->status(name);
    if (status.state == dzRunner::Written)
        return;
    const QString jobId = it->jobId;
    const int group = it->group;
    it->setStatus(status);
    // A job id outlives the runner's record of it, for the saved list.
    if (it->jobId.isEmpty())
        it->jobId = jobId;
    if (it->hasEnded()) {
        if (it->state == dzRunner::Finished)
            it->progress = 100;
        claimNewFiles(name);
        // What appears later is not the run's: a file the user or an undo puts there after the
        // end is born after the start too.
        m_ownership->forget(name);
    }
    // The wait for it ends now, not at its next check.
    if (m_wait)
        m_wait->wake();
    // A job id and state on a scheduler must outlive the program, and so must a local run's
    // process group; a local run's state can wait.
    save(owner->outlivesProgram() || it->group != group);
    changed();
}

bool dzWorkspace::writeInput(const QString &name, InputSnapshot *snapshot)
{
    *snapshot = InputSnapshot();
    QString problem;
    const std::optional<dzDeck> deck = dzDeckWriter::write(m_model, name, &problem);
    if (!deck) {
        // The writer's reason names the command and what is missing.
        report(problem, Error);
        return false;
    }
    dzWorkFolder folder(m_workdir.path());
    const QStringList names = dzSolverInput::inputFiles(name);
    const QByteArray contents[] = {deck->input.toUtf8(), deck->geo.toUtf8()};
    const auto it = m_processes.constFind(name);
    snapshot->defined = it == m_processes.constEnd();
    // What is there already goes aside by rename, whatever its size, for the undo to put back.
    auto previous = std::make_shared<dzKeptFiles>(m_workdir.path());
    for (const QString &fileName : names) {
        const QString path = filePath(fileName);
        if (!snapshot->defined && it->files.contains(path))
            snapshot->owned.append(path);
        const auto written = m_written.constFind(path);
        if (written != m_written.constEnd())
            snapshot->written.insert(path, *written);
        if (folder.entry(fileName) != dzWorkFolder::Missing && !previous->keep(fileName)) {
            report(previous->errorText(), Error);
            if (!previous->restore())
                reportKeptFiles(previous.get());
            return false;
        }
    }
    for (int i = 0; i < names.size(); ++i) {
        if (!folder.write(names.at(i), contents[i])) {
            report(folder.errorText(), Error);
            // Both or neither: a deck without its mesh script would be run as the user's own.
            for (int j = 0; j < i; ++j)
                folder.remove(names.at(j));
            if (!previous->restore())
                reportKeptFiles(previous.get());
            return false;
        }
    }
    snapshot->previous = previous;
    Process &process = m_processes[name];
    for (int i = 0; i < names.size(); ++i) {
        const QString path = filePath(names.at(i));
        if (!process.files.contains(path))
            process.files.append(path);
        m_written.insert(path, contents[i]);
    }
    report(QCoreApplication::translate("dzWorkspace", "wrote %1 and %2")
                   .arg(quoted(filePath(names.at(0))), quoted(filePath(names.at(1)))),
           Information);
    return true;
}

void dzWorkspace::reportKeptFiles(dzKeptFiles *kept)
{
    // Nothing is lost: what could not go back waits where it is for the user.
    kept->leave();
    report(QCoreApplication::translate("dzWorkspace", "%1; the files stay in %2")
                   .arg(kept->errorText(), quoted(filePath(dzWorkFolder::keepingFolder()))),
           Error);
}

bool dzWorkspace::writeInputFile(const QString &name, InputSnapshot *snapshot)
{
    if (!mayChangeProcesses())
        return false;
    SaveBatch batch(this);
    const auto it = m_processes.constFind(name);
    if (it != m_processes.constEnd() && it->isActive()) {
        report(QCoreApplication::translate("dzWorkspace",
                                           "process %1 is running; wait for it or clean it up "
                                           "before writing its input again")
                       .arg(quoted(name)),
               Error);
        return false;
    }
    const bool done = writeInput(name, snapshot);
    if (done) {
        save();
        changed();
    }
    return done;
}

bool dzWorkspace::removeInputFile(const QString &name, const InputSnapshot &snapshot)
{
    SaveBatch batch(this);
    dzWorkFolder folder(m_workdir.path());
    const QStringList names = dzSolverInput::inputFiles(name);
    const QStringList previous = snapshot.previous ? snapshot.previous->names() : QStringList();
    QStringList changed;
    bool done = true;
    for (const QString &fileName : names) {
        const QString path = filePath(fileName);
        if (changedOutside(path)) {
            m_written.remove(path);
            changed.append(path);
        } else if (!folder.remove(fileName)) {
            // The file is still there, so it stays the process's until it is gone.
            report(folder.errorText(), Error);
            done = false;
            break;
        } else {
            m_written.remove(path);
            if (!previous.contains(fileName))
                report(QCoreApplication::translate("dzWorkspace", "removed %1").arg(quoted(path)),
                       Information);
        }
    }
    if (!previous.isEmpty()) {
        if (!done || !changed.isEmpty()) {
            // A failed undo is not retried, and a file changed since is kept where it is: what
            // was there before waits in the keeping folder rather than go with the step.
            snapshot.previous->leave();
            report(QCoreApplication::translate("dzWorkspace",
                                               "what the input of %1 replaced stays in %2")
                           .arg(quoted(name), quoted(filePath(dzWorkFolder::keepingFolder()))),
                   done ? Warning : Error);
        } else if (!snapshot.previous->restore()) {
            reportKeptFiles(snapshot.previous.get());
            done = false;
        } else {
            for (const QString &fileName : previous) {
                const QString path = filePath(fileName);
                const auto written = snapshot.written.constFind(path);
                if (written != snapshot.written.constEnd())
                    m_written.insert(path, *written);
                report(QCoreApplication::translate("dzWorkspace", "restored %1").arg(quoted(path)),
                       Information);
            }
        }
    }
    const auto it = m_processes.find(name);
    if (done && it != m_processes.end()) {
        for (const QString &fileName : names) {
            const QString path = filePath(fileName);
            // What the undo restored or kept is the process's only if it was before.
            if (!snapshot.owned.contains(path) || changed.contains(path))
                it->files.removeAll(path);
        }
        if (snapshot.defined && it->state == dzRunner::Written && it->files.isEmpty())
            m_processes.erase(it);
    }
    save();
    this->changed();
    return done;
}

bool dzWorkspace::startProcess(const QString &name, StartSnapshot *snapshot)
{
    if (!mayChangeProcesses())
        return false;
    SaveBatch batch(this);
    *snapshot = StartSnapshot();
    auto it = m_processes.find(name);
    if (it != m_processes.end() && it->isActive()) {
        report(QCoreApplication::translate("dzWorkspace", "process %1 is running already")
                       .arg(quoted(name)),
               Error);
        return false;
    }
    if (it != m_processes.end() && (it->hasEnded() || it->state == dzRunner::Unknown)) {
        report(QCoreApplication::translate(
                       "dzWorkspace",
                       "process %1 has ended (%2); clean it up before starting it again")
                       .arg(quoted(name), describe(*it)),
               Error);
        return false;
    }
    QString problem;
    const QStringList command =
            dzSolverInput::command(m_settings.solver, name, m_workdir.absolutePath(), &problem);
    if (command.isEmpty()) {
        report(QCoreApplication::translate("dzWorkspace", "cannot start process %1: %2")
                       .arg(quoted(name), problem),
               Error);
        return false;
    }
    dzWorkFolder folder(m_workdir.path());
    const QString inputName = dzSolverInput::fileName(name);
    // An input file that is there already, the user's own deck say, is used as it is.
    const dzWorkFolder::Entry inputEntry = folder.entry(inputName);
    if (inputEntry == dzWorkFolder::Other) {
        QByteArray refused;
        folder.read(inputName, &refused);
        report(folder.errorText(), Error);
        return false;
    }
    if (inputEntry == dzWorkFolder::Missing) {
        InputSnapshot input;
        if (!writeInput(name, &input))
            return false;
        snapshot->input = input;
    }
    it = m_processes.find(name);
    if (it == m_processes.end()) {
        snapshot->defined = true;
        it = m_processes.insert(name, Process());
    }
    snapshot->files = it->files;
    const QString logName = name + QStringLiteral(".log");
    const QString logPath = filePath(logName);
    const QString scheduler = m_settings.scheduler;
    dzRunner *owner = runner(scheduler);
    // Someone else's files under the names the run writes (a log, results, what the scheduler
    // writes beside them) are moved aside for the undo, whatever their size, rather than be
    // replaced by the run.
    QStringList runFiles = dzSolverInput::runFiles(name);
    if (owner)
        runFiles += owner->runFiles(name);
    auto previous = std::make_shared<dzKeptFiles>(m_workdir.path());
    for (const QString &fileName : qAsConst(runFiles)) {
        if (folder.entry(fileName) != dzWorkFolder::Missing
            && !it->files.contains(filePath(fileName)) && !previous->keep(fileName)) {
            report(previous->errorText(), Error);
            snapshot->previousRun = previous;
            takeBackStart(name, *snapshot, false);
            return false;
        }
    }
    if (previous->size() > 0)
        snapshot->previousRun = previous;
    m_ownership->noteStart(name, logName);
    m_shownLines.remove(name);
    if (!createLog(logName)) {
        takeBackStart(name, *snapshot, false);
        return false;
    }
    if (!it->files.contains(logPath))
        it->files.append(logPath);
    it->scheduler = scheduler;
    it->progress = -1;
    it->summary.clear();
    it->jobId.clear();
    it->reason.clear();
    it->exitCode = 0;
    it->signal = 0;
    it->state = dzRunner::Queued;
    m_problems.remove(name);
    bool started = owner && owner->start(name, command, logName, &problem);
    // A scheduler answers a submission later: the start is done only when it has taken it.
    if (started) {
        waitUntil([owner, &name] { return !owner->isPending(name); }, false);
        if (owner->status(name).state == dzRunner::Written) {
            started = false;
            problem = m_problems.take(name);
        }
    }
    if (!started) {
        report(QCoreApplication::translate("dzWorkspace", "cannot start process %1: %2")
                       .arg(quoted(name), problem),
               Error);
        it = m_processes.find(name);
        it->state = dzRunner::Written;
        takeBackStart(name, *snapshot, false);
        return false;
    }
    // What the runner wrote to submit the run (a batch script) is the process's from now on.
    claimNewFiles(name);
    runChanged(name);
    // Recorded at once: a program ended right after the start still leaves its run known.
    save(true);
    const Process &run = m_processes[name];
    // The program by its name; the project's own solver by the name it has in either variant.
    QString program = QFileInfo(command.first()).fileName();
    if (program == QLatin1String("dzsolver" DZ_NAME_SUFFIX))
        program = QStringLiteral("dzsolver");
    report(QCoreApplication::translate("dzWorkspace", "started process %1 (%2): %3")
                   .arg(quoted(name), describe(run), program),
           Information);
    return true;
}

bool dzWorkspace::createLog(const QString &logName)
{
    dzWorkFolder folder(m_workdir.path());
    if (!folder.remove(logName)) {
        report(folder.errorText(), Error);
        return false;
    }
    // A new, empty file, never through a link or over anything that appeared meanwhile; a log
    // needs no synced write.
    const QByteArray path = QFile::encodeName(folder.path(logName));
    const int fd =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        report(QCoreApplication::translate("dzWorkspace", "cannot write %1: %2")
                       .arg(quoted(folder.path(logName)),
                            QString::fromLocal8Bit(std::strerror(errno))),
               Error);
        return false;
    }
    ::close(fd);
    return true;
}

bool dzWorkspace::stopRun(const QString &name)
{
    const auto it = m_processes.find(name);
    if (it == m_processes.end() || it->scheduler.isEmpty())
        return true;
    dzRunner *owner = runner(it->scheduler);
    if (!owner)
        return true;
    const bool active = it->isActive();
    if (active || it->state == dzRunner::Unknown || owner->hasLeftovers(name)) {
        m_problems.remove(name);
        m_problems.remove(QString());
        owner->stop(name);
        // The files are only removed once the run has ended; the runner tells when it has, or
        // why it could not stop it or cannot tell (a scheduler that does not answer).
        waitUntil(
                [this, owner, &name] {
                    return m_problems.contains(name) || m_problems.contains(QString())
                            || (!dzRunner::isActive(owner->status(name).state)
                                && !owner->isPending(name));
                },
                false);
        if (m_problems.contains(name) || m_problems.contains(QString())) {
            const QString problem =
                    m_problems.contains(name) ? m_problems.take(name) : m_problems.take(QString());
            report(QCoreApplication::translate("dzWorkspace", "cannot stop process %1: %2")
                           .arg(quoted(name), problem),
                   Error);
            return false;
        }
    }
    runChanged(name);
    if (active && m_processes.value(name).state == dzRunner::Cancelled)
        report(QCoreApplication::translate("dzWorkspace", "stopped process %1").arg(quoted(name)),
               Information);
    return true;
}

bool dzWorkspace::removeOwned(const QString &name, const QStringList &paths)
{
    dzWorkFolder folder(m_workdir.path());
    for (const QString &path : paths) {
        if (!folder.remove(QFileInfo(path).fileName())) {
            report(folder.errorText(), Error);
            return false;
        }
        m_written.remove(path);
        // Only what is really gone leaves the record.
        const auto it = m_processes.find(name);
        if (it != m_processes.end())
            it->files.removeAll(path);
    }
    return true;
}

bool dzWorkspace::undoStart(const QString &name, const StartSnapshot &snapshot)
{
    return takeBackStart(name, snapshot, true);
}

bool dzWorkspace::leaveMovedAside(const QString &name, const StartSnapshot &snapshot, bool told)
{
    bool left = false;
    for (dzKeptFiles *kept :
         {snapshot.previousRun.get(), snapshot.input ? snapshot.input->previous.get() : nullptr}) {
        if (kept && kept->size() > 0) {
            kept->leave();
            left = true;
        }
    }
    if (left && !told)
        report(QCoreApplication::translate("dzWorkspace",
                                           "what the start of %1 moved aside stays in %2")
                       .arg(quoted(name), quoted(filePath(dzWorkFolder::keepingFolder()))),
               Error);
    return false;
}

bool dzWorkspace::takeBackStart(const QString &name, const StartSnapshot &snapshot, bool undo)
{
    SaveBatch batch(this);
    auto it = m_processes.find(name);
    if (it == m_processes.end() || !stopRun(name))
        return leaveMovedAside(name, snapshot, false);
    it = m_processes.find(name);
    claimNewFiles(name);
    const QStringList inputFiles = dzSolverInput::inputFiles(name);
    QStringList added;
    for (const QString &path : qAsConst(it->files)) {
        if (!snapshot.files.contains(path)
            && !(snapshot.input && inputFiles.contains(QFileInfo(path).fileName())))
            added.append(path);
    }
    if (!removeOwned(name, added))
        return leaveMovedAside(name, snapshot, false);
    if (snapshot.previousRun && !snapshot.previousRun->restore()) {
        reportKeptFiles(snapshot.previousRun.get());
        return leaveMovedAside(name, snapshot, true);
    }
    if (dzRunner *owner = runnerOf(name))
        owner->forget(name);
    it = m_processes.find(name);
    it->state = dzRunner::Written;
    it->scheduler.clear();
    it->jobId.clear();
    it->reason.clear();
    it->progress = -1;
    it->summary.clear();
    m_ownership->forget(name);
    // What the input's undo could not put back it has left and named itself.
    if (snapshot.input && !removeInputFile(name, *snapshot.input))
        return false;
    const auto left = m_processes.find(name);
    if (snapshot.defined && left != m_processes.end() && left->state == dzRunner::Written
        && left->files.isEmpty())
        m_processes.erase(left);
    if (undo)
        report(QCoreApplication::translate("dzWorkspace", "took back the start of process %1")
                       .arg(quoted(name)),
               Information);
    save();
    changed();
    return true;
}

bool dzWorkspace::reportEnd(const QString &name)
{
    const Process &process = m_processes[name];
    if (process.state == dzRunner::Finished) {
        report(QCoreApplication::translate("dzWorkspace", "process %1 has finished")
                       .arg(quoted(name)),
               Information);
        return true;
    }
    if (process.state == dzRunner::Cancelled) {
        report(QCoreApplication::translate("dzWorkspace", "process %1 was cancelled")
                       .arg(quoted(name)),
               Error);
        return false;
    }
    if (process.state == dzRunner::Unknown) {
        report(QCoreApplication::translate("dzWorkspace",
                                           "the state of process %1 is unknown: %2; cleanup "
                                           "cancels it")
                       .arg(quoted(name), process.reason),
               Error);
        return false;
    }
    report(QCoreApplication::translate("dzWorkspace", "process %1 failed: %2; its output is in %3")
                   .arg(quoted(name),
                        process.reason.isEmpty()
                                ? dzRunner::endText(process.exitCode, process.signal)
                                : process.reason,
                        quoted(filePath(name + QStringLiteral(".log")))),
           Error);
    return false;
}

bool dzWorkspace::waitForProcess(const QString &name)
{
    auto it = m_processes.find(name);
    if (it == m_processes.end()) {
        report(QCoreApplication::translate("dzWorkspace", "there is no process %1; start it first")
                       .arg(quoted(name)),
               Error);
        return false;
    }
    if (it->state == dzRunner::Written) {
        report(QCoreApplication::translate("dzWorkspace",
                                           "process %1 has not been started; start it first")
                       .arg(quoted(name)),
               Error);
        return false;
    }
    dzRunner *owner = runnerOf(name);
    if (owner && !m_processes[name].hasEnded() && m_processes[name].state != dzRunner::Unknown) {
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 lastNote = 0;
        m_waitingFor = name;
        m_shownProgress = m_processes[name].progress;
        if (m_publisher && m_shownProgress >= 0)
            m_publisher->sendProgress(m_shownProgress);
        m_problems.remove(name);
        m_problems.remove(QString());
        owner->update();
        dzWaitLoop loop(m_interrupted);
        dzWaitLoop *outer = m_wait;
        m_wait = &loop;
        const dzWaitLoop::Result result = loop.exec(
                [&] {
                    const auto now = m_processes.constFind(name);
                    return now == m_processes.constEnd() || !now->isActive()
                            || m_problems.contains(name) || m_problems.contains(QString());
                },
                [&] {
                    const auto now = m_processes.constFind(name);
                    // Without progress lines, the time it has run shows that it is going.
                    if (now != m_processes.constEnd() && now->progress < 0
                        && elapsed.elapsed() - lastNote >= 10000) {
                        lastNote = elapsed.elapsed();
                        report(QCoreApplication::translate("dzWorkspace",
                                                           "process %1 is %2 for %3 s")
                                       .arg(quoted(name), shownState(now->state))
                                       .arg(lastNote / 1000),
                               Information);
                    }
                });
        m_wait = outer;
        m_waitingFor.clear();
        if (result == dzWaitLoop::Interrupted) {
            report(QCoreApplication::translate("dzWorkspace",
                                               "waiting for process %1 was interrupted; it goes on")
                           .arg(quoted(name)),
                   Error);
            return false;
        }
        const QString problem =
                m_problems.contains(name) ? m_problems.take(name) : m_problems.take(QString());
        if (!problem.isEmpty()) {
            report(problem, Error);
            return false;
        }
        if (!m_processes.contains(name))
            return false;
    }
    if (m_publisher && m_processes[name].state == dzRunner::Finished && m_shownProgress != 100)
        m_publisher->sendProgress(100);
    m_shownProgress = -1;
    const bool finished = reportEnd(name);
    const QString &summary = m_processes[name].summary;
    if (!summary.isEmpty())
        report(QCoreApplication::translate("dzWorkspace", "summary of process %1: %2")
                       .arg(quoted(name), summary),
               Information);
    return finished;
}

bool dzWorkspace::changedOutside(const QString &path)
{
    const auto written = m_written.constFind(path);
    if (written == m_written.constEnd())
        return false;
    dzWorkFolder folder(m_workdir.path());
    const QString fileName = QFileInfo(path).fileName();
    QByteArray now;
    if (folder.entry(fileName) == dzWorkFolder::Missing
        || (folder.read(fileName, &now) && now == *written))
        return false;
    report(QCoreApplication::translate(
                   "dzWorkspace",
                   "%1 was changed outside since it was written; it is kept as it is")
                   .arg(quoted(path)),
           Warning);
    return true;
}

bool dzWorkspace::cleanupProcess(const QString &name, ProcessSnapshot *snapshot)
{
    if (!mayChangeProcesses())
        return false;
    SaveBatch batch(this);
    auto it = m_processes.find(name);
    if (it == m_processes.end()) {
        report(QCoreApplication::translate("dzWorkspace", "there is no process %1 to clean up")
                       .arg(quoted(name)),
               Error);
        return false;
    }
    if (!stopRun(name))
        return false;
    it = m_processes.find(name);
    claimNewFiles(name);
    ProcessSnapshot taken {*it, std::make_shared<dzKeptFiles>(m_workdir.path()), {}};
    dzWorkFolder folder(m_workdir.path());
    // Each file is moved aside, not read: a refused one stops the clean-up, and what went
    // aside already comes back, so that a failed clean-up changes nothing.
    for (const QString &path : qAsConst(it->files)) {
        const QString fileName = QFileInfo(path).fileName();
        if (folder.entry(fileName) == dzWorkFolder::Missing)
            continue;
        if (!taken.files->keep(fileName)) {
            report(taken.files->errorText(), Error);
            taken.files->restore();
            return false;
        }
    }
    for (const QString &path : qAsConst(it->files)) {
        const auto written = m_written.constFind(path);
        if (written != m_written.constEnd())
            taken.written.insert(path, *written);
        m_written.remove(path);
    }
    if (dzRunner *owner = runnerOf(name))
        owner->forget(name);
    *snapshot = taken;
    m_processes.remove(name);
    m_ownership->forget(name);
    report(QCoreApplication::translate("dzWorkspace", "cleaned up process %1 (%n file(s) removed)",
                                       nullptr, snapshot->files->size())
                   .arg(quoted(name)),
           Information);
    save();
    changed();
    return true;
}

bool dzWorkspace::restoreProcess(const QString &name, const ProcessSnapshot &snapshot)
{
    SaveBatch batch(this);
    if (m_processes.contains(name) || !snapshot.files)
        return false;
    dzWorkFolder folder(m_workdir.path());
    const QStringList names = snapshot.files->names();
    for (const QString &fileName : names) {
        if (folder.entry(fileName) != dzWorkFolder::Missing) {
            // Nothing is lost: the files wait where they are for the user to take them.
            snapshot.files->leave();
            report(QCoreApplication::translate("dzWorkspace",
                                               "%1 has appeared since the clean-up; it is left "
                                               "alone, and the files stay in %2")
                           .arg(quoted(filePath(fileName)),
                                quoted(filePath(dzWorkFolder::keepingFolder()))),
                   Error);
            return false;
        }
    }
    if (!snapshot.files->restore()) {
        report(QCoreApplication::translate("dzWorkspace", "%1; the files stay in %2")
                       .arg(snapshot.files->errorText(),
                            quoted(filePath(dzWorkFolder::keepingFolder()))),
               Error);
        return false;
    }
    Process process = snapshot.process;
    process.files.clear();
    for (const QString &fileName : names)
        process.files.append(filePath(fileName));
    for (auto it = snapshot.written.cbegin(); it != snapshot.written.cend(); ++it)
        m_written.insert(it.key(), it.value());
    // The clean-up stopped the run; it does not come back.
    if (process.isActive() || process.state == dzRunner::Unknown)
        process.state = dzRunner::Cancelled;
    m_processes.insert(name, process);
    report(QCoreApplication::translate("dzWorkspace", "restored process %1 and %n file(s)", nullptr,
                                       int(names.size()))
                   .arg(quoted(name)),
           Information);
    save();
    changed();
    return true;
}

QStringList dzWorkspace::activeLocalRuns() const
{
    QStringList names;
    for (const auto &entry : m_runners) {
        if (!entry.second->outlivesProgram())
            names += entry.second->active();
    }
    return names;
}

void dzWorkspace::updateLocalRuns()
{
    // Runs of this machine answer at once, so that an ended one is not shown as going.
    for (auto &entry : m_runners) {
        if (!entry.second->outlivesProgram())
            entry.second->update();
    }
}

void dzWorkspace::stopLocalRuns()
{
    SaveBatch batch(this);
    // Runs that have ended by now are not stopped, and keep their own result.
    updateLocalRuns();
    for (const QString &name : activeLocalRuns()) {
        // Told before the stop, whose own message follows; a run that turns out to have ended by
        // itself meanwhile keeps its result and is not called stopped.
        updateLocalRuns();
        if (!activeLocalRuns().contains(name))
            continue;
        report(QCoreApplication::translate("dzWorkspace",
                                           "process %1 was still running; it is stopped")
                       .arg(quoted(name)),
               Warning);
        stopRun(name);
        const auto it = m_processes.find(name);
        if (it != m_processes.end() && it->state == dzRunner::Cancelled) {
            it->reason = QCoreApplication::translate("dzWorkspace", "stopped as the program ended");
            save();
        }
    }
}

void dzWorkspace::updateRuns(bool now)
{
    if (!now) {
        updateLocalRuns();
        return;
    }
    for (auto &entry : m_runners)
        entry.second->update();
    waitUntil(
            [this] {
                for (const auto &entry : m_runners) {
                    if (entry.second->isUpdating())
                        return false;
                }
                return true;
            },
            true);
}

void dzWorkspace::save(bool now)
{
    if (!m_session->isWritable())
        return;
    m_unsaved = true;
    m_urgent = m_urgent || now;
    if (m_batch > 0)
        return;
    if (!m_urgent) {
        // Every save of the list is a safe write, synced to disk; runs that come and go
        // quickly share one.
        if (!m_saveTimer.isActive())
            m_saveTimer.start();
        return;
    }
    m_saveTimer.stop();
    m_unsaved = false;
    m_urgent = false;
    QMap<QString, dzSessionFile::Entry> entries;
    for (auto it = m_processes.cbegin(); it != m_processes.cend(); ++it) {
        dzSessionFile::Entry entry {*it, false, {}, -1};
        if (it->isActive()) {
            const dzFileOwnership::StartMark mark = m_ownership->mark(it.key());
            entry.knowsBefore = mark.byNames;
            entry.before = mark.before;
            entry.started = mark.started;
        }
        entries.insert(it.key(), entry);
    }
    if (!m_session->write(entries) && !m_session->isWritable()) {
        // Said once: the session goes on, only a later one will not know these runs.
        report(QCoreApplication::translate("dzWorkspace", "%1; the processes are not saved")
                       .arg(m_session->errorText()),
               Warning);
    }
}

bool dzWorkspace::mayChangeProcesses()
{
    if (m_session->lock() || !m_session->isLockedOut())
        return true;
    report(m_session->errorText(), Error);
    return false;
}

bool dzWorkspace::restoreSession()
{
    SaveBatch batch(this);
    // Another session in the folder: its processes are shown, and none is changed here.
    const bool locked = m_session->lock();
    if (!locked)
        report(m_session->errorText(), Error);
    QMap<QString, dzSessionFile::Entry> entries;
    // A list that cannot be read is left as it is: nothing is saved over it.
    if (!m_session->read(&entries)) {
        report(m_session->errorText(), Error);
        return false;
    }
    int count = 0;
    for (auto saved = entries.cbegin(); saved != entries.cend(); ++saved) {
        const QString &name = saved.key();
        if (m_processes.contains(name))
            continue;
        Process process = saved->process;
        const bool going = process.isActive() || process.state == dzRunner::Unknown;
        // A run with a job id belongs to a scheduler, which can be asked about it again.
        const bool watched = !process.jobId.isEmpty() && dzRunnerRegistry::find(process.scheduler);
        // A run of this machine whose program was killed may still go: it is watched again,
        // and stopped before anything of it is removed.
        bool orphaned = false;
        if (going && !watched && !locked) {
            // The other session's to watch and stop: shown as it saved it.
            m_processes.insert(name, process);
            ++count;
            continue;
        }
        if (going && !watched && process.group > 0) {
            auto *local = dynamic_cast<dzLocalRunner *>(runner(process.scheduler));
            orphaned = local && local->adoptGroup(name, process.group, process.groupStart);
            if (orphaned) {
                process.setStatus(local->status(name));
                if (saved->started >= 0 || saved->knowsBefore)
                    m_ownership->setMark(name,
                                         {saved->knowsBefore && saved->started < 0, saved->started,
                                          saved->before});
            }
        }
        if (going && !watched && !orphaned) {
            process.state = dzRunner::Cancelled;
            process.reason =
                    QCoreApplication::translate("dzWorkspace", "the program that ran it has ended");
        }
        m_processes.insert(name, process);
        if (going && watched) {
            if (saved->started >= 0 || saved->knowsBefore)
                m_ownership->setMark(
                        name,
                        {saved->knowsBefore && saved->started < 0, saved->started, saved->before});
            if (!runner(process.scheduler)
                         ->adopt(name, process.jobId, name + QStringLiteral(".log"))) {
                m_processes[name].state = dzRunner::Failed;
                m_processes[name].reason =
                        QCoreApplication::translate("dzWorkspace", "job %1 cannot be watched")
                                .arg(process.jobId);
            }
        }
        ++count;
    }
    if (count > 0)
        report(QCoreApplication::translate(
                       "dzWorkspace", "%n process(es) of an earlier session in %1", nullptr, count)
                       .arg(quoted(m_workdir.path())),
               Information);
    // Asked at once, answered when the scheduler answers: a window that restores a session
    // shows without waiting for it.
    for (auto &entry : m_runners)
        entry.second->update();
    changed();
    return locked;
}
