/*
 * Checks how a voice handles pitch bend and the mod wheel. Some tests call a ProbeVoice directly
 * on a synthesiser built with nullptr; the others go through VoiceRig, which plays MIDI into its
 * voices and renders them.
 */
#include "tests/engine/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>

using korvan::test::ProbeVoice;
using korvan::test::VoiceRig;

TEST (SynthVoice, ThePitchWheelBendsByUpToAnOctave)
{
    struct Case
    {
        int wheel;
        float ratio;
    };
    // Wheel 8192 is the centre. Below it each step is 1/8192 of an octave, so 4096 gives 2^-0.5.
    // Above it each step is 1/8191, so 8193 gives 2^(1/8191) and 16383 reaches exactly 2.
    const Case cases[] = { { 0, 0.5f }, { 4096, std::sqrt (0.5f) }, { 8192, 1.0f }, { 8193, std::exp2 (1.0f / 8191.0f) }, { 16383, 2.0f } };

    tarn::Synthesiser synth (nullptr);
    ProbeVoice voice (&synth);
    EXPECT_EQ (voice.getPitchBendMaxCents(), 1200.0f);
    EXPECT_EQ (voice.getPitchBend(), 1.0f);

    for (const auto& c : cases)
    {
        voice.pitchWheelMoved (c.wheel);
        EXPECT_FLOAT_EQ (voice.getPitchBend(), c.ratio) << "wheel " << c.wheel;
    }
}

TEST (SynthVoice, RecordsOnlyTheModWheel)
{
    tarn::Synthesiser synth (nullptr);
    ProbeVoice voice (&synth);
    EXPECT_EQ (voice.getModWheel(), 0.0f);

    // Controller 1 maps 0..127 onto 0..1. Controllers 7 and 2 leave the stored value alone.
    voice.controllerMoved (1, 127);
    EXPECT_EQ (voice.getModWheel(), 1.0f);
    voice.controllerMoved (1, 64);
    EXPECT_EQ (voice.getModWheel(), 64.0f / 127.0f);
    voice.controllerMoved (7, 10);
    voice.controllerMoved (2, 0);
    EXPECT_EQ (voice.getModWheel(), 64.0f / 127.0f);
}

TEST (SynthVoice, ANoteStartsWithItsChannelsLastWheelPosition)
{
    VoiceRig rig (2);
    rig.sound->ops[0].level = 1.0f;

    juce::MidiBuffer wheel;
    // The wheel goes fully up on channel 2 before any note plays, so only the note on channel 2
    // starts bent.
    wheel.addEvent (juce::MidiMessage::pitchWheel (2, 16383), 0);
    rig.play (wheel, 16);

    rig.noteOn (60, 1.0f, 1, 16);
    rig.noteOn (64, 1.0f, 2, 16);
    EXPECT_EQ (rig.voice (0).getPitchBend(), 1.0f);
    EXPECT_EQ (rig.voice (1).getPitchBend(), 2.0f);

    // The bend doubles every operator's phase increment.
    const auto before = rig.voice (1).phases[0];
    rig.render (1);
    const auto bent = rig.voice (1).phases[0] - before;
    // The expected step is the note's frequency times the bend of 2, times 2^24, divided by 48000
    // and truncated to an unsigned 32-bit integer.
    const auto plain = (std::uint32_t) ((double) (MSynthVoice::noteFrequency (rig.sound->tuning, 64) * 2.0f * 16777216.0f) / 48000.0);
    EXPECT_EQ (bent, plain);
}
