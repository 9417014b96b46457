#pragma once

#include "processor/KorvanAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvan::test
{
// A processor prepared the way JUCE's player prepares it.
inline void prepare (KorvanAudioProcessor& p, double sampleRate = 48000.0, int blockSize = 128)
{
    p.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}

inline void setParameter (KorvanAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.apvts.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Renders one block with the given MIDI; the MIDI buffer is pre-sized as the player's is.
inline void renderBlock (KorvanAudioProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    p.processBlock (buffer, midi);
    midi.clear();
}

inline float peak (const juce::AudioBuffer<float>& buffer)
{
    float result = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        result = std::max (result, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return result;
}

// Every sample finite and either zero or normal.
inline bool allFiniteAndNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (ch, i);
            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return false;
        }
    return true;
}

inline MSynthSound& soundOf (KorvanAudioProcessor& p)
{
    return *dynamic_cast<MSynthSound*> (p.synth.getSound (0).get());
}
} // namespace korvan::test
