// The tokenizer against its plain definition (every description on every prefix), on typical and
// long lines and with many type words. Prints the speed-up of each case at the end.
//   bench_tokenizer [--benchmark_filter=REGEX] [--quick]   (--quick skips the slowest references)

#include "dzTestSupport.h"

#include <benchmark/benchmark.h>

#include <QMap>

#include <cstdio>
#include <cstring>

using namespace dzCommand;
using dzParser::dzToken;
using dzParser::dzTokenizerTestAccess;

namespace {

const QString s_typical = QStringLiteral("open project \"C:/my dir/a b.stp\" (2,3)");

// A command line of about the given length whose bulk is one quoted path with spaces.
QString longPathLine(int length)
{
    QString path;
    while (path.size() < length - 30)
        path += QStringLiteral("my dir %1/").arg(path.size() % 97);
    return QStringLiteral("open geometry \"C:/") + path + QStringLiteral("part.stp\" (2,3)");
}

void tokenizeFast(benchmark::State &state, int typeWords, QString line)
{
    dzCommandParser parser = dzTest::applicationParser(typeWords);
    QList<dzToken> tokens;
    QString status;
    dzTokenizerTestAccess::tokenize(parser, line, tokens, status); // builds the index
    for (auto _ : state) {
        tokens.clear();
        benchmark::DoNotOptimize(dzTokenizerTestAccess::tokenize(parser, line, tokens, status));
    }
    state.counters["chars"] = line.size();
    state.counters["tokens"] = tokens.size();
}

void tokenizeReference(benchmark::State &state, int typeWords, QString line)
{
    dzCommandParser parser = dzTest::applicationParser(typeWords);
    const QList<dzToken> descriptions = dzTokenizerTestAccess::descriptions(parser);
    QList<dzToken> tokens;
    QString status;
    for (auto _ : state) {
        tokens.clear();
        benchmark::DoNotOptimize(dzTest::referenceTokenize(descriptions, line, tokens, status));
    }
    state.counters["chars"] = line.size();
    state.counters["tokens"] = tokens.size();
}

void parseFast(benchmark::State &state, QString line)
{
    dzCommandParser parser = dzTest::applicationParser();
    for (auto _ : state)
        delete parser.parse(line);
}

// Keeps each run's time per iteration and prints the reference/fast ratio of every case.
class SpeedUpReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[QString::fromStdString(run.run_name.function_name)] =
                        run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %14s %14s %10s\n", "case", "fast", "reference", "speed-up");
        for (auto it = m_seconds.cbegin(); it != m_seconds.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String("fast/")))
                continue;
            const QString name = it.key().mid(5);
            const QString reference = QStringLiteral("reference/") + name;
            if (m_seconds.contains(reference)) {
                std::printf("%-36s %11.0f ns %11.0f ns %9.0fx\n", qPrintable(name), it.value(),
                            m_seconds.value(reference), m_seconds.value(reference) / it.value());
            } else {
                std::printf("%-36s %11.0f ns %14s %10s\n", qPrintable(name), it.value(), "-", "-");
            }
        }
    }

private:
    QMap<QString, double> m_seconds;
};

} // namespace

int main(int argc, char **argv)
{
    bool quick = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());

    struct Case
    {
        const char *name;
        int typeWords;
        QString line;
        bool slowReference;
    };
    const std::vector<Case> cases = {
            {"typical", 0, s_typical, false},
            {"line 100", 0, longPathLine(100), false},
            {"line 1000", 0, longPathLine(1000), false},
            {"line 2000", 0, longPathLine(2000), true},
            {"line 10000", 0, longPathLine(10000), true},
            {"line 20000", 0, longPathLine(20000), true},
            {"typical, 10 type words", 10, s_typical, false},
            {"typical, 100 type words", 100, s_typical, false},
            {"typical, 1000 type words", 1000, s_typical, false},
    };
    for (const Case &c : cases) {
        benchmark::RegisterBenchmark((std::string("fast/") + c.name).c_str(), tokenizeFast,
                                     c.typeWords, c.line)
                ->Unit(benchmark::kNanosecond);
        if (quick && c.slowReference)
            continue;
        auto *reference = benchmark::RegisterBenchmark((std::string("reference/") + c.name).c_str(),
                                                       tokenizeReference, c.typeWords, c.line);
        reference->Unit(benchmark::kNanosecond);
        // The plain definition is quadratic in the length of the line: a few runs are plenty.
        if (c.slowReference)
            reference->Iterations(1);
    }
    benchmark::RegisterBenchmark("fast/parse typical", parseFast, s_typical);

    benchmark::Initialize(&count, args.data());
    SpeedUpReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
