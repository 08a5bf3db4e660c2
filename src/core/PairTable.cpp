// SPDX-License-Identifier: GPL-3.0-or-later
#include "PairTable.h"

#include "znaky_default.h"

namespace quilmo {

void PairTable::setLength(int n)
{
    // Tested before the cast, which would turn -1 into a huge length.
    if (n < 0)
        throw RangeError();
    m_pairs.resize(static_cast<std::size_t>(n));
}

void PairTable::append(unsigned char find, unsigned char replaceWith)
{
    m_pairs.push_back({find, replaceWith});
}

void PairTable::setFind(int index, unsigned char find)
{
    // A negative index becomes huge in the cast, so at() throws std::out_of_range for it too.
    m_pairs.at(static_cast<std::size_t>(index)).Find = find;
}

void PairTable::setReplaceWith(int index, unsigned char replaceWith)
{
    m_pairs.at(static_cast<std::size_t>(index)).ReplaceWith = replaceWith;
}

void set_default(PairTable& table)
{
    table.setLength(kDefaultPairCount);
    for (int i = 0; i < kDefaultPairCount; ++i) {
        table.setFind(i, DefaultFind[i]);
        table.setReplaceWith(i, DefaultReplaceWith[i]);
    }
}

} // namespace quilmo
