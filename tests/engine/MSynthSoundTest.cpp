/*
 * Tests for MSynthSound's default parameter snapshot and for its pairing with voices. The sound
 * applies to every note and channel, and an MSynthVoice accepts only an MSynthSound.
 */
#include "engine/MSynthSound.h"
#include "engine/MSynthVoice.h"
#include "engine/Synthesiser.h"

#include <gtest/gtest.h>

TEST (MSynthSound, StartsWithTheDefaultSnapshot)
{
    MSynthSound sound;

    EXPECT_EQ (sound.tuningName, "12-EDO");
    // These are the expected ratios for the twelve steps, and they are compared exactly.
    const float tuning[] = { 1.0f, 1.0594631f, 1.1224620f, 1.1892071f, 1.2599211f, 1.3348398f, 1.4142135f, 1.4983071f, 1.5874010f, 1.6817929f, 1.7817974f, 1.8877486f };
    ASSERT_EQ (sound.tuning.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k)
        EXPECT_EQ (sound.tuning[k], tuning[k]) << "step " << k;

    EXPECT_EQ (sound.glide, 0.2f);
    EXPECT_EQ (sound.drift, 0.0f);
    EXPECT_EQ (sound.masterGain, 1.0f);
    EXPECT_EQ (sound.feedback, 0.0f);

    for (std::size_t k = 0; k < 6; ++k)
    {
        const auto& op = sound.ops[k];
        EXPECT_EQ (op.ratio, 1.0f);
        EXPECT_EQ (op.fine, 0.0f);
        EXPECT_EQ (op.level, 0.0f);
        // Every operator responds fully to velocity by default except the sixth, at index 5.
        EXPECT_EQ (op.vel, k == 5 ? 0.0f : 1.0f);
        EXPECT_EQ (op.gain, 1.0f);
        EXPECT_EQ (op.shape, MSynthSound::sine);
        EXPECT_EQ (op.attack, 0.1f);
        EXPECT_EQ (op.decay, 1.0f);
        EXPECT_EQ (op.sustain, 1.0f);
        EXPECT_EQ (op.release, 0.1f);
    }

    // Every amount between operators starts at 0, so a fresh sound has no modulation routing.
    for (auto& row : sound.modMatrix)
        for (auto cell : row)
            EXPECT_EQ (cell, 0.0f);
}

TEST (MSynthSound, PlaysEveryNoteAndOnlyWithTheFmVoice)
{
    juce::SynthesiserSound::Ptr sound = new MSynthSound();
    EXPECT_TRUE (sound->appliesToNote (0));
    EXPECT_TRUE (sound->appliesToNote (127));
    EXPECT_TRUE (sound->appliesToChannel (1));
    EXPECT_TRUE (sound->appliesToChannel (16));

    // This sound also claims every note and channel, so the voice's refusal rests on the sound's
    // type alone.
    struct OtherSound : juce::SynthesiserSound
    {
        bool appliesToNote (int) override { return true; }
        bool appliesToChannel (int) override { return true; }
    };
    juce::SynthesiserSound::Ptr other = new OtherSound();

    // The synthesiser gets no held-note stack, which this test never uses.
    tarn::Synthesiser synth (nullptr);
    MSynthVoice voice (&synth);
    EXPECT_TRUE (voice.canPlaySound (sound.get()));
    EXPECT_FALSE (voice.canPlaySound (other.get()));
    // A null sound is refused as well.
    EXPECT_FALSE (voice.canPlaySound (nullptr));
}
