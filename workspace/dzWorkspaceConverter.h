#ifndef DZWORKSPACECONVERTER_H
#define DZWORKSPACECONVERTER_H

#include <dzTokenConverter.h>

#include <functional>

/// Builds the command of one command kind from the tokens of a line, through a factory.
class dzWorkspaceConverter : public dzParser::dzTokenConverter<dzCommand::e_TokenType>
{
public:
    using Factory = std::function<dzCommand::dzCommandAble *(const QList<dzParser::dzToken> &)>;

    dzWorkspaceConverter(dzCommand::e_CommandType kind, Factory factory);

    dzCommand::e_CommandType commandType() override;
    dzCommand::dzCommandAble *convert(QList<dzParser::dzToken> &tokens) override;

private:
    dzCommand::e_CommandType m_kind;
    Factory m_factory;
};

#endif // DZWORKSPACECONVERTER_H
