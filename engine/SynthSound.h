#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tarn
{
// A sound that plays on every note and channel and can be prepared for a sample rate.
class SynthSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }

    virtual void prepare (float sampleRate, int samplesPerBlock, int numOutputChannels) = 0;
};
} // namespace tarn
