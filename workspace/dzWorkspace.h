// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZWORKSPACE_H
#define DZWORKSPACE_H

#include "dzObjectTable.h"
#include "dzProcess.h"
#include "dzProcessTable.h"
#include "dzRunSettings.h"
#include "dzRunner.h"
#include "dzSimulationModel.h"

#include <dzVocabulary.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCommandLineOption;
class dzFileOwnership;
class dzKeptFiles;
class dzSessionFile;
class dzWaitLoop;

namespace dzCommand {
class dzPublisher;
}

/// The state that the commands work on: the objects opened from files, the processes with their
/// runs (on this machine or a Slurm cluster, through a dzRunner) and the files they write into the
/// working folder. A process owns only the files that it created there and still holds; only
/// those are ever removed. Every operation reports what it did, or why it could not, through the
/// publisher it was given (which it does not own), and answers with a bool; it never prints.
/// The processes are saved in the working folder, so that a later session knows their runs.
/// It is the programs' one entry to the parts that each do one job: the open objects
/// (dzObjectTable), the runners of the schedulers (dzRunnerRegistry), which files are a run's
/// (dzFileOwnership), the process table (dzProcessTable), the saved session (dzSessionFile), the
/// solver's input (dzSolverInput), what an undo puts back (dzKeptFiles) and the waits that let the
/// program go on (dzWaitLoop).
class dzWorkspace
{
public:
    /// An object opened from a file.
    using Object = dzObject;
    /// A process: its run's status and the files it owns.
    using Process = dzProcess;
    /// What a clean-up takes away, so that its undo can put it back: the process, and its files
    /// moved aside (never read), which go for good when the last copy of this goes.
    struct ProcessSnapshot
    {
        Process process;
        std::shared_ptr<dzKeptFiles> files;
        /// What the workspace had last written to the small files among them (its input file),
        /// to tell later whether someone else has changed them.
        QMap<QString, QByteArray> written;
    };
    /// What writing an input file changed, so that its undo can put it back.
    struct InputSnapshot
    {
        /// The files that were there before under the input files' names, moved aside until
        /// the undo puts them back.
        std::shared_ptr<dzKeptFiles> previous;
        /// Which of the input files the process owned before, and what the workspace had last
        /// written to them.
        QStringList owned;
        QMap<QString, QByteArray> written;
        /// Whether the write defined the process.
        bool defined = false;
    };
    /// What a start changed, so that its undo can take it back.
    struct StartSnapshot
    {
        /// The input file, when the start wrote it.
        std::optional<InputSnapshot> input;
        /// The files the process owned before.
        QStringList files;
        /// The files under the names a run writes (its log, its results) that were there before
        /// and not the process's, moved aside until the undo puts them back.
        std::shared_ptr<dzKeptFiles> previousRun;
        /// Whether the start defined the process.
        bool defined = false;
    };

    /// Works in the folder workdir and reports through publisher, which must outlive it.
    dzWorkspace(const QString &workdir, dzCommand::dzPublisher *publisher);
    /// Stops the runs of this machine that are still going; a scheduler's jobs go on.
    ~dzWorkspace();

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
    /// A state as \\processes and the Workspace dock show it: "written", "queued", ...
    static QString stateName(dzRunner::State state);
    /// One line on a process: its state with job id, reason, progress or exit status.
    static QString describe(const Process &process);

    /// Called while a long operation runs; when it answers true the operation stops and fails.
    void setInterruptCheck(std::function<bool()> check) { m_interrupted = std::move(check); }
    /// How and where runs go; runs already going keep theirs.
    void setRunSettings(const dzRunSettings &settings);
    const dzRunSettings &runSettings() const { return m_settings; }
    /// Called after any process has changed (state, progress, files), for a live view.
    void setChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }
    /// Takes over the processes that an earlier session saved in the working folder; their
    /// scheduler jobs are watched again. False after an Error when the saved list cannot be read.
    bool restoreSession();
    /// The names of the runs of this machine that are queued or going (they stop with the
    /// program).
    QStringList activeLocalRuns() const;
    /// Stops every run of this machine that is queued or going, with a Warning for each, and
    /// returns when they have ended.
    void stopLocalRuns();
    /// Brings the runs' states up to date (a scheduler query at most). Now: asks at once and
    /// returns with the answer, the event loop turning meanwhile; otherwise the runners, which
    /// watch their runs by themselves, are left to their own pace.
    void updateRuns(bool now = true);

    bool openObject(const QString &objectType, const QString &path, const QString &unitSystem);
    bool closeObject(const QString &objectType, const QString &path);
    /// Runs the solver on the process's input, writing the input first when there is none.
    bool startProcess(const QString &name, StartSnapshot *snapshot);
    /// Undoes startProcess: stops the run and removes what it wrote.
    bool undoStart(const QString &name, const StartSnapshot &snapshot);
    /// Returns when the run has ended, publishing its progress; false when it failed or the
    /// wait was interrupted (the run goes on).
    bool waitForProcess(const QString &name);
    /// Writes the input file of a process, defining the process if needed.
    bool writeInputFile(const QString &name, InputSnapshot *snapshot);
    /// Undoes writeInputFile: puts back what was there, or removes the file.
    bool removeInputFile(const QString &name, const InputSnapshot &snapshot);
    /// Stops the run and removes the process and the files it owns; snapshot receives what
    /// restoreProcess needs.
    bool cleanupProcess(const QString &name, ProcessSnapshot *snapshot);
    bool restoreProcess(const QString &name, const ProcessSnapshot &snapshot);

    const QVector<Object> &objects() const { return m_objects.objects(); }
    /// What the open objects hold, as their readers read them.
    const dzSimulationModel &model() const { return m_model; }
    /// The process names, in the order people count: j2 before j10.
    QStringList processNames() const { return m_processes.names(); }
    const dzProcessTable &processes() const { return m_processes; }
    QString workdir() const { return m_workdir.path(); }

private:
    void updateLocalRuns();
    // True when this session may change the processes: it holds the folder's lock. Otherwise
    // false after an Error (another session works there).
    bool mayChangeProcesses();
    void report(const QString &text, dzCommand::e_MessageType kind);
    QString filePath(const QString &fileName) const;
    // A reader's message with the paths as the user knows them: the typed one for the file that
    // was opened, the others relative to the working folder.
    QString shownPaths(QString text, const QString &resolved, const QString &typed) const;
    // True, after a Warning, when the file no longer holds what was last written to it.
    bool changedOutside(const QString &path);
    // Leaves kept files that could not go back where they are, and says where.
    void reportKeptFiles(dzKeptFiles *kept);
    bool writeInput(const QString &name, InputSnapshot *snapshot);
    // The runner of that scheduler, made when first needed; null for a name no scheduler has.
    dzRunner *runner(const QString &scheduler);
    dzRunner *runnerOf(const QString &name) const;
    // Turns the event loop until done answers true (or the interrupt check, when interruptible).
    bool waitUntil(const std::function<bool()> &done, bool interruptible);
    void runChanged(const QString &name);
    void runOutput(const QString &name, const QByteArray &line, bool errorStream);
    // The files named NAME.something that have appeared since the run started become its own.
    void claimNewFiles(const QString &name);
    bool stopRun(const QString &name);
    bool removeOwned(const QString &name, const QStringList &paths);
    bool reportEnd(const QString &name);
    // Saves the list of processes: now, or within a second (once for many changes).
    void save(bool now = false);
    bool createLog(const QString &logName);
    // Undoes a start, or what a failed one did so far (quietly, as its error says it).
    // A take-back of a start that failed is not tried again (its step goes): what the start had
    // moved aside and not yet put back stays where it is, named unless told already; false.
    bool leaveMovedAside(const QString &name, const StartSnapshot &snapshot, bool told);
    bool takeBackStart(const QString &name, const StartSnapshot &snapshot, bool undo);
    void changed();
    // Saves once at its end, when anything changed during it; operations nest.
    class SaveBatch;
    dzCommand::dzPublisher *m_publisher;
    QDir m_workdir;
    std::unique_ptr<dzSessionFile> m_session;
    // Which files each run has created.
    std::unique_ptr<dzFileOwnership> m_ownership;
    std::function<bool()> m_interrupted;
    std::function<void()> m_onChange;
    dzRunSettings m_settings;
    dzObjectTable m_objects;
    dzSimulationModel m_model;
    dzProcessTable m_processes;
    // What was last written to each file, to tell whether someone else has changed it since.
    QMap<QString, QByteArray> m_written;
    std::map<QString, std::unique_ptr<dzRunner>> m_runners;
    // What a runner last reported as going wrong, by process name ("" for all its runs).
    QHash<QString, QString> m_problems;
    QRegularExpression m_progressPattern {dzRunSettings().progressPattern};
    // The output lines of each run published so far.
    QHash<QString, int> m_shownLines;
    static constexpr int s_shownLines = 10000;
    QString m_waitingFor;
    dzWaitLoop *m_wait = nullptr;
    double m_shownProgress = -1;
    int m_batch = 0;
    bool m_unsaved = false;
    bool m_urgent = false;
    QTimer m_saveTimer;
};

#endif // DZWORKSPACE_H
