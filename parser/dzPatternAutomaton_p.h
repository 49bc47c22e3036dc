// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZPATTERNAUTOMATON_P_H
#define DZPATTERNAUTOMATON_P_H

//
//  This file is not part of the public interface. It may change from version to version.
//

#include <QChar>
#include <QHash>
#include <QRegExp>
#include <QVector>

#include <climits>
#include <vector>

namespace dzParser {

// The lengths that an exact match of a pattern can have, read off its syntax; max is INT_MAX
// when unbounded or unknown (a back-reference). Zero-width parts (anchors, word boundaries,
// look-aheads) add nothing. False when the pattern is not read (then any length is possible).
bool matchLengths(const QRegExp &regexp, int *min, int *max);

// The longest exact prefix of a case-sensitive, greedy RegExp pattern without back-references,
// found by one left-to-right run of an automaton built from the pattern. Each prefix counts as
// a text of its own, as an exact match of it sees it: "^" holds at its start, "$" at its end, a
// word boundary sees nothing beyond either, and a look-ahead at the very end sees the empty text.
// With minimal matching, a text matches exactly only when its shortest match is all of it: no
// match ends before its end, an empty one included.
//
// States of the automaton are built as the text asks for them, and the (state, position) pairs
// that a run passes through at every 16th position keep the longest match end reachable from
// them; a later run that meets such a pair stops there. So a whole line costs at most one step
// per state and position, and 16 more per token, however many tokens start on it: linear in the
// line for a given pattern.
class dzPatternAutomaton
{
public:
    // A pattern that this automaton does not read leaves it invalid.
    explicit dzPatternAutomaton(const QRegExp &regexp);

    bool isValid() const { return m_valid; }

    // The length of the longest non-empty prefix of text[pos, end) that the pattern matches
    // exactly; 0 when there is none. Runs on one text share what they learn until reset(); pos
    // must not go back between resets, so that what lies behind it can be forgotten.
    int longestPrefix(const QChar *text, int pos, int end);
    // Forgets what earlier runs learned; needed before a run on another text or with another end.
    void reset()
    {
        if (m_memo.size() > 0)
            m_memo.clear();
        m_pruneAt = s_firstPrune;
    }
    // Whether a non-empty exact match can start with c: one step from the start leads on.
    bool canStartWith(QChar c);

    // Steps taken since construction: a look at the work done, for the tests.
    qint64 steps() const { return m_steps; }

    // The pieces of the automaton, also used while reading a pattern.
    enum Kind { CharNode, SplitNode, AssertNode, MatchNode };
    enum Assertion { LineStart, LineEnd, WordBoundary, NotWordBoundary, AlwaysFalse };
    struct CharSet
    {
        QVector<QPair<ushort, ushort>> ranges;
        bool digit = false, notDigit = false, space = false, notSpace = false, word = false,
             notWord = false, any = false, negated = false;
        bool contains(QChar c) const;
    };
    struct Node
    {
        Kind kind;
        int next = -1;
        int alt = -1; // SplitNode's second way
        int set = -1; // CharNode
        Assertion assertion = AlwaysFalse; // AssertNode
    };
    // What lies before a position: the start of the text, a word character or another one.
    enum Before : unsigned char { AtStart, AfterWord, AfterOther };
    struct State
    {
        QVector<int> nodes; // before the closure, sorted
        Before before;
        // Whether a match ends here, by what comes next (the end, a word character, another
        // one): -1 unknown, 0 or 1.
        int accepting[3] = {-1, -1, -1};
    };

private:
    int stateFor(QVector<int> nodes, Before before);
    int step(int state, QChar c);
    bool accepting(int state, int next = 0);
    // The nodes reachable without reading, with next the class of the next unit: 0 the end of
    // the text, 1 a word character, 2 another one.
    void closure(const QVector<int> &from, Before before, int next, QVector<int> *out) const;

    QVector<Node> m_nodes;
    QVector<CharSet> m_sets;
    int m_start = -1;
    int m_startState = -1;
    // The start's closure before a word unit and before another one, for canStartWith, once
    // known.
    QVector<int> m_startClosures[2];
    bool m_startClosed[2] = {false, false};
    bool m_valid = false;
    bool m_minimal = false;

    // Room for step(), accepting() and closure(), kept between calls.
    QVector<int> m_closed;
    QVector<int> m_targets;
    mutable std::vector<unsigned char> m_seen;
    mutable std::vector<int> m_stack;

    QVector<State> m_states;
    // For the run's inner loop, in flat arrays: the next state of each state on each ASCII unit
    // (128 a state; -2 unknown, -1 dead), and whether a match ends at the end of the text (-1
    // unknown, 0 or 1).
    std::vector<int> m_ascii;
    std::vector<signed char> m_acceptsAtEnd;
    QHash<QPair<QVector<int>, int>, int> m_stateIndex;
    // Drops the pairs at positions before pos, which no later run meets.
    void forgetBefore(int pos);

    // (position, state) -> value, in one array with open addressing. Forgetting everything
    // starts a new generation of slots and touches none, and the room stays, so a run on another
    // short text costs no allocation once the table has grown to its size.
    class Memo
    {
    public:
        int size() const { return m_size; }
        // The value stored for key, or nullptr.
        const int *find(qint64 key) const;
        void insert(qint64 key, int value);
        // Forgets every key; gives back the room beyond what a short text needs.
        void clear();
        // Forgets the keys whose position (the upper half) is before pos.
        void forgetBefore(int pos);

    private:
        struct Slot
        {
            qint64 key;
            int value;
            quint32 generation; // live when it is m_generation
        };
        std::size_t slotOf(qint64 key) const; // where key is or would go
        void nextGeneration(); // every slot free
        // Into a table of capacity slots: the live slots, or the ones in m_moved.
        void rebuild(std::size_t capacity);
        void refill(std::size_t capacity);
        static constexpr std::size_t s_keptSlots = 4096;
        std::vector<Slot> m_slots; // a power of two of them, at most half live
        std::vector<Slot> m_moved; // room for the live slots while the table is rebuilt
        quint32 m_generation = 1;
        int m_size = 0;
        int m_shift = 64; // 64 less the bits of a slot's index
    };
    Memo m_memo; // (position, state) -> longest match end from there, or -1
    // The size at which the pairs behind the current run are dropped: the memory stays in
    // proportion to how far runs reach ahead, not to the line.
    static constexpr int s_firstPrune = 4096;
    int m_pruneAt = s_firstPrune;
    // Pairs are remembered at every s_checkpointGap-th position only (see longestPrefix).
    static constexpr int s_checkpointGap = 16;
    struct Checkpoint
    {
        int position;
        int state;
        int latest; // the last position up to the next checkpoint at which a match ends, or -1
    };
    std::vector<Checkpoint> m_checkpoints; // the current run's, kept for their room

    qint64 m_steps = 0;
};

} // namespace dzParser

#endif // DZPATTERNAUTOMATON_P_H
