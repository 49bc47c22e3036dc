#ifndef DZMACROCOMMAND_H
#define DZMACROCOMMAND_H

#include "dzCommandAble.h"

#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

namespace dzCommand {

/// Runs its children as one step, in order, each linked to the group's publisher; when one fails
/// the ones already done are undone, newest first, so a group is never left half applied.
/// The group owns its children and deletes them with itself. Used by one thread at a time.
class DZCOMMANDCORE_EXPORT dzMacroCommand : public dzCommandAble
{
public:
    /// An empty group.
    dzMacroCommand();
    /// Not copyable: each child has one owner.
    dzMacroCommand(const dzMacroCommand &) = delete;
    /// Not assignable, for the same reason.
    dzMacroCommand &operator=(const dzMacroCommand &) = delete;
    /// Deletes the children, oldest first.
    ~dzMacroCommand() override;

    /// Takes the child over as the last one, with a text that names it in messages, and returns
    /// true. Returns false, and the child stays the caller's, for a null child (quietly), and
    /// with a warning for the group itself, a child it holds already, or a group that contains
    /// this one.
    bool append(dzCommandAble *child, const QString &text = QString());
    /// The number of children.
    int count() const;

    /// Runs the children in order; false for an empty group or when a child failed. Then the
    /// children done are undone again, and any that cannot be is named in an Error message
    /// sent through the group's publisher.
    bool execute(bool flag) override;
    /// Undoes every child, newest first; true only when each of them undid.
    bool undo() override;
    /// Nothing: the children report through the publisher themselves.
    void sendMessage(QString text, e_MessageType kind) override;

private:
    bool contains(const dzCommandAble *command) const;

    struct Child
    {
        std::unique_ptr<dzCommandAble> command;
        QString text;
    };
    std::vector<Child> m_children;
    // The children again, for the append checks: all of them, and the groups among them.
    std::unordered_set<const dzCommandAble *> m_held;
    std::vector<const dzMacroCommand *> m_groups;
};

} // namespace dzCommand

#endif // DZMACROCOMMAND_H
