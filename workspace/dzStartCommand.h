#ifndef DZSTARTCOMMAND_H
#define DZSTARTCOMMAND_H

#include "dzProcessCommand.h"

/// start, run, begin: starts a process; undo removes it.
class dzStartCommand : public dzProcessCommand
{
public:
    using dzProcessCommand::dzProcessCommand;
    bool execute(bool flag) override;
    bool undo() override;
};

#endif // DZSTARTCOMMAND_H
