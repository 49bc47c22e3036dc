#ifndef DZCOMMANDPROCESSOR_H
#define DZCOMMANDPROCESSOR_H

#include "dzPublisher.h"

#include <memory>

namespace dzCommand {

class dzCommandAble;
class dzCommandProcessorPrivate;

// Executes commands and keeps the successful ones for undo and redo. The processor takes over a
// command whose first execution succeeds and deletes it: when a later execution discards the redo
// stack, when the undo limit drops it, when its undo or redo fails (at once), or on destruction
// (undo stack first, oldest first, while the observers are still registered). A command whose
// first execution fails stays with the caller. Not copyable: each command has one owner.
// Each processor is used by one thread at a time.
class DZCOMMANDCORE_EXPORT dzCommandProcessor : public dzPublisher
{
public:
    dzCommandProcessor();
    dzCommandProcessor(const dzCommandProcessor &) = delete;
    dzCommandProcessor &operator=(const dzCommandProcessor &) = delete;
    ~dzCommandProcessor() override;

    // Refuses a null command and one that this processor already holds.
    virtual bool execute(dzCommandAble *command, bool flag);
    virtual void undoLast(int count);
    virtual void redoLast(int count);
    virtual bool canUndo() const;
    virtual bool canRedo() const;

    int undoCount() const;
    int redoCount() const;

    // At most limit commands stay on the undo stack, the oldest go first; 0 or less: no limit.
    void setUndoLimit(int limit);
    int undoLimit() const;

    // Marks the present state as the saved one; a new processor is clean.
    void setClean();
    bool isClean() const;

private:
    std::unique_ptr<dzCommandProcessorPrivate> d;
};

} // namespace dzCommand

#endif // DZCOMMANDPROCESSOR_H
