#ifndef DZWAITCOMMAND_H
#define DZWAITCOMMAND_H

#include "dzProcessCommand.h"

/// wait: waits until a process has finished; undo sets it running again.
class dzWaitCommand : public dzProcessCommand
{
public:
    using dzProcessCommand::dzProcessCommand;
    bool execute(bool flag) override;
    bool undo() override;
};

#endif // DZWAITCOMMAND_H
