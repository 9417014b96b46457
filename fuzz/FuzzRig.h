#pragma once

#include "processor/KorvanAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace korvan::fuzz
{
// One processor for the whole fuzzing run, prepared as the standalone app prepares it.
// Each input starts from the same sound (the baseline state is restored first), so a
// finding replays alike on its own.
class FuzzRig
{
public:
    static FuzzRig& get();

    KorvanAudioProcessor& processor;
    KorvanAudioProcessor& mirror; // restores what processor saves

    // Puts the fresh processor's sound back; the next block starts from silence.
    void restoreBaseline();

    // What must hold after any input, accepted or ignored: every parameter finite and in
    // its range, a finite next block and, when the input replaced the sound, a saved state
    // that another processor restores to the same sound.
    void checkInvariants();

private:
    FuzzRig();

    void checkParameters (const char* when);
    void checkStateRoundTrip();
    void checkNextBlock();

    std::unique_ptr<juce::XmlElement> baseline;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace korvan::fuzz
