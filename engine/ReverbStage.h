#pragma once

#include "engine/ReverbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

// The reverb as the last stage of a block: the engine hears the block in mono and its wet signal
// is added to the left channel at once and to the right channel through a short ring, which
// spreads the single wet signal across the stereo field. The dry signal keeps its level.
class ReverbStage
{
public:
    // The right channel hears the wet signal this much later (0.02 as a float: 881 samples at 44.1 kHz).
    static constexpr float rightDelaySeconds = 0.02f;

    void prepare (double sampleRate, int samplesPerBlock)
    {
        reverb.prepare (sampleRate, samplesPerBlock);
        reverbRightDelay.assign ((std::size_t) (int) (sampleRate * (double) rightDelaySeconds), 0.0f);
        reverbRightDelayIndex = 0;
    }

    // The block's hand-over of the size (decay time in seconds) and the wet level.
    void setSize (float seconds) noexcept { reverb.setParameter (tarn::ReverbEngine::decayTime, seconds); }
    void setMix (float mix) noexcept { reverbMix = mix; }

    void process (juce::AudioBuffer<float>& buffer) noexcept
    {
        const auto numSamples = buffer.getNumSamples();
        if (! (reverbMix > 0.0f) || numSamples == 0 || buffer.getNumChannels() == 0)
            return;

        const auto stereo = buffer.getNumChannels() >= 2;
        if (! reverb.isPrepared() || (stereo && reverbRightDelay.empty()))
        {
            jassertfalse; // prepare first
            return;
        }

        auto* left = buffer.getWritePointer (0);
        auto* right = stereo ? buffer.getWritePointer (1) : nullptr;
        const auto ringLength = (int) reverbRightDelay.size();

        for (int n = 0; n < numSamples; ++n)
        {
            const auto mono = right != nullptr ? (left[n] + right[n]) * 0.5f : left[n];
            const auto wet = reverb.process (mono) * reverbMix;

            if (right != nullptr)
            {
                auto& slot = reverbRightDelay[(std::size_t) reverbRightDelayIndex];
                const auto old = slot;
                slot = wet;
                if (++reverbRightDelayIndex == ringLength)
                    reverbRightDelayIndex = 0;
                right[n] += old;
            }

            left[n] += wet;
        }
    }

    // Silences the tail and the ring; the ring's position goes on.
    void reset() noexcept
    {
        reverb.reset();
        std::fill (reverbRightDelay.begin(), reverbRightDelay.end(), 0.0f);
    }

    tarn::ReverbEngine reverb;
    float reverbMix = 0.0f;
    std::vector<float> reverbRightDelay;
    int reverbRightDelayIndex = 0;
};
