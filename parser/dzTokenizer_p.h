// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZTOKENIZER_P_H
#define DZTOKENIZER_P_H

//
//  This file is not part of the public interface. It may change from version to version.
//

#include "dzCommandParser.h"
#include "dzPatternAutomaton_p.h"
#include "dzToken.h"

#include <QHash>
#include <QList>
#include <QRegExp>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <memory>

namespace dzParser {

// Turns every space between double quotes into a backslash and a space and drops the quotes.
QString escapeQuotedSpaces(const QString &text);
// The same for text[begin, stop).
QString escapedPart(const QString &text, int begin, int stop);

// The patterns of the standard token descriptions. The tokenizer knows them by their text, so
// they are kept here once, for the standard parser to install.
extern const char standardPathPattern[];
extern const char standardNamePattern[];
extern const char standardNumberPattern[];
extern const char standardUnitSystemPattern[];

// The word of a pattern "^word$" in which no character means anything in a regular expression;
// false for any other pattern.
bool plainWord(const QString &pattern, QString *word);

// For a case-sensitive, greedy RegExp pattern whose exact matches do not depend on the text
// around them (no look-ahead, back-reference or word boundary, no anchor but a leading "^" and a
// trailing "$"), the pattern that finds the longest exact prefix in one anchored run:
// "^(?:inner)". An empty string for any other pattern.
QString anchoredPattern(const QRegExp &regexp);

// Makes the tokens of one description at the least cost that a token allows. A copy of the
// description's own QRegExp would build a full match state (kilobytes for a pattern such as
// Path's); a copy of a QRegExp with an empty pattern and the description's options builds a tiny
// one, and giving it the description's pattern then drops that, so the token holds its pattern
// without a match state until someone matches with it.
class dzTokenMaker
{
public:
    dzTokenMaker() = default;
    explicit dzTokenMaker(const dzToken &description)
        : m_prototype(description.type,
                      QRegExp(QString(), description.regexp.caseSensitivity(),
                              description.regexp.patternSyntax()))
        , m_pattern(description.regexp.pattern())
    {
        m_prototype.regexp.setMinimal(description.regexp.isMinimal());
    }

    void appendTo(QList<dzToken> &tokens, const QString &text) const
    {
        tokens.append(m_prototype);
        dzToken &token = tokens.last();
        token.regexp.setPattern(m_pattern);
        token.text = text;
    }

private:
    dzToken m_prototype;
    QString m_pattern;
};

// A prefix that a line's tokens take: what is -2 - the word for a word, else the description.
struct dzTokenPiece
{
    int what;
    int pos;
    int length;
};

} // namespace dzParser

Q_DECLARE_TYPEINFO(dzParser::dzTokenPiece, Q_PRIMITIVE_TYPE);

namespace dzParser {

// The tokenizer of a parser, with an index over its token descriptions. Each step yields the
// longest non-empty prefix that some description matches exactly, ties to the description nearest
// the front, as trying every description on every prefix would; the index only avoids the work
// that cannot change that outcome:
// - a plain word "^word$" matches exactly its word, so all of them sit in one trie, walked once;
// - the standard Path, Name, Number and UnitSystem patterns are measured by hand-written scanners;
// - a pattern that dzPatternAutomaton reads runs on it, in time linear in the line;
// - a pattern with an anchored form (see anchoredPattern) is run once at the position: the
//   engine's greedy match there is the longest exact prefix;
// - any other pattern (a back-reference, case-insensitive, minimal) is probed from the longest
//   prefix down, on views of the text, only with lengths that could still win and that its
//   syntax allows.
class dzTokenizer
{
public:
    explicit dzTokenizer(const QList<dzToken> &descriptions);
    // A tokenizer for descriptions, copied from one built earlier for the same descriptions where
    // there is one: building the index costs more than tokenizing many lines, and every parser of
    // an application usually has the same descriptions. Safe to call from any thread.
    static std::unique_ptr<dzTokenizer> create(const QList<dzToken> &descriptions);

    bool tokenize(const QString &line, QList<dzToken> &tokens, QString &status);

    // The work done since construction, for tests: exact-match tests, units that anchored
    // searches may scan, and automaton steps.
    // Inline, so that tests reach it without the library exporting it.
    qint64 work() const
    {
        qint64 done = m_probes;
        for (const Entry &entry : m_others) {
            if (entry.automaton)
                done += entry.automaton->steps();
        }
        return done;
    }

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
    static qint64 workOf(dzCommand::dzCommandParser &parser)
    {
        const auto &tokenizer = parser.m_parser.m_tokenizer;
        return tokenizer ? tokenizer->work() : 0;
    }
    static void prependTo(dzCommand::dzCommandParser &parser, dzCommand::e_TokenType kind,
                          const QRegExp &pattern)
    {
        parser.m_parser.prependTokenDescription(kind, pattern);
    }

private:
    // A copy that shares nothing that matching changes: it has its own patterns, automata and
    // room, and learns nothing from what other copies tokenize.
    dzTokenizer(const dzTokenizer &other);
    dzTokenizer &operator=(const dzTokenizer &) = delete;
    bool hasDescriptions(const QList<dzToken> &descriptions) const;

    enum Matcher {
        ProbeMatcher,
        AutomatonMatcher,
        AnchoredMatcher,
        PathMatcher,
        NameMatcher,
        NumberMatcher,
        UnitSystemMatcher
    };

    // What the first character of a match can be, read off the start of a pattern, so that an
    // anchored run is only started where it can match. Admits everything when unsure.
    struct FirstCharacter
    {
        enum Kind { AnyCharacter, OneUnit, UnitRanges, DigitClass, WordClass, SpaceClass };
        Kind kind = AnyCharacter;
        bool negated = false;
        QVector<QPair<ushort, ushort>> ranges; // OneUnit: the single unit as a range
        bool admits(QChar c) const;
    };
    static FirstCharacter firstCharacter(const QString &pattern);

    struct Entry
    {
        int index;
        Matcher matcher;
        QRegExp regexp; // a private copy, since matching changes a QRegExp's captures
        FirstCharacter first;
        QSharedPointer<dzPatternAutomaton> automaton; // AutomatonMatcher
        int minLength = 1; // ProbeMatcher: the lengths an exact match can have
        int maxLength = INT_MAX;
    };

    // Left child, right sibling: words are few and short, so a scan of the siblings is enough.
    struct TrieNode
    {
        ushort unit = 0;
        int child = -1;
        int sibling = -1;
        int description = -1; // front-most description whose word ends here
        int word = -1; // index into m_words
    };

    struct Subjects
    {
        const QChar *text;
        int end; // of the working text, which only the first token sees
        int trimmedEnd; // of every later rest
        QString whole;
        QString trimmed;
        const QString &at(int pos);
    };
    int longestMatch(const QChar *text, int pos, int end, Subjects &subjects, int *index,
                     int *word);
    void addWord(const QString &word, int index);

    QList<dzToken> m_descriptions;
    QVector<dzTokenMaker> m_makers; // one per description
    QStringList m_words; // the texts of word tokens, shared by every token made of them
    QVector<int> m_wordDescriptions; // the description of each word
    QVector<TrieNode> m_trie; // node 0 is the root
    int m_rootChildren[128]; // the root's child for each ASCII unit, or -1
    QVector<Entry> m_others; // front first
    using Piece = dzTokenPiece;
    // The current line's, kept for their room. A QVector, whose squeeze() gives room back by
    // realloc, in place.
    QVector<Piece> m_pieces;
    // The working text gives back its room behind the token being made in steps of this many
    // units, on lines of at least twice as many, and the pieces in steps of as many pieces (see
    // tokenize).
    static constexpr int s_givenBackUnits = 32768;
    // Room beyond this many pieces is given back after the line.
    static constexpr int s_keptPieces = 16384;
    QVector<dzPatternAutomaton *> m_automata; // those of m_others, reset before every line
    quint64 m_firstMask[128]; // bit k: m_others[k] can match text that starts with the unit
    qint64 m_probes = 0;
};

// The converter chosen for each command word: the first registered one whose kind has the word.
// Built from a parser's converters when first needed and dropped whenever they change.
class dzCommandWordIndex
{
public:
    void add(const QStringList &words, int converter);
    int converterFor(const QString &word) const { return m_converters.value(word, -1); }

private:
    QHash<QString, int> m_converters;
};

} // namespace dzParser

#endif // DZTOKENIZER_P_H
