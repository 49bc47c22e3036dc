#ifndef DZHISTORYOBSERVERABLE_H
#define DZHISTORYOBSERVERABLE_H

#include "dzcommandcore_export.h"

namespace dzCommand {

/// Is told when a processor's undo history has changed: its index, its number of steps, a step's
/// text, or its clean state. The application owns its history observers; a processor only
/// points to them, so an observer must outlive its registration. Called on the thread that uses
/// the processor, which is used by one thread at a time.
class DZCOMMANDCORE_EXPORT dzHistoryObserverAble
{
public:
    /// Does nothing; the application deletes its observers.
    virtual ~dzHistoryObserverAble();
    /// Called once after each processor operation that changed the history, never while a
    /// command of that processor runs. May call back into the processor.
    virtual void historyChanged() = 0;
};

} // namespace dzCommand

#endif // DZHISTORYOBSERVERABLE_H
