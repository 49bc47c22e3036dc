#ifndef DZCONSOLECONVERTER_H
#define DZCONSOLECONVERTER_H

#include <dzTokenConverter.h>

#include <functional>

// Builds the console's command for one command kind from the tokens of a line.
class dzConsoleConverter : public dzParser::dzTokenConverter<dzCommand::e_TokenType>
{
public:
    using Factory = std::function<dzCommand::dzCommandAble *(const QList<dzParser::dzToken> &)>;

    dzConsoleConverter(dzCommand::e_CommandType kind, Factory factory);

    dzCommand::e_CommandType commandType() const override;
    dzCommand::dzCommandAble *convert(QList<dzParser::dzToken> &tokens) override;

private:
    dzCommand::e_CommandType m_kind;
    Factory m_factory;
};

#endif // DZCONSOLECONVERTER_H
