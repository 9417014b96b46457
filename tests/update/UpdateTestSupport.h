/*
 * Helpers for tests that wait on the JUCE message loop. pumpUntil runs the dispatch loop in 5 ms
 * slices until a condition holds or the time runs out, and flushPostedCalls is built on it;
 * threadsNamed counts this process's threads by the name in /proc.
 */
#pragma once

#include <juce_events/juce_events.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <string>

namespace korvan::test
{
// The condition is checked before each slice, so one that already holds returns true without
// pumping at all.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        // Each slice lets posted messages and timers run on this thread, which is how callAsync
        // calls get to run and conditions come to change.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Runs every call posted to the message thread before this one. */
inline bool flushPostedCalls()
{
    auto done = std::make_shared<bool> (false);
    // The flag is held by shared pointer, so the posted lambda still has a live flag if pumpUntil
    // times out and returns before it runs.
    juce::MessageManager::callAsync ([done]
                                     { *done = true; });
    return pumpUntil ([done]
                      { return *done; });
}

/** How many threads of this process carry the name the system shows. */
inline int threadsNamed (const std::string& name)
{
    int count = 0;

    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
        {
            // Skips the . and .. entries; every other entry is a thread id directory.
            if (entry->d_name[0] == '.')
                continue;

            // The comm file holds the thread's name followed by a newline, which getline drops.
            std::ifstream comm (std::string ("/proc/self/task/") + entry->d_name + "/comm");
            std::string threadName;
            std::getline (comm, threadName);

            if (threadName == name)
                ++count;
        }

        closedir (dir);
    }

    return count;
}

inline double millisecondsSince (double startMs) { return juce::Time::getMillisecondCounterHiRes() - startMs; }
} // namespace korvan::test
