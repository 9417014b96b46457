#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace korvan::test
{
// Runs before each turn of pump(); the UI test binaries set it to nudgeWindows().
inline std::function<void()>& beforeEachPump()
{
    static std::function<void()> hook;
    return hook;
}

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
