// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzTestSupport.h"

#include <QtTest>

#include <random>

using namespace dzCommand;
using dzParser::dzToken;
using dzParser::dzTokenizerTestAccess;
using Template = dzParser::dzCommandParserTemplate<e_TokenType>;

namespace {

QRegExp rx(const char *pattern)
{
    return QRegExp(QString::fromUtf8(pattern), Qt::CaseSensitive, QRegExp::RegExp);
}

// The three descriptions of the worked examples, front first: ^open$, [a-z]+, [0-9]+.
Template workedExampleParser()
{
    Template parser;
    parser.prependTokenDescription(Number, rx("[0-9]+"));
    parser.prependTokenDescription(Name, rx("[a-z]+"));
    parser.prependTokenDescription(CommandWord, rx("^open$"));
    return parser;
}

dzTest::Tokenized run(Template &parser, const QString &line)
{
    return dzTest::tokenizeWith(parser, line);
}

QString syntaxError(const QString &text)
{
    return QStringLiteral("syntax error:\n  ") + text;
}

} // namespace

class tst_Tokenizer : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void emptyDescriptionList_data();
    void emptyDescriptionList();
    void markerPastTheEndIsPadded();
    void tieGoesToTheFront();
    void longestPrefixDoesNotStopAtAGap();
    void tokensCarryTheirDescription();
    void matchLongestPrefix_data();
    void matchLongestPrefix();
    void descriptionsAreNotChanged();
    void tokensAreAppended();
    void workGrowsWithTheLine_data();
    void workGrowsWithTheLine();
    void backReferencesAsQRegExpReadsThem_data();
    void backReferencesAsQRegExpReadsThem();
    void sharedRunsAgreeWithFreshOnes_data();
    void sharedRunsAgreeWithFreshOnes();
    void longLinesAsTheirParts_data();
    void longLinesAsTheirParts();
    void parsersTellApartDescriptionsThatDifferInOneSetting();
};

void tst_Tokenizer::workedExamples_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("status");

    QTest::newRow("command word wins the tie")
            << "open abc 12" << true << "CommandWord:open | Name:abc | Number:12"
            << "ok";
    QTest::newRow("no separator needed") << "abc12" << true << "Name:abc | Number:12"
                                         << "ok";
    QTest::newRow("failure after two tokens")
            << "open abc %%" << false << "CommandWord:open | Name:abc"
            << syntaxError("open abc <!> %%");
    QTest::newRow("failure at once") << "%% open" << false << "" << syntaxError("%% open");
    QTest::newRow("leading spaces move the marker")
            << "  open %%" << false << "CommandWord:open" << syntaxError("  op <!>en %%");
    QTest::newRow("empty line") << "" << true << ""
                                << "ok";
    QTest::newRow("white space only") << " \t  " << true << ""
                                      << "ok";
    QTest::newRow("quotes only") << "\"\"" << true << ""
                                 << "ok";
    QTest::newRow("runs of white space") << "open \t  abc" << true << "CommandWord:open | Name:abc"
                                         << "ok";
    // After the empty quotes the working text starts with a space, which nothing accepts.
    QTest::newRow("empty quotes then a space")
            << "\"\" abc" << false << "" << syntaxError("\"\" abc");
    // The rest is trimmed at both ends, so the space of the trailing escape is lost.
    QTest::newRow("escaped trailing space") << "open \"a \"" << false << "CommandWord:open | Name:a"
                                            << syntaxError("open \" <!>a \"");
}

void tst_Tokenizer::workedExamples()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    QFETCH(QString, tokens);
    QFETCH(QString, status);

    Template parser = workedExampleParser();
    const dzTest::Tokenized result = run(parser, line);
    QCOMPARE(result.described(), tokens);
    QCOMPARE(result.status, status);
    QCOMPARE(result.ok, ok);
}

void tst_Tokenizer::emptyDescriptionList_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("word") << "abc";
    QTest::newRow("untrimmed") << "  abc def ";
}

void tst_Tokenizer::emptyDescriptionList()
{
    QFETCH(QString, line);
    Template parser;
    const dzTest::Tokenized result = run(parser, line);
    QVERIFY(!result.ok);
    QCOMPARE(result.status, syntaxError(line));
    QCOMPARE(run(parser, QStringLiteral("  ")).status, QStringLiteral("ok"));
}

void tst_Tokenizer::markerPastTheEndIsPadded()
{
    Template parser;
    parser.prependTokenDescription(Path, rx("[a-z\\\\ ]+"));
    // The escaped text "a\ b\ c\ d\ e\ f " is 17 characters, one more than the whole line.
    const QString line = QStringLiteral("\"a b c d e f\" %%");
    const dzTest::Tokenized result = run(parser, line);
    QVERIFY(!result.ok);
    QCOMPARE(result.described(), QStringLiteral("Path:a\\ b\\ c\\ d\\ e\\ f "));
    QCOMPARE(result.status, syntaxError(line + QStringLiteral("  <!>")));
}

void tst_Tokenizer::tieGoesToTheFront()
{
    Template parser;
    parser.prependTokenDescription(Name, rx("[a-z]+"));
    parser.prependTokenDescription(Path, rx("[a-c]+"));
    // Both match "abc"; Path was added later and so stands nearer the front.
    QCOMPARE(run(parser, QStringLiteral("abc")).described(), QStringLiteral("Path:abc"));
    // A longer match wins wherever it stands.
    QCOMPARE(run(parser, QStringLiteral("abcd")).described(), QStringLiteral("Name:abcd"));
}

void tst_Tokenizer::longestPrefixDoesNotStopAtAGap()
{
    Template parser;
    parser.prependTokenDescription(Name, rx("ab|abcde"));
    parser.prependTokenDescription(Number, rx("fg"));
    QCOMPARE(run(parser, QStringLiteral("abcdefg")).described(),
             QStringLiteral("Name:abcde | Number:fg"));
}

void tst_Tokenizer::tokensCarryTheirDescription()
{
    Template parser;
    parser.prependTokenDescription(Path, rx("[a-z\\\\ ]+"));
    QList<dzToken> tokens;
    QString status;
    QVERIFY(dzTokenizerTestAccess::tokenize(parser, QStringLiteral("a \"b c\""), tokens, status));
    // The quoted text keeps its escaped form; the unquoted separator is white space.
    QCOMPARE(dzTest::describe(tokens), QStringLiteral("Path:a b\\ c"));
    QCOMPARE(tokens.at(0).regexp, rx("[a-z\\\\ ]+"));

    // A tab between quotes stays a tab and only spaces are escaped; an unbalanced quote escapes
    // to the end.
    tokens.clear();
    Template any;
    any.prependTokenDescription(Name, rx("[^\"]+"));
    QVERIFY(dzTokenizerTestAccess::tokenize(any, QStringLiteral("a \"b\tc d"), tokens, status));
    QCOMPARE(tokens.at(0).text, QStringLiteral("a b\tc\\ d"));
}

void tst_Tokenizer::matchLongestPrefix_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("match");

    QTest::newRow("2 and 5") << "ab|abcde"
                             << "abcdefg"
                             << "abcde";
    QTest::newRow("whole") << "[a-z]+"
                           << "abc"
                           << "abc";
    QTest::newRow("none") << "[0-9]+"
                          << "abc"
                          << "";
    QTest::newRow("empty pattern never makes a token") << ""
                                                       << "abc"
                                                       << "";
    QTest::newRow("invalid pattern") << "(ab"
                                     << "abab"
                                     << "";
}

void tst_Tokenizer::matchLongestPrefix()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, match);
    dzToken token(Name, QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp));
    QCOMPARE(token.matchLongestPrefix(text), match.size());
    QCOMPARE(token.text, match);
    // A second call measures afresh rather than keeping an earlier match.
    QCOMPARE(token.matchLongestPrefix(QStringLiteral("%")), 0);
    QVERIFY(token.text.isEmpty());
}

void tst_Tokenizer::descriptionsAreNotChanged()
{
    Template parser = workedExampleParser();
    const QList<dzToken> before = dzTokenizerTestAccess::descriptions(parser);
    run(parser, QStringLiteral("open abc 12"));
    const QList<dzToken> after = dzTokenizerTestAccess::descriptions(parser);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).type, before.at(i).type);
        QCOMPARE(after.at(i).regexp, before.at(i).regexp);
        QVERIFY(after.at(i).text.isEmpty());
    }
    QCOMPARE(after.at(0).regexp.pattern(), QStringLiteral("^open$"));
}

void tst_Tokenizer::tokensAreAppended()
{
    Template parser = workedExampleParser();
    QList<dzToken> tokens {dzToken(Path)};
    QString status = QStringLiteral("stale");
    QVERIFY(dzTokenizerTestAccess::tokenize(parser, QStringLiteral("abc"), tokens, status));
    QCOMPARE(dzTest::describe(tokens), QStringLiteral("Path: | Name:abc"));
    QCOMPARE(status, QStringLiteral("ok"));
}

void tst_Tokenizer::workGrowsWithTheLine_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("minimal");
    QTest::addColumn<QString>("piece");
    QTest::newRow("a.*b, no b anywhere")
            << QStringLiteral("a.*b") << false << false << QStringLiteral("aa ");
    QTest::newRow("minimal a.*b") << QStringLiteral("a.*b") << false << true
                                  << QStringLiteral("aa ");
    QTest::newRow("look-ahead") << QStringLiteral("a(?=b)") << false << false
                                << QStringLiteral("aa ");
    QTest::newRow("negative look-ahead")
            << QStringLiteral("a+(?!b)") << false << false << QStringLiteral("aa ");
    QTest::newRow("word boundaries")
            << QStringLiteral("\\ba+\\b") << false << false << QStringLiteral("aa ");
    QTest::newRow("case-insensitive type word")
            << QStringLiteral("^project$") << true << false << QStringLiteral("PROJECT Project ");
}

// The work done on a line (exact-match tests, units an anchored search may scan, automaton
// steps) stays within a small multiple of its length, however many tokens the line holds.
void tst_Tokenizer::workGrowsWithTheLine()
{
    QFETCH(QString, pattern);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, minimal);
    QFETCH(QString, piece);
    QRegExp regexp(pattern, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    regexp.setMinimal(minimal);
    dzCommandParser parser;
    dzTokenizerTestAccess::prepend(parser, TypeWord, regexp);
    QString line;
    while (line.size() < 4000)
        line += piece;
    QList<dzToken> tokens;
    QString status;
    dzTokenizerTestAccess::tokenize(parser, QStringLiteral("warm"), tokens, status);
    const qint64 before = dzTokenizerTestAccess::work(parser);
    tokens.clear();
    QVERIFY(dzTokenizerTestAccess::tokenize(parser, line, tokens, status));
    const qint64 work = dzTokenizerTestAccess::work(parser) - before;
    QVERIFY2(work <= 20 * line.size(),
             qPrintable(QStringLiteral("%1 units of work on %2 characters")
                                .arg(work)
                                .arg(line.size())));
}

void tst_Tokenizer::backReferencesAsQRegExpReadsThem_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("tokens");
    const QString tenGroups = QStringLiteral("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)");
    // QRegExp reads every digit after the backslash: "\\10" names group 10, and a group that
    // does not exist matches the empty text.
    QTest::newRow("\\10 without a group 10") << QStringLiteral("a\\10") << QStringLiteral("a0")
                                             << QStringLiteral("Name:a | Number:0");
    QTest::newRow("\\10 with one group") << QStringLiteral("(a)\\10") << QStringLiteral("aa0")
                                         << QStringLiteral("Name:a | Name:a | Number:0");
    QTest::newRow("\\1 then a digit in a set")
            << QStringLiteral("(a)\\1[0]") << QStringLiteral("aa01")
            << QStringLiteral("Name:aa0 | Number:1");
    QTest::newRow("\\10 with ten groups")
            << tenGroups + QStringLiteral("\\10") << QStringLiteral("abcdefghijj 0")
            << QStringLiteral("Name:abcdefghijj | Number:0");
    QTest::newRow("\\11 with ten groups")
            << tenGroups + QStringLiteral("\\11") << QStringLiteral("abcdefghij1")
            << QStringLiteral("Name:abcdefghij | Number:1");
    QTest::newRow("\\10 beside a shorter rival")
            << tenGroups + QStringLiteral("\\10|abc") << QStringLiteral("abcdefghijj")
            << QStringLiteral("Name:abcdefghijj");
}

// A back-reference of two digits: the tokens are the ones that QRegExp's exact match, tried on
// every prefix, gives.
void tst_Tokenizer::backReferencesAsQRegExpReadsThem()
{
    QFETCH(QString, pattern);
    QFETCH(QString, line);
    QFETCH(QString, tokens);
    Template parser;
    parser.prependTokenDescription(Number, rx("[0-9]+"));
    parser.prependTokenDescription(Name, QRegExp(pattern));
    QVERIFY(QRegExp(pattern).isValid());
    const dzTest::Tokenized reference =
            dzTest::tokenizeByReference(dzTokenizerTestAccess::descriptions(parser), line);
    QCOMPARE(reference.described(), tokens);
    const dzTest::Tokenized fast = run(parser, line);
    QCOMPARE(fast.status, reference.status);
    QCOMPARE(fast.described(), tokens);
}

void tst_Tokenizer::sharedRunsAgreeWithFreshOnes_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("minimal");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<int>("length");
    // Runs of up to 60 steps that seldom meet: tens of thousands of pairs, dropped behind the
    // runs again and again.
    QTest::newRow("bounded reach, many pairs")
            << QStringLiteral("[a-z ]{0,60}!") << false
            << QStringList {QStringLiteral("ab "), QStringLiteral("a"), QStringLiteral("!"),
                            QStringLiteral("zz")}
            << 6000;
    // Every run reaches the end of the text, and later runs stop where earlier ones passed.
    QTest::newRow("reach to the end")
            << QStringLiteral("a.*b") << false
            << QStringList {QStringLiteral("aa "), QStringLiteral("b"), QStringLiteral("ab")}
            << 2500;
    QTest::newRow("minimal, reach to the end")
            << QStringLiteral("a.*b") << true
            << QStringList {QStringLiteral("aa "), QStringLiteral("b"), QStringLiteral("ab")}
            << 2500;
    // More sets of states than the automaton keeps: it starts over now and then.
    QTest::newRow("more states than kept")
            << QStringLiteral("(a|b)*a(a|b){11}") << false
            << QStringList {QStringLiteral("ab"), QStringLiteral("ba"), QStringLiteral("aab"),
                            QStringLiteral("bbb"), QStringLiteral(" ")}
            << 5000;
    QTest::newRow("word boundaries") << QStringLiteral("\\ba[a-z ]{0,40}\\b") << false
                                     << QStringList {QStringLiteral("ab "), QStringLiteral("a"),
                                                     QStringLiteral("-"), QStringLiteral("zz")}
                                     << 5000;
}

// What runs on one text learn from each other (the pairs they remember, dropped behind them as
// they go, forgotten on a reset) never changes a result: an automaton that keeps it agrees at
// every start with one that forgets everything before each run, on two texts one after the
// other.
void tst_Tokenizer::sharedRunsAgreeWithFreshOnes()
{
    QFETCH(QString, pattern);
    QFETCH(bool, minimal);
    QFETCH(QStringList, pieces);
    QFETCH(int, length);
    QRegExp regexp(pattern);
    regexp.setMinimal(minimal);
    dzParser::dzPatternAutomaton shared(regexp);
    QVERIFY(shared.isValid());
    std::mt19937 engine(29);
    for (int text = 0; text < 2; ++text) {
        // Each text's own: what reset() forgets never reaches it from another text.
        dzParser::dzPatternAutomaton fresh(regexp);
        QString line;
        while (line.size() < length)
            line += pieces.at(
                    std::uniform_int_distribution<int>(0, int(pieces.size()) - 1)(engine));
        // The second text is shorter: what the first one grew is given back or reused.
        if (text == 1)
            line.truncate(length / 3);
        shared.reset();
        for (int pos = 0; pos < line.size(); ++pos) {
            fresh.reset();
            const int expected = fresh.longestPrefix(line.constData(), pos, line.size());
            const int found = shared.longestPrefix(line.constData(), pos, line.size());
            if (found != expected)
                QFAIL(qPrintable(QStringLiteral("text %1, at %2: %3 instead of %4")
                                         .arg(text)
                                         .arg(pos)
                                         .arg(found)
                                         .arg(expected)));
        }
    }
}

void tst_Tokenizer::longLinesAsTheirParts_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("around"); // before and after the line
    QTest::addColumn<QString>("last"); // after the parts
    QTest::addColumn<bool>("ok");
    const QStringList quoted {QStringLiteral("open"),
                              QStringLiteral("\"C:/my dir/a b.stp\""),
                              QStringLiteral("(2,3)"),
                              QStringLiteral("-1.5e3"),
                              QStringLiteral("x_y-z"),
                              QStringLiteral("project"),
                              QStringLiteral("\"two  spaces\""),
                              QStringLiteral("a\"b c\"d")};
    const QStringList plain {QStringLiteral("open"),     QStringLiteral("C:/dir/a.stp"),
                             QStringLiteral("(2,3)"),    QStringLiteral("12"),
                             QStringLiteral("geometry"), QStringLiteral("name-1")};
    QTest::newRow("quoted paths") << quoted << QString() << QString() << true;
    QTest::newRow("quoted paths, a syntax error at the end")
            << quoted << QString() << QStringLiteral("%%") << false;
    QTest::newRow("no quotes") << plain << QString() << QString() << true;
    QTest::newRow("no quotes, white space around")
            << plain << QStringLiteral(" \t") << QString() << true;
}

// A line of some 200,000 characters yields the tokens of its parts, each tokenized on its own,
// one after the other. The parts' tokens are gathered in one list, appended line after line, as
// a caller may: that costs no more than making them.
void tst_Tokenizer::longLinesAsTheirParts()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, around);
    QFETCH(QString, last);
    QFETCH(bool, ok);
    dzCommandParser parser = dzTest::applicationParser();
    QString line = around;
    QList<dzToken> expected;
    QString status;
    std::mt19937 engine(7);
    while (line.size() < 200000) {
        const QString part =
                parts.at(std::uniform_int_distribution<int>(0, int(parts.size()) - 1)(engine));
        line += part + QLatin1Char(' ');
        QVERIFY(dzTokenizerTestAccess::tokenize(parser, part, expected, status));
    }
    line += last + around;
    QList<dzToken> tokens;
    QCOMPARE(dzTokenizerTestAccess::tokenize(parser, line, tokens, status), ok);
    QCOMPARE(tokens.size(), expected.size());
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).type != expected.at(i).type || tokens.at(i).text != expected.at(i).text
            || !(tokens.at(i).regexp == expected.at(i).regexp))
            QFAIL(qPrintable(QStringLiteral("token %1: %2 instead of %3")
                                     .arg(i)
                                     .arg(dzTest::describe({tokens.at(i)}),
                                          dzTest::describe({expected.at(i)}))));
    }
    // A second line through the same tokenizer starts afresh.
    tokens.clear();
    QVERIFY(dzTokenizerTestAccess::tokenize(parser, parts.first(), tokens, status));
    QCOMPARE(tokens.size(), 1);
}

// Parsers with the same descriptions get copies of one tokenizer; descriptions that differ in
// any setting a match depends on (case, minimal matching, syntax, kind, order) get their own,
// also when there are more sets of descriptions than the tokenizers kept, and when a parser
// whose tokenizer learned from its lines is copied.
void tst_Tokenizer::parsersTellApartDescriptionsThatDifferInOneSetting()
{
    struct Variant
    {
        const char *name;
        QList<dzToken> descriptions;
    };
    const auto one = [](e_TokenType kind, const char *pattern, Qt::CaseSensitivity cs,
                        QRegExp::PatternSyntax syntax, bool minimal) {
        QRegExp regexp(QString::fromUtf8(pattern), cs, syntax);
        regexp.setMinimal(minimal);
        return dzToken(kind, regexp);
    };
    const auto rs = QRegExp::RegExp;
    const std::vector<Variant> variants = {
            {"greedy", {one(Name, "a.*b", Qt::CaseSensitive, rs, false)}},
            {"minimal", {one(Name, "a.*b", Qt::CaseSensitive, rs, true)}},
            {"case-insensitive", {one(Name, "a.*b", Qt::CaseInsensitive, rs, false)}},
            {"wildcard", {one(Name, "a*b", Qt::CaseSensitive, QRegExp::Wildcard, false)}},
            {"regexp", {one(Name, "a*b", Qt::CaseSensitive, rs, false)}},
            {"another kind", {one(Path, "a.*b", Qt::CaseSensitive, rs, false)}},
            {"two, in order",
             {one(Name, "[a-z]+", Qt::CaseSensitive, rs, false),
              one(Number, "[a-z0-9]+", Qt::CaseSensitive, rs, false)}},
            {"two, swapped",
             {one(Number, "[a-z0-9]+", Qt::CaseSensitive, rs, false),
              one(Name, "[a-z]+", Qt::CaseSensitive, rs, false)}},
    };
    const QStringList lines = {QStringLiteral("abab"), QStringLiteral("AxB"),
                               QStringLiteral("acb ab"), QStringLiteral("abc 12")};
    for (int round = 0; round < 3; ++round) {
        for (const Variant &variant : variants) {
            Template parser;
            for (int i = int(variant.descriptions.size()) - 1; i >= 0; --i)
                parser.prependTokenDescription(variant.descriptions.at(i).type,
                                               variant.descriptions.at(i).regexp);
            for (const QString &line : lines) {
                const dzTest::Tokenized expected = dzTest::tokenizeByReference(
                        dzTokenizerTestAccess::descriptions(parser), line);
                const dzTest::Tokenized found = run(parser, line);
                // A copy made after the lines above starts from the same descriptions.
                Template copy = parser;
                const dzTest::Tokenized copied = run(copy, line);
                const QString where = QStringLiteral("%1, round %2, \"%3\"")
                                              .arg(QLatin1String(variant.name))
                                              .arg(round)
                                              .arg(line);
                QVERIFY2(dzTest::sameResult(found, expected), qPrintable(where));
                QVERIFY2(dzTest::sameResult(copied, expected), qPrintable(where));
            }
        }
    }
}

QTEST_APPLESS_MAIN(tst_Tokenizer)
#include "tst_tokenizer.moc"
