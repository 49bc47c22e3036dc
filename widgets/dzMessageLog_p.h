#ifndef DZMESSAGELOG_P_H
#define DZMESSAGELOG_P_H

// Not installed: the rows behind dzMessageLog and its view.

#include <QString>

#include <cstddef>
#include <vector>

namespace dzWidgets {

// One row per line of an entry, kept as a text and a byte, so that ten million rows cost little
// more than their texts. Dropped rows leave a gap at the front that is closed once it is as long
// as the rest, so dropping the oldest costs the same on average at any size. While a kind is
// hidden, shown lists the positions of the rows shown.
struct dzMessageLogRows
{
    enum : quint8 {
        KindMask = 3, // 0 for an entered line, else the message kind
        Continued = 4, // a later line of the entry above
    };

    std::vector<QString> texts;
    std::vector<quint8> flags;
    std::size_t head = 0; // rows before it are dropped
    std::vector<int> shown; // positions into texts, when filtered
    std::size_t shownHead = 0; // entries of shown before it are dropped
    bool filtered = false;
    bool visible[4] = {true, true, true, true}; // by kind
    int entries = 0;
    int maximum = 0;

    int rowCount() const { return int(filtered ? shown.size() - shownHead : texts.size() - head); }
    std::size_t position(int row) const
    {
        return filtered ? std::size_t(shown[shownHead + std::size_t(row)])
                        : head + std::size_t(row);
    }
    bool isShown(quint8 rowFlags) const { return visible[rowFlags & KindMask]; }
};

} // namespace dzWidgets

#endif // DZMESSAGELOG_P_H
