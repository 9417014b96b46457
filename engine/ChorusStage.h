#pragma once

#include "engine/VintageChorus.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The chorus as a stage of a block, after the voices and before the reverb: it owns the chorus,
// the dry copy the chorus blends with, and the type last written into it.
class ChorusStage
{
public:
    // Back to type I at the device's rate, the dry copy sized to the main output bus's channels
    // (0 without a bus) by the block size.
    void prepare (double sampleRate, int samplesPerBlock, int numOutputChannels)
    {
        chorus.prepare (sampleRate, samplesPerBlock, numOutputChannels, chorusDryBuffer, currentChorusType);
    }

    // The block's hand-over of the type (written into the chorus only when it changes) and the mix.
    void setType (float typeValue) { chorus.setType (typeValue, currentChorusType); }
    void setMix (float mix) noexcept { chorus.mix = mix; }

    // At mix 0 the chorus does not run and its state stays as it is.
    void process (juce::AudioBuffer<float>& buffer)
    {
        if (chorus.mix > 0.0f)
            chorus.process (buffer, chorusDryBuffer);
    }

    // Empties the delay lines and the dry copy; the type and the mix stay.
    void reset() { chorus.reset (chorusDryBuffer); }

    tarn::VintageChorus chorus;
    juce::AudioBuffer<float> chorusDryBuffer;
    int currentChorusType = 0;
};
