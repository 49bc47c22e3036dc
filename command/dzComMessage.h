#ifndef DZCOMMESSAGE_H
#define DZCOMMESSAGE_H

#include "dzCommandAble.h"

namespace dzCommand {

// A command that carries a text and a message kind. Executing it publishes the two, or writes
// them to the debug output when it has no publisher; it never reports success, so a processor
// never keeps it and whoever created it deletes it.
class DZCOMMANDCORE_EXPORT dzComMessage : public dzCommandAble
{
public:
    dzComMessage(const QString &text, e_MessageType kind);
    dzComMessage(const dzComMessage &other);
    dzComMessage &operator=(const dzComMessage &other);
    ~dzComMessage() override;

    bool execute(bool flag) override;
    bool undo() override;
    void sendMessage(QString text, e_MessageType kind) override;

    e_MessageType getType();

private:
    QString m_text;
    e_MessageType m_kind;
};

} // namespace dzCommand

#endif // DZCOMMESSAGE_H
