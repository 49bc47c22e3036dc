#ifndef DZCOMMANDSET_H
#define DZCOMMANDSET_H

#include <dzCommandParserTemplate.h>

#include <QStringList>

namespace dzCommand {
class dzCommandParser;
}
class dzProgramAble;
class dzWorkspace;

/// The commands both programs run: registers a converter for each supported command kind and
/// the object types as type words. The commands it builds point to the workspace and the program
/// without owning them, so both must outlive the parser and every command.
class dzCommandSet
{
public:
    static void install(dzCommand::dzCommandParser *parser, dzWorkspace *workspace,
                        dzProgramAble *program);
    /// The same for a parser built on the template, with token descriptions of its own.
    static void install(dzParser::dzCommandParserTemplate<dzCommand::e_TokenType> *parser,
                        dzWorkspace *workspace, dzProgramAble *program);

    /// The command kinds installed, in registration order.
    static QList<dzCommand::e_CommandType> kinds();
    /// Every command word of the installed kinds.
    static QStringList commandWords();
    /// The kinds whose one argument is a process name.
    static bool takesProcessName(dzCommand::e_CommandType kind);
};

#endif // DZCOMMANDSET_H
