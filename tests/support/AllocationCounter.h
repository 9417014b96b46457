#pragma once

#include <cstddef>

namespace korvan::test
{
// Counts heap allocations made on the calling thread while an instance is alive.
// The test binaries' global operator new, malloc, calloc and realloc report to it (in sanitizer
// builds, the sanitizer runtime's allocation hook, which sees the same).
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t count() const;

private:
    std::size_t startCount;
};
} // namespace korvan::test
