#include "dzUndoActions.h"

#include <dzCommandProcessor.h>

#include <QAction>
#include <QWidget>

namespace dzWidgets {

namespace {

// An ampersand of the step text would otherwise become a mnemonic.
QString actionText(const QString &verb, QString stepText)
{
    if (stepText.isEmpty())
        return verb;
    return verb + QLatin1Char(' ') + stepText.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

dzUndoActions::dzUndoActions(dzCommand::dzCommandProcessor *processor, QObject *parent)
    : QObject(parent)
    , m_processor(processor)
    , m_undo(new QAction(this))
    , m_redo(new QAction(this))
{
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo->setShortcut(QKeySequence::Redo);
    // Announced first, so that what the step reports while it runs can follow its text.
    connect(m_undo, &QAction::triggered, this, [this] {
        if (!m_processor->canUndo())
            return;
        Q_EMIT aboutToUndo(m_processor->undoText());
        m_processor->undoLast(1);
    });
    connect(m_redo, &QAction::triggered, this, [this] {
        if (!m_processor->canRedo())
            return;
        Q_EMIT aboutToRedo(m_processor->redoText());
        m_processor->redoLast(1);
    });
    m_processor->registerHistoryObserver(this);
    m_clean = m_processor->isClean();
    historyChanged();
}

dzUndoActions::~dzUndoActions()
{
    m_processor->removeHistoryObserver(this);
}

void dzUndoActions::setWindow(QWidget *window)
{
    m_window = window;
    if (m_window)
        m_window->setWindowModified(!m_processor->isClean());
}

void dzUndoActions::historyChanged()
{
    const QString undoText = m_processor->undoText();
    const QString redoText = m_processor->redoText();
    m_undo->setText(actionText(tr("Undo"), undoText));
    m_redo->setText(actionText(tr("Redo"), redoText));
    m_undo->setEnabled(m_processor->canUndo());
    m_redo->setEnabled(m_processor->canRedo());

    const bool clean = m_processor->isClean();
    if (m_window)
        m_window->setWindowModified(!clean);
    Q_EMIT changed();
    if (clean != m_clean) {
        m_clean = clean;
        Q_EMIT cleanChanged(clean);
    }
}

} // namespace dzWidgets
