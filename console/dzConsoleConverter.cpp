#include "dzConsoleConverter.h"

dzConsoleConverter::dzConsoleConverter(dzCommand::e_CommandType kind, Factory factory)
    : m_kind(kind)
    , m_factory(std::move(factory))
{ }

dzCommand::e_CommandType dzConsoleConverter::commandType() const
{
    return m_kind;
}

dzCommand::dzCommandAble *dzConsoleConverter::convert(QList<dzParser::dzToken> &tokens)
{
    return m_factory(tokens);
}
