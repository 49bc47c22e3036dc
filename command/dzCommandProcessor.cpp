#include "dzCommandProcessor.h"

#include "dzCommandAble.h"

#include <QSet>

#include <vector>

namespace dzCommand {

class dzCommandProcessorPrivate
{
public:
    using Stack = std::vector<std::unique_ptr<dzCommandAble>>;

    // Deletes oldest first, and takes each command off before deleting it, so that a destructor
    // that calls back into the processor finds consistent stacks.
    void deleteAll(Stack &stack)
    {
        Stack doomed;
        doomed.swap(stack);
        for (auto &command : doomed)
            destroy(command);
    }

    void trimToLimit()
    {
        if (undoLimit <= 0 || int(undoStack.size()) <= undoLimit)
            return;
        const int excess = int(undoStack.size()) - undoLimit;
        Stack dropped(std::make_move_iterator(undoStack.begin()),
                      std::make_move_iterator(undoStack.begin() + excess));
        undoStack.erase(undoStack.begin(), undoStack.begin() + excess);
        // A clean state that needs a dropped command undone can no longer be reached.
        if (cleanIndex >= 0)
            cleanIndex = cleanIndex >= excess ? cleanIndex - excess : -1;
        deleteAll(dropped);
    }

    void destroy(std::unique_ptr<dzCommandAble> &command)
    {
        held.remove(command.get());
        command.reset();
    }

    Stack undoStack;
    Stack redoStack;
    // Every command on either stack, and one while it runs, so it cannot be handed in twice.
    QSet<const dzCommandAble *> held;
    int undoLimit = 0;
    // The undo depth of the saved state, or -1 once that state cannot be reached again.
    int cleanIndex = 0;
};

dzCommandProcessor::dzCommandProcessor()
    : d(new dzCommandProcessorPrivate)
{ }

dzCommandProcessor::~dzCommandProcessor()
{
    d->deleteAll(d->undoStack);
    d->deleteAll(d->redoStack);
}

bool dzCommandProcessor::execute(dzCommandAble *command, bool flag)
{
    if (!command || d->held.contains(command))
        return false;

    command->setPublisher(this);
    d->held.insert(command);
    if (!command->execute(flag)) {
        d->held.remove(command);
        return false;
    }

    if (d->cleanIndex > int(d->undoStack.size()))
        d->cleanIndex = -1;
    d->undoStack.emplace_back(command);
    d->deleteAll(d->redoStack);
    d->trimToLimit();
    return true;
}

void dzCommandProcessor::undoLast(int count)
{
    for (int step = 0; step < count && !d->undoStack.empty(); ++step) {
        // Off the stack before undo() runs, so canUndo() already answers without it.
        std::unique_ptr<dzCommandAble> command = std::move(d->undoStack.back());
        d->undoStack.pop_back();
        if (command->undo()) {
            d->redoStack.push_back(std::move(command));
        } else {
            // The saved state had this command undone or applied; either way it is gone now.
            if (d->cleanIndex >= int(d->undoStack.size()))
                d->cleanIndex = -1;
            d->destroy(command);
        }
    }
}

void dzCommandProcessor::redoLast(int count)
{
    for (int step = 0; step < count && !d->redoStack.empty(); ++step) {
        std::unique_ptr<dzCommandAble> command = std::move(d->redoStack.back());
        d->redoStack.pop_back();
        // A redo calls the command directly: no new publisher link, no discarded redo stack.
        if (command->execute(false)) {
            d->undoStack.push_back(std::move(command));
            d->trimToLimit();
        } else {
            if (d->cleanIndex > int(d->undoStack.size()))
                d->cleanIndex = -1;
            d->destroy(command);
        }
    }
}

bool dzCommandProcessor::canUndo() const
{
    return !d->undoStack.empty();
}

bool dzCommandProcessor::canRedo() const
{
    return !d->redoStack.empty();
}

int dzCommandProcessor::undoCount() const
{
    return int(d->undoStack.size());
}

int dzCommandProcessor::redoCount() const
{
    return int(d->redoStack.size());
}

void dzCommandProcessor::setUndoLimit(int limit)
{
    d->undoLimit = limit > 0 ? limit : 0;
    d->trimToLimit();
}

int dzCommandProcessor::undoLimit() const
{
    return d->undoLimit;
}

void dzCommandProcessor::setClean()
{
    d->cleanIndex = int(d->undoStack.size());
}

bool dzCommandProcessor::isClean() const
{
    return d->cleanIndex == int(d->undoStack.size());
}

} // namespace dzCommand
