// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZRUNSESSION_H
#define DZRUNSESSION_H

// The fixture of the run tests: the commands over a workspace in a scratch folder, with a
// recorder of what they publish.

#include <dzCommandSet.h>
#include <dzProgramAble.h>
#include <dzRunSettings.h>
#include <dzWorkspace.h>

#include <dzCommandAble.h>
#include <dzCommandParser.h>
#include <dzCommandProcessor.h>
#include <dzObserverAble.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <memory>

namespace dzTest {

using namespace dzCommand;

class dzNoProgram : public dzProgramAble
{
public:
    void exitProgram() override { }
    void showHelp(const QString &) override { }
    void showSyntax(const QString &) override { }
    void listTokens(const QList<dzParser::dzToken> &) override { }
};

// What the commands published: every message as "kind: text", and the progress values.
class dzRecorder : public dzObserverAble
{
public:
    void receiveMessage(QString text, e_MessageType kind) override
    {
        static const char *const names[] = {"", "info", "warning", "error"};
        messages.append(QLatin1String(names[kind]) + QStringLiteral(": ") + text);
        longest = qMax(longest, int(text.size()));
    }
    void receiveProgress(double value) override { progress.append(value); }

    QStringList messages;
    QList<double> progress;
    int longest = 0;
};

// What a user's file held: bytes that no conversion of text would keep, and its name.
inline QByteArray usersContent(const QString &name)
{
    return QByteArray("mine\r\n\0\xff ", 9) + name.toUtf8() + '\n';
}

// The worked example's project: a complete model, outside every working folder.
inline QString plateProject()
{
    return QStringLiteral(DZ_EXAMPLES_DIR "/plate/plate.project");
}

// A session over a working folder whose name holds a space (or the name given), with the solver
// line given, and the plate model open unless asked not to.
struct dzSession
{
    QTemporaryDir root;
    QString workdir;
    dzRecorder recorder;
    dzNoProgram program;
    dzCommandProcessor processor;
    std::unique_ptr<dzWorkspace> workspace;
    dzCommandParser parser;

    explicit dzSession(const QString &solver, int jobs = 0,
                       const QString &folderName = QStringLiteral("work dir"), bool model = true)
        : workdir(root.filePath(folderName))
    {
        QDir().mkpath(workdir);
        processor.registerObserver(&recorder);
        dzRunSettings settings;
        settings.solver = solver;
        settings.jobs = jobs;
        settings.gracePeriod = 300;
        open(settings);
        if (model)
            openModel();
    }
    ~dzSession() { processor.removeObserver(&recorder); }

    void open(const dzRunSettings &settings)
    {
        workspace.reset(new dzWorkspace(workdir, &processor));
        workspace->setRunSettings(settings);
        parser = dzCommandParser();
        dzCommandSet::install(&parser, workspace.get(), &program);
    }

    // Opens the plate model through the workspace, so that no undo step or message of it is
    // counted by a test; what writeinput and start write needs it.
    bool openModel()
    {
        const bool opened =
                workspace->openObject(QStringLiteral("project"), plateProject(), QString());
        if (opened)
            recorder.messages.clear();
        return opened;
    }

    bool run(const QString &line)
    {
        std::unique_ptr<dzCommandAble> command(parser.parse(line));
        if (!processor.execute(command.get(), true, line))
            return false;
        command.release();
        return true;
    }
    // A script of the scratch folder, outside the working folder.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = root.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Writes a file of the working folder as a user would, beside the program.
    bool write(const QString &name, const QByteArray &content) const
    {
        QFile f(QDir(workdir).filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }
    // The user's own files under these names, each with usersContent(), into *written too.
    bool writeUsersFiles(const QStringList &names, QMap<QString, QByteArray> *written) const
    {
        for (const QString &name : names) {
            written->insert(name, usersContent(name));
            if (!write(name, written->value(name)))
                return false;
        }
        return true;
    }
    // The files moved aside into the keeping folder, by the name they were kept from.
    QMap<QString, QByteArray> kept() const
    {
        static const QRegularExpression keptName(QStringLiteral("^.*?\\d+-[0-9a-f]{8}-(.+)$"));
        const QDir folder(QDir(workdir).filePath(QStringLiteral(".dzkept")));
        QMap<QString, QByteArray> files;
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            QFile f(folder.filePath(name));
            f.open(QIODevice::ReadOnly);
            files.insert(keptName.match(name).captured(1), f.readAll());
        }
        return files;
    }
    QByteArray file(const QString &name) const
    {
        QFile f(QDir(workdir).filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    bool exists(const QString &name) const { return QFile::exists(QDir(workdir).filePath(name)); }
    dzWorkspace::Process process(const QString &name) const
    {
        return workspace->processes().value(name);
    }
    QString state(const QString &name) const
    {
        return workspace->processes().contains(name) ? dzWorkspace::describe(process(name))
                                                     : QStringLiteral("none");
    }
    bool said(const QString &text) const
    {
        for (const QString &message : recorder.messages) {
            if (message.contains(text))
                return true;
        }
        return false;
    }
    QStringList files() const { return QDir(workdir).entryList(QDir::Files, QDir::Name); }
};

// No such process, or one that has ended and waits for its parent (in a container, the first
// process may take its time to collect orphans).
inline bool gone(int pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

inline const char *const s_quiet = "sh -c \"exec sleep 600\" {name}";

} // namespace dzTest

#endif // DZRUNSESSION_H
