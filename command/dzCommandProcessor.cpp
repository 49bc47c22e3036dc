#include "dzCommandProcessor.h"

#include "dzCommandAble.h"
#include "dzHistoryObserverAble.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace dzCommand {

namespace {

// publisher() is protected; a derived class may name it and call it through any command. The
// held-command check needs nothing else: every command the processor holds is linked to it.
struct LinkReader : dzCommandAble
{
    static dzPublisher *linkOf(const dzCommandAble *command)
    {
        return (command->*(&LinkReader::publisher))();
    }
};

struct Step
{
    std::unique_ptr<dzCommandAble> command;
    QString text;
};

// The steps, oldest first, in one block used as a ring: O(1) at both ends, and walks through
// the history read memory in order, which a deque's scattered blocks do not.
class StepRing
{
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Step &operator[](std::size_t position) { return m_slots[(m_head + position) & m_mask]; }
    const Step &operator[](std::size_t position) const
    {
        return m_slots[(m_head + position) & m_mask];
    }
    Step &front() { return (*this)[0]; }
    Step &back() { return (*this)[m_size - 1]; }

    void push_back(Step step)
    {
        if (m_size == m_slots.size())
            grow();
        (*this)[m_size] = std::move(step);
        ++m_size;
    }
    // The slot gives up its text too, so that a dropped step holds no memory.
    void pop_front()
    {
        front() = Step();
        m_head = (m_head + 1) & m_mask;
        --m_size;
        releaseIfEmpty();
    }
    void pop_back()
    {
        back() = Step();
        --m_size;
        releaseIfEmpty();
    }
    void erase(std::size_t position)
    {
        for (std::size_t i = position; i + 1 < m_size; ++i)
            (*this)[i] = std::move((*this)[i + 1]);
        pop_back();
    }

private:
    void grow()
    {
        std::vector<Step> larger(m_slots.empty() ? 16 : 2 * m_slots.size());
        for (std::size_t i = 0; i < m_size; ++i)
            larger[i] = std::move((*this)[i]);
        m_slots.swap(larger);
        m_mask = m_slots.size() - 1;
        m_head = 0;
    }
    void releaseIfEmpty()
    {
        if (m_size == 0) {
            std::vector<Step>().swap(m_slots);
            m_mask = 0;
            m_head = 0;
        }
    }

    std::vector<Step> m_slots; // a power of two of them
    std::size_t m_mask = 0;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

} // namespace

class dzCommandProcessorPrivate
{
public:
    // Sets a flag for as long as it lives, and clears it again when a command throws.
    struct Flag
    {
        Flag(bool &flag, int &limbo, int limboValue)
            : flag(flag)
            , limbo(limbo)
        {
            flag = true;
            limbo = limboValue;
        }
        ~Flag()
        {
            flag = false;
            limbo = 0;
        }
        bool &flag;
        int &limbo;
    };

    struct Counter
    {
        explicit Counter(int &value)
            : value(value)
        {
            ++value;
        }
        ~Counter() { --value; }
        int &value;
    };

    // A command under its first execution; taken off again when it throws.
    struct Running
    {
        Running(std::vector<const dzCommandAble *> &running, const dzCommandAble *command)
            : running(running)
        {
            running.push_back(command);
        }
        ~Running() { running.pop_back(); }
        std::vector<const dzCommandAble *> &running;
    };

    bool busy() const { return !running.empty() || stepping || deleting > 0; }

    bool refuseWhileBusy(const char *operation) const
    {
        if (!busy())
            return false;
        qWarning("dzCommandProcessor::%s: ignored, called while a command of this processor runs "
                 "or is deleted",
                 operation);
        return true;
    }

    // A held command is linked to this processor, so only such a command needs a look.
    bool holds(const dzPublisher *self, const dzCommandAble *command) const
    {
        if (LinkReader::linkOf(command) != self)
            return false;
        if (std::find(running.begin(), running.end(), command) != running.end())
            return true;
        for (std::size_t position = 0; position < steps.size(); ++position) {
            if (steps[position].command.get() == command)
                return true;
        }
        return false;
    }

    void destroy(std::unique_ptr<dzCommandAble> &command)
    {
        Counter counter(deleting);
        command.reset();
    }

    // Each command is taken off before it is deleted, so a destructor that looks at the
    // processor finds a consistent history.
    void popFront()
    {
        std::unique_ptr<dzCommandAble> doomed = std::move(steps.front().command);
        steps.pop_front();
        --index;
        // A clean state that needs the dropped step undone can no longer be reached.
        if (cleanIndex >= 0)
            --cleanIndex;
        changed = true;
        destroy(doomed);
    }

    void popBack()
    {
        std::unique_ptr<dzCommandAble> doomed = std::move(steps.back().command);
        steps.pop_back();
        changed = true;
        destroy(doomed);
    }

    void trimToLimit()
    {
        while (undoLimit > 0 && index > undoLimit)
            popFront();
    }

    // The redo stack's own order: the first step undone goes first.
    void discardUndone()
    {
        if (cleanIndex > index)
            cleanIndex = -1;
        while (int(steps.size()) > index)
            popBack();
    }

    void deleteAll()
    {
        while (index > 0)
            popFront();
        while (!steps.empty())
            popBack();
    }

    void push(dzCommandAble *command, const QString &text)
    {
        discardUndone();
        steps.push_back(Step {std::unique_ptr<dzCommandAble>(command), text});
        ++index;
        changed = true;
        trimToLimit();
    }

    // A failed step leaves the history, and with it any way back to the saved state.
    void drop(int position)
    {
        std::unique_ptr<dzCommandAble> doomed = std::move(steps[std::size_t(position)].command);
        steps.erase(std::size_t(position));
        cleanIndex = -1;
        changed = true;
        destroy(doomed);
    }

    // The step leaves the applied ones before its undo() runs, so canUndo() already answers
    // without it, and it counts as undone only once undo() succeeded.
    void undoStep()
    {
        --index;
        changed = true;
        dzCommandAble *command = steps[std::size_t(index)].command.get();
        bool undone;
        {
            Flag flag(stepping, limbo, 1);
            undone = command->undo();
        }
        // A command may have changed the limit while it ran: look the position up again.
        if (!undone)
            drop(index);
    }

    // A redo calls the command directly: no new publisher link, no discarded steps.
    void redoStep()
    {
        changed = true;
        dzCommandAble *command = steps[std::size_t(index)].command.get();
        bool redone;
        {
            Flag flag(stepping, limbo, 1);
            redone = command->execute(false);
        }
        if (redone) {
            ++index;
            trimToLimit();
        } else {
            drop(index);
        }
    }

    void notifyIfChanged()
    {
        if (depth > 0 || !changed)
            return;
        changed = false;
        const QList<dzHistoryObserverAble *> snapshot = observers;
        for (dzHistoryObserverAble *observer : snapshot)
            observer->historyChanged();
    }

    // Oldest first; the first index steps are applied.
    StepRing steps;
    int index = 0;
    // The index of the saved state, or -1 once that state cannot be reached again.
    int cleanIndex = 0;
    int undoLimit = 0;
    // 1 while an undo or redo runs: the step at index then stands on neither side.
    int limbo = 0;
    bool stepping = false;
    int deleting = 0;
    std::vector<const dzCommandAble *> running;
    // Public operations under way; observers are told when the outermost one returns.
    int depth = 0;
    bool changed = false;
    QList<dzHistoryObserverAble *> observers;
};

dzCommandProcessor::dzCommandProcessor()
    : d(new dzCommandProcessorPrivate)
{ }

dzCommandProcessor::~dzCommandProcessor()
{
    dzCommandProcessorPrivate::Counter counter(d->depth);
    d->deleteAll();
    // Nothing may change the history from here on: the observers only take their leave.
    dzCommandProcessorPrivate::Counter dying(d->deleting);
    const QList<dzHistoryObserverAble *> snapshot = d->observers;
    for (dzHistoryObserverAble *observer : snapshot) {
        if (d->observers.contains(observer))
            observer->processorDestroyed(this);
    }
}

bool dzCommandProcessor::execute(dzCommandAble *command, bool flag)
{
    return execute(command, flag, QString());
}

bool dzCommandProcessor::execute(dzCommandAble *command, bool flag, const QString &text)
{
    if (!command)
        return false;
    if (d->stepping || d->deleting > 0) {
        qWarning("dzCommandProcessor::execute: refused, called while a command of this processor "
                 "is undone, redone or deleted; the command stays the caller's");
        return false;
    }
    if (d->holds(this, command)) {
        qWarning("dzCommandProcessor::execute: refused a command that this processor already "
                 "holds; it is not the caller's to delete");
        return false;
    }

    bool executed;
    {
        dzCommandProcessorPrivate::Counter operation(d->depth);
        command->setPublisher(this);
        {
            dzCommandProcessorPrivate::Running running(d->running, command);
            executed = command->execute(flag);
        }
        if (executed)
            d->push(command, text);
    }
    d->notifyIfChanged();
    return executed;
}

bool dzCommandProcessor::execute(std::unique_ptr<dzCommandAble> command, bool flag,
                                 const QString &text)
{
    if (!command)
        return false;
    // Deleting a command that is held would free it twice.
    if (d->holds(this, command.get())) {
        qWarning("dzCommandProcessor::execute: refused a command that this processor already "
                 "holds; it is not deleted");
        command.release();
        return false;
    }
    if (!execute(command.get(), flag, text))
        return false;
    command.release();
    return true;
}

void dzCommandProcessor::undoLast(int count)
{
    if (count <= 0 || d->refuseWhileBusy("undoLast"))
        return;
    {
        dzCommandProcessorPrivate::Counter operation(d->depth);
        for (int step = 0; step < count && d->index > 0; ++step)
            d->undoStep();
    }
    d->notifyIfChanged();
}

void dzCommandProcessor::redoLast(int count)
{
    if (count <= 0 || d->refuseWhileBusy("redoLast"))
        return;
    {
        dzCommandProcessorPrivate::Counter operation(d->depth);
        for (int step = 0; step < count && d->index < int(d->steps.size()); ++step)
            d->redoStep();
    }
    d->notifyIfChanged();
}

void dzCommandProcessor::setIndex(int index)
{
    if (d->refuseWhileBusy("setIndex"))
        return;
    {
        dzCommandProcessorPrivate::Counter operation(d->depth);
        // A failed redo shortens the history, so the target is clamped again after each step.
        while (d->index > qBound(0, index, int(d->steps.size())))
            d->undoStep();
        while (d->index < qBound(0, index, int(d->steps.size())))
            d->redoStep();
    }
    d->notifyIfChanged();
}

void dzCommandProcessor::clear()
{
    if (d->refuseWhileBusy("clear"))
        return;
    {
        dzCommandProcessorPrivate::Counter operation(d->depth);
        d->deleteAll();
        if (d->cleanIndex != 0) {
            d->cleanIndex = 0;
            d->changed = true;
        }
    }
    d->notifyIfChanged();
}

bool dzCommandProcessor::canUndo() const
{
    return d->index > 0;
}

bool dzCommandProcessor::canRedo() const
{
    return redoCount() > 0;
}

int dzCommandProcessor::undoCount() const
{
    return d->index;
}

int dzCommandProcessor::redoCount() const
{
    return int(d->steps.size()) - d->index - d->limbo;
}

int dzCommandProcessor::count() const
{
    return int(d->steps.size()) - d->limbo;
}

int dzCommandProcessor::index() const
{
    return d->index;
}

QString dzCommandProcessor::text(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    const int position = index < d->index ? index : index + d->limbo;
    return d->steps[std::size_t(position)].text;
}

QString dzCommandProcessor::undoText() const
{
    return text(d->index - 1);
}

QString dzCommandProcessor::redoText() const
{
    return text(d->index);
}

void dzCommandProcessor::setUndoLimit(int limit)
{
    {
        dzCommandProcessorPrivate::Counter operation(d->depth);
        d->undoLimit = limit > 0 ? limit : 0;
        d->trimToLimit();
    }
    d->notifyIfChanged();
}

int dzCommandProcessor::undoLimit() const
{
    return d->undoLimit;
}

void dzCommandProcessor::setClean()
{
    if (d->cleanIndex != d->index) {
        d->cleanIndex = d->index;
        d->changed = true;
    }
    d->notifyIfChanged();
}

bool dzCommandProcessor::isClean() const
{
    return d->cleanIndex == d->index;
}

int dzCommandProcessor::cleanIndex() const
{
    return d->cleanIndex;
}

void dzCommandProcessor::registerHistoryObserver(dzHistoryObserverAble *observer)
{
    if (observer && !d->observers.contains(observer))
        d->observers.append(observer);
}

void dzCommandProcessor::removeHistoryObserver(dzHistoryObserverAble *observer)
{
    d->observers.removeOne(observer);
}

} // namespace dzCommand
