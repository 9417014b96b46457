/*
 * Checks tarn::AtomicSharedPtr: a loaded copy shares ownership with the holder, and a store
 * releases the old element after giving back its lock. It also checks that loads running alongside
 * repeated stores never see a destroyed element.
 */
#include "update/AtomicSharedPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
// Counts live instances through a shared counter and clears magic on destruction. A reader that
// reaches a destroyed element would then see a value other than 0x5eed.
struct Tracked
{
    explicit Tracked (std::atomic<int>& liveCount)
        : live (liveCount)
    {
        ++live;
    }

    ~Tracked()
    {
        magic = 0;
        --live;
    }

    std::atomic<int>& live;
    int magic = 0x5eed;
};
} // namespace

TEST (AtomicSharedPtr, ALoadedCopyKeepsTheElementAliveAfterTheHolderLetsGo)
{
    std::atomic<int> live { 0 };
    tarn::AtomicSharedPtr<Tracked> holder;
    EXPECT_EQ (holder.load(), nullptr);

    holder.store (std::make_shared<Tracked> (live));
    auto copy = holder.load();
    holder.store (nullptr);

    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (live, 1) << "the loader's reference keeps it";
    EXPECT_EQ (copy->magic, 0x5eed);

    copy.reset();
    EXPECT_EQ (live, 0) << "and the last reference frees it";
}

TEST (AtomicSharedPtr, AnElementFreedByAStoreMayUseTheHolderFromItsDestructor)
{
    // The old element is released after the holder's lock is given back: an element whose
    // destructor reads the holder does not deadlock.
    struct LooksBack
    {
        tarn::AtomicSharedPtr<LooksBack>* holder;
        ~LooksBack() { (void) holder->load(); }
    };

    // Runs on its own thread so the main thread can stop waiting after five seconds instead of
    // blocking on the store.
    auto done = std::async (std::launch::async, []
                            {
        tarn::AtomicSharedPtr<LooksBack> holder;
        holder.store (std::make_shared<LooksBack> (LooksBack { &holder }));
        holder.store (nullptr);
        return true; });

    ASSERT_EQ (done.wait_for (std::chrono::seconds (5)), std::future_status::ready) << "the store deadlocked";
}

TEST (AtomicSharedPtr, StoresAndLoadsFromTwoThreadsNeverSeeAFreedElement)
{
    std::atomic<int> live { 0 };
    tarn::AtomicSharedPtr<Tracked> holder;
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };

    std::thread reader ([&]
                        {
        while (! stop)
            if (auto element = holder.load(); element != nullptr && element->magic != 0x5eed)
                ++torn; });

    // Each store drops the previous element while the reader may be loading it.
    for (int i = 0; i < 20000; ++i)
        holder.store (std::make_shared<Tracked> (live));

    stop = true;
    reader.join();
    // Releasing the last stored element brings the live count back to 0.
    holder.store (nullptr);

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (live, 0);
}
