// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZSTUDIOWINDOW_H
#define DZSTUDIOWINDOW_H

#include <dzSession.h>

#include <dzHistoryView.h>
#include <dzProgressObserver.h>
#include <dzUndoActions.h>
#include <dzUnitSystemTable.h>

#include <QHash>
#include <QMainWindow>
#include <QPair>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QLabel;
class QProgressBar;
class QTimer;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class dzResultsView;

namespace dzWidgets {
class dzCommandLine;
class dzHelpDialog;
class dzMessageLog;
class dzUnitSystemButton;
} // namespace dzWidgets

/// The main window of dzstudio: the command line with its unit-system button at the bottom, the
/// message log in the middle, docks with the history and the workspace's objects and processes,
/// progress with a Cancel button in the status bar and Undo and Redo in the Edit menu. It owns the
/// session (see dzSession) that runs every line, as the console's does, and shows what the session
/// says. While a command runs (a long wait, say) the window stays live, but no other line, undo or
/// redo runs until it returns; Cancel or Escape stops a wait, not the run.
class dzStudioWindow : public QMainWindow
{
    Q_OBJECT
public:
    /// A window whose processes write their files into workdir.
    explicit dzStudioWindow(const QString &workdir, QWidget *parent = nullptr);
    ~dzStudioWindow() override;

    /// The dimensions and unit systems that the unit-system button offers.
    static dzWidgets::dzUnitSystemTable sampleUnitSystems();

    dzWidgets::dzCommandLine *commandLine() const { return m_commandLine; }
    dzWidgets::dzUnitSystemButton *unitSystemButton() const { return m_unitSystemButton; }
    dzWidgets::dzMessageLog *messageLog() const { return m_log; }
    dzWidgets::dzHistoryView *historyView() const { return m_historyView.get(); }
    dzWidgets::dzUndoActions *undoActions() const { return m_undoActions.get(); }
    dzWidgets::dzHelpDialog *helpDialog() const { return m_helpDialog; }
    QProgressBar *progressBar() const { return m_progressBar; }
    /// The status bar's label with the working folder.
    QLabel *workdirLabel() const { return m_workdirLabel; }
    QTreeWidget *workspaceView() const { return m_workspaceView; }
    /// The Results dock and the view in it: hidden until a result is shown.
    QDockWidget *resultsDock() const { return m_resultsDock; }
    dzResultsView *resultsView() const { return m_resultsView; }
    /// Shows NAME.frd of the working folder in the Results dock when the process has finished
    /// successfully; otherwise says in the status bar why not (the run has not ended, it failed,
    /// there is no NAME.frd) and returns false. A file that cannot be read shows its reason in
    /// the view.
    bool showProcessResult(const QString &name);
    dzWorkspace &workspace() { return m_workspace; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    /// Whether a command line is running now.
    bool isBusy() const { return m_busy; }
    /// How runs go; the processes of an earlier session in the working folder are taken over.
    void setRunSettings(const dzRunSettings &settings);
    /// Answers the question before closing (unsaved steps, local runs that would be stopped)
    /// instead of confirmClose()'s message box; it is given the local runs still going. A test
    /// can answer without a box.
    void setQuitQuestion(std::function<bool(const QStringList &runs)> question)
    {
        m_quitQuestion = std::move(question);
    }
    dzCommand::dzCommandProcessor &processor() { return m_processor; }

    /// Keeps the command line's history in this file between sessions: read now, written when
    /// the window goes. None by default.
    void setHistoryFile(const QString &path);

    /// Runs the lines of a script (# comments and blank lines skipped), one after the other as if
    /// typed, and stops at the first that fails; false when one failed or the file could not be
    /// read. A relative path is taken from the working folder.
    bool runScript(const QString &path);
    /// Runs one line as if typed and entered: a command line, a directive or a line of a group;
    /// false when it failed.
    bool enterLine(const QString &line);
    /// Writes the applied steps' lines, oldest first, as a script that repeats them; false, with
    /// an Error in the log, when the file could not be written.
    bool saveJournal(const QString &path);
    dzSession &session() { return m_session; }
    /// Shows the help of a command word, or of every command.
    void showHelp(const QString &commandWord);
    /// Ends the program for a signal such as SIGTERM: the local runs are stopped and the window
    /// closes without asking.
    void endForSignal(int signal);

public Q_SLOTS:
    /// Lists the workspace's objects and processes again.
    void refreshWorkspaceView();
    /// Stops waiting in the command that runs now; its run goes on.
    void cancelCommand();

protected:
    /// Asks first when closing would lose something: steps since the saved state, or a process
    /// that runs.
    void closeEvent(QCloseEvent *event) override;
    /// Asks the user whether to close although of reason; true to close.
    virtual bool confirmClose(const QString &reason);
    /// A click in the history undoes or redoes one step at a time, each headed in the log as
    /// the Edit menu's are.
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// As the window grows back after a shrink, so do the docks, up to the width they had.
    void resizeEvent(QResizeEvent *event) override;

private:
    void createMenus();
    // The Results dock, hidden until a run's result is shown.
    void createResultsDock();
    // Shows the Results dock at its width, and the window wider where the log needs it.
    void openResultsDock();
    void sizeOpenedResults();
    // Shows the result of a run that has finished successfully since last asked.
    void showFinishedRuns();
    // Notes the runs as they are now, so that only later ends show their results.
    void rememberRuns();
    // A double-click or Enter on a process of the Workspace dock shows its result.
    void activateWorkspaceItem(QTreeWidgetItem *item);
    void setBusy(bool busy);
    void goToStep(int index);

    void render(const dzSessionOutput &output);
    // Command lines outside a group run through the command line widget.
    void useCommandLine();
    void echoLine(const QString &line);
    dzSessionResult handleLine(const QString &line);

    // The widgets below point to the session's processor, workspace and parser, so it is
    // declared first and goes last.
    dzSession m_session;
    dzCommand::dzCommandProcessor &m_processor;
    dzWorkspace &m_workspace;
    dzCommand::dzCommandParser &m_parser;

    // Observers of the processor's history, owned here rather than by their Qt parent so that
    // they stop observing before the processor goes.
    std::unique_ptr<dzWidgets::dzUndoActions> m_undoActions;
    std::unique_ptr<dzWidgets::dzHistoryView> m_historyView;

    dzWidgets::dzMessageLog *m_log;
    dzWidgets::dzCommandLine *m_commandLine;
    dzWidgets::dzUnitSystemButton *m_unitSystemButton;
    dzWidgets::dzHelpDialog *m_helpDialog;
    QProgressBar *m_progressBar;
    std::unique_ptr<dzWidgets::dzProgressObserver> m_progress;
    QTreeWidget *m_workspaceView;
    QPushButton *m_cancelButton;
    QAction *m_savedAction = nullptr;
    QTimer *m_refreshTimer;
    bool m_busy = false;
    bool m_cancelRequested = false;
    // While a script runs, its lines do not end the busy time one by one.
    bool m_runningScript = false;
    bool m_closeRequested = false;
    // The close has been asked about already (during a command), or needs no question.
    bool m_closeConfirmed = false;
    std::function<bool(const QStringList &)> m_quitQuestion;
    // Shows the lines the command line runs by itself; off while the session runs a line.
    QMetaObject::Connection m_echo;
    QLabel *m_workdirLabel;
    std::unique_ptr<dzCommand::dzObserverAble> m_progressShown;
    QString m_historyFile;
    // The docks' width as the user last set it, and the window's width it was set at.
    QDockWidget *m_historyDock = nullptr;
    int m_dockWidth = 320;
    int m_windowWidth = 0;
    bool m_restoringDocks = false;
    QDockWidget *m_resultsDock = nullptr;
    dzResultsView *m_resultsView = nullptr;
    // While the Results dock opens in a window that grows: its width and the column's.
    QPair<int, int> m_resultsOpening;
    // The width of the history's column as the Results dock opened, for when it closes.
    int m_resultsColumn = 0;
    // Each process's run as last seen (state and identity), kept after the process goes, so that
    // a run put back by an undo does not count as a new end.
    struct SeenRun
    {
        dzRunner::State state;
        QString jobId;
        int group;
        qint64 groupStart;
    };
    QHash<QString, SeenRun> m_seenRuns;
};

#endif // DZSTUDIOWINDOW_H
