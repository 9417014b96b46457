#include "ProcessorTestSupport.h"

#include "processor/StandaloneLogger.h"

#include <gtest/gtest.h>

#include <thread>

// The app logs JUCE's assertions, but never from the thread that renders the blocks: writing
// to standard error there blocks and allocates in the middle of an audio callback.
TEST (StandaloneLogger, WritesAssertionsFromEveryThreadButTheAudioThread)
{
    juce::StringArray written;
    StandaloneLogger logger ([&written] (const juce::String& message)
                             { written.add (message); });
    auto* previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (&logger);

    KorvanAudioProcessor p;
    korvan::test::prepare (p, 48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // A block, then an assertion on the same thread, as one inside a block would fire.
    const auto renderAndAssert = [&]
    {
        p.processBlock (buffer, midi);
        jassertfalse;
    };
    std::thread audio (renderAndAssert);
    audio.join();
    const auto fromAudio = written.size();

    jassertfalse; // the message thread's is written
    juce::Logger::setCurrentLogger (previous);

    EXPECT_EQ (fromAudio, 0);
    ASSERT_EQ (written.size(), 1);
    EXPECT_TRUE (written[0].startsWith ("JUCE Assertion failure in StandaloneLoggerTest.cpp")) << written[0];
}
