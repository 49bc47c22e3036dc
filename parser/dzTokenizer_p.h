#ifndef DZTOKENIZER_P_H
#define DZTOKENIZER_P_H

//
//  This file is not part of the public interface. It may change from version to version.
//

#include "dzCommandParser.h"
#include "dzToken.h"

#include <QHash>
#include <QList>
#include <QRegExp>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace dzParser {

// Turns every space between double quotes into a backslash and a space and drops the quotes.
QString escapeQuotedSpaces(const QString &text);

// The patterns of the standard token descriptions. The tokenizer knows them by their text, so
// they are kept here once, for the standard parser to install.
extern const char standardPathPattern[];
extern const char standardNamePattern[];
extern const char standardNumberPattern[];
extern const char standardUnitSystemPattern[];

// The word of a pattern "^word$" in which no character means anything in a regular expression;
// false for any other pattern.
bool plainWord(const QString &pattern, QString *word);

// The tokenizer of a parser, with an index over its token descriptions. Each step yields the
// longest non-empty prefix that some description matches exactly, ties to the description nearest
// the front, as trying every description on every prefix would; the index only avoids the work
// that cannot change that outcome:
// - a plain word "^word$" matches exactly its word, so all of them are one hash look-up per
//   distinct word length;
// - the standard Path, Name, Number and UnitSystem patterns are recognised and measured by linear
//   scanners;
// - any other pattern is probed from the longest prefix down, and only with lengths that could
//   still win.
class dzTokenizer
{
public:
    explicit dzTokenizer(const QList<dzToken> &descriptions);

    bool tokenize(const QString &line, QList<dzToken> &tokens, QString &status);

    // A look inside a parser, for programs built from this source tree: its descriptions, front
    // first, and the tokenizing step on its own, without a converter.
    using Parser = dzCommandParserTemplate<dzCommand::e_TokenType>;
    static QList<dzToken> descriptionsOf(const Parser &parser) { return parser.m_descriptions; }
    static QList<dzToken> descriptionsOf(const dzCommand::dzCommandParser &parser)
    {
        return descriptionsOf(parser.m_parser);
    }
    static bool tokenizeWith(Parser &parser, const QString &line, QList<dzToken> &tokens,
                             QString &status)
    {
        return parser.tokenizeLine(line, tokens, status);
    }
    static bool tokenizeWith(dzCommand::dzCommandParser &parser, const QString &line,
                             QList<dzToken> &tokens, QString &status)
    {
        return tokenizeWith(parser.m_parser, line, tokens, status);
    }

private:
    enum Matcher { GeneralMatcher, PathMatcher, NameMatcher, NumberMatcher, UnitSystemMatcher };

    struct Entry
    {
        int index;
        Matcher matcher;
        QRegExp regexp; // a private copy, since matching changes a QRegExp's captures
    };

    int longestMatch(const QString &working, int pos, int end, int *index);

    QList<dzToken> m_descriptions;
    QStringList m_words; // keeps the texts that m_literals views alive
    QHash<QStringView, int> m_literals; // word -> index of the front-most description
    QVector<int> m_literalLengths; // distinct, longest first
    QVector<Entry> m_others; // front first
};

} // namespace dzParser

#endif // DZTOKENIZER_P_H
