#ifndef DZPROGRESSOBSERVER_H
#define DZPROGRESSOBSERVER_H

#include "dzcommandwidgets_export.h"

#include <dzObserverAble.h>

#include <QObject>
#include <QPointer>
#include <QProgressBar>

namespace dzWidgets {

/// An observer that shows progress values in a QProgressBar (range 0 to 100, each value as
/// sent, rounded; values beyond the range are clamped) and lets the window repaint while a long
/// command runs. Repainting processes pending events other than user input, so no new line can
/// be typed and run while a command is under way. It does not own the bar; once the bar is
/// gone, progress is ignored. The application registers it with its processor.
class DZCOMMANDWIDGETS_EXPORT dzProgressObserver : public QObject, public dzCommand::dzObserverAble
{
    Q_OBJECT
public:
    /// Drives bar, whose range becomes 0 to 100.
    explicit dzProgressObserver(QProgressBar *bar, QObject *parent = nullptr);
    /// Leaves the bar alone; the application removes the observer from its publishers first.
    ~dzProgressObserver() override;

    /// Messages are left to dzMessageLog.
    void receiveMessage(QString text, dzCommand::e_MessageType kind) override;
    /// Shows value in the bar and repaints; a value that is not a number is ignored.
    void receiveProgress(double value) override;

    /// The bar, or null once it is gone.
    QProgressBar *progressBar() const { return m_bar; }

Q_SIGNALS:
    /// The bar has been set to value.
    void progressChanged(int value);

private:
    QPointer<QProgressBar> m_bar;
};

} // namespace dzWidgets

#endif // DZPROGRESSOBSERVER_H
