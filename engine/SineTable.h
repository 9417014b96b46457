#pragma once

#include <array>
#include <cstdint>

// One cycle of sine in 1024 fixed-point steps (2^24 stands for 1.0), each with the difference to
// the next step for linear interpolation. Shared by every voice of the process.
class SineTable
{
public:
    static constexpr int size = 1024;
    static constexpr int unityShift = 24;

    struct Entry
    {
        std::int32_t delta;
        std::int32_t value;
    };

    // Built on first use; safe to call from any thread.
    static const SineTable& shared();

    const Entry& operator[] (std::uint32_t index) const noexcept { return entries[index]; }

    std::array<Entry, size> entries;

private:
    SineTable();
};
