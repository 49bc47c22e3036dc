#ifndef DZCOMMANDPARSER_H
#define DZCOMMANDPARSER_H

#include "dzCommandParserTemplate.h"

namespace dzParser {
class dzTokenizer;
}

namespace dzCommand {

/// The parser an application uses: the parser template with the standard token descriptions
/// (unit systems, numbers, names and paths) installed, type words, and converters registered for
/// their command words. It owns its converters as the template does; copies share them.
///
/// Each parser is used by one thread at a time. Copies of a parser may be used on different
/// threads only when the converters that they share are safe for that.
class DZCOMMANDCORE_EXPORT dzCommandParser
{
public:
    /// A parser with the standard token descriptions and no converter.
    dzCommandParser();
    /// A parser with the same descriptions, sharing the converters of other.
    dzCommandParser(const dzCommandParser &other);
    /// Takes over the descriptions of other and shares its converters; the converters no other
    /// parser holds any more are deleted.
    dzCommandParser &operator=(const dzCommandParser &other);
    /// Deletes the converters that no other parser holds.
    ~dzCommandParser();

    /// Adds "^word$" as a TypeWord description; the word is used as a pattern, unescaped.
    void addNewTypeToken(const QString &word);
    /// Registers converter for the command words of its kind and takes it over. A null
    /// converter, or one this parser already holds, is ignored.
    void prependCommandConverter(dzParser::dzTokenConverter<e_TokenType> *converter);

    /// The command for line, which the caller owns; an Error message command saying why there is
    /// none; or null when the converter returned null.
    dzCommandAble *parse(const QString &line);
    /// The description of each registered kind, keyed by its command words joined by ", ".
    QMap<QString, QString> getAllHelpInfo();
    /// The syntax text of each registered kind, keyed as in getAllHelpInfo().
    QMap<QString, QString> getAllHelpSyntaxInfo();

    /// The words that can complete the last word of line, sorted: command words while no word
    /// precedes it, plain type words after that, none inside an open double quote.
    QStringList completions(const QString &line) const;

private:
    DZCOMMANDCORE_NO_EXPORT void initStandardToken();

    dzParser::dzCommandParserTemplate<e_TokenType> m_parser;

    friend class dzParser::dzTokenizer;
};

} // namespace dzCommand

#endif // DZCOMMANDPARSER_H
