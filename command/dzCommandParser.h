#ifndef DZCOMMANDPARSER_H
#define DZCOMMANDPARSER_H

#include "dzCommandParserTemplate.h"

namespace dzParser {
class dzTokenizer;
}

namespace dzCommand {

// The parser an application uses: the parser template with the standard token descriptions
// (unit systems, numbers, names and paths) installed, type words, and converters registered for
// their command words. It owns its converters as the template does; copies share them.
class DZCOMMANDCORE_EXPORT dzCommandParser
{
public:
    dzCommandParser();
    dzCommandParser(const dzCommandParser &other);
    dzCommandParser &operator=(const dzCommandParser &other);
    ~dzCommandParser();

    // Adds "^word$" as a TypeWord description; the word is used as a pattern, unescaped.
    void addNewTypeToken(const QString &word);
    void prependCommandConverter(dzParser::dzTokenConverter<e_TokenType> *converter);

    dzCommandAble *parse(const QString &line);
    QMap<QString, QString> getAllHelpInfo();
    QMap<QString, QString> getAllHelpSyntaxInfo();

    // The words that can complete the last word of line, sorted: command words while no word
    // precedes it, plain type words after that, none inside an open double quote.
    QStringList completions(const QString &line) const;

private:
    void initStandardToken();

    dzParser::dzCommandParserTemplate<e_TokenType> m_parser;

    friend class dzParser::dzTokenizer;
};

} // namespace dzCommand

#endif // DZCOMMANDPARSER_H
