#include "dzWorkspaceConverter.h"

dzWorkspaceConverter::dzWorkspaceConverter(dzCommand::e_CommandType kind, Factory factory)
    : m_kind(kind)
    , m_factory(std::move(factory))
{ }

dzCommand::e_CommandType dzWorkspaceConverter::commandType()
{
    return m_kind;
}

dzCommand::dzCommandAble *dzWorkspaceConverter::convert(QList<dzParser::dzToken> &tokens)
{
    return m_factory(tokens);
}
