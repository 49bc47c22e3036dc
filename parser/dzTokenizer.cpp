// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzTokenizer_p.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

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

// Character classes of the Path scanner.
enum PathClass : unsigned char {
    LetterClass, // an ASCII letter: a drive letter or a path character
    PathCharClass, // any other path character: \w, '.', '-', '(', ')'
    SeparatorClass, // '\\' or '/'
    ColonClass,
    SpaceClass,
    OtherClass
};

struct PathClassTable
{
    unsigned char ascii[128];
    PathClassTable()
    {
        for (int c = 0; c < 128; ++c) {
            const QChar ch = QChar(ushort(c));
            ascii[c] = isAsciiLetter(ch) ? LetterClass
                    : (isWordChar(ch) || c == '.' || c == '-' || c == '(' || c == ')')
                    ? PathCharClass
                    : isSeparator(ch) ? SeparatorClass
                    : c == ':'        ? ColonClass
                    : c == ' '        ? SpaceClass
                                      : OtherClass;
        }
    }
};

const PathClassTable s_pathClasses;

inline unsigned pathClass(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return s_pathClasses.ascii[u];
    return (c.isLetterOrNumber() || c.isMark()) ? PathCharClass : OtherClass;
}

// ([a-zA-Z]:sep)? (P+ sep)* P+ with P = \w | . | - | ( | ) | "sep space", as a DFA. The states
// are sets of positions in the pattern: after a drive letter that may also be a path character,
// after the drive's colon, where a part must start, inside a part (accepting), after a separator
// that only a space can follow, and after a separator that ends a part or starts "sep space".
enum PathState : unsigned char {
    StartState,
    LetterState, // accepting
    ColonState,
    PartStartState,
    InPartState, // accepting
    SpaceState,
    SeparatorState,
    DeadState
};

// clang-format off
const unsigned char s_pathNext[7][6] = {
    //  letter        path char     separator       colon       space        other
    {LetterState, InPartState, SpaceState, DeadState, DeadState, DeadState}, // start
    {InPartState, InPartState, SeparatorState, ColonState, DeadState, DeadState}, // letter
    {DeadState, DeadState, PartStartState, DeadState, DeadState, DeadState}, // colon
    {InPartState, InPartState, SpaceState, DeadState, DeadState, DeadState}, // part start
    {InPartState, InPartState, SeparatorState, DeadState, DeadState, DeadState}, // in part
    {DeadState, DeadState, DeadState, DeadState, InPartState, DeadState}, // space
    {InPartState, InPartState, SpaceState, DeadState, InPartState, DeadState}, // separator
};
// clang-format on

// The transitions on ASCII units in one table, so that a step is one load.
struct PathAsciiTable
{
    unsigned char next[7][128];
    PathAsciiTable()
    {
        for (int state = 0; state < 7; ++state) {
            for (int c = 0; c < 128; ++c)
                next[state][c] = s_pathNext[state][s_pathClasses.ascii[c]];
        }
    }
};

const PathAsciiTable s_pathAscii;

// The ASCII units that keep the scanner inside a part: most of a path.
struct PathRunTable
{
    bool keeps[128];
    PathRunTable()
    {
        for (int c = 0; c < 128; ++c)
            keeps[c] = s_pathAscii.next[InPartState][c] == InPartState;
    }
};

const PathRunTable s_pathRun;

int scanPath(const QChar *s, int n)
{
    unsigned state = StartState;
    int longest = 0;
    for (int i = 0; i < n; ++i) {
        const ushort u = s[i].unicode();
        state = u < 0x80 ? s_pathAscii.next[state][u] : s_pathNext[state][pathClass(s[i])];
        if (state == InPartState) {
            // A run of path characters leaves the state as it is; skipped without table steps.
            while (i + 1 < n && s[i + 1].unicode() < 0x80 && s_pathRun.keeps[s[i + 1].unicode()])
                ++i;
            longest = i + 1;
        } else if (state == LetterState) {
            longest = i + 1;
        } else if (state == DeadState) {
            break;
        }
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

QString anchoredPattern(const QRegExp &regexp)
{
    if (!isOrdinaryRegExp(regexp) || !regexp.isValid())
        return QString();
    const QString pattern = regexp.pattern();
    const int size = pattern.size();
    bool leadingCaret = false;
    bool trailingDollar = false;
    bool topLevelBar = false;
    int depth = 0;
    for (int i = 0; i < size; ++i) {
        const ushort c = pattern.at(i).unicode();
        const ushort next = i + 1 < size ? pattern.at(i + 1).unicode() : 0;
        switch (c) {
        case '\\':
            // Back-references and word boundaries look at text outside the piece.
            if ((next >= '1' && next <= '9') || next == 'b' || next == 'B')
                return QString();
            ++i;
            break;
        case '[': {
            int j = i + 1;
            if (j < size && pattern.at(j) == QLatin1Char('^'))
                ++j;
            // A ']' first in a set is a case this reading does not settle: leave it to probing.
            if (j < size && pattern.at(j) == QLatin1Char(']'))
                return QString();
            while (j < size && pattern.at(j) != QLatin1Char(']')) {
                if (pattern.at(j) == QLatin1Char('\\'))
                    ++j;
                ++j;
            }
            i = j;
            break;
        }
        case '(':
            if (next == '?' && i + 2 < size
                && (pattern.at(i + 2) == QLatin1Char('=') || pattern.at(i + 2) == QLatin1Char('!')))
                return QString();
            ++depth;
            break;
        case ')':
            --depth;
            break;
        case '|':
            if (depth == 0)
                topLevelBar = true;
            break;
        case '^':
            if (i != 0)
                return QString();
            leadingCaret = true;
            break;
        case '$':
            if (i != size - 1)
                return QString();
            trailingDollar = true;
            break;
        default:
            break;
        }
    }
    // "^a|b$" anchors one alternative each; an exact match does not care, but the reading
    // below would, so such patterns are probed.
    if (topLevelBar && (leadingCaret || trailingDollar))
        return QString();
    const int from = leadingCaret ? 1 : 0;
    const int to = trailingDollar ? size - 1 : size;
    return QStringLiteral("^(?:") + QStringView(pattern).mid(from, to - from).toString()
            + QLatin1Char(')');
}

QString escapeQuotedSpaces(const QString &text)
{
    return escapedPart(text, 0, text.size());
}

QString escapedPart(const QString &text, int begin, int stop)
{
    const QChar *in = text.constData();
    const int first = int(QStringView(in + begin, stop - begin).indexOf(QLatin1Char('"')));
    if (first < 0)
        return begin == 0 && stop == text.size() ? text : text.mid(begin, stop - begin);
    // Nothing changes before the first quote: only the rest is written unit by unit, into room
    // for every space of it escaped. Counting all spaces rather than the quoted ones keeps the
    // count free of state, which lets the compiler vectorise it; the room left over is given
    // back at the end.
    const QChar *const rest = in + begin + first;
    const QChar *const last = in + stop;
    int quotes = 0;
    int spaces = 0;
    for (const QChar *p = rest; p != last; ++p) {
        const ushort u = p->unicode();
        quotes += u == '"';
        spaces += u == ' ';
    }
    const int size = int(last - in) - begin - quotes + spaces;
    QString out(size, Qt::Uninitialized);
    QChar *const start = out.data();
    std::memcpy(start, in + begin, sizeof(QChar) * std::size_t(first));
    QChar *o = start + first;
    bool quoted = false;
    for (const QChar *p = rest; p != last; ++p) {
        const ushort u = p->unicode();
        if (u == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted && u == ' ')
            *o++ = QLatin1Char('\\');
        *o++ = *p;
    }
    out.resize(int(o - start));
    return out;
}

void dzCommandWordIndex::add(const QStringList &words, int converter)
{
    for (const QString &word : words) {
        if (!m_converters.contains(word))
            m_converters.insert(word, converter);
    }
}

void dzTokenizer::addWord(const QString &word, int index)
{
    int node = 0;
    for (QChar c : word) {
        int child = m_trie.at(node).child;
        while (child >= 0 && m_trie.at(child).unit != c.unicode())
            child = m_trie.at(child).sibling;
        if (child < 0) {
            TrieNode fresh;
            fresh.unit = c.unicode();
            fresh.sibling = m_trie.at(node).child;
            child = m_trie.size();
            m_trie.append(fresh);
            m_trie[node].child = child;
            if (node == 0 && c.unicode() < 0x80)
                m_rootChildren[c.unicode()] = child;
        }
        node = child;
    }
    // Front first, so the first description of a word is the one that wins ties.
    if (m_trie.at(node).description < 0) {
        m_trie[node].description = index;
        m_trie[node].word = m_words.size();
        m_words.append(word);
        m_wordDescriptions.append(index);
    }
}

bool dzTokenizer::FirstCharacter::admits(QChar c) const
{
    bool in = false;
    switch (kind) {
    case AnyCharacter:
        return true;
    case OneUnit:
    case UnitRanges:
        for (const auto &range : ranges) {
            if (c.unicode() >= range.first && c.unicode() <= range.second) {
                in = true;
                break;
            }
        }
        break;
    case DigitClass:
        in = c.isDigit();
        break;
    case WordClass:
        in = isWordChar(c);
        break;
    case SpaceClass:
        in = c.isSpace();
        break;
    }
    return in != negated;
}

// Reads the first atom of a pattern without alternatives: a plain character, an escaped one, a
// class escape or a set of plain characters and ranges, not followed by a quantifier that allows
// it to be absent. Anything else admits every character.
dzTokenizer::FirstCharacter dzTokenizer::firstCharacter(const QString &pattern)
{
    FirstCharacter first;
    const int size = pattern.size();
    if (size == 0 || pattern.contains(QLatin1Char('|')))
        return first;
    const QStringView plainSpecials(u"^$.?*+(){}[]|");
    int i = 0;
    FirstCharacter found;
    const ushort c = pattern.at(0).unicode();
    if (c == '\\') {
        if (size < 2)
            return first;
        const ushort e = pattern.at(1).unicode();
        i = 2;
        if (e == 'd' || e == 'D')
            found.kind = FirstCharacter::DigitClass;
        else if (e == 'w' || e == 'W')
            found.kind = FirstCharacter::WordClass;
        else if (e == 's' || e == 'S')
            found.kind = FirstCharacter::SpaceClass;
        else if (plainSpecials.contains(QChar(e)) || e == '\\' || e == '/' || e == '-' || e == ','
                 || e == '#' || e == '@' || e == '%' || e == '~' || e == '!')
            found.kind = FirstCharacter::OneUnit;
        else
            return first;
        found.negated = e == 'D' || e == 'W' || e == 'S';
        if (found.kind == FirstCharacter::OneUnit)
            found.ranges.append(qMakePair(e, e));
    } else if (c == '[') {
        i = 1;
        if (i < size && pattern.at(i) == QLatin1Char('^')) {
            found.negated = true;
            ++i;
        }
        if (i < size && pattern.at(i) == QLatin1Char(']'))
            return first;
        found.kind = FirstCharacter::UnitRanges;
        while (i < size && pattern.at(i) != QLatin1Char(']')) {
            const ushort from = pattern.at(i).unicode();
            if (from == '\\' || from == '[')
                return first;
            ushort to = from;
            if (i + 2 < size && pattern.at(i + 1) == QLatin1Char('-')
                && pattern.at(i + 2) != QLatin1Char(']')) {
                to = pattern.at(i + 2).unicode();
                if (to == '\\' || to == '[' || to < from)
                    return first;
                i += 2;
            }
            found.ranges.append(qMakePair(from, to));
            ++i;
        }
        if (i >= size)
            return first;
        ++i;
    } else if (plainSpecials.contains(QChar(c))) {
        return first;
    } else {
        found.kind = FirstCharacter::OneUnit;
        found.ranges.append(qMakePair(c, c));
        i = 1;
    }
    if (i < size) {
        const ushort q = pattern.at(i).unicode();
        if (q == '?' || q == '*' || q == '{')
            return first;
    }
    return found;
}

dzTokenizer::dzTokenizer(const QList<dzToken> &descriptions)
    : m_descriptions(descriptions)
    , m_trie(1)
{
    std::fill(std::begin(m_rootChildren), std::end(m_rootChildren), -1);
    m_makers.reserve(m_descriptions.size());
    for (const dzToken &description : m_descriptions)
        m_makers.append(dzTokenMaker(description));
    for (int i = 0; i < m_descriptions.size(); ++i) {
        const QRegExp &regexp = m_descriptions.at(i).regexp;
        // An invalid pattern never matches, and so never makes a token.
        if (!regexp.isValid())
            continue;
        Matcher matcher = ProbeMatcher;
        QRegExp own = regexp;
        FirstCharacter first;
        const QString pattern = regexp.pattern();
        if (isOrdinaryRegExp(regexp)) {
            QString word;
            if (plainWord(pattern, &word)) {
                // An empty word matches no non-empty prefix.
                if (!word.isEmpty())
                    addWord(word, i);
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
            else {
                const QRegExp anchored(anchoredPattern(regexp), Qt::CaseSensitive, QRegExp::RegExp);
                if (!anchored.isEmpty() && anchored.isValid()) {
                    matcher = AnchoredMatcher;
                    own = anchored;
                    // The inner pattern, between "^(?:" and ")".
                    first = firstCharacter(
                            anchored.pattern().mid(4, anchored.pattern().size() - 5));
                }
            }
        }
        if (matcher == ProbeMatcher || matcher == AnchoredMatcher) {
            QSharedPointer<dzPatternAutomaton> automaton(new dzPatternAutomaton(regexp));
            if (automaton->isValid()) {
                m_others.append(Entry {i, AutomatonMatcher, own, first, automaton, 1, INT_MAX});
                m_automata.append(automaton.data());
                continue;
            }
        }
        int minLength = 1;
        int maxLength = INT_MAX;
        if (matcher == ProbeMatcher && matchLengths(regexp, &minLength, &maxLength))
            minLength = qMax(minLength, 1);
        m_others.append(Entry {i, matcher, own, first, {}, minLength, maxLength});
    }

    // Which of the first 64 other descriptions can start with each ASCII unit; the rest are
    // always tried.
    for (int u = 0; u < 128; ++u) {
        const QChar c(u);
        quint64 mask = 0;
        for (int k = 0; k < m_others.size() && k < 64; ++k) {
            const Entry &entry = m_others.at(k);
            bool can = true;
            switch (entry.matcher) {
            case PathMatcher:
                can = s_pathAscii.next[StartState][u] != DeadState;
                break;
            case NameMatcher:
                can = isAsciiLetter(c);
                break;
            case NumberMatcher:
                can = isSign(c) || isDigit(c) || u == '.';
                break;
            case UnitSystemMatcher:
                can = u == '(';
                break;
            case AnchoredMatcher:
                can = entry.first.admits(c);
                break;
            case AutomatonMatcher:
                // Exact, where the first character read off the pattern gives up on groups and
                // alternatives.
                can = entry.automaton->canStartWith(c);
                break;
            case ProbeMatcher:
                break;
            }
            if (can)
                mask |= quint64(1) << k;
        }
        m_firstMask[u] = mask;
    }
}

dzTokenizer::dzTokenizer(const dzTokenizer &other)
    : m_descriptions(other.m_descriptions)
    , m_words(other.m_words)
    , m_wordDescriptions(other.m_wordDescriptions)
    , m_trie(other.m_trie)
{
    std::copy(std::begin(other.m_rootChildren), std::end(other.m_rootChildren),
              std::begin(m_rootChildren));
    std::copy(std::begin(other.m_firstMask), std::end(other.m_firstMask), std::begin(m_firstMask));
    // Element by element, so that no QRegExp and no automaton is shared with other: a shared one
    // would be changed by two tokenizers at once, which may be on different threads.
    m_makers.reserve(other.m_makers.size());
    for (const dzTokenMaker &maker : other.m_makers)
        m_makers.append(maker);
    m_others.reserve(other.m_others.size());
    for (const Entry &entry : other.m_others) {
        m_others.append(entry);
        if (entry.automaton) {
            m_others.last().automaton.reset(new dzPatternAutomaton(*entry.automaton));
            m_automata.append(m_others.last().automaton.data());
        }
    }
}

bool dzTokenizer::hasDescriptions(const QList<dzToken> &descriptions) const
{
    if (m_descriptions.isSharedWith(descriptions))
        return true;
    if (m_descriptions.size() != descriptions.size())
        return false;
    for (int i = 0; i < descriptions.size(); ++i) {
        const dzToken &mine = m_descriptions.at(i);
        const dzToken &theirs = descriptions.at(i);
        // Pattern, syntax, case sensitivity and minimal matching: all that a match depends on.
        if (mine.type != theirs.type || !(mine.regexp == theirs.regexp))
            return false;
    }
    return true;
}

std::unique_ptr<dzTokenizer> dzTokenizer::create(const QList<dzToken> &descriptions)
{
    // The tokenizers built last, newest first; they tokenize nothing, they are only copied. A few
    // cover an application's parsers; one that changes its descriptions line by line only pays
    // for the copy on top of the build.
    static std::mutex mutex;
    static std::deque<std::unique_ptr<const dzTokenizer>> built;
    constexpr std::size_t kept = 4;
    const std::lock_guard<std::mutex> locker(mutex);
    for (auto it = built.begin(); it != built.end(); ++it) {
        if ((*it)->hasDescriptions(descriptions)) {
            std::unique_ptr<dzTokenizer> copy(new dzTokenizer(**it));
            if (it != built.begin())
                std::rotate(built.begin(), it, it + 1);
            return copy;
        }
    }
    std::unique_ptr<const dzTokenizer> fresh(new dzTokenizer(descriptions));
    std::unique_ptr<dzTokenizer> copy(new dzTokenizer(*fresh));
    built.push_front(std::move(fresh));
    if (built.size() > kept)
        built.pop_back();
    return copy;
}

const QString &dzTokenizer::Subjects::at(int pos)
{
    QString &subject = pos == 0 ? whole : trimmed;
    if (subject.isNull())
        subject = QString::fromRawData(text, pos == 0 ? end : trimmedEnd);
    return subject;
}

int dzTokenizer::longestMatch(const QChar *text, int pos, int end, Subjects &subjects, int *index,
                              int *word)
{
    const QChar *s = text + pos;
    const int available = end - pos;
    int best = 0;
    int bestIndex = -1;
    *word = -1;

    // The deepest word node on the way is the longest word that prefixes the text. The root's
    // children are many (a word's first letter each), so ASCII ones are found by table.
    int node = m_trie.at(0).child;
    for (int i = 0; i < available && node >= 0; ++i) {
        const ushort u = s[i].unicode();
        if (i == 0 && u < 0x80) {
            node = m_rootChildren[u];
        } else {
            while (node >= 0 && m_trie.at(node).unit != u)
                node = m_trie.at(node).sibling;
        }
        if (node < 0)
            break;
        const TrieNode &found = m_trie.at(node);
        if (found.description >= 0) {
            best = i + 1;
            bestIndex = found.description;
            *word = found.word;
        }
        node = found.child;
    }

    // The first 64 other descriptions by the bits of the mask, the rest one by one.
    Entry *const others = m_others.data();
    const int count = m_others.size();
    quint64 mask = s[0].unicode() < 0x80 ? m_firstMask[s[0].unicode()] : ~quint64(0);
    if (count < 64)
        mask &= (quint64(1) << count) - 1;
    for (int k = mask ? qCountTrailingZeroBits(mask) : qMin(count, 64); k < count;
         k = mask ? qCountTrailingZeroBits(mask) : qMax(k + 1, 64)) {
        mask &= mask - 1;
        Entry &entry = others[k];
        // Nearer the front than the best so far, a description wins a tie; behind it, it must be
        // strictly longer.
        const int needed = bestIndex < 0 ? 1 : entry.index < bestIndex ? best : best + 1;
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
        case AnchoredMatcher:
            // The mask has looked at an ASCII first unit already.
            if (s[0].unicode() < 0x80 || entry.first.admits(s[0])) {
                // QRegExp's search tries every start up to the end, whatever the caret.
                m_probes += available;
                if (entry.regexp.indexIn(subjects.at(pos), pos, QRegExp::CaretAtOffset) == pos)
                    length = entry.regexp.matchedLength();
            }
            break;
        case AutomatonMatcher:
            length = entry.automaton->longestPrefix(text, pos, end);
            break;
        case ProbeMatcher:
            for (int n = qMin(available, entry.maxLength), least = qMax(needed, entry.minLength);
                 n >= least; --n) {
                ++m_probes;
                if (entry.regexp.exactMatch(QString::fromRawData(s, n))) {
                    length = n;
                    break;
                }
            }
            break;
        }
        if (length >= needed) {
            best = length;
            bestIndex = entry.index;
            *word = -1;
        }
    }
    *index = bestIndex;
    return best;
}

bool dzTokenizer::tokenize(const QString &line, QList<dzToken> &tokens, QString &status)
{
    // Trimmed before escaping, so that quoted spaces at either end are escaped, not trimmed; the
    // working text is not trimmed again before the first token.
    // Trimmed in place rather than by trimmed(), which would copy the line only to drop it.
    const QChar *in = line.constData();
    int begin = 0;
    int stop = line.size();
    while (begin < stop && in[begin].isSpace())
        ++begin;
    while (stop > begin && in[stop - 1].isSpace())
        --stop;
    QString working = escapedPart(line, begin, stop);
    const QChar *text = working.constData();
    int end = working.size();
    // Only the first token can see trailing white space (an escaped space at the very end); every
    // later rest is trimmed at both ends, and so ends here.
    int trimmedEnd = end;
    while (trimmedEnd > 0 && text[trimmedEnd - 1].isSpace())
        --trimmedEnd;
    // What the regular expressions see: views of the working text, up to where the rest ends,
    // made when a pattern first needs one (a view costs an allocation on Qt 5).
    Subjects subjects {text, end, trimmedEnd, QString(), QString()};

    // The pieces are found first and the tokens made afterwards, so that the list grows once.
    // Their room is kept from line to line.
    QVector<Piece> &pieces = m_pieces;
    pieces.clear();
    const int room = pieces.capacity();
    // What the automata learned holds for one text and one end.
    for (dzPatternAutomaton *automaton : qAsConst(m_automata))
        automaton->reset();
    int pos = 0;
    int counter = 0;
    bool ok = true;
    while (pos < end) {
        int index = -1;
        int word = -1;
        const int length = longestMatch(text, pos, end, subjects, &index, &word);
        if (length == 0) {
            ok = false;
            break;
        }
        counter += length + 1;
        pieces.append(Piece {word >= 0 ? -2 - word : index, pos, length});
        pos += length;
        while (pos < trimmedEnd && text[pos].isSpace())
            ++pos;
        if (end != trimmedEnd) {
            end = trimmedEnd;
            for (dzPatternAutomaton *automaton : qAsConst(m_automata))
                automaton->reset();
        }
    }

    const int count = int(pieces.size());
    const int first = tokens.size();
    // Room for all of them at once. Not on Qt 6 for a list that holds tokens already: its
    // reserve() copies every token into the new room, and a QRegExp copy builds a match engine
    // in both (kilobytes each); a caller that gathers the tokens of many lines in one list would
    // pay for all of them on every line. Grown by append() instead, the list is moved by realloc
    // (tokens are relocatable).
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    if (first == 0)
#endif
        tokens.reserve(first + count);
    auto make = [&](const Piece &piece, const QChar *from) {
        if (piece.what < -1) {
            const int word = -2 - piece.what;
            m_makers.at(m_wordDescriptions.at(word)).appendTo(tokens, m_words.at(word));
        } else {
            m_makers.at(piece.what).appendTo(tokens, QString(from + piece.pos, piece.length));
        }
    };
    if (working.size() >= 2 * s_givenBackUnits && working.isDetached()) {
        // A long line: its tokens are made from the last back, so that the working text,
        // ours, gives back what lies behind the token being made as it goes (a realloc that
        // shrinks a block in place); the list is put in order afterwards. At the end of a long
        // line the working text is gone rather than held beside every token's pattern and text.
        int given = working.size();
        for (int i = count - 1; i >= 0; --i) {
            // The pieces behind give back their room as well.
            if (pieces.capacity() - i >= s_givenBackUnits) {
                pieces.resize(i + 1);
                pieces.squeeze();
            }
            const Piece &piece = pieces.at(i);
            if (given - (piece.pos + piece.length) >= s_givenBackUnits) {
                working.truncate(piece.pos + piece.length);
                working.squeeze();
                given = working.size();
            }
            make(piece, working.constData());
        }
        // Swapped member by member: swapping tokens would copy their QRegExp, which builds a
        // match engine for the pattern in the copy and the original.
        for (int a = first, b = tokens.size() - 1; a < b; ++a, --b) {
            dzToken &x = tokens[a];
            dzToken &y = tokens[b];
            std::swap(x.type, y.type);
            x.regexp.swap(y.regexp);
            x.text.swap(y.text);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const Piece &piece = pieces.at(i);
            if (piece.what >= 0 && piece.length == working.size()) {
                m_makers.at(piece.what).appendTo(tokens, working);
            } else if (piece.what >= 0 && i + 1 == count && working.isDetached()
                       && working.size() - piece.length <= qMax(piece.length, 64)) {
                // The working text is ours and no longer needed: cut down to the last token in
                // place, it becomes that token's text, unless it would hold much more than the
                // token.
                working.truncate(piece.pos + piece.length);
                working.remove(0, piece.pos);
                m_makers.at(piece.what).appendTo(tokens, working);
            } else {
                make(piece, text);
            }
        }
    }
    if (pieces.capacity() > s_keptPieces) {
        pieces = QVector<Piece>();
    } else if (pieces.capacity() > room) {
        // Grown on this line: taken again now, above the tokens just made. glibc gives the top
        // of its heap back to the system once more than 128 KB there is free, and a line of
        // 10,000 characters makes some 300 KB of tokens (a QRegExp copy takes 280 bytes on Qt 6):
        // with nothing of ours above them, freeing them would give their pages back, and the next
        // line would fault every one of them in again.
        QVector<Piece> moved;
        moved.reserve(pieces.capacity());
        pieces.swap(moved);
    }

    if (!ok) {
        // The marker assumes one separator after each token; it is not corrected for anything
        // else.
        QString marked = line;
        const int at = counter - 1;
        if (at >= 0) {
            if (at > marked.size())
                marked.append(QString(at - marked.size(), QLatin1Char(' ')));
            marked.insert(at, QLatin1String(" <!>"));
        }
        status = QStringLiteral("syntax error:\n  ") + marked;
        return false;
    }
    status = QStringLiteral("ok");
    return true;
}

} // namespace dzParser
