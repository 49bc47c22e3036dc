#include "dzCommandParser.h"

#include <algorithm>

namespace dzCommand {

namespace {

QRegExp standardRegExp(const QString &pattern)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
}

bool hasRegExpMeaning(QChar c)
{
    return QStringView(u"\\^$.|?*+()[]{}").contains(c);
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
    m_parser.prependTokenDescription(
            Path,
            standardRegExp(QStringLiteral("([a-zA-Z]:(\\\\|/))?((\\w|\\.|(\\\\|/) |-|\\(|\\))+"
                                          "(\\\\|/))*(\\w|\\.|(\\\\|/) |-|\\(|\\))+")));
    m_parser.prependTokenDescription(Name,
                                     standardRegExp(QStringLiteral("[a-zA-Z][a-zA-Z0-9\\-\\_]*")));
    m_parser.prependTokenDescription(
            Number,
            standardRegExp(QStringLiteral(
                    "(\\+|-)?((\\.[0-9]+)|([0-9]+(\\.[0-9]*)?))([eE](\\+|-)?[0-9]+)?")));
    m_parser.prependTokenDescription(UnitSystem,
                                     standardRegExp(QStringLiteral("\\([0-9]+[,]{1}[0-9]+\\)")));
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
    const bool firstWord = line.leftRef(start).trimmed().isEmpty();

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
            if (description.type != TypeWord)
                continue;
            const QString pattern = description.regexp.pattern();
            const QStringView word = QStringView(pattern).mid(1, pattern.size() - 2);
            if (word.isEmpty() || std::any_of(word.begin(), word.end(), hasRegExpMeaning))
                continue;
            if (word.startsWith(typed))
                candidates.append(word.toString());
        }
    }
    candidates.sort();
    candidates.removeDuplicates();
    return candidates;
}

} // namespace dzCommand
