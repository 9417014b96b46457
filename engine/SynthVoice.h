#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace tarn
{
class Synthesiser;

// A voice that keeps its channel's pitch bend and mod wheel and splits the note start into
// the wheel update and a start that subclasses implement.
class SynthVoice : public juce::SynthesiserVoice
{
public:
    explicit SynthVoice (Synthesiser* ownerToUse)
        : owner (ownerToUse)
    {
    }

    // The subclass's start sees noteStarted as it was before this start.
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int currentPitchWheelPosition) override
    {
        pitchWheelMoved (currentPitchWheelPosition);
        startNote (midiNoteNumber, velocity, sound);
        noteStarted = true;
    }

    void pitchWheelMoved (int newPitchWheelValue) override
    {
        const auto x = newPitchWheelValue >= 8193 ? (float) (newPitchWheelValue - 8192) / 8191.0f
                                                  : -(float) (8192 - newPitchWheelValue) / 8192.0f;
        pitchBendRatio = std::exp2 (getPitchBendMaxCents() * x / 1200.0f);
    }

    void controllerMoved (int controllerNumber, int newControllerValue) override
    {
        if (controllerNumber == 1)
            modWheel = (float) newControllerValue / 127.0f;
    }

    virtual void prepare (float sampleRate) = 0;
    virtual void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound) = 0;
    virtual float getPitchBend() const { return pitchBendRatio; }
    virtual float getModWheel() const { return modWheel; }
    virtual float getPitchBendMaxCents() const { return 1200.0f; }

protected:
    Synthesiser* owner = nullptr;
    bool noteStarted = false; // cleared only when the voice frees itself or is reset
    float pitchBendRatio = 1.0f;
    float modWheel = 0.0f;
};
} // namespace tarn
