#ifndef DZMACROCOMMAND_H
#define DZMACROCOMMAND_H

#include "dzCommandAble.h"

#include <memory>
#include <vector>

namespace dzCommand {

// Runs its children as one step, in order, each linked to the group's publisher; when one fails
// the ones already done are undone, newest first, so a group is never left half applied.
// The group owns its children and deletes them with itself. Used by one thread at a time.
class DZCOMMANDCORE_EXPORT dzMacroCommand : public dzCommandAble
{
public:
    dzMacroCommand();
    dzMacroCommand(const dzMacroCommand &) = delete;
    dzMacroCommand &operator=(const dzMacroCommand &) = delete;
    ~dzMacroCommand() override;

    // Takes the child over; a null child is ignored.
    void append(dzCommandAble *child);
    int count() const;

    // False for an empty group.
    bool execute(bool flag) override;
    // Undoes every child, newest first; true only when each of them undid.
    bool undo() override;
    // Nothing: the children report through the publisher themselves.
    void sendMessage(QString text, e_MessageType kind) override;

private:
    std::vector<std::unique_ptr<dzCommandAble>> m_children;
};

} // namespace dzCommand

#endif // DZMACROCOMMAND_H
