#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace korvan::test
{
// Runs before each turn of pump(); the UI test binaries set it to nudgeWindows().
inline std::function<void()>& beforeEachPump()
{
    static std::function<void()> hook;
    return hook;
}

// While alive, pump() runs without the hook: for the tests of the editor's own wake-up of
// stranded window events, which the hook would otherwise give in its place and so hide its faults.
class ScopedNoPumpHook
{
public:
    ScopedNoPumpHook()
        : saved (std::exchange (beforeEachPump(), nullptr))
    {
    }

    ~ScopedNoPumpHook() { beforeEachPump() = std::move (saved); }

    ScopedNoPumpHook (const ScopedNoPumpHook&) = delete;
    ScopedNoPumpHook& operator= (const ScopedNoPumpHook&) = delete;

private:
    std::function<void()> saved;
};

// Lets the message thread run what is queued (timers, async updates, window events) for a while.
inline void pump (int milliseconds = 50)
{
    if (const auto& hook = beforeEachPump())
        hook();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Pumps until the condition holds; false when it still does not after the timeout. The default
// bound is generous: a busy 2-core machine can take seconds for what is instant on an idle one.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 15000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pump (10);
    }

    return true;
}
} // namespace korvan::test
