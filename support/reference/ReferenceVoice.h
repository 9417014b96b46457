#pragma once

#include "engine/MSynthVoice.h"

// The FM voice's rendering written out plainly, step by step as the voice is defined: every
// sample reads each envelope through the generator interface and the pitch bend through its
// virtual getter, takes exp2f of each fine tuning, and draws noise and drift as it goes.
// MSynthVoice must produce exactly the same samples; note handling is shared with it.
class ReferenceVoice : public MSynthVoice
{
public:
    using MSynthVoice::MSynthVoice;

    using MSynthVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
};
