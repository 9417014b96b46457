#pragma once

#include <cstddef>

namespace korvan::test
{
    // Counts heap allocations made on the calling thread while an instance is alive.
    // The global operator new of the test binaries reports to it.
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
