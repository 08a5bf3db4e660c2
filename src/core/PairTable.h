// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RangeError.h"
#include <vector>

namespace quilmo {

// One pair: code page 1250 bytes. Any byte may stand in either field.
struct TCharPair
{
    unsigned char Find = 0;
    unsigned char ReplaceWith = 0;

    friend bool operator==(const TCharPair&, const TCharPair&) = default;
};

// The ordered table of character pairs. Order is behaviour: each pair sees the
// text the pairs before it produced, so the table is never sorted or
// de-duplicated behind the user's back. PairCount() is the vector's length, so
// the two can never disagree, also after a refused operation.
class PairTable
{
public:
    int PairCount() const { return static_cast<int>(m_pairs.size()); }
    const TCharPair& pair(int index) const { return m_pairs.at(static_cast<std::size_t>(index)); }
    const std::vector<TCharPair>& pairs() const { return m_pairs; }

    // Keeps the first min(old, n) pairs; new pairs are two zero bytes. A
    // negative n throws RangeError and changes nothing.
    void setLength(int n);
    void append(unsigned char find, unsigned char replaceWith);
    void setFind(int index, unsigned char find);
    void setReplaceWith(int index, unsigned char replaceWith);

private:
    std::vector<TCharPair> m_pairs;
};

// Resets the table to the 46 default pairs, whatever it held.
void set_default(PairTable& table);

} // namespace quilmo
