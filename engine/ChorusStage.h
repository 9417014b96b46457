#pragma once

#include "engine/VintageChorus.h"

#include <algorithm>
#include <vector>

// The processor's chorus stage. The processor keeps, directly after its `chorus`, the dry copy
// `chorusDryBuffer` (empty until prepared) and `currentChorusType` (0), and calls these at its
// points of contact with the chorus, passing those members.

// prepareToPlay, after the reverb: back to type I at the device's rate, dry copy sized to the
// main output bus's channels (0 without a bus) by the block size.
inline void prepareChorusStage (tarn::VintageChorus& chorus,
                                juce::AudioBuffer<float>& chorusDryBuffer,
                                int& currentChorusType,
                                double sampleRate,
                                int samplesPerBlock,
                                int numOutputChannels)
{
    chorus.prepare (sampleRate, samplesPerBlock, numOutputChannels, chorusDryBuffer, currentChorusType);
}

// A consumed reset request, after the voices and the reverb engine are reset: the chorus's signal
// is cleared, then the reverb's right-channel delay is zeroed (its position stays), then the dry
// copy is cleared.
inline void resetChorusStage (tarn::VintageChorus& chorus,
                              juce::AudioBuffer<float>& chorusDryBuffer,
                              std::vector<float>& reverbRightDelay)
{
    chorus.clearSignal();
    std::fill (reverbRightDelay.begin(), reverbRightDelay.end(), 0.0f);
    tarn::VintageChorus::clearDry (chorusDryBuffer);
}

// The parameter hand-over: the type (written into the chorus only when it changes), then the mix.
inline void handOverChorusParameters (tarn::VintageChorus& chorus,
                                      int& currentChorusType,
                                      float chorusTypeValue,
                                      float chorusMixValue)
{
    chorus.setType (chorusTypeValue, currentChorusType);
    chorus.mix = chorusMixValue;
}

// After the voices have rendered and before the reverb. At mix 0 the chorus does not run and
// its state stays as it is.
inline void runChorusStage (tarn::VintageChorus& chorus,
                            juce::AudioBuffer<float>& buffer,
                            juce::AudioBuffer<float>& chorusDryBuffer)
{
    if (chorus.mix > 0.0f)
        chorus.process (buffer, chorusDryBuffer);
}
