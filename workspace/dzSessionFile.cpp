// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzSessionFile.h"

#include "dzWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <unistd.h>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool sameEntry(const dzSessionFile::Entry &a, const dzSessionFile::Entry &b)
{
    const dzProcess &p = a.process;
    const dzProcess &q = b.process;
    return p.state == q.state && p.scheduler == q.scheduler && p.jobId == q.jobId
            && p.reason == q.reason && p.progress == q.progress && p.exitCode == q.exitCode
            && p.signal == q.signal && p.group == q.group && p.groupStart == q.groupStart
            && p.files == q.files && p.summary == q.summary && a.knowsBefore == b.knowsBefore
            && a.before == b.before && a.started == b.started;
}

} // namespace

dzSessionFile::dzSessionFile(const QString &workdir)
    : m_workdir(workdir)
{ }

dzSessionFile::~dzSessionFile()
{
    // Removed while still held: a session that opened it meanwhile finds it gone and takes the
    // lock of a new one.
    if (m_lock >= 0) {
        dzWorkFolder(m_workdir).remove(lockName());
        ::close(m_lock);
    }
}

QString dzSessionFile::lockName()
{
    return QStringLiteral(".dzlock");
}

bool dzSessionFile::lock()
{
    if (m_lock >= 0)
        return true;
    if (m_lockedOut)
        return false;
    dzWorkFolder folder(m_workdir);
    qint64 holder = 0;
    m_lock = folder.lock(lockName(), &holder);
    if (m_lock >= 0)
        return true;
    m_writable = false;
    m_lockedOut = true;
    m_error = holder > 0
            ? QCoreApplication::translate("dzWorkspace",
                                          "another session (process %1) works in %2; this one is "
                                          "read-only: it changes no process and saves nothing")
                      .arg(holder)
                      .arg(quoted(m_workdir))
            : QCoreApplication::translate("dzWorkspace",
                                          "%1; this session is read-only: it "
                                          "changes no process and saves nothing")
                      .arg(folder.errorText());
    return false;
}

QString dzSessionFile::fileName()
{
    return QStringLiteral(".dzprocesses");
}

QString dzSessionFile::stateName(dzRunner::State state)
{
    switch (state) {
    case dzRunner::Written:
        return QStringLiteral("written");
    case dzRunner::Queued:
        return QStringLiteral("queued");
    case dzRunner::Running:
        return QStringLiteral("running");
    case dzRunner::Finished:
        return QStringLiteral("finished");
    case dzRunner::Failed:
        return QStringLiteral("failed");
    case dzRunner::Cancelled:
        return QStringLiteral("cancelled");
    case dzRunner::Unknown:
        return QStringLiteral("unknown");
    }
    return QString();
}

bool dzSessionFile::write(const QMap<QString, Entry> &entries)
{
    if (!m_writable || !lock())
        return false;
    // Each process's text is made again only when it has changed since the last write.
    QByteArray list = "[\n";
    QHash<QString, Saved> saved;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const auto known = m_saved.constFind(it.key());
        if (known != m_saved.constEnd() && sameEntry(known->entry, *it)) {
            saved.insert(it.key(), *known);
        } else {
            const dzProcess &process = it->process;
            QJsonObject entry;
            entry.insert(QStringLiteral("name"), it.key());
            entry.insert(QStringLiteral("state"), stateName(process.state));
            entry.insert(QStringLiteral("scheduler"), process.scheduler);
            entry.insert(QStringLiteral("job"), process.jobId);
            entry.insert(QStringLiteral("reason"), process.reason);
            entry.insert(QStringLiteral("progress"), process.progress);
            entry.insert(QStringLiteral("exit"), process.exitCode);
            entry.insert(QStringLiteral("signal"), process.signal);
            if (process.group > 0) {
                entry.insert(QStringLiteral("group"), process.group);
                entry.insert(QStringLiteral("groupStart"), QString::number(process.groupStart));
            }
            QJsonArray files;
            for (const QString &path : process.files)
                files.append(QFileInfo(path).fileName());
            entry.insert(QStringLiteral("files"), files);
            if (!process.summary.isEmpty())
                entry.insert(QStringLiteral("summary"), process.summary);
            if (it->knowsBefore)
                entry.insert(QStringLiteral("before"),
                             QJsonArray::fromStringList(it->before.values()));
            if (it->started >= 0)
                entry.insert(QStringLiteral("started"), QString::number(it->started));
            saved.insert(it.key(), {*it, QJsonDocument(entry).toJson(QJsonDocument::Compact)});
        }
        if (list.size() > 2)
            list += ",\n";
        list += saved.value(it.key()).text;
    }
    list += "\n]\n";
    m_saved = saved;
    dzWorkFolder folder(m_workdir);
    const QString name = fileName();
    if (entries.isEmpty()) {
        if (folder.entry(name) != dzWorkFolder::Missing && !folder.remove(name)) {
            m_error = folder.errorText();
            return false;
        }
        return true;
    }
    if (!folder.write(name, list)) {
        m_writable = false;
        m_error = folder.errorText();
        return false;
    }
    return true;
}

bool dzSessionFile::read(QMap<QString, Entry> *entries)
{
    entries->clear();
    dzWorkFolder folder(m_workdir);
    const QString name = fileName();
    if (folder.entry(name) == dzWorkFolder::Missing)
        return true;
    QByteArray content;
    if (!folder.read(name, &content)) {
        m_writable = false;
        m_error = folder.errorText();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (!document.isArray()) {
        m_writable = false;
        m_error = QCoreApplication::translate("dzWorkspace",
                                              "%1 is not a list of processes (%2); it is left "
                                              "alone")
                          .arg(quoted(folder.path(name)), parseError.errorString());
        return false;
    }
    const QRegularExpression processName(QStringLiteral("^[a-zA-Z][a-zA-Z0-9_-]*$"));
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const QString processNameText = object.value(QStringLiteral("name")).toString();
        if (!processName.match(processNameText).hasMatch() || entries->contains(processNameText))
            continue;
        Entry entry;
        dzProcess &process = entry.process;
        const QString state = object.value(QStringLiteral("state")).toString();
        for (dzRunner::State s :
             {dzRunner::Written, dzRunner::Queued, dzRunner::Running, dzRunner::Finished,
              dzRunner::Failed, dzRunner::Cancelled, dzRunner::Unknown}) {
            if (stateName(s) == state)
                process.state = s;
        }
        process.scheduler = object.value(QStringLiteral("scheduler")).toString();
        process.jobId = object.value(QStringLiteral("job")).toString();
        process.reason = object.value(QStringLiteral("reason")).toString();
        process.progress = object.value(QStringLiteral("progress")).toDouble(-1);
        process.exitCode = object.value(QStringLiteral("exit")).toInt();
        process.signal = object.value(QStringLiteral("signal")).toInt();
        process.group = qMax(0, object.value(QStringLiteral("group")).toInt());
        process.groupStart = object.value(QStringLiteral("groupStart")).toString().toLongLong();
        for (const QJsonValue &file : object.value(QStringLiteral("files")).toArray()) {
            const QString fileName = file.toString();
            // Only files of its own name inside the folder; a changed list steers nothing else.
            if (fileName.startsWith(processNameText + QLatin1Char('.'))
                && !fileName.contains(QLatin1Char('/')))
                process.files.append(QDir::cleanPath(QDir(m_workdir).filePath(fileName)));
        }
        // A list of an older session has none.
        process.summary = object.value(QStringLiteral("summary")).toString();
        entry.knowsBefore = object.contains(QStringLiteral("before"));
        for (const QJsonValue &file : object.value(QStringLiteral("before")).toArray())
            entry.before.insert(file.toString());
        bool stamped = false;
        const qint64 started =
                object.value(QStringLiteral("started")).toString().toLongLong(&stamped);
        if (stamped)
            entry.started = started;
        entries->insert(processNameText, entry);
    }
    return true;
}
