#include "dzTokenizer_p.h"

#include <algorithm>

namespace dzParser {

namespace {

inline bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

inline bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// \w as QRegExp reads it: a letter, number or mark of the UTF-16 unit, or '_'.
inline bool isWordChar(QChar c)
{
    if (c.unicode() < 0x80)
        return isAsciiLetter(c) || isDigit(c) || c.unicode() == '_';
    return c.isLetterOrNumber() || c.isMark();
}

inline bool isSeparator(QChar c)
{
    return c.unicode() == '\\' || c.unicode() == '/';
}

inline bool isPathChar(QChar c)
{
    const ushort u = c.unicode();
    return isWordChar(c) || u == '.' || u == '-' || u == '(' || u == ')';
}

// ([a-zA-Z]:sep)? (P+ sep)* P+ with P = \w | . | - | ( | ) | "sep space", as a set of NFA states
// walked once over the text.
int scanPath(const QChar *s, int n)
{
    enum : unsigned {
        DriveStart = 1, // nothing read yet
        DriveLetter = 2, // the drive letter read
        DriveColon = 4, // letter and colon read
        PartStart = 8, // a path character must follow
        InPart = 16, // after a path character: accepting
        AfterSeparator = 32 // a separator that a space makes a path character
    };
    unsigned states = DriveStart | PartStart;
    int longest = 0;
    for (int i = 0; i < n && states; ++i) {
        const QChar c = s[i];
        unsigned next = 0;
        if ((states & DriveStart) && isAsciiLetter(c))
            next |= DriveLetter;
        if ((states & DriveLetter) && c.unicode() == ':')
            next |= DriveColon;
        if ((states & DriveColon) && isSeparator(c))
            next |= PartStart;
        if (states & (PartStart | InPart)) {
            if (isPathChar(c))
                next |= InPart;
            else if (isSeparator(c))
                next |= AfterSeparator;
        }
        if ((states & InPart) && isSeparator(c))
            next |= PartStart;
        if ((states & AfterSeparator) && c.unicode() == ' ')
            next |= InPart;
        states = next;
        if (states & InPart)
            longest = i + 1;
    }
    return longest;
}

int scanName(const QChar *s, int n)
{
    if (n == 0 || !isAsciiLetter(s[0]))
        return 0;
    int i = 1;
    while (i < n
           && (isAsciiLetter(s[i]) || isDigit(s[i]) || s[i].unicode() == '-'
               || s[i].unicode() == '_'))
        ++i;
    return i;
}

int skipDigits(const QChar *s, int n, int i)
{
    while (i < n && isDigit(s[i]))
        ++i;
    return i;
}

inline bool isSign(QChar c)
{
    return c.unicode() == '+' || c.unicode() == '-';
}

int scanNumber(const QChar *s, int n)
{
    int i = (n > 0 && isSign(s[0])) ? 1 : 0;
    if (i < n && s[i].unicode() == '.') {
        const int end = skipDigits(s, n, i + 1);
        if (end == i + 1)
            return 0;
        i = end;
    } else {
        const int end = skipDigits(s, n, i);
        if (end == i)
            return 0;
        i = end;
        if (i < n && s[i].unicode() == '.')
            i = skipDigits(s, n, i + 1);
    }
    // An exponent can only follow the whole mantissa, since it starts with neither digit nor dot.
    int longest = i;
    if (i < n && (s[i].unicode() == 'e' || s[i].unicode() == 'E')) {
        int j = i + 1;
        if (j < n && isSign(s[j]))
            ++j;
        const int end = skipDigits(s, n, j);
        if (end > j)
            longest = end;
    }
    return longest;
}

int scanUnitSystem(const QChar *s, int n)
{
    if (n == 0 || s[0].unicode() != '(')
        return 0;
    int i = skipDigits(s, n, 1);
    if (i == 1 || i >= n || s[i].unicode() != ',')
        return 0;
    const int j = skipDigits(s, n, i + 1);
    if (j == i + 1 || j >= n || s[j].unicode() != ')')
        return 0;
    return j + 1;
}

bool isOrdinaryRegExp(const QRegExp &regexp)
{
    return regexp.patternSyntax() == QRegExp::RegExp
            && regexp.caseSensitivity() == Qt::CaseSensitive && !regexp.isMinimal();
}

} // namespace

const char standardPathPattern[] = "([a-zA-Z]:(\\\\|/))?((\\w|\\.|(\\\\|/) |-|\\(|\\))+(\\\\|/))*"
                                   "(\\w|\\.|(\\\\|/) |-|\\(|\\))+";
const char standardNamePattern[] = "[a-zA-Z][a-zA-Z0-9\\-\\_]*";
const char standardNumberPattern[] =
        "(\\+|-)?((\\.[0-9]+)|([0-9]+(\\.[0-9]*)?))([eE](\\+|-)?[0-9]+)?";
const char standardUnitSystemPattern[] = "\\([0-9]+[,]{1}[0-9]+\\)";

bool plainWord(const QString &pattern, QString *word)
{
    if (pattern.size() < 2 || !pattern.startsWith(QLatin1Char('^'))
        || !pattern.endsWith(QLatin1Char('$')))
        return false;
    const QStringView inner = QStringView(pattern).mid(1, pattern.size() - 2);
    const QStringView special(u"\\^$.|?*+()[]{}");
    for (QChar c : inner) {
        if (special.contains(c))
            return false;
    }
    *word = inner.toString();
    return true;
}

QString escapeQuotedSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    bool quoted = false;
    for (QChar c : text) {
        if (c.unicode() == '"') {
            quoted = !quoted;
        } else if (quoted && c.unicode() == ' ') {
            out.append(QLatin1Char('\\'));
            out.append(c);
        } else {
            out.append(c);
        }
    }
    return out;
}

dzTokenizer::dzTokenizer(const QList<dzToken> &descriptions)
    : m_descriptions(descriptions)
{
    for (int i = 0; i < m_descriptions.size(); ++i) {
        const QRegExp &regexp = m_descriptions.at(i).regexp;
        // An invalid pattern never matches, and so never makes a token.
        if (!regexp.isValid())
            continue;
        Matcher matcher = GeneralMatcher;
        const QString pattern = regexp.pattern();
        if (isOrdinaryRegExp(regexp)) {
            QString word;
            if (plainWord(pattern, &word)) {
                // Front first, so the first description of a word is the one that wins ties. An
                // empty word matches no non-empty prefix.
                if (!word.isEmpty() && !m_literals.contains(QStringView(word))) {
                    m_words.append(word);
                    const QStringView view(m_words.constLast());
                    m_literals.insert(view, i);
                    if (!m_literalLengths.contains(int(view.size())))
                        m_literalLengths.append(int(view.size()));
                }
                continue;
            }
            if (pattern == QLatin1String(standardPathPattern))
                matcher = PathMatcher;
            else if (pattern == QLatin1String(standardNamePattern))
                matcher = NameMatcher;
            else if (pattern == QLatin1String(standardNumberPattern))
                matcher = NumberMatcher;
            else if (pattern == QLatin1String(standardUnitSystemPattern))
                matcher = UnitSystemMatcher;
        }
        m_others.append(Entry {i, matcher, regexp});
    }
    std::sort(m_literalLengths.begin(), m_literalLengths.end(), std::greater<int>());
}

int dzTokenizer::longestMatch(const QString &working, int pos, int end, int *index)
{
    const QChar *s = working.constData() + pos;
    const int available = end - pos;
    int best = 0;
    int bestIndex = -1;

    for (int length : qAsConst(m_literalLengths)) {
        if (length > available)
            continue;
        const auto it = m_literals.constFind(QStringView(s, length));
        if (it != m_literals.constEnd()) {
            best = length;
            bestIndex = it.value();
            break;
        }
    }

    for (Entry &entry : m_others) {
        // Nearer the front than the best so far, a description wins a tie; behind it, it must be
        // strictly longer.
        const int needed = entry.index < bestIndex ? best : best + 1;
        if (needed > available)
            continue;
        int length = 0;
        switch (entry.matcher) {
        case PathMatcher:
            length = scanPath(s, available);
            break;
        case NameMatcher:
            length = scanName(s, available);
            break;
        case NumberMatcher:
            length = scanNumber(s, available);
            break;
        case UnitSystemMatcher:
            length = scanUnitSystem(s, available);
            break;
        case GeneralMatcher:
            for (int n = available; n >= needed; --n) {
                if (entry.regexp.exactMatch(working.mid(pos, n))) {
                    length = n;
                    break;
                }
            }
            break;
        }
        if (length > 0 && length >= needed) {
            best = length;
            bestIndex = entry.index;
        }
    }
    *index = bestIndex;
    return best;
}

bool dzTokenizer::tokenize(const QString &line, QList<dzToken> &tokens, QString &status)
{
    // Trimmed before escaping, so that quoted spaces at either end are escaped, not trimmed; the
    // working text is not trimmed again before the first token.
    const QString working = escapeQuotedSpaces(line.trimmed());
    int end = working.size();
    // Only the first token can see trailing white space (an escaped space at the very end); every
    // later rest is trimmed at both ends, and so ends here.
    int trimmedEnd = end;
    while (trimmedEnd > 0 && working.at(trimmedEnd - 1).isSpace())
        --trimmedEnd;

    int pos = 0;
    int counter = 0;
    while (pos < end) {
        int index = -1;
        const int length = longestMatch(working, pos, end, &index);
        if (length == 0) {
            // The marker assumes one separator after each token; it is not corrected for
            // anything else.
            QString text = line;
            const int at = counter - 1;
            if (at >= 0) {
                if (at > text.size())
                    text.append(QString(at - text.size(), QLatin1Char(' ')));
                text.insert(at, QLatin1String(" <!>"));
            }
            status = QStringLiteral("syntax error:\n  ") + text;
            return false;
        }
        counter += length + 1;
        dzToken token = m_descriptions.at(index);
        token.text = working.mid(pos, length);
        tokens.append(token);
        pos += length;
        while (pos < trimmedEnd && working.at(pos).isSpace())
            ++pos;
        end = trimmedEnd;
    }
    status = QStringLiteral("ok");
    return true;
}

} // namespace dzParser
