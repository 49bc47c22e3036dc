#include "dzWorkspace.h"

#include <dzPublisher.h>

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

dzWorkspace::dzWorkspace(const QString &workdir, dzPublisher *publisher)
    : m_publisher(publisher)
    , m_workdir(workdir)
{ }

void dzWorkspace::report(const QString &text, e_MessageType kind)
{
    if (m_publisher)
        m_publisher->sendMessage(text, kind);
}

bool dzWorkspace::openObject(const QString &objectType, const QString &path,
                             const QString &unitSystem)
{
    const QFileInfo file(path);
    const QString what = objectType + QLatin1Char(' ') + quoted(path);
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
    for (const Object &object : qAsConst(m_objects)) {
        if (object.type == objectType && QFileInfo(object.path) == file) {
            report(what + QStringLiteral(" is open already"), Error);
            return false;
        }
    }
    m_objects.append({objectType, path, unitSystem});
    report(QStringLiteral("opened ") + what
                   + (unitSystem.isEmpty() ? QString()
                                           : QStringLiteral(" in unit system ") + unitSystem),
           Information);
    return true;
}

bool dzWorkspace::closeObject(const QString &objectType, const QString &path)
{
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        if (m_objects.at(i).type == objectType && m_objects.at(i).path == path) {
            m_objects.remove(i);
            report(QStringLiteral("closed ") + objectType + QLatin1Char(' ') + quoted(path),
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
    const QString path = inputFilePath(name);
    QFile file(path);
    previous->reset();
    if (file.exists()) {
        // Kept, so that undo can put back what the file held before.
        if (!file.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("cannot read %1: %2").arg(quoted(path), file.errorString()),
                   Error);
            return false;
        }
        *previous = file.readAll();
        file.close();
    }
    QByteArray content =
            "# solver input of process " + name.toUtf8() + "\nprocess " + name.toUtf8() + '\n';
    for (const Object &object : qAsConst(m_objects)) {
        content += object.type.toUtf8() + " \"" + object.path.toUtf8() + '"';
        if (!object.unitSystem.isEmpty())
            content += ' ' + object.unitSystem.toUtf8();
        content += '\n';
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size()) {
        report(QStringLiteral("cannot write %1: %2").arg(quoted(path), file.errorString()), Error);
        return false;
    }
    if (!process->files.contains(path))
        process->files.append(path);
    report(QStringLiteral("wrote %1 with %2 object(s)").arg(quoted(path)).arg(m_objects.size()),
           Information);
    return true;
}

bool dzWorkspace::removeInputFile(const QString &name, const std::optional<QByteArray> &previous)
{
    const QString path = inputFilePath(name);
    QFile file(path);
    if (previous) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(*previous) != previous->size())
            return false;
        report(QStringLiteral("restored %1").arg(quoted(path)), Information);
        return true;
    }
    if (file.exists() && !file.remove())
        return false;
    const auto it = m_processes.find(name);
    if (it != m_processes.end())
        it->files.removeAll(path);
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
    *snapshot = ProcessSnapshot {*it, {}};
    for (const QString &path : it->files) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("cannot read %1: %2").arg(quoted(path), file.errorString()),
                   Error);
            return false;
        }
        snapshot->fileContents.insert(path, file.readAll());
    }
    for (auto file = snapshot->fileContents.cbegin(); file != snapshot->fileContents.cend(); ++file)
        QFile::remove(file.key());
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
    for (auto it = snapshot.fileContents.cbegin(); it != snapshot.fileContents.cend(); ++it) {
        QFile file(it.key());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(it.value()) != it.value().size())
            return false;
    }
    m_processes.insert(name, snapshot.process);
    report(QStringLiteral("restored process %1 and %2 file(s)")
                   .arg(quoted(name))
                   .arg(snapshot.fileContents.size()),
           Information);
    return true;
}
