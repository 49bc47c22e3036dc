#include "dzStartCommand.h"

#include "dzWorkspace.h"

bool dzStartCommand::execute(bool)
{
    return check() && m_workspace->startProcess(processName());
}

bool dzStartCommand::undo()
{
    return m_workspace->removeProcess(processName());
}
