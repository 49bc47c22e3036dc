// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzPatternAutomaton_p.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace dzParser {

namespace {

inline bool isWordUnit(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c.unicode() == '_';
}

// Limits past which a pattern is left to QRegExp: repeats are unrolled, so their counts and the
// automaton's states are kept small.
const int s_maxRepeat = 64;
const int s_maxNodes = 4000;
const int s_maxStates = 2000;

} // namespace

// The pattern as a tree.
struct Ast
{
    enum Kind { Empty, Char, Seq, Alt, Repeat, Assert, LookAhead, BackReference };
    Kind kind = Empty;
    int set = -1; // Char
    int min = 1, max = 1; // Repeat; max -1 for no bound
    int assertion = 0; // Assert
    bool negative = false; // LookAhead
    std::vector<std::unique_ptr<Ast>> children;
};

// Reads the RegExp syntax that both users of the tree understand; anything else (an escape it
// does not know, a set with a leading ']' or '-', an interval it cannot read) ends the reading.
class dzPatternReader
{
public:
    dzPatternReader(const QString &pattern, QVector<dzPatternAutomaton::CharSet> *sets)
        : m_p(pattern)
        , m_sets(sets)
    { }

    std::unique_ptr<Ast> read()
    {
        std::unique_ptr<Ast> tree = alternation();
        if (!m_ok || m_i != m_p.size())
            return nullptr;
        return tree;
    }

private:
    bool atEnd() const { return m_i >= m_p.size(); }
    ushort peek(int ahead = 0) const
    {
        return m_i + ahead < m_p.size() ? m_p.at(m_i + ahead).unicode() : 0;
    }
    std::unique_ptr<Ast> fail()
    {
        m_ok = false;
        return nullptr;
    }

    std::unique_ptr<Ast> alternation()
    {
        auto first = sequence();
        if (!m_ok)
            return nullptr;
        if (peek() != '|' || atEnd())
            return first;
        auto alt = std::make_unique<Ast>();
        alt->kind = Ast::Alt;
        alt->children.push_back(std::move(first));
        while (!atEnd() && peek() == '|') {
            ++m_i;
            auto next = sequence();
            if (!m_ok)
                return nullptr;
            alt->children.push_back(std::move(next));
        }
        return alt;
    }

    std::unique_ptr<Ast> sequence()
    {
        auto seq = std::make_unique<Ast>();
        seq->kind = Ast::Seq;
        while (!atEnd() && peek() != '|' && peek() != ')') {
            auto a = atom();
            if (!m_ok)
                return nullptr;
            a = quantified(std::move(a));
            if (!m_ok)
                return nullptr;
            seq->children.push_back(std::move(a));
        }
        return seq;
    }

    bool readNumber(int *value)
    {
        int n = 0;
        int digits = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9' && digits < 4) {
            n = n * 10 + (peek() - '0');
            ++m_i;
            ++digits;
        }
        *value = n;
        return digits > 0;
    }

    std::unique_ptr<Ast> quantified(std::unique_ptr<Ast> a)
    {
        if (atEnd())
            return a;
        int min = 0;
        int max = 0;
        const ushort q = peek();
        if (q == '*') {
            min = 0;
            max = -1;
            ++m_i;
        } else if (q == '+') {
            min = 1;
            max = -1;
            ++m_i;
        } else if (q == '?') {
            min = 0;
            max = 1;
            ++m_i;
        } else if (q == '{') {
            ++m_i;
            const bool hasMin = readNumber(&min);
            if (peek() == ',') {
                ++m_i;
                if (!readNumber(&max))
                    max = -1;
            } else {
                if (!hasMin)
                    return fail();
                max = min;
            }
            if (peek() != '}')
                return fail();
            ++m_i;
            if ((max >= 0 && max < min) || min > s_maxRepeat || max > s_maxRepeat)
                return fail();
        } else {
            return a;
        }
        // A quantified assertion or a quantifier after a quantifier is left to QRegExp.
        if (a->kind == Ast::Assert || a->kind == Ast::LookAhead || a->kind == Ast::Repeat)
            return fail();
        const ushort after = peek();
        if (!atEnd() && (after == '*' || after == '+' || after == '?' || after == '{'))
            return fail();
        auto r = std::make_unique<Ast>();
        r->kind = Ast::Repeat;
        r->min = min;
        r->max = max;
        r->children.push_back(std::move(a));
        return r;
    }

    std::unique_ptr<Ast> charNode(const dzPatternAutomaton::CharSet &set)
    {
        auto a = std::make_unique<Ast>();
        a->kind = Ast::Char;
        a->set = m_sets->size();
        m_sets->append(set);
        return a;
    }

    static dzPatternAutomaton::CharSet unit(ushort u)
    {
        dzPatternAutomaton::CharSet set;
        set.ranges.append(qMakePair(u, u));
        return set;
    }

    // An escaped unit outside a set: 0 when unknown. Class escapes fill set instead.
    static bool classEscape(ushort e, dzPatternAutomaton::CharSet *set)
    {
        switch (e) {
        case 'd':
            set->digit = true;
            return true;
        case 'D':
            set->notDigit = true;
            return true;
        case 's':
            set->space = true;
            return true;
        case 'S':
            set->notSpace = true;
            return true;
        case 'w':
            set->word = true;
            return true;
        case 'W':
            set->notWord = true;
            return true;
        default:
            return false;
        }
    }

    static ushort plainEscape(ushort e)
    {
        switch (e) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case 'f':
            return '\f';
        case 'v':
            return '\v';
        case 'a':
            return 7;
        default:
            break;
        }
        // Punctuation stands for itself; letters and digits other than the ones above mean
        // something that this reader leaves to QRegExp.
        if (e < 0x80
            && !((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9'))
            && e >= 0x20)
            return e;
        return 0;
    }

    std::unique_ptr<Ast> atom()
    {
        const ushort c = peek();
        ++m_i;
        switch (c) {
        case '(': {
            bool look = false;
            bool negative = false;
            if (peek() == '?') {
                if (peek(1) == ':') {
                    m_i += 2;
                } else if (peek(1) == '=' || peek(1) == '!') {
                    look = true;
                    negative = peek(1) == '!';
                    m_i += 2;
                } else {
                    return fail();
                }
            }
            auto inner = alternation();
            if (!m_ok || peek() != ')' || atEnd())
                return fail();
            ++m_i;
            if (!look)
                return inner;
            auto a = std::make_unique<Ast>();
            a->kind = Ast::LookAhead;
            a->negative = negative;
            a->children.push_back(std::move(inner));
            return a;
        }
        case '[':
            return bracket();
        case '.': {
            dzPatternAutomaton::CharSet set;
            set.any = true;
            return charNode(set);
        }
        case '^':
        case '$': {
            auto a = std::make_unique<Ast>();
            a->kind = Ast::Assert;
            a->assertion = c == '^' ? dzPatternAutomaton::LineStart : dzPatternAutomaton::LineEnd;
            return a;
        }
        case '\\': {
            if (atEnd())
                return fail();
            const ushort e = peek();
            ++m_i;
            if (e == 'b' || e == 'B') {
                auto a = std::make_unique<Ast>();
                a->kind = Ast::Assert;
                a->assertion = e == 'b' ? dzPatternAutomaton::WordBoundary
                                        : dzPatternAutomaton::NotWordBoundary;
                return a;
            }
            if (e >= '1' && e <= '9') {
                // The group's number is every digit that follows, as QRegExp reads it: "\\10"
                // names group 10, whether or not there is one, never group 1 and a "0".
                while (!atEnd() && peek() >= '0' && peek() <= '9')
                    ++m_i;
                auto a = std::make_unique<Ast>();
                a->kind = Ast::BackReference;
                return a;
            }
            dzPatternAutomaton::CharSet set;
            if (classEscape(e, &set))
                return charNode(set);
            const ushort u = plainEscape(e);
            if (u == 0)
                return fail();
            return charNode(unit(u));
        }
        case ')':
        case ']':
        case '{':
        case '}':
        case '*':
        case '+':
        case '?':
            return fail();
        default:
            return charNode(unit(c));
        }
    }

    std::unique_ptr<Ast> bracket()
    {
        dzPatternAutomaton::CharSet set;
        if (peek() == '^') {
            set.negated = true;
            ++m_i;
        }
        if (peek() == ']' || peek() == '-')
            return fail();
        while (!atEnd() && peek() != ']') {
            ushort from = peek();
            ++m_i;
            if (from == '[')
                return fail();
            if (from == '\\') {
                if (atEnd())
                    return fail();
                const ushort e = peek();
                ++m_i;
                if (classEscape(e, &set))
                    continue;
                from = plainEscape(e);
                if (from == 0)
                    return fail();
            }
            if (peek() == '-') {
                ++m_i;
                ushort to = peek();
                if (atEnd() || to == ']' || to == '\\' || to == '[' || to < from)
                    return fail();
                ++m_i;
                set.ranges.append(qMakePair(from, to));
            } else {
                set.ranges.append(qMakePair(from, from));
            }
        }
        if (atEnd())
            return fail();
        ++m_i;
        return charNode(set);
    }

    const QString m_p;
    QVector<dzPatternAutomaton::CharSet> *m_sets;
    int m_i = 0;
    bool m_ok = true;
};

namespace {

bool hasZeroWidth(const Ast &a)
{
    if (a.kind == Ast::Assert || a.kind == Ast::LookAhead || a.kind == Ast::BackReference)
        return true;
    for (const auto &child : a.children) {
        if (hasZeroWidth(*child))
            return true;
    }
    return false;
}

bool nullable(const Ast &a)
{
    switch (a.kind) {
    case Ast::Empty:
    case Ast::Assert:
    case Ast::LookAhead:
        return true;
    case Ast::Char:
        return false;
    case Ast::Seq:
        return std::all_of(a.children.begin(), a.children.end(),
                           [](const std::unique_ptr<Ast> &c) { return nullable(*c); });
    case Ast::Alt:
        return std::any_of(a.children.begin(), a.children.end(),
                           [](const std::unique_ptr<Ast> &c) { return nullable(*c); });
    case Ast::Repeat:
        return a.min == 0 || nullable(*a.children.front());
    case Ast::BackReference:
        return true;
    }
    return true;
}

void lengths(const Ast &a, qint64 *min, qint64 *max)
{
    const qint64 unbounded = qint64(INT_MAX);
    switch (a.kind) {
    case Ast::Empty:
    case Ast::Assert:
    case Ast::LookAhead:
        *min = *max = 0;
        return;
    case Ast::Char:
        *min = *max = 1;
        return;
    case Ast::BackReference:
        *min = 0;
        *max = unbounded;
        return;
    case Ast::Seq:
        *min = *max = 0;
        for (const auto &child : a.children) {
            qint64 lo, hi;
            lengths(*child, &lo, &hi);
            *min = qMin(*min + lo, unbounded);
            *max = qMin(*max + hi, unbounded);
        }
        return;
    case Ast::Alt:
        *min = unbounded;
        *max = 0;
        for (const auto &child : a.children) {
            qint64 lo, hi;
            lengths(*child, &lo, &hi);
            *min = qMin(*min, lo);
            *max = qMax(*max, hi);
        }
        return;
    case Ast::Repeat: {
        qint64 lo, hi;
        lengths(*a.children.front(), &lo, &hi);
        *min = qMin(lo * a.min, unbounded);
        *max = a.max < 0 ? (hi == 0 ? 0 : unbounded) : qMin(hi * a.max, unbounded);
        return;
    }
    }
}

// At the very end of a top-level alternative, a look-ahead sees the empty text: it holds when
// its pattern matches the empty text. Replaced by what it then always is; false when a
// look-ahead stays anywhere else or its pattern has zero-width parts of its own. settled tells
// whether there was one.
bool settleTrailingLookAheads(Ast &alternative, bool *settled)
{
    if (alternative.kind == Ast::LookAhead) {
        auto seq = std::make_unique<Ast>();
        seq->kind = Ast::Seq;
        seq->children.push_back(std::make_unique<Ast>(std::move(alternative)));
        alternative = std::move(*seq);
    }
    if (alternative.kind == Ast::Seq) {
        for (int i = int(alternative.children.size()) - 1; i >= 0; --i) {
            Ast &last = *alternative.children[size_t(i)];
            if (last.kind != Ast::LookAhead)
                break;
            if (hasZeroWidth(*last.children.front()))
                return false;
            *settled = true;
            const bool holds = nullable(*last.children.front()) != last.negative;
            auto settled = std::make_unique<Ast>();
            if (!holds) {
                settled->kind = Ast::Assert;
                settled->assertion = dzPatternAutomaton::AlwaysFalse;
            }
            alternative.children[size_t(i)] = std::move(settled);
        }
    }
    std::vector<const Ast *> stack {&alternative};
    while (!stack.empty()) {
        const Ast *a = stack.back();
        stack.pop_back();
        if (a->kind == Ast::LookAhead || a->kind == Ast::BackReference)
            return false;
        for (const auto &child : a->children)
            stack.push_back(child.get());
    }
    return true;
}

} // namespace

bool matchLengths(const QRegExp &regexp, int *min, int *max)
{
    if ((regexp.patternSyntax() != QRegExp::RegExp && regexp.patternSyntax() != QRegExp::RegExp2)
        || !regexp.isValid())
        return false;
    QVector<dzPatternAutomaton::CharSet> sets;
    const std::unique_ptr<Ast> tree = dzPatternReader(regexp.pattern(), &sets).read();
    if (!tree)
        return false;
    qint64 lo, hi;
    lengths(*tree, &lo, &hi);
    *min = int(lo);
    *max = int(hi);
    return true;
}

bool dzPatternAutomaton::CharSet::contains(QChar c) const
{
    bool in = any;
    for (int i = 0; !in && i < ranges.size(); ++i)
        in = c.unicode() >= ranges.at(i).first && c.unicode() <= ranges.at(i).second;
    in = in || (digit && c.isDigit()) || (notDigit && !c.isDigit()) || (space && c.isSpace())
            || (notSpace && !c.isSpace()) || (word && isWordUnit(c)) || (notWord && !isWordUnit(c));
    return in != negated;
}

dzPatternAutomaton::dzPatternAutomaton(const QRegExp &regexp)
{
    if (regexp.patternSyntax() != QRegExp::RegExp || regexp.caseSensitivity() != Qt::CaseSensitive
        || !regexp.isValid())
        return;
    std::unique_ptr<Ast> tree = dzPatternReader(regexp.pattern(), &m_sets).read();
    if (!tree)
        return;
    m_minimal = regexp.isMinimal();
    bool settled = false;
    if (tree->kind == Ast::Alt) {
        for (auto &alternative : tree->children) {
            if (!settleTrailingLookAheads(*alternative, &settled))
                return;
        }
    } else if (!settleTrailingLookAheads(*tree, &settled)) {
        return;
    }
    // Minimal matching also asks whether a match ends before the end of the text, where a
    // trailing look-ahead sees the rest of it rather than the empty text: not read.
    if (m_minimal && settled)
        return;

    Node match;
    match.kind = MatchNode;
    m_nodes.append(match);
    bool ok = true;
    // Thompson's construction: builds a fragment for a whose exits lead to next, and returns
    // its entry.
    std::function<int(const Ast &, int)> build = [&](const Ast &a, int next) -> int {
        if (!ok || m_nodes.size() > s_maxNodes) {
            ok = false;
            return next;
        }
        switch (a.kind) {
        case Ast::Empty:
            return next;
        case Ast::Char: {
            Node n;
            n.kind = CharNode;
            n.set = a.set;
            n.next = next;
            m_nodes.append(n);
            return m_nodes.size() - 1;
        }
        case Ast::Assert: {
            Node n;
            n.kind = AssertNode;
            n.assertion = Assertion(a.assertion);
            n.next = next;
            m_nodes.append(n);
            return m_nodes.size() - 1;
        }
        case Ast::Seq: {
            int entry = next;
            for (int i = int(a.children.size()) - 1; i >= 0; --i)
                entry = build(*a.children[size_t(i)], entry);
            return entry;
        }
        case Ast::Alt: {
            int entry = build(*a.children.back(), next);
            for (int i = int(a.children.size()) - 2; i >= 0; --i) {
                Node n;
                n.kind = SplitNode;
                n.next = build(*a.children[size_t(i)], next);
                n.alt = entry;
                m_nodes.append(n);
                entry = m_nodes.size() - 1;
            }
            return entry;
        }
        case Ast::Repeat: {
            const Ast &body = *a.children.front();
            int entry = next;
            if (a.max < 0) {
                // A loop: a split that enters the body, whose end comes back to the split.
                Node n;
                n.kind = SplitNode;
                m_nodes.append(n);
                const int loop = m_nodes.size() - 1;
                const int bodyEntry = build(body, loop);
                m_nodes[loop].next = bodyEntry;
                m_nodes[loop].alt = next;
                entry = loop;
            } else {
                for (int i = a.max; i > a.min; --i) {
                    Node n;
                    n.kind = SplitNode;
                    n.next = build(body, entry);
                    n.alt = next;
                    m_nodes.append(n);
                    entry = m_nodes.size() - 1;
                }
            }
            for (int i = 0; i < a.min; ++i)
                entry = build(body, entry);
            return entry;
        }
        case Ast::LookAhead:
        case Ast::BackReference:
            ok = false;
            return next;
        }
        return next;
    };
    m_start = build(*tree, 0);
    m_valid = ok && m_nodes.size() <= s_maxNodes;
}

void dzPatternAutomaton::closure(const QVector<int> &from, Before before, int next,
                                 QVector<int> *out) const
{
    out->clear();
    // The sets are kept from call to call: a closure is taken for each new step, and making them
    // each time cost more than the walk.
    std::vector<unsigned char> &seen = m_seen;
    std::vector<int> &stack = m_stack;
    seen.assign(std::size_t(m_nodes.size()), 0);
    stack.assign(from.cbegin(), from.cend());
    while (!stack.empty()) {
        const int index = stack.back();
        stack.pop_back();
        if (index < 0 || seen[std::size_t(index)])
            continue;
        seen[std::size_t(index)] = 1;
        const Node &n = m_nodes.at(index);
        switch (n.kind) {
        case CharNode:
        case MatchNode:
            out->append(index);
            break;
        case SplitNode:
            stack.push_back(n.alt);
            stack.push_back(n.next);
            break;
        case AssertNode: {
            const bool wordBefore = before == AfterWord;
            const bool wordAfter = next == 1;
            bool holds = false;
            switch (n.assertion) {
            case LineStart:
                holds = before == AtStart;
                break;
            case LineEnd:
                holds = next == 0;
                break;
            case WordBoundary:
                holds = wordBefore != wordAfter;
                break;
            case NotWordBoundary:
                holds = wordBefore == wordAfter;
                break;
            case AlwaysFalse:
                break;
            }
            if (holds)
                stack.push_back(n.next);
            break;
        }
        }
    }
}

int dzPatternAutomaton::stateFor(QVector<int> nodes, Before before)
{
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    if (nodes.isEmpty())
        return -1;
    const QPair<QVector<int>, int> key(nodes, int(before));
    const auto found = m_stateIndex.constFind(key);
    if (found != m_stateIndex.constEnd())
        return found.value();
    if (m_states.size() >= s_maxStates) {
        // Too many sets met: start over, which costs time but changes no result.
        m_states.clear();
        m_ascii.clear();
        m_acceptsAtEnd.clear();
        m_stateIndex.clear();
        m_memo.clear();
        m_startState = -1;
    }
    State state;
    state.nodes = nodes;
    state.before = before;
    m_states.append(state);
    m_ascii.insert(m_ascii.end(), 128, -2);
    m_acceptsAtEnd.push_back(-1);
    m_stateIndex.insert(key, m_states.size() - 1);
    return m_states.size() - 1;
}

bool dzPatternAutomaton::accepting(int state, int next)
{
    State &s = m_states[state];
    if (s.accepting[next] < 0) {
        QVector<int> &closed = m_closed;
        closure(s.nodes, s.before, next, &closed);
        s.accepting[next] = closed.contains(0) ? 1 : 0;
        if (next == 0)
            m_acceptsAtEnd[std::size_t(state)] = static_cast<signed char>(s.accepting[0]);
    }
    return s.accepting[next] == 1;
}

int dzPatternAutomaton::step(int state, QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80 && m_ascii[std::size_t(state) * 128 + u] != -2)
        return m_ascii[std::size_t(state) * 128 + u];
    const bool word = isWordUnit(c);
    QVector<int> &closed = m_closed;
    closure(m_states.at(state).nodes, m_states.at(state).before, word ? 1 : 2, &closed);
    QVector<int> &targets = m_targets;
    targets.clear();
    for (int index : qAsConst(closed)) {
        const Node &n = m_nodes.at(index);
        if (n.kind == CharNode && m_sets.at(n.set).contains(c))
            targets.append(n.next);
    }
    const int before = m_states.size();
    const int next = stateFor(targets, word ? AfterWord : AfterOther);
    // Building the state may have started the table over, and with it this state.
    if (u < 0x80 && m_states.size() >= before && state < m_states.size())
        m_ascii[std::size_t(state) * 128 + u] = next;
    return next;
}

bool dzPatternAutomaton::canStartWith(QChar c)
{
    if (!m_valid)
        return false;
    // The step from the start leads on exactly when a character node in the start's closure for
    // c's class takes c. Building the step's state would cost a state a unit, which an index over
    // all 128 ASCII units pays for every pattern.
    const int next = isWordUnit(c) ? 1 : 2;
    QVector<int> &closed = m_startClosures[next - 1];
    if (!m_startClosed[next - 1]) {
        closure(QVector<int> {m_start}, AtStart, next, &closed);
        m_startClosed[next - 1] = true;
    }
    for (int index : qAsConst(closed)) {
        const Node &n = m_nodes.at(index);
        if (n.kind == CharNode && m_sets.at(n.set).contains(c))
            return true;
    }
    return false;
}

std::size_t dzPatternAutomaton::Memo::slotOf(qint64 key) const
{
    // Fibonacci hashing: the high bits of the product spread neighbouring positions and states.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = std::size_t((quint64(key) * Q_UINT64_C(0x9e3779b97f4a7c15)) >> m_shift);
    while (m_slots[at].generation == m_generation && m_slots[at].key != key)
        at = (at + 1) & mask;
    return at;
}

const int *dzPatternAutomaton::Memo::find(qint64 key) const
{
    if (m_size == 0)
        return nullptr;
    const Slot &slot = m_slots[slotOf(key)];
    return slot.generation == m_generation ? &slot.value : nullptr;
}

void dzPatternAutomaton::Memo::insert(qint64 key, int value)
{
    if (std::size_t(m_size + 1) * 2 > m_slots.size())
        rebuild(qMax<std::size_t>(64, m_slots.size() * 2));
    Slot &slot = m_slots[slotOf(key)];
    if (slot.generation != m_generation) {
        slot.key = key;
        slot.generation = m_generation;
        ++m_size;
    }
    slot.value = value;
}

void dzPatternAutomaton::Memo::clear()
{
    if (m_slots.size() > s_keptSlots) {
        std::vector<Slot>().swap(m_slots);
        std::vector<Slot>().swap(m_moved);
        m_size = 0;
        m_generation = 1;
        return;
    }
    nextGeneration();
}

void dzPatternAutomaton::Memo::nextGeneration()
{
    m_size = 0;
    // After 2^32 - 1 generations the stamps start over, and every slot is marked free.
    if (++m_generation == 0) {
        for (Slot &slot : m_slots)
            slot.generation = 0;
        m_generation = 1;
    }
}

void dzPatternAutomaton::Memo::forgetBefore(int pos)
{
    m_moved.clear();
    for (const Slot &slot : m_slots) {
        if (slot.generation == m_generation && int(slot.key >> 32) >= pos)
            m_moved.push_back(slot);
    }
    // The next pass comes when twice as many are in: room for that at half load. A table much
    // larger than that is given back.
    std::size_t needed = 64;
    while (needed < 4 * m_moved.size())
        needed *= 2;
    if (m_slots.size() > s_keptSlots && m_slots.size() > 4 * needed)
        refill(needed);
    else
        refill(m_slots.size());
}

void dzPatternAutomaton::Memo::rebuild(std::size_t capacity)
{
    m_moved.clear();
    for (const Slot &slot : m_slots) {
        if (slot.generation == m_generation)
            m_moved.push_back(slot);
    }
    refill(capacity);
}

void dzPatternAutomaton::Memo::refill(std::size_t capacity)
{
    if (capacity == m_slots.size()) {
        nextGeneration();
    } else {
        std::vector<Slot>(capacity, Slot {0, 0, 0}).swap(m_slots);
        m_size = 0;
        m_generation = 1;
        m_shift = 64;
        for (std::size_t n = capacity; n > 1; n /= 2)
            --m_shift;
    }
    for (const Slot &slot : m_moved) {
        Slot &target = m_slots[slotOf(slot.key)];
        target = slot;
        target.generation = m_generation;
        ++m_size;
    }
}

void dzPatternAutomaton::forgetBefore(int pos)
{
    m_memo.forgetBefore(pos);
    // Twice what is left: each pass costs no more than the pairs added since the last one.
    m_pruneAt = qMax(s_firstPrune, 2 * m_memo.size());
}

int dzPatternAutomaton::longestPrefix(const QChar *text, int pos, int end)
{
    if (!m_valid || pos >= end)
        return 0;
    // Runs start at pos or later from now on, so no run meets a pair behind it again.
    if (m_memo.size() >= m_pruneAt)
        forgetBefore(pos);
    // Pairs are remembered and looked up only at every s_checkpointGap-th position of the text:
    // two runs in the same state at the same position go on alike, so a later run that meets an
    // earlier one meets it again at the next such position, a few steps on. That keeps the table
    // a fraction of the positions that runs pass, and spares a look-up at every step.
    m_checkpoints.clear();
    if (m_startState < 0)
        m_startState = stateFor(QVector<int> {m_start}, AtStart);
    int state = m_startState;
    int i = pos;
    int tail = -1; // the longest end known from where the run stopped
    int lastAccept = -1;
    while (state >= 0) {
        // No later run passes the start: it begins further on (and no step leads back to the
        // start state, the only one that sees the start of a text).
        const bool checkpoint = i % s_checkpointGap == 0 && i != pos;
        if (checkpoint) {
            const int *known = m_memo.find((qint64(i) << 32) | quint32(state));
            if (known) {
                tail = *known;
                break;
            }
            m_checkpoints.push_back(Checkpoint {i, state, -1});
        }
        const signed char known = m_acceptsAtEnd[std::size_t(state)];
        if (known > 0 || (known < 0 && accepting(state))) {
            lastAccept = i;
            if (!m_checkpoints.empty())
                m_checkpoints.back().latest = i;
        }
        // Minimal: a match ends here before the next unit, so no longer text matches. The run
        // ends; tail stays -1, so nothing beyond counts for the pairs behind.
        if (i == end || (m_minimal && accepting(state, isWordUnit(text[i]) ? 1 : 2)))
            break;
        ++m_steps;
        const ushort u = text[i].unicode();
        int next = u < 0x80 ? m_ascii[std::size_t(state) * 128 + u] : -2;
        if (next == -2) {
            const int generation = m_states.size();
            next = step(state, text[i]);
            // A start over forgets the states that the checkpoints so far name: they are not
            // kept.
            if (m_states.size() < generation)
                m_checkpoints.clear();
        }
        state = next;
        ++i;
    }
    // From the last checkpoint back: the longest end reachable from each pair is the one known
    // beyond it, else the last match end between it and the next checkpoint.
    int from = tail;
    for (auto it = m_checkpoints.rbegin(); it != m_checkpoints.rend(); ++it) {
        if (from < 0)
            from = it->latest;
        m_memo.insert((qint64(it->position) << 32) | quint32(it->state), from);
    }
    const int longest = tail >= 0 ? tail : lastAccept;
    return longest > pos ? longest - pos : 0;
}

} // namespace dzParser
