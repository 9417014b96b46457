/*
 * Drops messages logged on the thread last marked as the audio thread and hands the rest to a
 * writer, by default JUCE's outputDebugString. All instances share one atomic thread id;
 * installForTheApp installs one never-deleted instance.
 */
#include "processor/StandaloneLogger.h"

#include <atomic>

namespace
{
std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
} // namespace

StandaloneLogger::StandaloneLogger (Writer writerToUse)
    : writer (std::move (writerToUse))
{
}

void StandaloneLogger::markAudioThread() noexcept
{
    audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

bool StandaloneLogger::isAudioThread() noexcept
{
    // Relaxed order suffices: only the id itself is compared.
    return juce::Thread::getCurrentThreadId() == audioThread.load (std::memory_order_relaxed);
}

void StandaloneLogger::installForTheApp()
{
    if (juce::Logger::getCurrentLogger() != nullptr)
        return;

    // Never deleted: JUCE may log until the process ends, after static objects are gone.
    static auto* logger = new StandaloneLogger();
    juce::Logger::setCurrentLogger (logger);
}

void StandaloneLogger::logMessage (const juce::String& message)
{
    // An empty writer drops every message as well.
    if (! isAudioThread() && writer)
        writer (message);
}
