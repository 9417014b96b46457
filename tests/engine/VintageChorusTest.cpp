/*
 * Tests tarn::VintageChorus and the ChorusStage that runs it by reading the chorus's internal DSP
 * fields: the four type sliders, the fRec0 ramp, the fRec1 sweep bound and the bucket-brigade tick
 * counts. The tests cover construction defaults, prepare restoring type I, writing a type only
 * when it changes, gliding on a type change, freezing at mix zero and resuming unchanged, and
 * stereo output computed from the left channel alone. Further tests cover mono passthrough, blocks
 * longer than prepared, the absence of dry channels, reset, and the absence of allocation. Noise
 * blocks come from fixed seeds, so two runs of the same steps can be compared bit for bit.
 */
#include "engine/ChorusStage.h"
#include "engine/VintageChorus.h"
#include "engine/VintageChorusInternal.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Each seed gives the same uniform noise from -1 to 1 on every channel.
void fillNoise (juce::AudioBuffer<float>& buffer, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, d (random));
}

juce::AudioBuffer<float> noiseBlock (int channels, int samples, unsigned seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    fillNoise (buffer, seed);
    return buffer;
}

// Buffers of different sizes count as different; otherwise each channel is compared byte for byte.
bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), (size_t) a.getNumSamples() * sizeof (float)) != 0)
            return false;
    return true;
}

// The four sliders, read in the same column order as row.
std::array<float, 4> typeOf (const faustChorus& dsp)
{
    return { dsp.fHslider0, dsp.fHslider1, dsp.fHslider2, dsp.fHslider3 };
}

// The three chorus types as the sound was designed: rate (Hz), depth (ms), shortest delay (ms),
// stereo phase (degrees). Written here, not read from the chorus, so a changed value shows.
std::array<float, 4> row (int type)
{
    static constexpr std::array<std::array<float, 4>, 3> types { {
        { 0.513f, 3.61f, 1.54f, 180.0f }, // I
        { 0.863f, 3.61f, 1.54f, 180.0f }, // II: faster
        { 9.75f, 0.34f, 3.22f, 0.0f }, // I+II: fast and shallow, both sides together
    } };
    // Callers pass types 0 to 2, which index the table directly.
    return types[(size_t) type];
}

// The chorus as the processor runs it, in its stage.
struct Stage : ChorusStage
{
    // Prepares on construction with a 256-sample block, 2 channels and 48 kHz by default.
    explicit Stage (int blockSize = 256, int channels = 2, double fs = 48000.0) { prepare (fs, blockSize, channels); }

    // Runs the stage's own process on the buffer, as the processor does.
    void run (juce::AudioBuffer<float>& buffer) { process (buffer); }
};
} // namespace

TEST (VintageChorus, IsBuiltForTypeOneAt44100WithTheMixOff)
{
    tarn::VintageChorus chorus;
    EXPECT_EQ (chorus.mix, 0.0f);
    EXPECT_EQ (chorus.dsp->getSampleRate(), 44100);
    EXPECT_EQ (typeOf (*chorus.dsp), row (0));
    EXPECT_EQ (chorus.dsp->fControlZone0, &chorus.dsp->fControl0);
    EXPECT_EQ (chorus.dsp->fControlZone1, &chorus.dsp->fControl1);
    // The second delay line is built with 256 stages.
    EXPECT_EQ (chorus.dsp->fExtra.bbd[1].stage_count(), 256u);
}

TEST (VintageChorus, PrepareRestoresTypeOneAndSizesTheDryCopy)
{
    Stage s;
    s.setType (1.0f);
    s.setMix (0.5f);
    ASSERT_EQ (s.currentChorusType, 1);
    ASSERT_EQ (typeOf (*s.chorus.dsp), row (1));

    // A new prepare returns the stage to type 0, writes type I's row, runs the chorus at 96 kHz
    // and resizes the dry copy to 2 × 128.
    s.prepare (96000.0, 128, 2);
    EXPECT_EQ (s.currentChorusType, 0);
    EXPECT_EQ (typeOf (*s.chorus.dsp), row (0));
    EXPECT_EQ (s.chorus.dsp->getSampleRate(), 96000);
    EXPECT_EQ (s.chorusDryBuffer.getNumChannels(), 2);
    EXPECT_EQ (s.chorusDryBuffer.getNumSamples(), 128);

    // The next block's hand-over applies the selected type again.
    s.setType (1.0f);
    s.setMix (0.5f);
    EXPECT_EQ (typeOf (*s.chorus.dsp), row (1));

    // The dry copy follows the channel count, down to zero channels.
    for (int channels : { 1, 0 })
    {
        s.prepare (44100.0, 64, channels);
        EXPECT_EQ (s.chorusDryBuffer.getNumChannels(), channels);
    }
}

TEST (VintageChorus, ATypeIsWrittenOncePerChange)
{
    Stage s;
    auto& dsp = *s.chorus.dsp;

    // The type arrives as a float and is compared with the type the caller remembers, which
    // setType updates.
    s.chorus.setType (2.0f, s.currentChorusType);
    EXPECT_EQ (s.currentChorusType, 2);
    EXPECT_EQ (typeOf (dsp), row (2));

    dsp.fHslider0 = 42.0f; // would be overwritten if the same type wrote again
    s.chorus.setType (2.0f, s.currentChorusType);
    s.chorus.setType (2.9f, s.currentChorusType); // truncated: still 2
    EXPECT_EQ (dsp.fHslider0, 42.0f);

    // A type outside the table is remembered but writes nothing.
    s.chorus.setType (5.0f, s.currentChorusType);
    EXPECT_EQ (s.currentChorusType, 5);
    EXPECT_EQ (dsp.fHslider0, 42.0f);

    // The remembered type is 5, so changing to 0 is a change and writes type I's row.
    s.chorus.setType (0.0f, s.currentChorusType);
    EXPECT_EQ (typeOf (dsp), row (0));
}

TEST (VintageChorus, ATypeChangeGlidesWithoutClearing)
{
    Stage s;
    s.chorus.mix = 1.0f;
    // About 1.07 s of noise at full mix, 200 blocks of 256 samples at 48 kHz, to settle the ramp
    // and the sweep.
    for (int b = 0; b < 200; ++b)
    {
        auto block = noiseBlock (2, 256, (unsigned) b);
        s.run (block);
    }
    const auto& dsp = *s.chorus.dsp;
    const auto ticks = dsp.fExtra.bbd[0].tick_count();
    const float lowBound = dsp.fRec1[0];

    s.chorus.setType (2.0f, s.currentChorusType);
    auto block = noiseBlock (2, 256, 999);
    s.run (block);

    // The chorus ran during the new block.
    EXPECT_GT (dsp.fExtra.bbd[0].tick_count(), ticks);
    EXPECT_GT (dsp.fRec0[0], 0.99f); // the start-up ramp is not restarted
    EXPECT_GT (dsp.fRec1[0], lowBound); // the sweep's low bound moves towards 3.22 ms
    EXPECT_LT (dsp.fRec1[0], 0.9f * 3.22e-3f); // ... over about 0.1 s, not at once
}

TEST (VintageChorus, AtMixZeroTheStageLeavesBufferAndChorusAsTheyWere)
{
    Stage s;
    s.chorus.mix = 0.5f;
    auto warmUp = noiseBlock (2, 256, 1);
    s.run (warmUp);

    // The type stays at I, so only the mix reaching zero affects this block.
    s.setType (0.0f);
    s.setMix (0.0f);
    const auto& dsp = *s.chorus.dsp;
    const auto ticks = dsp.fExtra.bbd[1].tick_count();
    const float ramp = dsp.fRec0[0];
    auto block = noiseBlock (2, 256, 2);
    const auto before = block;
    s.run (block);

    // At mix zero the block is unchanged bit for bit, and neither the delay-line ticks nor the
    // ramp move, so the chorus did not run.
    EXPECT_TRUE (sameBits (block, before));
    EXPECT_EQ (dsp.fExtra.bbd[1].tick_count(), ticks);
    EXPECT_EQ (dsp.fRec0[0], ramp);
}

TEST (VintageChorus, ResumesFromItsFrozenStateWhenTheMixRisesAgain)
{
    // Both stages warm up on the same block. Afterwards only paused skips a block at mix zero.
    Stage paused, continuous;
    for (auto* s : { &paused, &continuous })
    {
        s->chorus.mix = 0.7f;
        auto block = noiseBlock (2, 256, 3);
        s->run (block);
    }

    paused.chorus.mix = 0.0f;
    auto skipped = noiseBlock (2, 256, 4);
    paused.run (skipped);
    paused.chorus.mix = 0.7f;

    auto a = noiseBlock (2, 256, 5);
    auto b = a;
    paused.run (a);
    continuous.run (b);
    // Identical output after the skipped block shows that the chorus's state did not advance while
    // the mix was zero.
    EXPECT_TRUE (sameBits (a, b));
}

TEST (VintageChorus, AtMixOneBothSidesAreTheChorusOfTheLeftChannel)
{
    Stage s;
    s.chorus.mix = 1.0f;
    auto block = noiseBlock (2, 256, 6);
    auto otherRight = block;
    otherRight.copyFrom (1, 0, noiseBlock (1, 256, 7), 0, 0, 256);

    // A bare DSP at the stage's 48 kHz, fed only the left channel, gives the expected left and
    // right outputs.
    faustChorus reference;
    reference.init (48000);
    std::vector<float> in (block.getReadPointer (0), block.getReadPointer (0) + 256), l (256), r (256);
    float* inputs[] = { in.data() };
    float* outputs[] = { l.data(), r.data() };
    reference.compute (256, inputs, outputs);

    Stage t;
    t.chorus.mix = 1.0f;
    s.run (block);
    t.run (otherRight);

    EXPECT_EQ (std::memcmp (block.getReadPointer (0), l.data(), 256 * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (block.getReadPointer (1), r.data(), 256 * sizeof (float)), 0);
    // A second stage whose input has a different right channel produces the same output, so the
    // right input is not used.
    EXPECT_TRUE (sameBits (block, otherRight));
}

TEST (VintageChorus, AMonoBlockPassesUnchangedAndLeavesTheChorusStill)
{
    Stage s (256, 1);
    s.chorus.mix = 0.4f;
    auto block = noiseBlock (1, 256, 8);
    const auto before = block;
    s.run (block);

    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR (block.getSample (0, i), before.getSample (0, i), 1.0e-6f);
    // A one-channel block stays within 1e-6 of its input, and the delay line never ticks.
    EXPECT_EQ (s.chorus.dsp->fExtra.bbd[0].tick_count(), 0u);
}

TEST (VintageChorus, ABlockLongerThanPreparedIsBlendedEverywhere)
{
    // Both stages are prepared for 64 samples. One processes 200 samples at once, and the other
    // processes the same noise in pieces of 64, 64, 64 and 8.
    Stage whole (64), pieces (64);
    whole.chorus.mix = pieces.chorus.mix = 0.5f;

    auto block = noiseBlock (2, 200, 9);
    auto expected = block;
    whole.run (block);

    for (int start = 0; start < 200; start += 64)
    {
        const int n = std::min (64, 200 - start);
        // The piece refers to expected's own channel memory from sample start, so each piece is
        // processed in place.
        juce::AudioBuffer<float> piece (expected.getArrayOfWritePointers(), 2, start, n);
        pieces.run (piece);
    }

    EXPECT_TRUE (sameBits (block, expected));
}

TEST (VintageChorus, WithoutDryChannelsTheWetSignalIsLeftUnblended)
{
    auto wet = noiseBlock (2, 128, 10);
    auto block = wet;

    Stage full;
    full.chorus.mix = 1.0f;
    full.run (wet);

    tarn::VintageChorus chorus;
    int type = 0;
    juce::AudioBuffer<float> noChannels;
    // Prepared with zero dry channels; the dry buffer is then given 128 samples but still no
    // channels.
    chorus.prepare (48000.0, 128, 0, noChannels, type);
    noChannels.setSize (0, 128);
    chorus.mix = 0.5f;
    chorus.process (block, noChannels);

    // With no dry signal to blend, mix 0.5 gives the same output as a stage at full mix.
    EXPECT_TRUE (sameBits (block, wet));
}

TEST (VintageChorus, ResetStartsAgainFromThePlainInputWithAnEmptyDryCopy)
{
    Stage s;
    s.chorus.mix = 1.0f;
    for (int b = 0; b < 20; ++b)
    {
        auto block = noiseBlock (2, 256, (unsigned) (20 + b));
        s.run (block);
    }

    s.reset();

    EXPECT_TRUE (s.chorusDryBuffer.hasBeenCleared());
    // Reset clears the dry copy but keeps its 256-sample size.
    EXPECT_EQ (s.chorusDryBuffer.getNumSamples(), 256);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (s.chorusDryBuffer.findMinMax (ch, 0, 256), juce::Range<float> (0.0f, 0.0f));
    EXPECT_EQ (s.chorus.dsp->fExtra.bbd[0].tick_count(), 0u);
    EXPECT_EQ (s.chorus.dsp->fRec0[1], 0.0f);

    auto block = noiseBlock (2, 8, 40);
    const auto input = block;
    s.run (block);
    // After reset, even at full mix, the first 8 samples on both sides stay within 5e-3 of the
    // left input, because the chorus starts again from the plain signal.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR (block.getSample (ch, i), input.getSample (0, i), 5.0e-3f) << ch << ", " << i;
}

TEST (VintageChorus, ResetInOneCallClearsBothHalves)
{
    Stage s;
    s.chorus.mix = 1.0f;
    auto block = noiseBlock (2, 256, 50);
    s.run (block);

    // A single call given the dry buffer clears both that buffer and the chorus's state.
    s.chorus.reset (s.chorusDryBuffer);
    EXPECT_TRUE (s.chorusDryBuffer.hasBeenCleared());
    EXPECT_EQ (s.chorus.dsp->fExtra.bbd[1].tick_count(), 0u);
}

TEST (VintageChorus, ProcessingAllocatesNothing)
{
    Stage s (128);
    auto block = noiseBlock (2, 500, 60); // longer than prepared, too

    // Counts allocations across type and mix changes, a reset, and three runs of a 500-sample
    // block on a stage prepared for 128.
    korvan::test::ScopedAllocationCounter counter;
    s.setType (1.0f);
    s.setMix (0.6f);
    s.run (block);
    s.reset();
    s.run (block);
    s.setType (2.0f);
    s.setMix (0.0f);
    s.run (block);
    EXPECT_EQ (counter.count(), 0u);
}
