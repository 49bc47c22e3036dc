#ifndef DZUNDOACTIONS_H
#define DZUNDOACTIONS_H

#include "dzcommandwidgets_export.h"

#include <dzHistoryObserverAble.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;

namespace dzCommand {
class dzCommandProcessor;
}

namespace dzWidgets {

/// Undo and Redo actions for a processor's history, with the standard shortcuts, enabled only
/// when there is a step to take, and texts such as "Undo open geometry part.stp". It also shows
/// the clean state as a window's modified mark. It observes the processor's history while it
/// lives; it does not own the processor, which must outlive it.
///
/// \code
/// auto *undo = new dzWidgets::dzUndoActions(&processor, window);
/// editMenu->addAction(undo->undoAction());
/// editMenu->addAction(undo->redoAction());
/// undo->setWindow(window); // its title holds "[*]"
/// \endcode
class DZCOMMANDWIDGETS_EXPORT dzUndoActions : public QObject,
                                              public dzCommand::dzHistoryObserverAble
{
    Q_OBJECT
public:
    /// Actions for the history of processor; their parent is this object.
    explicit dzUndoActions(dzCommand::dzCommandProcessor *processor, QObject *parent = nullptr);
    /// Stops observing the processor and deletes the two actions.
    ~dzUndoActions() override;

    /// Undoes one step; Ctrl+Z (the platform's Undo key).
    QAction *undoAction() const { return m_undo; }
    /// Redoes one step; the platform's Redo key.
    QAction *redoAction() const { return m_redo; }

    /// The window whose modified mark follows the processor's clean state; not owned, and null
    /// for none. The mark shows where the window title holds "[*]".
    void setWindow(QWidget *window);
    /// The window that shows the modified mark, or null.
    QWidget *window() const { return m_window; }

    /// Brings the actions and the window's mark up to date.
    void historyChanged() override;

Q_SIGNALS:
    /// The processor's history has changed.
    void changed();
    /// The Undo action is about to undo the step with this text.
    void aboutToUndo(const QString &stepText);
    /// The Redo action is about to redo the step with this text.
    void aboutToRedo(const QString &stepText);
    /// The clean state has changed; clean is true when the state is the saved one.
    void cleanChanged(bool clean);

private:
    dzCommand::dzCommandProcessor *m_processor;
    QAction *m_undo;
    QAction *m_redo;
    QPointer<QWidget> m_window;
    bool m_clean = true;
};

} // namespace dzWidgets

#endif // DZUNDOACTIONS_H
