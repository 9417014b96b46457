/*
 * Builds one process-wide sine table, as a function-local static, on first use and returns it by
 * reference.
 */
#include "engine/SineTable.h"

const SineTable& SineTable::shared()
{
    static const SineTable table;
    return table;
}

// Rotates a 2^30-scaled vector by one step per entry in exact integer arithmetic, so every
// machine builds the same table.
SineTable::SineTable()
{
    constexpr std::int64_t cosStep = (std::int64_t (1) << 30) - 20213;
    constexpr std::int64_t sinStep = 6588356;
    constexpr std::int64_t half = std::int64_t (1) << 29;
    constexpr int halfCycle = size / 2;

    std::int64_t x = 0;
    std::int64_t y = std::int64_t (1) << 30;

    for (int j = 0; j < halfCycle; ++j)
    {
        // Rounds from the 2^30 scale down to the table's 2^24 scale by adding 32 and then shifting
        // right by 6.
        entries[(std::size_t) j].value = (std::int32_t) ((x + 32) >> 6);
        // The second half mirrors the first with the sign flipped, so only half a cycle is
        // rotated.
        entries[(std::size_t) (halfCycle + j)].value = -entries[(std::size_t) j].value;

        const auto nextX = (y * sinStep + x * cosStep + half) >> 30;
        const auto nextY = (y * cosStep - x * sinStep + half) >> 30;
        x = nextX;
        y = nextY;
    }

    for (int j = 0; j < size - 1; ++j)
        entries[(std::size_t) j].delta = entries[(std::size_t) j + 1].value - entries[(std::size_t) j].value;

    // The last entry interpolates toward entry 0, whose value is 0, so its delta is minus its own
    // value.
    entries[size - 1].delta = -entries[size - 1].value;
}
