// SPDX-License-Identifier: GPL-3.0-or-later
#include "PairTable.h"

#include <gtest/gtest.h>

using quilmo::PairTable;
using quilmo::TCharPair;

TEST(PairTable, SetDefaultGivesTheFortySixDefaultsWhateverTheTableHeld)
{
    // Starts empty, shorter and longer than 46, so neither appending to the old pairs nor leaving
    // a tail of them would pass.
    for (const int before : {0, 3, 50}) {
        PairTable table;
        table.setLength(before);
        quilmo::set_default(table);
        ASSERT_EQ(table.PairCount(), 46) << "from a table of " << before;
        EXPECT_EQ(table.pair(0), (TCharPair{0xBE, 'l'}));
        EXPECT_EQ(table.pair(17), (TCharPair{0x8A, 'S'}));
        EXPECT_EQ(table.pair(33), (TCharPair{0xD8, 'R'}));
        EXPECT_EQ(table.pair(45), (TCharPair{0xF6, 'o'}));
    }
}

TEST(PairTable, DefaultTableHasDistinctFindBytesAndNoChains)
{
    PairTable table;
    quilmo::set_default(table);
    for (const TCharPair& a : table.pairs()) {
        for (const TCharPair& b : table.pairs()) {
            // Compares addresses, to leave out only the pair itself and not another pair with
            // equal bytes.
            if (&a != &b) {
                EXPECT_NE(a.Find, b.Find);
            }
            // Also checked within one pair, so no pair maps a byte to itself. As no replacement is
            // a byte to be found, the order in which pairs are applied cannot matter.
            EXPECT_NE(a.ReplaceWith, b.Find);
        }
    }
}

TEST(PairTable, SetLengthKeepsThePrefixAndZeroesNewPairs)
{
    PairTable table;
    table.append('a', 'b');
    table.append('c', 'd');
    // Growing from two to four keeps pairs 0 and 1 and adds two zeroed ones.
    table.setLength(4);
    ASSERT_EQ(table.PairCount(), 4);
    EXPECT_EQ(table.pair(1), (TCharPair{'c', 'd'}));
    EXPECT_EQ(table.pair(3), (TCharPair{0, 0}));

    table.setLength(1);
    ASSERT_EQ(table.PairCount(), 1);
    EXPECT_EQ(table.pair(0), (TCharPair{'a', 'b'}));

    table.setLength(0);
    EXPECT_EQ(table.PairCount(), 0);
}

TEST(PairTable, NegativeLengthIsARangeErrorThatChangesNothing)
{
    PairTable table;
    table.append('x', 'y');
    try {
        // The length has to be checked before the table is touched, as the pair must still be
        // there afterwards.
        table.setLength(-1);
        FAIL() << "no error for a negative length";
    } catch (const quilmo::RangeError& error) {
        EXPECT_STREQ(error.what(), "Range check error");
    }
    ASSERT_EQ(table.PairCount(), 1);
    EXPECT_EQ(table.pair(0), (TCharPair{'x', 'y'}));

    PairTable empty;
    EXPECT_THROW(empty.setLength(-1), quilmo::RangeError);
    EXPECT_EQ(empty.PairCount(), 0);
}

TEST(PairTable, AppendAndWriteHalves)
{
    PairTable table;
    table.append('a', 'b');
    ASSERT_EQ(table.PairCount(), 1);
    EXPECT_EQ(table.pair(0), (TCharPair{'a', 'b'}));

    // Each setter leaves the other half alone: after this line the pair is 0xE8 and 'b'.
    table.setFind(0, 0xE8);
    table.setReplaceWith(0, 'c');
    EXPECT_EQ(table.pair(0), (TCharPair{0xE8, 'c'}));
}
