#ifndef DZHISTORYVIEW_H
#define DZHISTORYVIEW_H

#include "dzcommandwidgets_export.h"

#include <dzHistoryObserverAble.h>

#include <QListWidget>

namespace dzCommand {
class dzCommandProcessor;
}

namespace dzWidgets {

/// A list of a processor's history: a first row for the state before any step, then one row per
/// step with its text, oldest first. The row of the present state is the current one, steps that
/// were undone are greyed and the saved state carries an icon. Clicking a row, or moving to it
/// with the keyboard, undoes or redoes steps until that state is reached. It observes the
/// processor while it lives and does not own it; the processor must outlive the view.
class DZCOMMANDWIDGETS_EXPORT dzHistoryView : public QListWidget,
                                              public dzCommand::dzHistoryObserverAble
{
    Q_OBJECT
public:
    /// A view of the history of processor.
    explicit dzHistoryView(dzCommand::dzCommandProcessor *processor, QWidget *parent = nullptr);
    /// Stops observing the processor.
    ~dzHistoryView() override;

    /// The text of the first row, the state before any step; "(start)" unless set.
    void setEmptyLabel(const QString &label);
    /// The text of the first row.
    QString emptyLabel() const { return m_emptyLabel; }

    /// Rebuilds the rows from the processor's history.
    void historyChanged() override;

private:
    void goTo(int row);

    dzCommand::dzCommandProcessor *m_processor;
    QString m_emptyLabel;
    // Set while the rows are rebuilt, so that moving the current row there goes nowhere.
    bool m_updating = false;
};

} // namespace dzWidgets

#endif // DZHISTORYVIEW_H
