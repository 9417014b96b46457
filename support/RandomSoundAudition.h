#pragma once

#include "engine/MSynthVoice.h"
#include "processor/KorvanAudioProcessor.h"
#include "ui/editor/SoundRandomiser.h"

#include <algorithm>
#include <cmath>
#include <vector>

// How a sound from the dice is heard: drawn from a seed into a fresh processor, then one note
// held for a second, stereo, with the effects. Shared by the tests, which check a table of
// seeds, and the benchmark, which reports on a thousand.
namespace korvan::support
{
struct RandomSoundAudition
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    static constexpr int note = 60;
    static constexpr juce::uint8 velocity = 100;
    static constexpr double seconds = 1.0;

    bool finite = true;
    float peak = 0.0f; // the loudest sample of either channel

    float peakDb() const { return peak > 0.0f ? 20.0f * std::log10 (peak) : -200.0f; }

    // Seeds spread over the whole range, as the product's random seeding gives them: small
    // neighbouring seeds start the generator alike (seeds below ten thousand are nearly all of
    // the first sound type).
    static std::vector<juce::int64> spreadSeeds (int count)
    {
        juce::Random source (0x4469636521);
        std::vector<juce::int64> seeds;
        for (int i = 0; i < count; ++i)
            seeds.push_back (source.nextInt64());
        return seeds;
    }

    static RandomSoundAudition play (juce::int64 seed)
    {
        KorvanAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        // Noise and drift come out the same on every run.
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            if (auto* voice = dynamic_cast<MSynthVoice*> (processor.synth.getVoice (i)))
                voice->setRandomSeed (0x4b6f7276616e + i);

        juce::Random random (seed);
        SoundRandomiser::randomise (processor.apvts, processor.resetRequested, random);

        RandomSoundAudition result;
        const auto length = (int) std::lround (seconds * sampleRate);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += blockSize)
        {
            const auto n = std::min (blockSize, length - start);
            block.setSize (2, n, false, false, true);
            midi.clear();
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);

            processor.processBlock (block, midi);

            for (int ch = 0; ch < block.getNumChannels(); ++ch)
            {
                const auto* x = block.getReadPointer (ch);
                for (int i = 0; i < n; ++i)
                {
                    result.finite = result.finite && std::isfinite (x[i]);
                    result.peak = std::max (result.peak, std::abs (x[i]));
                }
            }
        }
        return result;
    }
};
} // namespace korvan::support
