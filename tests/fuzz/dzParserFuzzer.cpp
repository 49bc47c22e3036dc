// Arbitrary bytes as command lines, in UTF-8 and as raw UTF-16 (lone surrogates, NULs), parsed by
// a parser with converters for every command kind and run through a processor with observers,
// under undo and redo steps the input chooses. It checks that the tokenizer agrees with its plain
// definition and that every command is deleted exactly once.

#include "dzTestSupport.h"

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace dzCommand;
using dzParser::dzToken;

namespace {

// Every live command of the fuzzer; a deletion of one that is not here is a double deletion.
QSet<const void *> s_live;

void check(bool condition, const char *what, const QString &line = QString())
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\nline (UTF-16): %s\n", what,
                     QByteArray(reinterpret_cast<const char *>(line.utf16()), line.size() * 2)
                             .toHex()
                             .constData());
        std::abort();
    }
}

class FuzzCommand : public dzCommandAble
{
public:
    FuzzCommand(const QList<dzToken> &tokens)
        : m_executeOk(tokens.size() % 3 != 0)
        , m_undoOk(tokens.last().text.size() % 4 != 0)
        , m_text(tokens.last().text)
    {
        s_live.insert(this);
    }
    ~FuzzCommand() override { check(s_live.remove(this), "command deleted twice"); }
    bool execute(bool) override
    {
        if (hasPublisher()) {
            publisher()->sendMessage(m_text, Information);
            publisher()->sendProgress(double(m_text.size()));
        }
        return m_executeOk;
    }
    bool undo() override
    {
        if (hasPublisher())
            publisher()->sendMessage(m_text, Warning);
        return m_undoOk;
    }
    void sendMessage(QString text, e_MessageType kind) override
    {
        if (hasPublisher())
            publisher()->sendMessage(text, kind);
    }

private:
    bool m_executeOk;
    bool m_undoOk;
    QString m_text;
};

class FuzzConverter : public dzParser::dzTokenConverter<e_TokenType>
{
public:
    explicit FuzzConverter(e_CommandType kind)
        : m_kind(kind)
    { }
    e_CommandType commandType() override { return m_kind; }
    dzCommandAble *convert(QList<dzToken> &tokens) override
    {
        switch (tokens.size() % 5) {
        case 0:
            return nullptr;
        case 1:
            return new dzComMessage(tokens.first().text, Error);
        case 2: {
            auto *group = new dzMacroCommand;
            for (int i = 0; i < tokens.size(); ++i)
                group->append(new FuzzCommand(tokens.mid(0, i + 1)));
            return group;
        }
        default:
            return new FuzzCommand(tokens);
        }
    }

private:
    e_CommandType m_kind;
};

// Hears everything, and now and then takes itself off and puts itself back mid-broadcast.
class FuzzObserver : public dzObserverAble
{
public:
    explicit FuzzObserver(dzPublisher *publisher)
        : m_publisher(publisher)
    { }
    void receiveMessage(QString text, e_MessageType) override
    {
        ++m_heard;
        if (text.size() % 7 == 1) {
            m_publisher->removeObserver(this);
            m_publisher->registerObserver(this);
        }
        if (text.size() % 11 == 2 && m_depth == 0) {
            ++m_depth;
            m_publisher->sendMessage(QStringLiteral("nested"), Information);
            --m_depth;
        }
    }
    void receiveProgress(double) override { ++m_heard; }

private:
    dzPublisher *m_publisher;
    int m_depth = 0;
    long m_heard = 0;
};

dzCommandParser makeParser()
{
    dzCommandParser parser;
    for (int kind = Exit; kind <= WriteInput; ++kind)
        parser.prependCommandConverter(new FuzzConverter(e_CommandType(kind)));
    for (const char *word : {"project", "geometry", "trajectory", "material", "nodeset", "a.b"})
        parser.addNewTypeToken(QString::fromLatin1(word));
    return parser;
}

void compareWithReference(dzCommandParser &parser, const QList<dzToken> &descriptions,
                          const QString &wholeLine)
{
    // The reference is quadratic in the length of the line and far slower, so a long line is
    // compared on its first characters, which are a line of their own.
    const QString line = wholeLine.left(40);
    QList<dzToken> fastTokens;
    QString fastStatus;
    const bool fastOk =
            dzParser::dzTokenizerTestAccess::tokenize(parser, line, fastTokens, fastStatus);
    QList<dzToken> referenceTokens;
    QString referenceStatus;
    const bool referenceOk =
            dzTest::referenceTokenize(descriptions, line, referenceTokens, referenceStatus);
    check(fastOk == referenceOk, "results differ", line);
    check(fastStatus == referenceStatus, "status texts differ", line);
    check(fastTokens.size() == referenceTokens.size(), "token counts differ", line);
    for (int i = 0; i < fastTokens.size(); ++i) {
        check(fastTokens.at(i).type == referenceTokens.at(i).type, "token kinds differ", line);
        check(fastTokens.at(i).text == referenceTokens.at(i).text, "token texts differ", line);
        check(fastTokens.at(i).regexp == referenceTokens.at(i).regexp, "token patterns differ",
              line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static dzCommandParser parser = makeParser();
    static const QList<dzToken> descriptions =
            dzParser::dzTokenizerTestAccess::descriptions(parser);

    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    QVector<char16_t> units(int(size / 2));
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const QString utf16(reinterpret_cast<const QChar *>(units.constData()), units.size());

    {
        dzCommandProcessor processor;
        FuzzObserver first(&processor);
        FuzzObserver second(&processor);
        processor.registerObserver(&first);
        processor.registerObserver(&second);
        if (size > 0 && data[0] % 2)
            processor.setUndoLimit(data[0] % 5);

        std::size_t step = 0;
        for (const QString &text : {utf8, utf16}) {
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                compareWithReference(parser, descriptions, line);
                dzCommandAble *command = parser.parse(line);
                if (command && !processor.execute(command, line.size() % 2 == 0))
                    delete command;
                // Undo and redo steps chosen by the input between the lines.
                const std::uint8_t choice = step < size ? data[step] : 0;
                step += 3;
                const int count = int(choice >> 2) % 4 - 1;
                if (choice & 1)
                    processor.undoLast(count);
                if (choice & 2)
                    processor.redoLast(count);
                if (choice == 0x7f)
                    processor.setClean();
                check(processor.canUndo() == (processor.undoCount() > 0), "canUndo");
                check(processor.canRedo() == (processor.redoCount() > 0), "canRedo");
            }
        }
    }
    check(s_live.isEmpty(), "a command outlived its processor");
    return 0;
}
