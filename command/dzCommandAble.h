#ifndef DZCOMMANDABLE_H
#define DZCOMMANDABLE_H

#include "dzVocabulary.h"
#include "dzcommandcore_export.h"

#include <QString>

namespace dzCommand {

class dzPublisher;

// The abstract command. It points to the publisher it reports through and does not own it;
// a linked command must not run after its publisher is gone.
class DZCOMMANDCORE_EXPORT dzCommandAble
{
public:
    dzCommandAble();
    dzCommandAble(const dzCommandAble &other);
    dzCommandAble &operator=(const dzCommandAble &other);
    virtual ~dzCommandAble();

    // True when the command did its work and can be undone later.
    virtual bool execute(bool flag) = 0;
    // True when the command has been reverted.
    virtual bool undo() = 0;
    virtual void sendMessage(QString text, e_MessageType kind) = 0;

    void setPublisher(dzPublisher *publisher);

protected:
    bool hasPublisher() const;
    dzPublisher *publisher() const;

private:
    dzPublisher *m_publisher;
};

} // namespace dzCommand

#endif // DZCOMMANDABLE_H
