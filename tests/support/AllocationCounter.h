#pragma once

#include <cstddef>

namespace korvan::test
{
// Counts heap allocations made on the calling thread while an instance is alive.
// The test binaries' global operator new reports to it (in sanitizer builds, the sanitizer
// runtime's allocation hook, which also sees malloc).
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
