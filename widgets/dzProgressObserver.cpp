#include "dzProgressObserver.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <cmath>

namespace dzWidgets {

dzProgressObserver::dzProgressObserver(QProgressBar *bar, QObject *parent)
    : QObject(parent)
    , m_bar(bar)
{
    if (m_bar)
        m_bar->setRange(0, 100);
}

dzProgressObserver::~dzProgressObserver() = default;

void dzProgressObserver::receiveMessage(QString, dzCommand::e_MessageType) { }

void dzProgressObserver::receiveProgress(double value)
{
    if (!m_bar || std::isnan(value))
        return;
    const int shown = int(std::lround(qBound(0.0, value, 100.0)));
    m_bar->setValue(shown);
    Q_EMIT progressChanged(shown);
    // The command runs on this thread, so the event loop is not running: paint now.
    m_bar->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dzWidgets
