#ifndef DZTOKENCONVERTER_H
#define DZTOKENCONVERTER_H

#include "dzToken.h"

#include <QList>

namespace dzCommand {
class dzCommandAble;
}

namespace dzParser {

// Turns the tokens of a line that starts with one of its kind's command words into a command.
// The application implements one per command kind; a parser takes over the converters
// registered with it.
template<typename TokenType>
class dzTokenConverter
{
public:
    virtual ~dzTokenConverter() = default;
    virtual dzCommand::e_CommandType commandType() = 0;
    // Returns a new command that the caller of parse owns, or null. The list lives only for the
    // duration of the call.
    virtual dzCommand::dzCommandAble *convert(QList<dzToken> &tokens) = 0;
};

} // namespace dzParser

#endif // DZTOKENCONVERTER_H
