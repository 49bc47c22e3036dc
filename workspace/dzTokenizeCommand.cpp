#include "dzTokenizeCommand.h"

#include "dzProgramAble.h"

void dzTokenizeCommand::run()
{
    m_program->listTokens(m_tokens);
}
