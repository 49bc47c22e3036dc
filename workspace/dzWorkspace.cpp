#include "dzWorkspace.h"

#include "dzWorkFolder.h"

#include <dzPublisher.h>

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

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
{ }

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
        report(QStringLiteral("cannot open ") + what + QStringLiteral(": there is no such file"),
               Error);
        return false;
    }
    if (!file.isFile() || !file.isReadable()) {
        report(QStringLiteral("cannot open ") + what
                       + QStringLiteral(": it is not a readable file"),
               Error);
        return false;
    }
    // The same file under another name (a link, ./, ..) is the same object.
    const QString key = objectType + QChar(0) + file.canonicalFilePath();
    if (m_openKeys.contains(key)) {
        report(what + QStringLiteral(" is open already"), Error);
        return false;
    }
    m_objects.append({objectType, path, unitSystem});
    m_objectKeys.append(key);
    m_openKeys.insert(key);
    report(QStringLiteral("opened ") + what
                   + (unitSystem.isEmpty() ? QString()
                                           : QStringLiteral(" in unit system ") + unitSystem),
           Information);
    return true;
}

bool dzWorkspace::closeObject(const QString &objectType, const QString &typedPath)
{
    const QString path = expandedPath(typedPath);
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        if (m_objects.at(i).type == objectType && m_objects.at(i).path == path) {
            m_objects.remove(i);
            m_openKeys.remove(m_objectKeys.takeAt(i));
            report(QStringLiteral("closed ") + objectType + QLatin1Char(' ') + quoted(typedPath),
                   Information);
            return true;
        }
    }
    return false;
}

bool dzWorkspace::startProcess(const QString &name)
{
    const auto it = m_processes.constFind(name);
    if (it != m_processes.constEnd()) {
        report(it->finished
                       ? QStringLiteral(
                                 "process %1 has finished; clean it up before starting it again")
                                 .arg(quoted(name))
                       : QStringLiteral("process %1 is running already").arg(quoted(name)),
               Error);
        return false;
    }
    m_processes.insert(name, Process());
    report(QStringLiteral("started process ") + quoted(name), Information);
    return true;
}

bool dzWorkspace::removeProcess(const QString &name)
{
    if (!m_processes.remove(name))
        return false;
    report(QStringLiteral("removed process ") + quoted(name), Information);
    return true;
}

bool dzWorkspace::waitForProcess(const QString &name)
{
    Process *process = startedProcess(name);
    if (!process)
        return false;
    if (process->finished) {
        report(QStringLiteral("process %1 has finished already").arg(quoted(name)), Warning);
        return false;
    }
    for (int percent = 0; percent <= 100; percent += 10) {
        if (m_interrupted && m_interrupted()) {
            report(QStringLiteral("waiting for process %1 was interrupted").arg(quoted(name)),
                   Error);
            return false;
        }
        if (m_publisher)
            m_publisher->sendProgress(percent);
        if (m_progressDelay > 0 && percent < 100)
            QThread::msleep(m_progressDelay);
    }
    process->finished = true;
    report(QStringLiteral("process %1 has finished").arg(quoted(name)), Information);
    return true;
}

bool dzWorkspace::resetProcess(const QString &name)
{
    const auto it = m_processes.find(name);
    if (it == m_processes.end())
        return false;
    it->finished = false;
    report(QStringLiteral("process %1 is running again").arg(quoted(name)), Information);
    return true;
}

dzWorkspace::Process *dzWorkspace::startedProcess(const QString &name)
{
    const auto it = m_processes.find(name);
    if (it == m_processes.end()) {
        report(QStringLiteral("there is no process %1; start it first").arg(quoted(name)), Error);
        return nullptr;
    }
    return &it.value();
}

QString dzWorkspace::inputFilePath(const QString &name) const
{
    return QDir::cleanPath(m_workdir.filePath(name + QStringLiteral(".inp")));
}

bool dzWorkspace::writeInputFile(const QString &name, std::optional<QByteArray> *previous)
{
    Process *process = startedProcess(name);
    if (!process)
        return false;
    dzWorkFolder folder(m_workdir.path());
    const QString fileName = name + QStringLiteral(".inp");
    const QString path = inputFilePath(name);
    previous->reset();
    if (folder.entry(fileName) != dzWorkFolder::Missing) {
        // Kept, so that undo can put back what the file held before.
        QByteArray old;
        if (!folder.read(fileName, &old)) {
            report(folder.errorText(), Error);
            return false;
        }
        *previous = old;
    }
    QByteArray content =
            "# solver input of process " + name.toUtf8() + "\nprocess " + name.toUtf8() + '\n';
    for (const Object &object : qAsConst(m_objects)) {
        content += object.type.toUtf8() + " \"" + object.path.toUtf8() + '"';
        if (!object.unitSystem.isEmpty())
            content += ' ' + object.unitSystem.toUtf8();
        content += '\n';
    }
    if (!folder.write(fileName, content)) {
        report(folder.errorText(), Error);
        return false;
    }
    if (!process->files.contains(path))
        process->files.append(path);
    m_written.insert(path, content);
    report(QStringLiteral("wrote %1 with %2 object(s)").arg(quoted(path)).arg(m_objects.size()),
           Information);
    return true;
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
    report(QStringLiteral("%1 was changed outside since it was written; it is kept as it is")
                   .arg(quoted(path)),
           Warning);
    return true;
}

bool dzWorkspace::removeInputFile(const QString &name, const std::optional<QByteArray> &previous)
{
    dzWorkFolder folder(m_workdir.path());
    const QString fileName = name + QStringLiteral(".inp");
    const QString path = inputFilePath(name);
    const bool keep = changedOutside(path);
    m_written.remove(path);
    if (previous) {
        if (keep)
            return true;
        if (!folder.write(fileName, *previous)) {
            report(folder.errorText(), Error);
            return false;
        }
        m_written.insert(path, *previous);
        report(QStringLiteral("restored %1").arg(quoted(path)), Information);
        return true;
    }
    const auto it = m_processes.find(name);
    if (it != m_processes.end())
        it->files.removeAll(path);
    if (keep)
        return true;
    if (!folder.remove(fileName)) {
        report(folder.errorText(), Error);
        return false;
    }
    report(QStringLiteral("removed %1").arg(quoted(path)), Information);
    return true;
}

bool dzWorkspace::cleanupProcess(const QString &name, ProcessSnapshot *snapshot)
{
    const auto it = m_processes.constFind(name);
    if (it == m_processes.constEnd()) {
        report(QStringLiteral("there is no process %1 to clean up").arg(quoted(name)), Error);
        return false;
    }
    dzWorkFolder folder(m_workdir.path());
    ProcessSnapshot taken {*it, {}};
    // Everything is read before anything is removed, so that a refused file stops the clean-up
    // with all files still in place.
    for (const QString &path : it->files) {
        const QString fileName = QFileInfo(path).fileName();
        if (folder.entry(fileName) == dzWorkFolder::Missing)
            continue;
        QByteArray content;
        if (!folder.read(fileName, &content)) {
            report(folder.errorText(), Error);
            return false;
        }
        taken.fileContents.insert(path, content);
    }
    for (auto file = taken.fileContents.cbegin(); file != taken.fileContents.cend(); ++file) {
        if (!folder.remove(QFileInfo(file.key()).fileName())) {
            report(folder.errorText(), Error);
            // Puts back what was removed already, so that the failed clean-up changes nothing.
            for (auto back = taken.fileContents.cbegin(); back != file; ++back)
                folder.write(QFileInfo(back.key()).fileName(), back.value());
            return false;
        }
        m_written.remove(file.key());
    }
    *snapshot = taken;
    m_processes.remove(name);
    report(QStringLiteral("cleaned up process %1 (%2 file(s) removed)")
                   .arg(quoted(name))
                   .arg(snapshot->fileContents.size()),
           Information);
    return true;
}

bool dzWorkspace::restoreProcess(const QString &name, const ProcessSnapshot &snapshot)
{
    if (m_processes.contains(name))
        return false;
    dzWorkFolder folder(m_workdir.path());
    for (auto it = snapshot.fileContents.cbegin(); it != snapshot.fileContents.cend(); ++it) {
        const QString fileName = QFileInfo(it.key()).fileName();
        if (folder.entry(fileName) != dzWorkFolder::Missing) {
            report(QStringLiteral("%1 has appeared since the clean-up; it is left alone")
                           .arg(quoted(it.key())),
                   Error);
            return false;
        }
    }
    for (auto it = snapshot.fileContents.cbegin(); it != snapshot.fileContents.cend(); ++it) {
        if (!folder.write(QFileInfo(it.key()).fileName(), it.value())) {
            report(folder.errorText(), Error);
            return false;
        }
        m_written.insert(it.key(), it.value());
    }
    m_processes.insert(name, snapshot.process);
    report(QStringLiteral("restored process %1 and %2 file(s)")
                   .arg(quoted(name))
                   .arg(snapshot.fileContents.size()),
           Information);
    return true;
}
