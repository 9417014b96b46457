#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace korvan::test
{
// Lets the message thread run what is queued (timers, async updates, window events) for a while.
inline void pump (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Pumps until the condition holds; false when it still does not after the timeout.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 3000)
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
