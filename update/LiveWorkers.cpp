/*
 * Keeps one process-wide count of running workers under a mutex, raised before each worker starts
 * and lowered as its last step, and wakes waiters on each decrease so waitUntilNone can block
 * until the count reaches zero or its time runs out.
 */
#include "update/LiveWorkers.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tarn
{
namespace
{
    struct Count
    {
        std::mutex lock;
        std::condition_variable changed;
        int live = 0;
    };

    // Never destroyed: a worker that outlives main still finds it.
    Count& theCount()
    {
        static auto* count = new Count();
        return *count;
    }
} // namespace

void LiveWorkers::starting() noexcept
{
    auto& c = theCount();
    const std::scoped_lock lock (c.lock);
    ++c.live;
}

void LiveWorkers::finished() noexcept
{
    auto& c = theCount();
    {
        const std::scoped_lock lock (c.lock);
        --c.live;
    }
    // Notified after the lock is released; each waiter rechecks the count, so a wake while others
    // still run just waits again.
    c.changed.notify_all();
}

int LiveWorkers::count() noexcept
{
    auto& c = theCount();
    const std::scoped_lock lock (c.lock);
    return c.live;
}

bool LiveWorkers::waitUntilNone (int timeoutMs)
{
    auto& c = theCount();
    std::unique_lock lock (c.lock);
    // A count already at zero returns true at once, without waiting.
    return c.changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&c]
                               { return c.live == 0; });
}
} // namespace tarn
