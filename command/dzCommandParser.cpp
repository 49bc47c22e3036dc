#include "dzCommandParser.h"

#include "dzTokenizer_p.h"

namespace dzCommand {

namespace {

QRegExp standardRegExp(const QString &pattern)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
}

} // namespace

dzCommandParser::dzCommandParser()
{
    initStandardToken();
}

dzCommandParser::dzCommandParser(const dzCommandParser &other) = default;
dzCommandParser &dzCommandParser::operator=(const dzCommandParser &other) = default;
dzCommandParser::~dzCommandParser() = default;

// Each goes to the front, so the list reads UnitSystem, Number, Name, Path: a plain word is a
// Name and a plain number a Number rather than a Path, while a longer match still wins.
void dzCommandParser::initStandardToken()
{
    m_parser.prependTokenDescription(Path,
                                     standardRegExp(QLatin1String(dzParser::standardPathPattern)));
    m_parser.prependTokenDescription(Name,
                                     standardRegExp(QLatin1String(dzParser::standardNamePattern)));
    m_parser.prependTokenDescription(
            Number, standardRegExp(QLatin1String(dzParser::standardNumberPattern)));
    m_parser.prependTokenDescription(
            UnitSystem, standardRegExp(QLatin1String(dzParser::standardUnitSystemPattern)));
}

void dzCommandParser::addNewTypeToken(const QString &word)
{
    m_parser.prependTokenDescription(TypeWord,
                                     standardRegExp(QLatin1Char('^') + word + QLatin1Char('$')));
}

void dzCommandParser::prependCommandConverter(dzParser::dzTokenConverter<e_TokenType> *converter)
{
    m_parser.prependCommandConverter(CommandWord, converter);
}

dzCommandAble *dzCommandParser::parse(const QString &line)
{
    return m_parser.parse(line);
}

QMap<QString, QString> dzCommandParser::getAllHelpInfo()
{
    return m_parser.getHelpInfo();
}

QMap<QString, QString> dzCommandParser::getAllHelpSyntaxInfo()
{
    return m_parser.getHelpSyntaxInfo();
}

QStringList dzCommandParser::completions(const QString &line) const
{
    if (line.count(QLatin1Char('"')) % 2 != 0)
        return QStringList();

    int start = line.size();
    while (start > 0 && !line.at(start - 1).isSpace())
        --start;
    const QString typed = line.mid(start);
    const bool firstWord = QStringView(line).left(start).trimmed().isEmpty();

    QStringList candidates;
    if (firstWord) {
        for (const auto &converter : m_parser.m_converters) {
            const QStringList words = commandNames(converter->commandType());
            for (const QString &word : words) {
                if (word.startsWith(typed))
                    candidates.append(word);
            }
        }
    } else {
        // Only a type word whose pattern is one fixed text can be offered as that text.
        for (const dzParser::dzToken &description : m_parser.m_descriptions) {
            QString word;
            if (description.type == TypeWord
                && dzParser::plainWord(description.regexp.pattern(), &word) && !word.isEmpty()
                && word.startsWith(typed))
                candidates.append(word);
        }
    }
    candidates.sort();
    candidates.removeDuplicates();
    return candidates;
}

} // namespace dzCommand
