#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The standalone app's logger. Release builds log JUCE's assertions too; on the audio thread
// that would write to standard error (and so block) in the middle of a block, so messages from
// the audio thread are dropped and the rest are written as JUCE writes them without a logger.
class StandaloneLogger final : public juce::Logger
{
public:
    using Writer = std::function<void (const juce::String&)>;

    explicit StandaloneLogger (Writer writerToUse = juce::Logger::outputDebugString);

    // Called at the start of every block: the thread that renders is the audio thread. Only
    // stores the thread's id, so it is safe there.
    static void markAudioThread() noexcept;
    static bool isAudioThread() noexcept;

    // Makes an instance the current logger for the rest of the process, unless one is set
    // already. Message thread.
    static void installForTheApp();

private:
    void logMessage (const juce::String& message) override;

    Writer writer;
};
