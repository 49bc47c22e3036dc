#include "dzCommandParserTemplate.h"

#include "dzComMessage.h"
#include "dzTokenizer_p.h"

namespace dzParser {

template<typename TokenType>
dzCommandParserTemplate<TokenType>::dzCommandParserTemplate() = default;

// The tokenizer's index is private to each parser, so that copies can be used on different
// threads; a copy builds its own when it first needs one.
template<typename TokenType>
dzCommandParserTemplate<TokenType>::dzCommandParserTemplate(const dzCommandParserTemplate &other)
    : m_descriptions(other.m_descriptions)
    , m_converters(other.m_converters)
{ }

template<typename TokenType>
dzCommandParserTemplate<TokenType> &
dzCommandParserTemplate<TokenType>::operator=(const dzCommandParserTemplate &other)
{
    if (this != &other) {
        m_descriptions = other.m_descriptions;
        m_converters = other.m_converters;
        m_tokenizer.reset();
        m_commandWords.reset();
    }
    return *this;
}

template<typename TokenType>
dzCommandParserTemplate<TokenType>::~dzCommandParserTemplate() = default;

template<typename TokenType>
void dzCommandParserTemplate<TokenType>::prependTokenDescription(const TokenType &kind,
                                                                 const QRegExp &pattern)
{
    m_descriptions.prepend(dzToken(kind, pattern));
    m_tokenizer.reset();
}

template<typename TokenType>
void dzCommandParserTemplate<TokenType>::prependCommandConverter(
        const TokenType &kind, dzTokenConverter<TokenType> *converter)
{
    if (!converter)
        return;
    for (const auto &held : qAsConst(m_converters)) {
        if (held.data() == converter)
            return;
    }
    const QStringList words = dzCommand::commandNames(converter->commandType());
    for (const QString &word : words) {
        prependTokenDescription(
                kind,
                QRegExp(QStringLiteral("^%1$").arg(word), Qt::CaseSensitive, QRegExp::RegExp));
    }
    m_converters.append(QSharedPointer<dzTokenConverter<TokenType>>(converter));
    m_commandWords.reset();
}

template<typename TokenType>
dzCommand::dzCommandAble *dzCommandParserTemplate<TokenType>::parse(const QString &line)
{
    using dzCommand::dzComMessage;
    if (line.isEmpty())
        return new dzComMessage(QString(), dzCommand::Error);

    QList<dzToken> tokens;
    QString status;
    if (!tokenizeLine(line, tokens, status))
        return new dzComMessage(status, dzCommand::Error);
    // White space or quotes alone pass the tokenizer without a token: treated as an empty line.
    if (tokens.isEmpty())
        return new dzComMessage(QString(), dzCommand::Error);

    const QString word = tokens.first().text;
    if (!m_commandWords) {
        m_commandWords.reset(new dzCommandWordIndex);
        for (int i = 0; i < m_converters.size(); ++i)
            m_commandWords->add(dzCommand::commandNames(m_converters.at(i)->commandType()), i);
    }
    const int chosen = m_commandWords->converterFor(word);
    if (chosen >= 0) {
        // A local reference keeps the converter alive should convert() register another one.
        const QSharedPointer<dzTokenConverter<TokenType>> converter = m_converters.at(chosen);
        return converter->convert(tokens);
    }
    return new dzComMessage(QStringLiteral("error:\n\"") + word
                                    + QStringLiteral("\" is not a valid command"),
                            dzCommand::Error);
}

template<typename TokenType>
QMap<QString, QString>
dzCommandParserTemplate<TokenType>::helpTable(const QString (*text)(dzCommand::e_CommandType)) const
{
    QMap<QString, QString> table;
    for (const auto &converter : m_converters) {
        const dzCommand::e_CommandType kind = converter->commandType();
        table.insert(dzCommand::commandNames(kind).join(QStringLiteral(", ")), text(kind));
    }
    return table;
}

template<typename TokenType>
QMap<QString, QString> dzCommandParserTemplate<TokenType>::getHelpInfo()
{
    return helpTable(&dzCommand::info);
}

template<typename TokenType>
QMap<QString, QString> dzCommandParserTemplate<TokenType>::getHelpSyntaxInfo()
{
    return helpTable(&dzCommand::syntax);
}

template<typename TokenType>
bool dzCommandParserTemplate<TokenType>::tokenizeLine(const QString &line, QList<dzToken> &tokens,
                                                      QString &status)
{
    return tokenizer().tokenize(line, tokens, status);
}

template<typename TokenType>
dzTokenizer &dzCommandParserTemplate<TokenType>::tokenizer()
{
    if (!m_tokenizer)
        m_tokenizer.reset(new dzTokenizer(m_descriptions));
    return *m_tokenizer;
}

template class dzCommandParserTemplate<dzCommand::e_TokenType>;

} // namespace dzParser
