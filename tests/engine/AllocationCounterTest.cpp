#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <thread>

namespace
{
// Kept where the optimiser cannot prove the allocation unused and drop it.
int* volatile escaped = nullptr;

void allocateOnce()
{
    auto value = std::make_unique<int> (1);
    escaped = value.get();
    escaped = nullptr;
}
} // namespace

// The zero-allocation tests of the audio path mean nothing unless the counter sees allocations,
// in the plain build and in the sanitizer builds alike, on whichever thread counts.
TEST (AllocationCounter, CountsEachAllocationOfTheCountingThread)
{
    korvan::test::ScopedAllocationCounter counter;
    allocateOnce();
    allocateOnce();
    EXPECT_EQ (counter.count(), 2u);

    std::size_t seenByWorker = 0;
    std::thread worker ([&seenByWorker]
                        {
                            korvan::test::ScopedAllocationCounter workerCounter;
                            allocateOnce();
                            seenByWorker = workerCounter.count(); });
    worker.join();
    EXPECT_EQ (seenByWorker, 1u);
}

// JUCE's own containers grow with malloc and realloc; on the audio thread that counts too.
TEST (AllocationCounter, CountsTheHeapBlocksOfJucesContainers)
{
    korvan::test::ScopedAllocationCounter counter;
    juce::Array<int> values;
    values.add (1);
    EXPECT_GE (counter.count(), 1u);

    const auto afterFirst = counter.count();
    values.ensureStorageAllocated (1000);
    EXPECT_GT (counter.count(), afterFirst) << "a growth counts";

    const auto afterGrowth = counter.count();
    values.clearQuick();
    values.add (2);
    EXPECT_EQ (counter.count(), afterGrowth) << "reusing the storage does not";
}
