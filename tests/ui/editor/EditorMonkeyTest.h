#pragma once

// The monkey: a seeded stream of random user actions on the real editor of a real processor
// while another thread renders blocks with notes, as an audio device does. Presses, drags, wheel
// moves and keys go in through the window's peer, so JUCE finds the component under the mouse
// and routes keys to the focused component as for real input. Every component on the desktop is
// a target (pop-up menus and the category browser too), found by walking the component trees.

#include "EditorTestSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <thread>

namespace korvan::test
{
/** Renders blocks on a thread of its own, paced like a device, with random notes coming in as
    MIDI and from the on-screen keyboard's state. Any sample that is not finite is counted. */
class MonkeyAudioDevice
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    MonkeyAudioDevice (juce::AudioProcessor& processorToRun, juce::uint32 seed)
        : processor (processorToRun)
        , random ((juce::int64) seed)
    {
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (2, blockSize);
        midi.ensureSize (256);
        thread = std::thread ([this]
                              { run(); });
    }

    ~MonkeyAudioDevice()
    {
        stop();
        processor.releaseResources();
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> badSamples { 0 };

private:
    void run()
    {
        while (running)
        {
            midi.clear();
            if (random.nextInt (4) == 0)
            {
                const auto note = 36 + random.nextInt (48);
                if (held[(size_t) note])
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), random.nextInt (blockSize));
                else
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127))), random.nextInt (blockSize));
                held[(size_t) note] = ! held[(size_t) note];
            }
            if (random.nextInt (200) == 0)
            {
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                held.fill (false);
            }

            buffer.clear();
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        ++badSamples;

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (4));
        }
    }

    juce::AudioProcessor& processor;
    juce::Random random;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::array<bool, 128> held {};
    std::atomic<bool> running { true };
    std::thread thread;
};

/** Reads a whole number from the environment, or the fallback when it is not set. */
inline juce::int64 environmentNumber (const char* name, juce::int64 fallback)
{
    const auto* text = std::getenv (name);
    return text != nullptr && *text != 0 ? juce::String (text).getLargeIntValue() : fallback;
}

/** What is wrong with the processor's parameters: a value that is not finite or outside its
    range. Empty when all is well. */
inline juce::String parameterFault (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        const auto normalised = p->getValue();
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            return p->getName (64) + " holds " + juce::String (normalised) + " (normalised)";

        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& range = ranged->getNormalisableRange();
            const auto value = ranged->convertFrom0to1 (normalised);
            if (! std::isfinite (value) || value < range.start || value > range.end)
                return ranged->getParameterID() + " holds " + juce::String (value) + ", outside " + juce::String (range.start) + " .. " + juce::String (range.end);
        }
    }
    return {};
}
} // namespace korvan::test
