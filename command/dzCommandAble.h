#ifndef DZCOMMANDABLE_H
#define DZCOMMANDABLE_H

#include "dzVocabulary.h"
#include "dzcommandcore_export.h"

#include <QString>

namespace dzCommand {

class dzPublisher;

/// The abstract command. It points to the publisher it reports through and does not own it;
/// a linked command must not run after its publisher is gone. Each command is used by one
/// thread at a time.
class DZCOMMANDCORE_EXPORT dzCommandAble
{
public:
    /// A command linked to no publisher.
    dzCommandAble();
    /// A command linked to the same publisher as other.
    dzCommandAble(const dzCommandAble &other);
    /// Links to the publisher of other.
    dzCommandAble &operator=(const dzCommandAble &other);
    /// Destroys the command; the publisher is left alone.
    virtual ~dzCommandAble();

    /// Does the command's work; true when it did and can be undone later, false when it failed
    /// or has nothing to undo. The flag is the caller's and is passed on unchanged.
    virtual bool execute(bool flag) = 0;
    /// Reverts what execute did; true when the command has been reverted.
    virtual bool undo() = 0;
    /// Reports a text of the given kind, usually through the publisher.
    virtual void sendMessage(QString text, e_MessageType kind) = 0;

    /// Links the command to publisher, which it does not own; null unlinks it.
    void setPublisher(dzPublisher *publisher);

protected:
    /// True when the command is linked to a publisher.
    bool hasPublisher() const;
    /// The linked publisher, or null.
    dzPublisher *publisher() const;

private:
    dzPublisher *m_publisher;
};

} // namespace dzCommand

#endif // DZCOMMANDABLE_H
