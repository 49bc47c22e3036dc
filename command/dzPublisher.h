#ifndef DZPUBLISHER_H
#define DZPUBLISHER_H

#include "dzVocabulary.h"
#include "dzcommandcore_export.h"

#include <QList>
#include <QString>

namespace dzCommand {

class dzObserverAble;

// Hands every message and progress value to its observers, in registration order.
// It does not own the observers: it never calls or deletes them on destruction.
class DZCOMMANDCORE_EXPORT dzPublisher
{
public:
    dzPublisher();
    dzPublisher(const dzPublisher &other);
    dzPublisher &operator=(const dzPublisher &other);
    virtual ~dzPublisher();

    void registerObserver(dzObserverAble *observer);
    void removeObserver(dzObserverAble *observer);
    bool hasObserver() const;

    void sendMessage(QString text, e_MessageType kind);
    void sendProgress(double value);

private:
    QList<dzObserverAble *> m_observers;
};

} // namespace dzCommand

#endif // DZPUBLISHER_H
