#include "dzStudioWindow.h"

#include <dzCommandSet.h>

#include <dzCommandLine.h>
#include <dzHelpDialog.h>
#include <dzMessageLog.h>
#include <dzUnitSystemButton.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace dzCommand;
using namespace dzWidgets;

dzStudioWindow::dzStudioWindow(const QString &workdir, QWidget *parent)
    : QMainWindow(parent)
    , m_workspace(workdir, &m_processor)
    , m_undoActions(new dzUndoActions(&m_processor))
    , m_historyView(new dzHistoryView(&m_processor))
    , m_log(new dzMessageLog(this))
    , m_commandLine(new dzCommandLine(&m_parser, &m_processor, this))
    , m_unitSystemButton(new dzUnitSystemButton(m_commandLine, this))
    , m_helpDialog(nullptr)
    , m_progressBar(new QProgressBar(this))
    , m_progress(new dzProgressObserver(m_progressBar))
    , m_workspaceView(new QTreeWidget(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_refreshTimer(new QTimer(this))
{
    dzCommandSet::install(&m_parser, &m_workspace, this);
    m_helpDialog = new dzHelpDialog(&m_parser, this);
    m_workspace.setInterruptCheck([this] { return m_cancelRequested; });
    // Runs change while nothing else happens; the view follows, a few times a second at most.
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(100);
    connect(m_refreshTimer, &QTimer::timeout, this, &dzStudioWindow::refreshWorkspaceView);
    m_workspace.setChangeHandler([this] {
        if (!m_refreshTimer->isActive())
            m_refreshTimer->start();
    });
    // Jobs on a scheduler change without telling: they are asked after, at the scheduler's own
    // pace (a wait asks by itself).
    auto *poll = new QTimer(this);
    poll->setInterval(250);
    connect(poll, &QTimer::timeout, this, [this] {
        if (!m_busy)
            m_workspace.updateRuns(false);
    });
    poll->start();

    m_processor.registerObserver(m_log);
    m_processor.registerObserver(m_progress.get());
    m_unitSystemButton->setTable(sampleUnitSystems());

    auto *central = new QWidget(this);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    bar->addWidget(m_commandLine, 1);
    bar->addWidget(m_unitSystemButton);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_log, 1);
    layout->addLayout(bar);
    setCentralWidget(central);

    auto *historyDock = new QDockWidget(tr("History"), this);
    historyDock->setObjectName(QStringLiteral("history"));
    historyDock->setWidget(m_historyView.get());
    addDockWidget(Qt::RightDockWidgetArea, historyDock);

    m_workspaceView->setHeaderLabels({tr("Name"), tr("Details")});
    m_workspaceView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_workspaceView->setRootIsDecorated(true);
    auto *workspaceDock = new QDockWidget(tr("Workspace"), this);
    workspaceDock->setObjectName(QStringLiteral("workspace"));
    workspaceDock->setWidget(m_workspaceView);
    addDockWidget(Qt::RightDockWidgetArea, workspaceDock);
    resizeDocks({historyDock}, {320}, Qt::Horizontal);

    m_progressBar->setMaximumWidth(220);
    m_progressBar->setValue(0);
    statusBar()->addPermanentWidget(m_progressBar);
    m_cancelButton->setToolTip(tr("Stops waiting (Escape); the run goes on"));
    m_cancelButton->setEnabled(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &dzStudioWindow::cancelCommand);
    statusBar()->addPermanentWidget(m_cancelButton);
    auto *cancel = new QAction(tr("Cancel"), this);
    cancel->setShortcut(Qt::Key_Escape);
    connect(cancel, &QAction::triggered, this, [this] {
        if (m_busy)
            cancelCommand();
    });
    addAction(cancel);
    m_commandLine->installEventFilter(this);
    statusBar()->showMessage(tr("Working folder: %1").arg(QDir::toNativeSeparators(workdir)));

    createMenus();
    m_undoActions->setWindow(this);
    setWindowTitle(tr("dzstudio - %1[*]").arg(QDir(workdir).absolutePath()));

    connect(m_commandLine, &dzCommandLine::lineEntered, m_log, &dzMessageLog::appendCommandLine);
    connect(m_commandLine, &dzCommandLine::lineEntered, this, [this] { setBusy(true); });
    connect(m_commandLine, &dzCommandLine::lineRun, this, [this] {
        setBusy(false);
        refreshWorkspaceView();
    });
    connect(m_undoActions.get(), &dzUndoActions::changed, this,
            &dzStudioWindow::refreshWorkspaceView);
    connect(m_undoActions.get(), &dzUndoActions::aboutToUndo, m_log,
            [this](const QString &text) { m_log->appendCommandLine(tr("Undo %1").arg(text)); });
    connect(m_undoActions.get(), &dzUndoActions::aboutToRedo, m_log,
            [this](const QString &text) { m_log->appendCommandLine(tr("Redo %1").arg(text)); });
    refreshWorkspaceView();

    resize(1000, 640);
    m_commandLine->setFocus(Qt::OtherFocusReason);
}

dzStudioWindow::~dzStudioWindow()
{
    m_workspace.setChangeHandler(nullptr);
    m_processor.removeObserver(m_progress.get());
    m_processor.removeObserver(m_log);
}

dzUnitSystemTable dzStudioWindow::sampleUnitSystems()
{
    const QVector<dzUnitSystem> units = {
            {1, QStringLiteral("m, kg, s (SI)")},
            {2, QStringLiteral("mm, t, s")},
            {3, QStringLiteral("mm, kg, ms")},
            {4, QStringLiteral("in, lbf s²/in, s")},
    };
    return {
            {2, QStringLiteral("2D, plane"), units},
            {3, QStringLiteral("3D, solid"), units},
            {1, QStringLiteral("1D, beam"), units.mid(0, 2)},
    };
}

void dzStudioWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    m_savedAction = file->addAction(tr("Mark as &saved"), this, [this] { m_processor.setClean(); });
    m_savedAction->setShortcut(QKeySequence::Save);
    m_savedAction->setToolTip(tr("Takes the present state as the saved one"));
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_undoActions->undoAction());
    edit->addAction(m_undoActions->redoAction());
    // The shortcuts work wherever the focus is in the window, the command line included.
    addAction(m_undoActions->undoAction());
    addAction(m_undoActions->redoAction());

    QMenu *view = menuBar()->addMenu(tr("&View"));
    for (QDockWidget *dock : findChildren<QDockWidget *>())
        view->addAction(dock->toggleViewAction());
    view->addAction(tr("&Clear the log"), m_log, &dzMessageLog::clear);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *commands = help->addAction(tr("&Commands"), this, [this] { showHelp(QString()); });
    commands->setShortcut(QKeySequence::HelpContents);
    help->addAction(tr("&About dzstudio"), this, [this] {
        QMessageBox::about(this, tr("About dzstudio"),
                           tr("dzstudio %1: the dzCommandCORE command language at a desktop.")
                                   .arg(QCoreApplication::applicationVersion()));
    });
}

void dzStudioWindow::refreshWorkspaceView()
{
    m_workspaceView->clear();
    auto *objects = new QTreeWidgetItem(m_workspaceView);
    objects->setText(0, tr("Objects"));
    objects->setText(1, QString::number(m_workspace.objects().size()));
    for (const dzWorkspace::Object &object : m_workspace.objects()) {
        auto *item = new QTreeWidgetItem(objects);
        item->setText(0, object.type);
        item->setText(1, (object.path + QLatin1Char(' ') + object.unitSystem).trimmed());
    }
    auto *processes = new QTreeWidgetItem(m_workspaceView);
    processes->setText(0, tr("Processes"));
    processes->setText(1, QString::number(m_workspace.processes().size()));
    for (auto it = m_workspace.processes().cbegin(); it != m_workspace.processes().cend(); ++it) {
        QStringList files;
        for (const QString &path : it->files)
            files.append(QFileInfo(path).fileName());
        auto *item = new QTreeWidgetItem(processes);
        item->setText(0, it.key());
        item->setText(1,
                      dzWorkspace::describe(*it)
                              + (files.isEmpty() ? QString()
                                                 : QStringLiteral(", ")
                                                 + files.join(QStringLiteral(", "))));
    }
    m_workspaceView->expandAll();
}

void dzStudioWindow::setRunSettings(const dzRunSettings &settings)
{
    m_workspace.setRunSettings(settings);
    m_workspace.restoreSession();
    refreshWorkspaceView();
}

void dzStudioWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_cancelRequested = false;
    m_cancelButton->setEnabled(busy);
    // The line stays as typed, and nothing else changes the history while a command runs.
    m_commandLine->setReadOnly(busy);
    m_historyView->setEnabled(!busy);
    m_savedAction->setEnabled(!busy);
    if (busy) {
        m_undoActions->undoAction()->setEnabled(false);
        m_undoActions->redoAction()->setEnabled(false);
    } else {
        m_undoActions->undoAction()->setEnabled(m_processor.canUndo());
        m_undoActions->redoAction()->setEnabled(m_processor.canRedo());
        if (m_closeRequested) {
            m_closeRequested = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    }
}

void dzStudioWindow::cancelCommand()
{
    if (m_busy)
        m_cancelRequested = true;
}

bool dzStudioWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_commandLine && m_busy
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress)
                cancelCommand();
            event->accept();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->type() == QEvent::KeyPress) {
            statusBar()->showMessage(
                    tr("A command is running; the next line runs once it returns (Escape stops "
                       "waiting)."),
                    5000);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void dzStudioWindow::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        // The running command returns first; the window closes after it.
        m_closeRequested = true;
        cancelCommand();
        event->ignore();
        return;
    }
    const QStringList runs = m_workspace.activeLocalRuns();
    if (!runs.isEmpty()) {
        const bool stop = m_quitQuestion
                ? m_quitQuestion(runs)
                : QMessageBox::question(
                          this, tr("Quit dzstudio"),
                          tr("%n local run(s) still going (%1) will be stopped. Quit anyway?",
                             nullptr, int(runs.size()))
                                  .arg(runs.join(QStringLiteral(", "))))
                        == QMessageBox::Yes;
        if (!stop) {
            event->ignore();
            return;
        }
        m_workspace.stopLocalRuns();
    }
    QMainWindow::closeEvent(event);
}

void dzStudioWindow::exitProgram()
{
    // Not at once: the command that asks is still running.
    QTimer::singleShot(0, this, &QWidget::close);
}

void dzStudioWindow::showHelp(const QString &commandWord)
{
    m_helpDialog->setFilter(commandWord);
    m_helpDialog->show();
    m_helpDialog->raise();
}

void dzStudioWindow::showSyntax(const QString &commandWord)
{
    showHelp(commandWord);
}

void dzStudioWindow::listTokens(const QList<dzParser::dzToken> &tokens)
{
    QStringList lines;
    for (int i = 0; i < tokens.size(); ++i)
        lines.append(QStringLiteral("%1  %2  %3")
                             .arg(i)
                             .arg(QLatin1String(tokenTypeString(tokens.at(i).type)), -11)
                             .arg(tokens.at(i).text));
    m_processor.sendMessage(lines.join(QLatin1Char('\n')), Information);
}
