#include "dzExitCommand.h"

#include "dzProgramAble.h"

void dzExitCommand::run()
{
    m_program->exitProgram();
}
