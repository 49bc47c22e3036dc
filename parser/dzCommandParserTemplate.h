#ifndef DZCOMMANDPARSERTEMPLATE_H
#define DZCOMMANDPARSERTEMPLATE_H

#include "dzToken.h"
#include "dzTokenConverter.h"
#include "dzcommandcore_export.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace dzCommand {
class dzCommandAble;
class dzCommandParser;
} // namespace dzCommand

namespace dzParser {

class dzTokenizer;
class dzCommandWordIndex;

// Splits command lines into tokens by an ordered list of token descriptions and hands the tokens
// to the converter registered for the first word. The parser owns its converters; copies of a
// parser share them, and a converter is deleted when the last parser naming it goes.
// Instantiated for dzCommand::e_TokenType.
template<typename TokenType>
class DZCOMMANDCORE_EXPORT dzCommandParserTemplate
{
public:
    dzCommandParserTemplate();
    dzCommandParserTemplate(const dzCommandParserTemplate &other);
    dzCommandParserTemplate &operator=(const dzCommandParserTemplate &other);
    ~dzCommandParserTemplate();

    // The newest description is tried first and wins ties of match length.
    void prependTokenDescription(const TokenType &kind, const QRegExp &pattern);
    // Adds a description "^word$" for each command word of the converter's kind and takes the
    // converter over. A null converter, or one this parser already holds, is ignored.
    void prependCommandConverter(const TokenType &kind, dzTokenConverter<TokenType> *converter);

    // The command for the line, which the caller owns, or an Error message command saying why
    // there is none. A converter's null result is returned as it is.
    dzCommand::dzCommandAble *parse(const QString &line);

    QMap<QString, QString> getHelpInfo();
    QMap<QString, QString> getHelpSyntaxInfo();

private:
    bool tokenizeLine(const QString &line, QList<dzToken> &tokens, QString &status);
    dzTokenizer &tokenizer();
    QMap<QString, QString> helpTable(const QString (*text)(dzCommand::e_CommandType)) const;

    QList<dzToken> m_descriptions;
    QList<QSharedPointer<dzTokenConverter<TokenType>>> m_converters;
    // Built from m_descriptions when first needed; dropped whenever the list changes.
    std::unique_ptr<dzTokenizer> m_tokenizer;
    // Built from m_converters when first needed; dropped whenever the list changes.
    std::unique_ptr<dzCommandWordIndex> m_commandWords;

    friend class dzCommand::dzCommandParser;
    friend class dzTokenizerTestAccess;
};

extern template class DZCOMMANDCORE_EXPORT dzCommandParserTemplate<dzCommand::e_TokenType>;

} // namespace dzParser

#endif // DZCOMMANDPARSERTEMPLATE_H
