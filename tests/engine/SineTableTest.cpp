/*
 * Checks the shared fixed-point sine table. It holds one cycle in SineTable::size entries, scaled
 * so that 1 << unityShift stands for 1, and each entry has a value and the delta to the next one.
 */
#include "engine/SineTable.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (SineTable, HoldsOneCycleInFixedPoint)
{
    const auto& table = SineTable::shared();
    const auto unity = 1 << SineTable::unityShift;

    EXPECT_EQ (table[0].value, 0);
    // Entries 256 and 768 lie a quarter and three quarters of the way through the 1024-entry
    // cycle.
    EXPECT_EQ (table[256].value, unity);
    EXPECT_EQ (table[768].value, -unity);

    for (int j = 0; j < SineTable::size; ++j)
    {
        const auto exact = std::round (std::sin (2.0 * M_PI * j / SineTable::size) * unity);
        EXPECT_LE (std::abs (table[(std::uint32_t) j].value - exact), 1.0) << "entry " << j;
    }

    for (int j = 0; j < SineTable::size / 2; ++j)
        EXPECT_EQ (table[(std::uint32_t) (j + 512)].value, -table[(std::uint32_t) j].value);
}

TEST (SineTable, DeltasStepToTheNextEntryAndWrapToZero)
{
    const auto& table = SineTable::shared();

    for (int j = 0; j + 1 < SineTable::size; ++j)
        EXPECT_EQ (table[(std::uint32_t) j].delta, table[(std::uint32_t) j + 1].value - table[(std::uint32_t) j].value);

    // The last delta steps to entry 0, whose value is 0, so it is minus the last value and the
    // cycle closes.
    EXPECT_EQ (table[1023].delta, -table[1023].value);
}
