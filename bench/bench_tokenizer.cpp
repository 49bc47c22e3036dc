// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The tokenizer and parse beside two floors, both a lexer that re2c generates for the same standard
// descriptions and words: the floor builds the same tokens (a QRegExp and a text each, made as
// cheaply as a token allows), the plain floor hands out the same kinds, offsets and texts
// without a QRegExp per token. Also the cost of custom descriptions and of a type word with
// regular-expression characters on long lines, allocations per parse and the memory for a 10 MB
// line. Prints the library/floor/plain table at the end.
//   bench_tokenizer [--benchmark_filter=REGEX]

#include "dzFloorLexer.h"
#include "dzHeapCounter.h"
#include "dzTestSupport.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QMap>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <random>

#include <sys/resource.h>

using namespace dzCommand;
using dzFloor::dzFloorLexer;
using dzParser::dzToken;
using dzParser::dzTokenizerTestAccess;

namespace {

const QString s_typical = QStringLiteral("open project \"C:/my dir/a b.stp\" (2,3)");

// A command line of about the given length whose bulk is one quoted path with spaces.
QString pathLine(int length)
{
    QString path;
    while (path.size() < length - 30)
        path += QStringLiteral("my dir %1/").arg(path.size() % 97);
    return QStringLiteral("open geometry \"C:/") + path + QStringLiteral("part.stp\" (2,3)");
}

// Typical lines one after the other, to about the given length: many short tokens.
QString tokensLine(int length)
{
    QString line;
    while (line.size() < length)
        line += s_typical + QLatin1Char(' ');
    return line.trimmed();
}

// Greedy patterns that an application might add, none of them a plain word.
const char *const s_customPatterns[] = {
        "[a-z]+_[0-9]+", "#[0-9a-f]+",      "@[a-z]+",        "[0-9]+(mm|cm|m)", "v[0-9]+\\.[0-9]+",
        "%[a-z]+%",      "[A-Z][A-Z0-9]+!", "x[0-9]+y[0-9]+", "\\$[a-z]+",       "~[a-z]*"};

dzCommandParser customParser(int customs, bool dottedTypeWord)
{
    dzCommandParser parser = dzTest::applicationParser();
    for (int i = 0; i < customs; ++i)
        dzTokenizerTestAccess::prepend(parser, Name, QRegExp(QLatin1String(s_customPatterns[i])));
    if (dottedTypeWord)
        parser.addNewTypeToken(QStringLiteral("my.type"));
    return parser;
}

bool sameTokens(const QList<dzToken> &a, const QList<dzToken> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).type != b.at(i).type || a.at(i).text != b.at(i).text
            || !(a.at(i).regexp == b.at(i).regexp))
            return false;
    }
    return true;
}

void tokenizeLibrary(benchmark::State &state, QString line)
{
    dzCommandParser parser = dzTest::applicationParser();
    QList<dzToken> tokens;
    QString status;
    dzTokenizerTestAccess::tokenize(parser, line, tokens, status); // builds the index
    for (auto _ : state) {
        QList<dzToken> fresh;
        benchmark::DoNotOptimize(dzTokenizerTestAccess::tokenize(parser, line, fresh, status));
    }
    state.counters["chars"] = line.size();
}

void tokenizeFloor(benchmark::State &state, QString line)
{
    const dzFloorLexer floor(dzTokenizerTestAccess::descriptions(dzTest::applicationParser()));
    QString status;
    for (auto _ : state) {
        QList<dzToken> fresh;
        benchmark::DoNotOptimize(floor.tokenize(line, fresh, status));
    }
    state.counters["chars"] = line.size();
}

void tokenizePlain(benchmark::State &state, QString line)
{
    const dzFloorLexer floor(dzTokenizerTestAccess::descriptions(dzTest::applicationParser()));
    QString status;
    for (auto _ : state) {
        QVector<dzFloorLexer::PlainToken> fresh;
        benchmark::DoNotOptimize(floor.tokenizePlain(line, fresh, status));
    }
    state.counters["chars"] = line.size();
}

// The command a converter builds in the parse runs: as small as a command gets.
class BenchCommand : public dzCommandAble
{
public:
    bool execute(bool) override { return true; }
    bool undo() override { return true; }
    void sendMessage(QString, e_MessageType) override { }
};

class BenchConverter : public dzParser::dzTokenConverter<e_TokenType>
{
public:
    explicit BenchConverter(e_CommandType kind)
        : m_kind(kind)
    { }
    e_CommandType commandType() override { return m_kind; }
    dzCommandAble *convert(QList<dzToken> &) override { return new BenchCommand; }

private:
    e_CommandType m_kind;
};

dzCommandParser benchParser()
{
    dzCommandParser parser;
    for (int kind = Exit; kind <= WriteInput; ++kind)
        parser.prependCommandConverter(new BenchConverter(e_CommandType(kind)));
    for (const char *word : {"project", "geometry", "trajectory", "material", "nodeset"})
        parser.addNewTypeToken(QString::fromLatin1(word));
    return parser;
}

void parseLibrary(benchmark::State &state, QString line)
{
    dzCommandParser parser = benchParser();
    delete parser.parse(line);
    for (auto _ : state)
        delete parser.parse(line);
    dzHeap::start();
    delete parser.parse(line);
    const dzHeap::Counts counts = dzHeap::stop();
    state.counters["news"] = counts.news;
    state.counters["blocks"] = counts.blocks;
}

// The floor of a parse: the floor's tokens, a hash look-up of the first word, the same
// converter and the same deletion.
void parseFloor(benchmark::State &state, QString line)
{
    dzCommandParser parser = benchParser();
    const dzFloorLexer floor(dzTokenizerTestAccess::descriptions(parser));
    QHash<QString, int> kinds;
    for (int kind = Exit; kind <= WriteInput; ++kind) {
        for (const QString &word : commandNames(e_CommandType(kind)))
            kinds.insert(word, kind);
    }
    BenchConverter converter(Open);
    auto once = [&]() {
        QList<dzToken> tokens;
        QString status;
        if (floor.tokenize(line, tokens, status) && !tokens.isEmpty()
            && kinds.value(tokens.first().text, -1) >= 0)
            delete converter.convert(tokens);
    };
    for (auto _ : state)
        once();
    dzHeap::start();
    once();
    const dzHeap::Counts counts = dzHeap::stop();
    state.counters["news"] = counts.news;
    state.counters["blocks"] = counts.blocks;
}

// The plain floor of a parse: the plain tokens, the same look-up, a command of the same size.
void parsePlain(benchmark::State &state, QString line)
{
    dzCommandParser parser = benchParser();
    const dzFloorLexer floor(dzTokenizerTestAccess::descriptions(parser));
    QHash<QString, int> kinds;
    for (int kind = Exit; kind <= WriteInput; ++kind) {
        for (const QString &word : commandNames(e_CommandType(kind)))
            kinds.insert(word, kind);
    }
    auto once = [&]() {
        QVector<dzFloorLexer::PlainToken> tokens;
        QString status;
        if (floor.tokenizePlain(line, tokens, status) && !tokens.isEmpty()
            && kinds.value(tokens.first().text, -1) >= 0)
            delete new BenchCommand;
    };
    for (auto _ : state)
        once();
    dzHeap::start();
    once();
    const dzHeap::Counts counts = dzHeap::stop();
    state.counters["news"] = counts.news;
    state.counters["blocks"] = counts.blocks;
}

// The first line of a parser made for it, as a program that makes a parser per session or per
// window does: the line pays for the parser's tokenizer. With the same descriptions each time it
// is a copy of one built before; with a description of its own each time it is built anew.
void firstLineOfNewParser(benchmark::State &state, bool sameDescriptions)
{
    const dzCommandParser original = benchParser();
    int made = 0;
    for (auto _ : state) {
        dzCommandParser parser = original;
        if (!sameDescriptions)
            dzTokenizerTestAccess::prepend(parser, Name,
                                           QRegExp(QStringLiteral("x%1_[a-z]+").arg(made++)));
        delete parser.parse(s_typical);
    }
}

void tokenizeCustom(benchmark::State &state, int customs, bool dotted)
{
    dzCommandParser parser = customParser(customs, dotted);
    const QString line = state.range(0) == 0 ? s_typical : tokensLine(int(state.range(0)));
    QString status;
    for (auto _ : state) {
        QList<dzToken> fresh;
        benchmark::DoNotOptimize(dzTokenizerTestAccess::tokenize(parser, line, fresh, status));
    }
    state.counters["chars"] = line.size();
    state.counters["ns/char"] = benchmark::Counter(double(line.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
    // The heap blocks of one more line, the tokens' own included: beside "custom 0" on the same
    // line, what the custom descriptions add.
    QList<dzToken> counted;
    dzHeap::start();
    dzTokenizerTestAccess::tokenize(parser, line, counted, status);
    state.counters["blocks"] = dzHeap::stop().blocks;
}

// A custom description of a shape that could reach far (the whole rest of a line, a look-ahead,
// word boundaries, a case-insensitive word) on a line of one piece repeated.
void tokenizeShape(benchmark::State &state, QString pattern, bool caseInsensitive, bool minimal,
                   QString piece)
{
    dzCommandParser parser;
    QRegExp regexp(pattern, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    regexp.setMinimal(minimal);
    dzTokenizerTestAccess::prepend(parser, TypeWord, regexp);
    QString line;
    while (line.size() < state.range(0))
        line += piece;
    QString status;
    for (auto _ : state) {
        QList<dzToken> fresh;
        benchmark::DoNotOptimize(dzTokenizerTestAccess::tokenize(parser, line, fresh, status));
    }
    state.counters["ns/char"] = benchmark::Counter(double(line.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

// Peak heap while a 10 MB line is tokenized, over the line's own size (UTF-16); with customs, the
// first custom patterns in front of the application's descriptions.
void memoryOfLongLine(benchmark::State &state, QString line, bool library, int customs)
{
    dzCommandParser parser = customParser(customs, false);
    const dzFloorLexer floor(dzTokenizerTestAccess::descriptions(parser));
    QList<dzToken> warm;
    QString status;
    dzTokenizerTestAccess::tokenize(parser, s_typical, warm, status);
    double ratio = 0;
    for (auto _ : state) {
        QList<dzToken> tokens;
        dzHeap::start();
        const bool ok = library ? dzTokenizerTestAccess::tokenize(parser, line, tokens, status)
                                : floor.tokenize(line, tokens, status);
        const dzHeap::Counts counts = dzHeap::stop();
        if (!ok)
            state.SkipWithError("the line did not tokenize");
        else if (library && !floor.agrees(line, ok, tokens, status))
            state.SkipWithError("the library and the floor differ on the line");
        ratio = double(counts.peak) / double(line.size() * 2);
        state.counters["tokens"] = tokens.size();
        state.counters["peak MB"] = double(counts.peak) / 1e6;
    }
    state.counters["peak/size"] = ratio;
}

// The peak resident size of this program after it has tokenized the 10 MB line once, with
// nothing else run before: what an application that reads such a line takes.
int peakResident(const QString &line)
{
    dzCommandParser parser = dzTest::applicationParser();
    QList<dzToken> tokens;
    QString status;
    dzTokenizerTestAccess::tokenize(parser, s_typical, tokens, status);
    tokens.clear();
    const bool ok = dzTokenizerTestAccess::tokenize(parser, line, tokens, status);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %lld tokens, peak resident %.1f MiB\n", ok ? "ok" : "syntax error",
                static_cast<long long>(tokens.size()), double(usage.ru_maxrss) / 1024.0);
    return ok ? 0 : 1;
}

// Peak heap for a 10 MB line of one piece repeated, with a description whose match could reach
// the end of the line from every token, over the line's own size.
void memoryOfShape(benchmark::State &state, QString pattern, QString piece)
{
    dzCommandParser parser;
    dzTokenizerTestAccess::prepend(parser, TypeWord, QRegExp(pattern));
    QString line;
    while (line.size() < 10 * 1000 * 1000)
        line += piece;
    QString status;
    double ratio = 0;
    for (auto _ : state) {
        QList<dzToken> tokens;
        dzHeap::start();
        if (!dzTokenizerTestAccess::tokenize(parser, line, tokens, status))
            state.SkipWithError("the line did not tokenize");
        const dzHeap::Counts counts = dzHeap::stop();
        ratio = double(counts.peak) / double(line.size() * 2);
        state.counters["tokens"] = tokens.size();
        state.counters["peak MB"] = double(counts.peak) / 1e6;
    }
    state.counters["peak/size"] = ratio;
}

// Random lines of the words, quotes, numbers, paths and odd characters that the rules know.
QList<QString> randomLines(int count)
{
    static const char *const pieces[] = {
            "open", "read", "project", "geometry", "(2,3)", "(12,1)", "C:/", "a", "b.stp",
            "\"",   " ",    "  ",      "1.5e3",    "-2",    "+.5",    "12",  "e", "x_y-z",
            "/",    "\\",   "\t",      ",",        "(",     ")",      ":",   ".", "wait"};
    const QString odd = QString::fromUtf8("é́ЖØ%#");
    std::mt19937 engine(20261224);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };
    QList<QString> lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        const int parts = below(12);
        for (int p = 0; p < parts; ++p) {
            if (below(10) == 0)
                line += odd.at(below(odd.size()));
            else
                line += QString::fromLatin1(pieces[below(int(sizeof(pieces) / sizeof(*pieces)))]);
        }
        lines.append(line);
    }
    return lines;
}

// Each line's result from the library and from both floors, before anything is timed: the same
// outcome, status and tokens, and the plain tokens' offsets pointing at their texts.
bool checkFloors(const QList<QString> &lines, bool mustSplit)
{
    dzCommandParser parser = dzTest::applicationParser();
    const dzFloorLexer floor(dzTokenizerTestAccess::descriptions(parser));
    if (!floor.valid()) {
        std::fprintf(stderr, "the floor lexer does not fit the parser's descriptions\n");
        return false;
    }
    for (const QString &line : lines) {
        QList<dzToken> a;
        QList<dzToken> b;
        QVector<dzFloorLexer::PlainToken> c;
        QString statusA;
        QString statusB;
        QString statusC;
        const bool okA = dzTokenizerTestAccess::tokenize(parser, line, a, statusA);
        const bool okB = floor.tokenize(line, b, statusB);
        const bool okC = floor.tokenizePlain(line, c, statusC);
        bool same = okA == okB && okA == okC && statusA == statusB && statusA == statusC
                && sameTokens(a, b) && a.size() == c.size() && (okA || !mustSplit);
        const QString working = dzTest::referenceEscape(line.trimmed());
        for (int i = 0; same && i < c.size(); ++i) {
            same = c.at(i).type == a.at(i).type && c.at(i).text == a.at(i).text
                    && QStringView(working).mid(c.at(i).offset, c.at(i).text.size())
                            == c.at(i).text;
        }
        if (!same) {
            std::fprintf(stderr, "library and floors differ on «%s»\n", qPrintable(line));
            return false;
        }
    }
    return true;
}

// Keeps each run's time per iteration and prints library, floor and their ratio per case.
class FloorReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median of each case stands for it.
        for (const Run &run : runs) {
            const QString name = QString::fromStdString(run.run_name.str());
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && !m_medians.contains(name))
                m_seconds[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians.insert(name);
                m_seconds[name] = run.GetAdjustedCPUTime();
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-22s %12s %12s %12s %13s %13s\n", "case", "library", "floor", "plain",
                    "lib/floor", "lib/plain");
        for (auto it = m_seconds.cbegin(); it != m_seconds.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String("library/")))
                continue;
            const QString name = it.key().mid(8);
            const double floor = m_seconds.value(QStringLiteral("floor/") + name);
            const double plain = m_seconds.value(QStringLiteral("plain/") + name);
            // Memory is in the counters of its runs, not in a time.
            if (floor <= 0 || name.startsWith(QLatin1String("memory")))
                continue;
            std::printf("%-22s %9.0f ns %9.0f ns %9.0f ns %12.2fx %12.2fx\n", qPrintable(name),
                        it.value(), floor, plain, it.value() / floor,
                        plain > 0 ? it.value() / plain : 0.0);
        }
    }

private:
    QMap<QString, double> m_seconds;
    QSet<QString> m_medians;
};

} // namespace

int main(int argc, char **argv)
{
    const QString path1k = pathLine(1000);
    const QString path10k = pathLine(10000);
    const QString tokens1k = tokensLine(1000);
    const QString tokens10k = tokensLine(10000);
    const QString huge = tokensLine(10 * 1000 * 1000);
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--peak-resident") == 0)
            return peakResident(huge);
    }
    // The 10 MB line is checked where its memory is measured, at the end.
    if (!checkFloors({s_typical, path1k, path10k, tokens1k, tokens10k}, true)
        || !checkFloors(randomLines(100000), false))
        return 1;

    struct Case
    {
        const char *name;
        QString line;
    };
    const std::vector<Case> cases = {{"typical", s_typical},
                                     {"path 1000", path1k},
                                     {"path 10000", path10k},
                                     {"tokens 1000", tokens1k},
                                     {"tokens 10000", tokens10k}};
    for (const Case &c : cases) {
        benchmark::RegisterBenchmark((std::string("library/") + c.name).c_str(), tokenizeLibrary,
                                     c.line);
        benchmark::RegisterBenchmark((std::string("floor/") + c.name).c_str(), tokenizeFloor,
                                     c.line);
        benchmark::RegisterBenchmark((std::string("plain/") + c.name).c_str(), tokenizePlain,
                                     c.line);
    }
    for (const Case &c : {cases[0], cases[2], cases[4]}) {
        benchmark::RegisterBenchmark((std::string("library/parse ") + c.name).c_str(), parseLibrary,
                                     c.line);
        benchmark::RegisterBenchmark((std::string("floor/parse ") + c.name).c_str(), parseFloor,
                                     c.line);
        benchmark::RegisterBenchmark((std::string("plain/parse ") + c.name).c_str(), parsePlain,
                                     c.line);
    }
    benchmark::RegisterBenchmark("first line of a new parser", firstLineOfNewParser, true)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("first line of a new parser, descriptions of its own",
                                 firstLineOfNewParser, false)
            ->Unit(benchmark::kMicrosecond);
    // Length 0 is the typical line.
    const std::vector<int64_t> lengths = {0, 1000, 2000, 10000, 20000, 100000};
    for (int customs : {0, 1, 10}) {
        auto *b = benchmark::RegisterBenchmark(
                (std::string("custom ") + std::to_string(customs)).c_str(), tokenizeCustom, customs,
                false);
        for (int64_t length : lengths)
            b->Arg(length);
    }
    auto *dotted = benchmark::RegisterBenchmark("type word my.type", tokenizeCustom, 0, true);
    for (int64_t length : lengths)
        dotted->Arg(length);

    struct Shape
    {
        const char *name;
        const char *pattern;
        bool caseInsensitive;
        bool minimal;
        const char *piece;
    };
    for (const Shape &shape :
         {Shape {"shape a.*b", "a.*b", false, false, "aa "},
          Shape {"shape minimal a.*b", "a.*b", false, true, "aa "},
          Shape {"shape a(?=b)", "a(?=b)", false, false, "aa "},
          Shape {"shape a+(?!b)", "a+(?!b)", false, false, "aa "},
          Shape {"shape \\ba+\\b", "\\ba+\\b", false, false, "aa "},
          Shape {"shape ^project$ any case", "^project$", true, false, "PROJECT Project "}}) {
        benchmark::RegisterBenchmark(shape.name, tokenizeShape, QString::fromLatin1(shape.pattern),
                                     shape.caseInsensitive, shape.minimal,
                                     QString::fromLatin1(shape.piece))
                ->Arg(1000)
                ->Arg(10000)
                ->Arg(100000)
                ->Unit(benchmark::kMicrosecond);
    }

    // Last: a 10 MB line leaves glibc's thresholds for giving memory back raised, which would
    // spare the cases after it the page faults that a fresh program meets.
    benchmark::RegisterBenchmark("library/memory 10 MB line", memoryOfLongLine, huge, true, 0)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/memory 10 MB line", memoryOfLongLine, huge, false, 0)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("library/memory 10 MB line, 1 custom", memoryOfLongLine, huge,
                                 true, 1)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("library/memory 10 MB line, 10 customs", memoryOfLongLine, huge,
                                 true, 10)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);

    // The same line with a word in place of the description: what its tokens alone take.
    benchmark::RegisterBenchmark("library/memory 10 MB line, aa, a word", memoryOfShape,
                                 QStringLiteral("^zz$"), QStringLiteral("aa "))
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("library/memory 10 MB line, aa, a.*b", memoryOfShape,
                                 QStringLiteral("a.*b"), QStringLiteral("aa "))
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);

    int count = argc;
    benchmark::Initialize(&count, argv);
    FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
