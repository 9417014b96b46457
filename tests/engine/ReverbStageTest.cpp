/*
 * Tests ReverbStage, which feeds its ReverbEngine with channel 0, or with the mean of channels 0
 * and 1. It adds the wet output times the mix to channel 0. It adds the same wet signal to channel
 * 1 through the ring reverbRightDelay, so the right channel hears it one ring length later.
 * Helpers build a prepared stage with a size and mix, make seeded noise buffers and run long
 * buffers in blocks, and the tests read the stage's fields reverb, reverbMix, the ring and its
 * index. The tests cover the lag, the exact dry-plus-wet sum, skipped blocks, reset, processing
 * before prepare and allocation.
 */
#include "engine/ReverbEngineInternal.h"
#include "engine/ReverbStage.h"
#include "engine/ReverbTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
std::unique_ptr<ReverbStage> preparedStage (double sampleRate, float mix, float size = 2.5f)
{
    auto stage = std::make_unique<ReverbStage>();
    stage->prepare (sampleRate, 512);
    stage->setSize (size);
    stage->setMix (mix);
    return stage;
}

juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto samples = korvan::test::noise (numSamples, seed + ch);
        std::copy (samples.begin(), samples.end(), buffer.getWritePointer (ch));
    }
    return buffer;
}

// Runs the stage over a long buffer in blocks, as the processor would.
void processInBlocks (ReverbStage& stage, juce::AudioBuffer<float>& buffer, int blockSize)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, buffer.getNumSamples() - start);
        // This AudioBuffer refers to the long buffer's channels from start for length samples
        // without copying, so the stage writes straight into the long buffer. The last block may
        // be shorter than blockSize.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        stage.process (block);
    }
}
} // namespace

TEST (ReverbStage, TheRightChannelHearsTheWetSignalARingLater)
{
    const struct
    {
        double rate;
        int lag;
    } cases[] = { { 44100.0, 881 }, { 48000.0, 959 } };

    for (const auto& c : cases)
    {
        auto stage = preparedStage (c.rate, 0.7f);
        // The ring length is the lag: 881 samples at 44.1 kHz and 959 at 48 kHz.
        ASSERT_EQ ((int) stage->reverbRightDelay.size(), c.lag);

        // An impulse in both channels; afterwards each channel holds only its wet signal.
        juce::AudioBuffer<float> buffer (2, 4 * c.lag);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        processInBlocks (*stage, buffer, 512);

        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        // Right-channel sample 0 is the dry impulse alone, because the wet signal reaches this
        // channel only after the lag.
        EXPECT_EQ (right[0], 1.0f);
        for (int n = 1; n < c.lag; ++n)
            ASSERT_EQ (right[n], 0.0f) << c.rate << " Hz, sample " << n;
        EXPECT_EQ (right[c.lag], 0.0f) << "the left channel had no wet signal at sample 0";
        // From sample 1 on, the left channel is pure wet, so the right channel must equal the left
        // channel one lag earlier.
        for (int n = c.lag + 1; n < buffer.getNumSamples(); ++n)
            ASSERT_EQ (right[n], left[n - c.lag]) << c.rate << " Hz, sample " << n;

        // A tail above 0.001 shows that the comparisons above did not pass on silence alone.
        auto tail = 0.0f;
        for (int n = 1; n < buffer.getNumSamples(); ++n)
            tail = std::max (tail, std::abs (left[n]));
        EXPECT_GT (tail, 1.0e-3f);
    }
}

TEST (ReverbStage, WetSignalJoinsTheDrySignalAtFullLevel)
{
    // One, two and three channels: the engine hears channel 0 alone or the mean of the first
    // two; further channels are left alone, and a mono buffer leaves the ring untouched.
    constexpr int numSamples = 3000;
    constexpr float mix = 0.4f;

    for (int numChannels : { 1, 2, 3 })
    {
        SCOPED_TRACE (numChannels);
        auto stage = preparedStage (44100.0, mix);
        // The twin engine, at the same size and fed the same mono mix, gives the wet signal the
        // stage should add.
        tarn::ReverbEngine twin;
        twin.prepare (44100.0, 512);
        twin.setParameter (tarn::ReverbEngine::decayTime, 2.5f);

        const auto dry = noiseBuffer (numChannels, numSamples, 11);
        auto buffer = dry;
        // 480 divides neither 3000 nor the 881-sample lag, so blocks end mid-ring and the last
        // block holds 120 samples.
        processInBlocks (*stage, buffer, 480);

        std::vector<float> wet;
        for (int n = 0; n < numSamples; ++n)
        {
            const auto mono = numChannels >= 2 ? (dry.getSample (0, n) + dry.getSample (1, n)) * 0.5f : dry.getSample (0, n);
            // The wet signal is scaled by the mix alone, not by 1 - mix, because the dry signal
            // stays at full level.
            wet.push_back (twin.process (mono) * mix);
        }

        const auto lag = (int) stage->reverbRightDelay.size();
        for (int n = 0; n < numSamples; ++n)
        {
            ASSERT_EQ (buffer.getSample (0, n), dry.getSample (0, n) + wet[(std::size_t) n]) << n;
            if (numChannels >= 2)
            {
                ASSERT_EQ (buffer.getSample (1, n), dry.getSample (1, n) + (n >= lag ? wet[(std::size_t) (n - lag)] : 0.0f)) << n;
            }
            if (numChannels >= 3)
            {
                ASSERT_EQ (buffer.getSample (2, n), dry.getSample (2, n)) << n;
            }
        }

        if (numChannels == 1)
        {
            EXPECT_EQ (stage->reverbRightDelayIndex, 0);
            for (auto s : stage->reverbRightDelay)
                ASSERT_EQ (s, 0.0f);
        }
        else
        {
            // The ring index advances once per sample only when there is a right channel, so here
            // it ends at 3000 % 881 = 357.
            EXPECT_EQ (stage->reverbRightDelayIndex, numSamples % lag);
        }
    }
}

TEST (ReverbStage, AStageThatDoesNotRunLeavesEverythingAsItWas)
{
    // A mix of 0, a negative mix, a NaN mix and an empty block each make the stage skip
    // processing.
    const struct
    {
        const char* name;
        float mix;
        int numSamples;
    } cases[] = {
        { "mix 0", 0.0f, 256 },
        { "negative mix", -0.5f, 256 },
        { "NaN mix", std::nanf (""), 256 },
        { "empty block", 0.5f, 0 },
    };

    for (const auto& c : cases)
    {
        auto stage = preparedStage (44100.0, 0.5f);
        auto warmUp = noiseBuffer (2, 1000, 5);
        stage->process (warmUp);
        // These are the positions after the warm-up. A stage that skips a block must leave both
        // the ring index and the engine's write index where they were.
        const auto ringIndex = stage->reverbRightDelayIndex;
        const auto writeIndex = tarn::inspect (stage->reverb).getWriteIndex (0);

        stage->setMix (c.mix);
        const auto dry = noiseBuffer (2, c.numSamples, 6);
        auto buffer = dry;
        stage->process (buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < c.numSamples; ++n)
                ASSERT_EQ (buffer.getSample (ch, n), dry.getSample (ch, n)) << c.name;
        EXPECT_EQ (stage->reverbRightDelayIndex, ringIndex) << c.name;
        EXPECT_EQ (tarn::inspect (stage->reverb).getWriteIndex (0), writeIndex) << c.name;
    }
}

TEST (ReverbStage, RaisingTheMixAgainResumesTheFrozenTail)
{
    auto paused = preparedStage (48000.0, 0.5f);
    auto running = preparedStage (48000.0, 0.5f);

    auto first = noiseBuffer (2, 512, 21);
    auto firstCopy = first;
    paused->process (first);
    running->process (firstCopy);

    // While paused, three blocks pass without advancing the engine or the ring. Afterwards the
    // paused stage must match the running one, which never saw those blocks.
    paused->setMix (0.0f);
    for (int block = 0; block < 3; ++block)
    {
        auto ignored = noiseBuffer (2, 512, 30 + block);
        paused->process (ignored);
    }
    paused->setMix (0.5f);

    juce::AudioBuffer<float> a (2, 512), b (2, 512);
    a.clear();
    b.clear();
    // Both stages get silence, so any difference could only come from their stored tails.
    paused->process (a);
    running->process (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (a.getSample (ch, n), b.getSample (ch, n)) << ch << ", " << n;
}

TEST (ReverbStage, ResetSilencesTheRingButKeepsItsPosition)
{
    auto stage = preparedStage (44100.0, 0.8f);
    auto buffer = noiseBuffer (2, 2000, 8);
    stage->process (buffer);
    const auto index = stage->reverbRightDelayIndex;
    // After 2000 samples the index is 2000 % 881 = 238, not 0, so keeping it shows.
    ASSERT_NE (index, 0);

    stage->reset();
    EXPECT_EQ (stage->reverbRightDelayIndex, index);
    EXPECT_EQ ((int) stage->reverbRightDelay.size(), 881);
    for (auto s : stage->reverbRightDelay)
        ASSERT_EQ (s, 0.0f);

    juce::AudioBuffer<float> silence (2, 1000);
    silence.clear();
    stage->process (silence);
    // Zero magnitude on both channels shows that no sound is left in the engine or in the ring.
    EXPECT_EQ (silence.getMagnitude (0, 1000), 0.0f);
    EXPECT_EQ (silence.getMagnitude (1, 0, 1000), 0.0f);
}

TEST (ReverbStage, HandsTheSizeToTheEngine)
{
    auto stage = preparedStage (44100.0, 0.5f, 7.0f);
    // setSize passes straight through to the engine's decayTime, and the mix is stored as given.
    EXPECT_EQ (tarn::inspect (stage->reverb).getParameter (tarn::ReverbEngine::decayTime), 7.0f);
    EXPECT_EQ (stage->reverbMix, 0.5f);
}

TEST (ReverbStage, ProcessingBeforePrepareAssertsAndLeavesTheBufferAsItWas)
{
    for (int numChannels : { 1, 2 })
    {
        ReverbStage stage;
        stage.setMix (0.5f);
        const auto dry = noiseBuffer (numChannels, 64, 2);
        auto buffer = dry;

        korvan::test::ExpectedAssertions assertions;
        stage.process (buffer);
        // There is one assertion per process call, for mono and stereo buffers alike, and every
        // sample stays as it was.
        EXPECT_EQ (assertions.count(), 1);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int n = 0; n < 64; ++n)
                ASSERT_EQ (buffer.getSample (ch, n), dry.getSample (ch, n));
    }
}

TEST (ReverbStage, ProcessingAllocatesNothing)
{
    auto stage = preparedStage (48000.0, 0.5f);
    auto stereo = noiseBuffer (2, 512, 3);
    auto mono = noiseBuffer (1, 512, 4);

    korvan::test::ScopedAllocationCounter allocations;
    for (int block = 0; block < 40; ++block)
    {
        if (block == 10)
            stage->setSize (9.0f);
        if (block == 20)
            stage->reset();
        // Stereo and mono blocks alternate so both paths run. The size change at block 10 and the
        // reset at block 20 fall inside the counted scope.
        stage->process (block % 2 == 0 ? stereo : mono);
    }
    EXPECT_EQ (allocations.count(), 0u);
}
