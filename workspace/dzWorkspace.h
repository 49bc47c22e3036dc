#ifndef DZWORKSPACE_H
#define DZWORKSPACE_H

#include <dzVocabulary.h>

#include <QDir>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QCommandLineOption;

namespace dzCommand {
class dzPublisher;
}

/// The state that the commands work on: the objects opened from files, the simulated processes
/// and the solver input files they write into the working folder. Every operation reports what it
/// did, or why it could not, through the publisher it was given (which it does not own), and
/// answers with a bool; it never prints.
class dzWorkspace
{
public:
    /// An object opened from a file.
    struct Object
    {
        QString type;
        QString path;
        QString unitSystem;
    };
    /// A started process and the files it has written.
    struct Process
    {
        bool finished = false;
        QStringList files;
    };
    /// What a clean-up takes away, so that its undo can put it back.
    struct ProcessSnapshot
    {
        Process process;
        QMap<QString, QByteArray> fileContents;
    };

    /// Works in the folder workdir and reports through publisher, which must outlive it.
    dzWorkspace(const QString &workdir, dzCommand::dzPublisher *publisher);

    /// The object types that open takes.
    static const QStringList &objectTypes();
    /// Whether objects of that type need a unit system.
    static bool needsUnitSystem(const QString &objectType);
    /// The path with a leading ~/ replaced by the home folder; any other path as it is.
    static QString expandedPath(const QString &path);
    /// The file that a typed path names: expanded, and a relative path taken from the working
    /// folder (not from the program's current folder).
    QString resolvedPath(const QString &path) const;
    /// A text between double quotes, as messages show names and paths.
    static QString quoted(const QString &text);
    /// The programs' --workdir option: the folder to work in, by default the current one.
    static QCommandLineOption workdirOption();

    /// Called while a long operation runs; when it answers true the operation stops and fails.
    void setInterruptCheck(std::function<bool()> check) { m_interrupted = std::move(check); }
    /// Waits this long between progress steps (0: none), so that progress can be watched.
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

    bool openObject(const QString &objectType, const QString &path, const QString &unitSystem);
    bool closeObject(const QString &objectType, const QString &path);
    bool startProcess(const QString &name);
    bool removeProcess(const QString &name);
    bool waitForProcess(const QString &name);
    bool resetProcess(const QString &name);
    /// Writes the input file of a process; previous receives what the file held before, if any.
    bool writeInputFile(const QString &name, std::optional<QByteArray> *previous);
    /// Undoes writeInputFile: puts previous back, or removes the file when there was none.
    bool removeInputFile(const QString &name, const std::optional<QByteArray> &previous);
    /// Removes a process and its files; snapshot receives what restoreProcess needs.
    bool cleanupProcess(const QString &name, ProcessSnapshot *snapshot);
    bool restoreProcess(const QString &name, const ProcessSnapshot &snapshot);

    const QVector<Object> &objects() const { return m_objects; }
    QStringList processNames() const { return m_processes.keys(); }
    const QMap<QString, Process> &processes() const { return m_processes; }
    QString workdir() const { return m_workdir.path(); }

private:
    void report(const QString &text, dzCommand::e_MessageType kind);
    QString inputFilePath(const QString &name) const;
    // The process of that name, or null after an Error saying that there is none.
    Process *startedProcess(const QString &name);
    // True, after a Warning, when the file no longer holds what was last written to it.
    bool changedOutside(const QString &path);

    dzCommand::dzPublisher *m_publisher;
    QDir m_workdir;
    std::function<bool()> m_interrupted;
    int m_progressDelay = 0;
    QVector<Object> m_objects;
    // One key per open object, its type and canonical path computed once at open (the same
    // order as m_objects), so that telling whether a file is open already takes one lookup.
    QVector<QString> m_objectKeys;
    QSet<QString> m_openKeys;
    QMap<QString, Process> m_processes;
    // What was last written to each file, to tell whether someone else has changed it since.
    QMap<QString, QByteArray> m_written;
};

#endif // DZWORKSPACE_H
