#ifndef DZMESSAGELOG_H
#define DZMESSAGELOG_H

#include "dzcommandwidgets_export.h"

#include <dzObserverAble.h>

#include <QVector>
#include <QWidget>

class QTextEdit;
class QToolButton;

namespace dzWidgets {

/// An observer that lists the messages it receives, each with the icon and colour of its kind.
/// The text can be selected and copied; buttons show or hide each kind and clear the list. The
/// application registers it with its processor and removes it before the log goes.
class DZCOMMANDWIDGETS_EXPORT dzMessageLog : public QWidget, public dzCommand::dzObserverAble
{
    Q_OBJECT
public:
    /// An empty log that shows every kind.
    explicit dzMessageLog(QWidget *parent = nullptr);
    /// The application removes the log from its publishers first.
    ~dzMessageLog() override;

    /// Appends a message; a kind outside 1 to 3 is shown as Information.
    void receiveMessage(QString text, dzCommand::e_MessageType kind) override;
    /// Progress is left to dzProgressObserver.
    void receiveProgress(double value) override;

    /// Appends a line that the user entered, shown whatever the filter.
    void appendCommandLine(const QString &line);

    /// Shows or hides the messages of a kind, as its filter button does.
    void setKindVisible(dzCommand::e_MessageType kind, bool visible);
    /// Whether messages of kind are shown; false outside 1 to 3.
    bool isKindVisible(dzCommand::e_MessageType kind) const;

    /// The entries shown, one per line, each message led by its kind ("Error: ...") and each
    /// entered line by "> ".
    QString plainText() const;
    /// All entries, shown or not.
    int count() const { return m_entries.size(); }

    /// The text view, for selecting and copying.
    QTextEdit *view() const { return m_view; }
    /// The button that clears the log.
    QToolButton *clearButton() const { return m_clear; }
    /// The filter button of a kind; null outside 1 to 3.
    QToolButton *filterButton(dzCommand::e_MessageType kind) const;

public Q_SLOTS:
    /// Removes every entry.
    void clear();

private:
    struct Entry
    {
        int kind; // 0 for an entered line
        QString text;
    };
    bool isShown(const Entry &entry) const;
    void appendEntry(const Entry &entry);
    void rebuild();

    QVector<Entry> m_entries;
    QTextEdit *m_view;
    QToolButton *m_filters[3];
    QToolButton *m_clear;
};

} // namespace dzWidgets

#endif // DZMESSAGELOG_H
