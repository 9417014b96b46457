#pragma once

#include <atomic>
#include <memory>

namespace tarn
{
/** A shared pointer that one thread may replace while another reads it. The request thread
    publishes its live stream here so that the owner can reach the stream and cancel it while
    the worker waits inside it; each side then holds a strong reference of its own. */
template <typename Element>
class AtomicSharedPtr
{
public:
    /** Replaces the held pointer in one step. The old pointer is released after the standard
        library's lock is given back, so an element may be destroyed here, never under the lock. */
    void store (std::shared_ptr<Element> newValue, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        std::atomic_store_explicit (&held, std::move (newValue), order);
    }

    /** A copy of the held pointer, taken in one step: the caller owns a reference of its own. */
    std::shared_ptr<Element> load (std::memory_order order = std::memory_order_seq_cst) const noexcept
    {
        return std::atomic_load_explicit (&held, order);
    }

private:
    std::shared_ptr<Element> held;
};
} // namespace tarn
