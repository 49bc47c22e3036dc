// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzStudioWindow.h"

#include "dzResultsView.h"

#include <dzCommandSet.h>
#include <dzScript.h>

#include <dzCommandEcho.h>
#include <dzCommandLine.h>
#include <dzHelpDialog.h>
#include <dzMessageLog.h>
#include <dzUnitSystemButton.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace dzCommand;
using namespace dzWidgets;

namespace {

// Shows the progress bar only while a command reports progress, so that an idle window has none.
class dzProgressShown : public dzObserverAble
{
public:
    explicit dzProgressShown(QProgressBar *bar)
        : m_bar(bar)
    { }
    void receiveMessage(QString, e_MessageType) override { }
    void receiveProgress(double value) override { m_bar->setVisible(value < 100); }

private:
    QProgressBar *m_bar;
};

const int s_historySize = 1000;
// The Results dock's least width as it opens, and the least width it leaves the log.
const int s_resultsWidth = 440;
const int s_logWidth = 480;

} // namespace

dzStudioWindow::dzStudioWindow(const QString &workdir, QWidget *parent)
    : QMainWindow(parent)
    , m_session(workdir)
    , m_processor(m_session.processor())
    , m_workspace(m_session.workspace())
    , m_parser(m_session.parser())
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
    , m_workdirLabel(new QLabel(this))
    , m_progressShown(new dzProgressShown(m_progressBar))
{
    useCommandLine();
    m_session.setOutput([this](const dzSessionOutput &output) { render(output); });
    // Not at once: the command that asks is still running.
    m_session.setQuitHandler([this] { QTimer::singleShot(0, this, &QWidget::close); });
    m_helpDialog = new dzHelpDialog(&m_parser, this);
    m_session.setInterruptCheck([this] { return m_cancelRequested; });
    // Runs change while nothing else happens; the view follows, a few times a second at most.
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(100);
    connect(m_refreshTimer, &QTimer::timeout, this, &dzStudioWindow::refreshWorkspaceView);
    connect(m_refreshTimer, &QTimer::timeout, this, &dzStudioWindow::showFinishedRuns);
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

    // The log shows what the session says, messages included, in the order it says it.
    m_processor.registerObserver(m_progress.get());
    m_processor.registerObserver(m_progressShown.get());
    // Columns line up in token listings and tables, as at the console.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(fixed).fixedPitch()) {
        // Platforms without a theme name a proportional font here.
        fixed = QFont(QStringLiteral("monospace"));
        fixed.setStyleHint(QFont::TypeWriter);
    }
    m_log->view()->setFont(fixed);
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
    resizeDocks({historyDock}, {m_dockWidth}, Qt::Horizontal);
    m_historyDock = historyDock;
    historyDock->installEventFilter(this);
    createResultsDock();

    m_progressBar->setMaximumWidth(160);
    m_progressBar->setValue(0);
    m_progressBar->hide();
    // The folder stays in view at its own width, a long path shortened in the middle (the whole
    // in its tip): a permanent widget that stretched would leave the status bar's messages no
    // room at all.
    const QString folder = QDir::toNativeSeparators(QDir(workdir).absolutePath());
    const int folderWidth = 240;
    m_workdirLabel->setText(tr("Working folder: %1")
                                    .arg(m_workdirLabel->fontMetrics().elidedText(
                                            folder, Qt::ElideMiddle, folderWidth)));
    m_workdirLabel->setToolTip(folder);
    m_workdirLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addPermanentWidget(m_workdirLabel);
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

    // The filter buttons show whether they are on and where the keyboard focus is.
    const QString filterStyle = QStringLiteral(
            "QToolButton { padding: 2px 6px; border: 1px solid transparent; border-radius: 3px; }"
            "QToolButton:checked { background: #dbe8f6; border-color: #7aa7d9; color: black; }"
            "QToolButton:!checked { color: palette(mid); }"
            "QToolButton:focus { border: 1px solid palette(highlight); }");
    for (e_MessageType kind : {Information, Warning, Error})
        m_log->filterButton(kind)->setStyleSheet(filterStyle);

    createMenus();
    m_undoActions->setWindow(this);
    setWindowTitle(tr("dzstudio - %1[*]").arg(QDir(workdir).absolutePath()));

    m_echo = echoCommandLines(m_commandLine, m_log);
    connect(m_commandLine, &dzCommandLine::lineEntered, this, [this] { setBusy(true); });
    connect(m_commandLine, &dzCommandLine::lineRun, this, [this] {
        setBusy(false);
        refreshWorkspaceView();
    });
    connect(m_commandLine, &dzCommandLine::lineRun, this, [this](const QString &, bool succeeded) {
        m_progressBar->hide();
        // Typing replaces the failed line; Left or Right keeps it for a fix.
        if (!succeeded)
            m_commandLine->selectAll();
    });
    m_historyView->viewport()->installEventFilter(this);
    m_commandLine->installEventFilter(this);
    // A script's steps come many a second: the view follows them at the timer's pace.
    connect(m_undoActions.get(), &dzUndoActions::changed, this, [this] {
        if (!m_runningScript)
            refreshWorkspaceView();
        else if (!m_refreshTimer->isActive())
            m_refreshTimer->start();
    });
    connect(m_undoActions.get(), &dzUndoActions::aboutToUndo, m_log,
            [this](const QString &text) { m_log->appendCommandLine(tr("Undo %1").arg(text)); });
    connect(m_undoActions.get(), &dzUndoActions::aboutToRedo, m_log,
            [this](const QString &text) { m_log->appendCommandLine(tr("Redo %1").arg(text)); });
    refreshWorkspaceView();

    m_log->receiveMessage(
            tr("Welcome to dzstudio. Type a command line below and press Enter, such as "
               "open geometry part.stp (2,3) or start job-1; Tab completes the word being typed, "
               "Up, Down and Ctrl+R find earlier lines. help or F1 lists the commands."),
            Information);

    resize(1000, 640);
    m_commandLine->setFocus(Qt::OtherFocusReason);
}

dzStudioWindow::~dzStudioWindow()
{
    m_workspace.setChangeHandler(nullptr);
    // The docks are hidden as the window's widgets go, when this part of it has gone already.
    m_resultsDock->disconnect(this);
    if (!m_historyFile.isEmpty()) {
        QString error;
        dzScript::writeLines(m_historyFile,
                             m_commandLine->history().mid(
                                     qMax(0, m_commandLine->history().size() - s_historySize)),
                             &error);
    }
    m_processor.removeObserver(m_progressShown.get());
    m_processor.removeObserver(m_progress.get());
    m_session.setOutput(nullptr);
    m_session.setCommandRunner(nullptr);
    m_session.setQuitHandler(nullptr);
}

void dzStudioWindow::useCommandLine()
{
    // Command lines outside a group run through the line, which marks a syntax error.
    m_session.setCommandRunner([this](const QString &line) {
        m_commandLine->setText(line);
        m_commandLine->runLine();
    });
}

void dzStudioWindow::setHistoryFile(const QString &path)
{
    m_historyFile = path;
    QFile file(path);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(QString::fromUtf8(line));
        }
    }
    m_commandLine->setHistory(lines);
}

bool dzStudioWindow::confirmClose(const QString &reason)
{
    if (m_quitQuestion)
        return m_quitQuestion(m_workspace.activeLocalRuns());
    return QMessageBox::question(this, tr("Quit dzstudio?"), reason + tr("\n\nQuit anyway?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
}

bool dzStudioWindow::eventFilter(QObject *watched, QEvent *event)
{
    // While a command runs, Escape stops waiting; the line shows the running command and takes
    // neither another line nor typing, and says so rather than dropping what was typed.
    if (watched == m_commandLine && m_busy
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress)
                cancelCommand();
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress
            && (key == Qt::Key_Return || key == Qt::Key_Enter
                || (!keyEvent->text().isEmpty() && keyEvent->text().at(0).isPrint()))) {
            statusBar()->showMessage(tr("Busy: Escape stops the wait"), 5000);
            return true;
        }
    }
    // A dock resized while the window keeps its width was resized by the user (or the program):
    // that width is the one to grow back to.
    if (event->type() == QEvent::Resize && watched == m_historyDock && !m_restoringDocks
        && width() == m_windowWidth)
        m_dockWidth = m_historyDock->width();
    // Every entered line goes to the session: command lines, directives and the lines of a group.
    if (watched == m_commandLine && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !m_commandLine->completer()->popup()->isVisible()) {
            const QString line = m_commandLine->text();
            if (line.trimmed().isEmpty())
                return true;
            enterLine(line);
            return true;
        }
    }
    // The type first: the view may be going when its viewport reports other events.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && watched == m_historyView->viewport()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex row = m_historyView->indexAt(mouse->pos());
        if (mouse->button() == Qt::LeftButton && row.isValid()) {
            goToStep(row.row());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void dzStudioWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const bool grown = event->size().width() > m_windowWidth;
    m_windowWidth = event->size().width();
    if (grown && m_historyDock->isVisible() && !m_historyDock->isFloating()
        && m_historyDock->width() < m_dockWidth) {
        m_restoringDocks = true;
        resizeDocks({m_historyDock}, {m_dockWidth}, Qt::Horizontal);
        m_restoringDocks = false;
    }
    if (m_resultsOpening.first > 0)
        sizeOpenedResults();
}

// Row i of the history view is the state after the first i steps.
void dzStudioWindow::goToStep(int index)
{
    while (m_processor.index() > index && m_processor.canUndo()) {
        m_log->appendCommandLine(tr("Undo %1").arg(m_processor.undoText()));
        m_processor.undoLast(1);
    }
    while (m_processor.index() < index && m_processor.canRedo()) {
        m_log->appendCommandLine(tr("Redo %1").arg(m_processor.redoText()));
        m_processor.redoLast(1);
    }
    m_progressBar->hide();
}

// The session's lines are shown here, ahead of anything the session says about them (such as an
// unclosed quote); the command line shows only what it runs by itself.
void dzStudioWindow::echoLine(const QString &line)
{
    m_log->appendCommandLine(line);
    QScrollBar *bar = m_log->view()->verticalScrollBar();
    bar->setValue(bar->maximum());
}

dzSessionResult dzStudioWindow::handleLine(const QString &line)
{
    QObject::disconnect(m_echo);
    echoLine(line);
    const dzSessionResult result = m_session.handleLine(line);
    m_echo = echoCommandLines(m_commandLine, m_log);
    return result;
}

bool dzStudioWindow::enterLine(const QString &line)
{
    if (m_session.isCommandLine(line))
        return handleLine(line).succeeded(); // through runLine, which keeps its history
    QStringList history = m_commandLine->history();
    if (history.isEmpty() || history.last() != line)
        history.append(line);
    m_commandLine->setHistory(history);
    setBusy(true);
    const bool succeeded = handleLine(line).succeeded();
    setBusy(false);
    if (succeeded)
        m_commandLine->clear();
    else
        m_commandLine->selectAll();
    refreshWorkspaceView();
    return succeeded;
}

void dzStudioWindow::render(const dzSessionOutput &output)
{
    switch (output.kind) {
    case dzSessionOutput::Information:
    case dzSessionOutput::Note:
        m_log->receiveMessage(output.text, Information);
        break;
    case dzSessionOutput::Warning:
        m_log->receiveMessage(output.text, Warning);
        break;
    case dzSessionOutput::Error:
        m_log->receiveMessage(output.text, Error);
        break;
    case dzSessionOutput::Listing: {
        QString text = output.text;
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        m_log->receiveMessage(text, Information);
        break;
    }
    case dzSessionOutput::Help:
        showHelp(output.topic);
        break;
    default:
        break;
    }
}

bool dzStudioWindow::runScript(const QString &path)
{
    if (m_busy) {
        statusBar()->showMessage(tr("Busy: Escape stops the wait"), 5000);
        return false;
    }
    m_log->appendCommandLine(tr("Run script %1").arg(path));
    QObject::disconnect(m_echo);
    // The whole script is one busy command: Cancel, Escape and a close stop it before its next
    // line. Its lines run in the session itself, not through the command line, and the window
    // answers a few times a second rather than after every line; the command line shows the
    // running line whenever the window answers, such as during a wait.
    setBusy(true);
    m_runningScript = true;
    m_session.setCommandRunner(nullptr);
    QString running;
    QTimer showRunning;
    showRunning.setSingleShot(true);
    showRunning.setInterval(0);
    connect(&showRunning, &QTimer::timeout, this, [&] { m_commandLine->setText(running); });
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const dzSessionResult result =
            m_session.runScript(path, [&](const QString &line, int number, int count) {
                // The bar counts the script's lines; a line's own progress shows while it runs.
                m_progressBar->setValue(100 * (number - 1) / count);
                m_progressBar->show();
                statusBar()->showMessage(
                        tr("Running %1: line %2 of %3").arg(path).arg(number).arg(count));
                running = line;
                if (!showRunning.isActive())
                    showRunning.start();
                if (sinceEvents.elapsed() >= 50) {
                    QCoreApplication::processEvents();
                    sinceEvents.restart();
                }
                echoLine(line);
            });
    useCommandLine();
    m_runningScript = false;
    m_echo = echoCommandLines(m_commandLine, m_log);
    m_commandLine->clear();
    statusBar()->clearMessage();
    m_progressBar->hide();
    setBusy(false);
    refreshWorkspaceView();
    return result.succeeded();
}

bool dzStudioWindow::saveJournal(const QString &path)
{
    return m_session.saveJournal(path).succeeded();
}

dzUnitSystemTable dzStudioWindow::sampleUnitSystems()
{
    const QVector<dzWidgets::dzUnitSystem> units = {
            {1, QStringLiteral("m, kg, s (SI)")},
            {2, QStringLiteral("mm, t, s")},
            {3, QStringLiteral("mm, kg, ms")},
            {4, QStringLiteral("in, lbf s²/in, s")},
    };
    return {
            {2, tr("2D, plane"), units},
            {3, tr("3D, solid"), units},
            {1, tr("1D, beam"), units.mid(0, 2)},
    };
}

void dzStudioWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    m_savedAction = file->addAction(tr("Mark as &saved"), this, [this] { m_processor.setClean(); });
    m_savedAction->setShortcut(QKeySequence::Save);
    m_savedAction->setToolTip(tr("Takes the present state as the saved one"));
    file->addSeparator();
    file->addAction(tr("&Run Script..."), this, [this] {
        const QString path = QFileDialog::getOpenFileName(
                this, tr("Run Script"), m_workspace.workdir(), tr("Scripts (*.dz);;All files (*)"));
        if (!path.isEmpty())
            runScript(path);
    });
    file->addAction(tr("Save &Journal..."), this, [this] {
        const QString path =
                QFileDialog::getSaveFileName(this, tr("Save Journal"), m_workspace.workdir(),
                                             tr("Scripts (*.dz);;All files (*)"));
        if (!path.isEmpty())
            saveJournal(path);
    });
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    // Platforms without a theme have no standard Quit keys.
    quit->setShortcut(QKeySequence(QKeySequence::Quit).isEmpty()
                              ? QKeySequence(Qt::CTRL | Qt::Key_Q)
                              : QKeySequence(QKeySequence::Quit));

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
    for (const QString &name : m_workspace.processNames()) {
        const auto it = m_workspace.processes().constFind(name);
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
        if (!it->summary.isEmpty()) {
            auto *summary = new QTreeWidgetItem(item);
            summary->setText(0, tr("summary"));
            summary->setText(1, it->summary);
            // A long one is cut at the dock's edge; the tip holds it whole.
            summary->setToolTip(1, it->summary);
        }
    }
    m_workspaceView->expandAll();
}

void dzStudioWindow::setRunSettings(const dzRunSettings &settings)
{
    m_session.setRunSettings(settings);
    // The runs of an earlier session that have ended already are not shown as new.
    rememberRuns();
    refreshWorkspaceView();
}

void dzStudioWindow::createResultsDock()
{
    m_resultsView = new dzResultsView(this);
    m_resultsDock = new QDockWidget(tr("Results"), this);
    m_resultsDock->setObjectName(QStringLiteral("results"));
    m_resultsDock->setWidget(m_resultsView);
    addDockWidget(Qt::RightDockWidgetArea, m_resultsDock);
    // A column of its own, left of the history and the workspace, which keep theirs.
    splitDockWidget(m_resultsDock, m_historyDock, Qt::Horizontal);
    splitDockWidget(m_historyDock, findChild<QDockWidget *>(QStringLiteral("workspace")),
                    Qt::Vertical);
    m_resultsDock->hide();
    // Closed, it gives its room back to the log, not to the column beside it.
    connect(m_resultsDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible || !m_resultsDock->isHidden() || m_resultsDock->isFloating()
            || m_resultsColumn <= 0)
            return;
        m_dockWidth = m_resultsColumn;
        m_restoringDocks = true;
        resizeDocks({m_historyDock}, {m_dockWidth}, Qt::Horizontal);
        m_restoringDocks = false;
    });
    // Double-click and Enter, as the platform activates items.
    connect(m_workspaceView, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { activateWorkspaceItem(item); });
}

void dzStudioWindow::openResultsDock()
{
    if (m_resultsDock->isFloating()) {
        m_resultsDock->show();
        return;
    }
    // Wide enough for the view's controls side by side, the field's name whole; measured anew,
    // as the hidden dock's layouts have not followed its controls.
    for (QLayout *layout : m_resultsView->findChildren<QLayout *>())
        layout->invalidate();
    const int width = std::clamp(m_resultsView->sizeHint().width(),
                                 std::max(s_resultsWidth, m_resultsDock->minimumSizeHint().width()),
                                 s_resultsWidth + 160);
    // Opened beside the history and the workspace, the view takes its room from the log, and a
    // window that is not maximized grows rather than leave the log too narrow to read.
    const int log = centralWidget()->width();
    const int logLeft =
            log - width - style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    const int wanted = std::min(log, s_logWidth);
    const bool grow = logLeft < wanted && !isMaximized() && !isFullScreen();
    // The docks get their widths once the window has its own (the platform may take a while).
    m_resultsOpening = {width, m_dockWidth};
    m_resultsColumn = m_dockWidth;
    m_resultsDock->show();
    if (grow)
        resize(this->width() + wanted - logLeft, height());
    else
        sizeOpenedResults();
}

void dzStudioWindow::sizeOpenedResults()
{
    const int width = m_resultsOpening.first, column = m_resultsOpening.second;
    m_resultsOpening = {};
    m_restoringDocks = true;
    resizeDocks({m_resultsDock, m_historyDock}, {width, column}, Qt::Horizontal);
    m_restoringDocks = false;
    // The column's width as the user last set it, whatever the dock's opening did meanwhile.
    m_dockWidth = column;
}

void dzStudioWindow::rememberRuns()
{
    for (auto it = m_workspace.processes().cbegin(); it != m_workspace.processes().cend(); ++it)
        m_seenRuns.insert(it.key(), {it->state, it->jobId, it->group, it->groupStart});
}

void dzStudioWindow::showFinishedRuns()
{
    QString ended;
    for (const QString &name : m_workspace.processNames()) {
        const dzWorkspace::Process &process = m_workspace.processes().value(name);
        const SeenRun now {process.state, process.jobId, process.group, process.groupStart};
        const auto seen = m_seenRuns.constFind(name);
        // A run of its own that ended after it was last seen; a rerun has another identity.
        const bool isNew = seen == m_seenRuns.constEnd() || seen->state != dzRunner::Finished
                || seen->jobId != now.jobId || seen->group != now.group
                || seen->groupStart != now.groupStart;
        if (now.state == dzRunner::Finished && isNew
            && QFileInfo::exists(m_workspace.resolvedPath(name + QStringLiteral(".frd"))))
            ended = name;
        m_seenRuns.insert(name, now);
    }
    if (!ended.isEmpty())
        showProcessResult(ended);
}

void dzStudioWindow::activateWorkspaceItem(QTreeWidgetItem *item)
{
    // A process's row is a child of the Processes row; rows below it belong to it.
    while (item && item->parent() && item->parent()->parent())
        item = item->parent();
    if (!item || !item->parent() || item->parent()->text(0) != tr("Processes")
        || !m_workspace.processes().contains(item->text(0)))
        return;
    showProcessResult(item->text(0));
}

bool dzStudioWindow::showProcessResult(const QString &name)
{
    const int shown = 10000;
    const dzWorkspace::Process process = m_workspace.processes().value(name);
    const QString quotedName = dzWorkspace::quoted(name);
    if (!m_workspace.processes().contains(name)) {
        statusBar()->showMessage(tr("There is no process %1.").arg(quotedName), shown);
        return false;
    }
    if (process.state != dzRunner::Finished) {
        statusBar()->showMessage(
                (process.hasEnded() ? tr("Process %1 did not finish successfully: %2. There is no "
                                         "result to show.")
                                    : tr("Process %1 has not finished yet: %2. Its result shows "
                                         "when it has."))
                        .arg(quotedName, dzWorkspace::describe(process)),
                shown);
        return false;
    }
    const QString path = m_workspace.resolvedPath(name + QStringLiteral(".frd"));
    if (!QFileInfo::exists(path)) {
        statusBar()->showMessage(
                tr("Process %1 has no result: %2 does not exist.")
                        .arg(quotedName, dzWorkspace::quoted(QDir::toNativeSeparators(path))),
                shown);
        return false;
    }
    const bool read = m_resultsView->showResult(path);
    if (m_resultsDock->isHidden())
        openResultsDock();
    m_resultsDock->raise();
    if (read)
        statusBar()->showMessage(tr("Showing the result of process %1.").arg(quotedName), shown);
    else
        statusBar()->showMessage(
                m_resultsView->errorText().replace(QLatin1Char('\n'), QLatin1Char(' ')), shown);
    return read;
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

void dzStudioWindow::closeEvent(QCloseEvent *event)
{
    QStringList reasons;
    if (m_busy)
        reasons.append(tr("A command is running; it is interrupted."));
    if (!m_processor.isClean())
        reasons.append(tr("The history has steps that are not saved."));
    const QStringList runs = m_workspace.activeLocalRuns();
    if (!runs.isEmpty())
        reasons.append(
                tr("%n local run(s) still going (%1) will be stopped.", nullptr, int(runs.size()))
                        .arg(runs.join(QStringLiteral(", "))));
    // Asked first: a No leaves a running command as it was.
    if (!m_closeConfirmed && !reasons.isEmpty() && !confirmClose(reasons.join(QLatin1Char(' ')))) {
        event->ignore();
        return;
    }
    if (m_busy) {
        // The running command returns first; the window closes after it, without asking again.
        m_closeConfirmed = true;
        m_closeRequested = true;
        cancelCommand();
        event->ignore();
        return;
    }
    if (!runs.isEmpty())
        m_session.stopLocalRuns();
    QMainWindow::closeEvent(event);
}

void dzStudioWindow::endForSignal(int)
{
    m_closeConfirmed = true;
    if (m_busy) {
        m_closeRequested = true;
        cancelCommand();
        return;
    }
    close();
}

void dzStudioWindow::showHelp(const QString &commandWord)
{
    // The dialog shows the library's texts; how paths are read is the programs' own rule.
    if (commandNames(Open).contains(commandWord))
        m_processor.sendMessage(tr("%1: paths %2").arg(commandWord, dzCommandSet::pathHelp()),
                                Information);
    m_helpDialog->setFilter(commandWord);
    m_helpDialog->show();
    m_helpDialog->raise();
}
