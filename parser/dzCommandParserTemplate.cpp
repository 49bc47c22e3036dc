// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzCommandParserTemplate.h"

#include "dzComMessage.h"
#include "dzTokenizer_p.h"

namespace dzParser {

template<typename TokenType>
struct dzCommandParserTemplate<TokenType>::ConvertFrame
{
    ConvertFrame *outer;
    QList<QSharedPointer<dzTokenConverter<TokenType>>> kept;
    bool parserGone = false;
};

namespace {

// Each convert() under way keeps what its parser held, so that no converter is deleted while
// one of them runs.
template<typename Frame, typename List>
void keepConverters(Frame *frames, const List &converters)
{
    for (Frame *frame = frames; frame; frame = frame->outer)
        frame->kept += converters;
}

} // namespace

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
        keepConverters(m_convertFrames, m_converters);
        m_descriptions = other.m_descriptions;
        m_converters = other.m_converters;
        m_tokenizer.reset();
        m_commandWords.reset();
    }
    return *this;
}

template<typename TokenType>
dzCommandParserTemplate<TokenType>::~dzCommandParserTemplate()
{
    keepConverters(m_convertFrames, m_converters);
    for (ConvertFrame *frame = m_convertFrames; frame; frame = frame->outer)
        frame->parserGone = true;
}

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

    // Read only before convert(), which may change the tokens.
    const QString &word = tokens.first().text;
    if (!m_commandWords) {
        m_commandWords.reset(new dzCommandWordIndex);
        for (int i = 0; i < m_converters.size(); ++i)
            m_commandWords->add(dzCommand::commandNames(m_converters.at(i)->commandType()), i);
    }
    const int chosen = m_commandWords->converterFor(word);
    if (chosen >= 0) {
        // convert() may register another converter, which leaves this one in place; should it
        // assign or destroy this parser, the frame keeps the converters alive instead. That
        // costs nothing unless it happens, where a copy of the pointer would cost atomic counts
        // on every parse.
        struct Guard
        {
            dzCommandParserTemplate *parser;
            ConvertFrame frame;
            ~Guard()
            {
                if (!frame.parserGone)
                    parser->m_convertFrames = frame.outer;
            }
        } guard {this, {m_convertFrames, {}, false}};
        m_convertFrames = &guard.frame;
        return m_converters.at(chosen)->convert(tokens);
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
        m_tokenizer = dzTokenizer::create(m_descriptions);
    return *m_tokenizer;
}

template class dzCommandParserTemplate<dzCommand::e_TokenType>;

} // namespace dzParser
