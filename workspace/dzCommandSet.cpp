#include "dzCommandSet.h"

#include "dzCleanupCommand.h"
#include "dzExitCommand.h"
#include "dzHelpCommand.h"
#include "dzOpenCommand.h"
#include "dzStartCommand.h"
#include "dzTokenizeCommand.h"
#include "dzWaitCommand.h"
#include "dzWorkspace.h"
#include "dzWorkspaceConverter.h"
#include "dzWriteInputCommand.h"

#include <dzCommandParser.h>

using namespace dzCommand;
using dzParser::dzToken;

namespace {

// One converter per kind; the target is the program for program commands, the workspace else.
dzWorkspaceConverter *converterFor(e_CommandType kind, dzWorkspace *workspace,
                                   dzProgramAble *program)
{
    return new dzWorkspaceConverter(
            kind, [kind, workspace, program](const QList<dzToken> &tokens) -> dzCommandAble * {
                switch (kind) {
                case Exit:
                    return new dzExitCommand(kind, program, tokens);
                case Help:
                case Syntax:
                    return new dzHelpCommand(kind, program, tokens);
                case Tokenize:
                    return new dzTokenizeCommand(kind, program, tokens);
                case Open:
                    return new dzOpenCommand(kind, workspace, tokens);
                case Start:
                    return new dzStartCommand(kind, workspace, tokens);
                case Wait:
                    return new dzWaitCommand(kind, workspace, tokens);
                case WriteInput:
                    return new dzWriteInputCommand(kind, workspace, tokens);
                case Cleanup:
                    return new dzCleanupCommand(kind, workspace, tokens);
                default:
                    return nullptr;
                }
            });
}

} // namespace

QList<e_CommandType> dzCommandSet::kinds()
{
    return {Exit, Help, Syntax, Open, Start, Tokenize, Cleanup, Wait, WriteInput};
}

QStringList dzCommandSet::commandWords()
{
    QStringList words;
    for (e_CommandType kind : kinds())
        words += commandNames(kind);
    return words;
}

bool dzCommandSet::takesProcessName(e_CommandType kind)
{
    return kind == Start || kind == Cleanup || kind == Wait || kind == WriteInput;
}

void dzCommandSet::install(dzCommandParser *parser, dzWorkspace *workspace, dzProgramAble *program)
{
    for (e_CommandType kind : kinds())
        parser->prependCommandConverter(converterFor(kind, workspace, program));
    for (const QString &type : dzWorkspace::objectTypes())
        parser->addNewTypeToken(type);
}

void dzCommandSet::install(dzParser::dzCommandParserTemplate<e_TokenType> *parser,
                           dzWorkspace *workspace, dzProgramAble *program)
{
    for (e_CommandType kind : kinds())
        parser->prependCommandConverter(CommandWord, converterFor(kind, workspace, program));
    for (const QString &type : dzWorkspace::objectTypes())
        parser->prependTokenDescription(TypeWord,
                                        QRegExp(QLatin1Char('^') + type + QLatin1Char('$'),
                                                Qt::CaseSensitive, QRegExp::RegExp));
}
