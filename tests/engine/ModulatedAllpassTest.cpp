/*
 * Tests for ModulatedAllpass, an allpass section whose delay is swept by a sine LFO. prepare sizes
 * the buffer from the sample rate, setParameters turns milliseconds into samples, and
 * processSample takes an input and an LFO phase offset. The tests check buffer sizing, the impulse
 * response at a whole-sample delay, and the sine and frac helpers. They also check how far
 * modulation swings the delay, out-of-range settings, reset, and use before prepare. The last test
 * demands bit-for-bit agreement with literal::Allpass.
 */
#include "engine/ModulatedAllpass.h"
#include "engine/ReverbTestSupport.h"
#include "support/reference/LiteralReverb.h"

#include <gtest/gtest.h>

#include <cstring>

using tarn::ModulatedAllpass;

TEST (ModulatedAllpass, BufferHoldsTwentyMillisecondsAndAHundredSamples)
{
    const struct
    {
        float rate;
        int length;
    } cases[] = { { 44100.0f, 982 }, { 48000.0f, 1060 }, { 96000.0f, 2020 } };

    // The length is 20 ms of samples plus 100, for example 44100 × 0.02 + 100 = 982.
    for (const auto& c : cases)
    {
        ModulatedAllpass allpass;
        // These parameters are set before prepare, so they are converted at 44.1 kHz.
        allpass.setParameters (5.0f, 0.5f, 1.0f, 0.1f);
        allpass.prepare (c.rate);

        EXPECT_EQ (allpass.getBufferLength(), c.length) << c.rate;
        EXPECT_EQ (allpass.getWriteIndex(), 0);
        EXPECT_EQ (allpass.getPhase(), 0.0f);
        // The settings stay as they were, in samples of the old rate, until they are set again.
        EXPECT_EQ (allpass.getDelaySamples(), 5.0f * 44100.0f / 1000.0f);
        EXPECT_EQ (allpass.getFeedback(), 0.5f);
    }
}

TEST (ModulatedAllpass, ImpulseAtAWholeDelayGivesTheAllpassSeries)
{
    const struct
    {
        float rate, delayMs;
        int delay;
    } cases[] = { { 44100.0f, 10.0f, 441 }, { 48000.0f, 1.0f, 48 }, { 48000.0f, 2.5f, 120 } };

    for (const auto& c : cases)
    {
        ModulatedAllpass allpass;
        allpass.prepare (c.rate);
        allpass.setParameters (c.delayMs, 0.6f, 0.5f, 0.0f);
        // 10 ms at 44.1 kHz is exactly 441 samples, and with depth 0 no fractional read blurs the
        // impulse.
        ASSERT_EQ (allpass.getDelaySamples(), (float) c.delay);

        std::vector<float> out;
        for (int n = 0; n < 4 * c.delay + 1; ++n)
            out.push_back (allpass.processSample (n == 0 ? 1.0f : 0.0f, 0.0f));

        // (1 - g^2) g^(k-1) at k whole delays, -g at once, silence in between.
        const float expected[] = { -0.6f, 0.64f, 0.384f, 0.2304f, 0.13824f };
        // With g = 0.6 the output is -0.6 at once, then 0.64, 0.384 and so on at each whole
        // multiple of the delay.
        for (int n = 0; n < (int) out.size(); ++n)
        {
            const auto atMultiple = n % c.delay == 0;
            EXPECT_NEAR (out[(std::size_t) n], atMultiple ? expected[n / c.delay] : 0.0f, 1.0e-6f) << "delay " << c.delay << ", sample " << n;
        }
    }
}

TEST (ModulatedAllpass, LfoWaveformAndFractionalPart)
{
    const struct
    {
        float x, sine;
    } sines[] = { { 0.0f, 0.0f }, { 0.125f, 0.7078125f }, { 0.25f, 1.0f }, { 0.5f, 0.0f }, { 0.75f, -1.0f }, { 0.875f, -0.7078125f } };
    // The LFO sine matches true sine at the quarter points only. At an eighth of a cycle it reads
    // 0.7078125.
    for (const auto& c : sines)
        EXPECT_NEAR (ModulatedAllpass::sine (c.x), c.sine, 1.0e-6f) << c.x;

    const struct
    {
        float x, frac;
    } fractions[] = { { 0.3f, 0.3f }, { 1.25f, 0.25f }, { 2.75f, 0.75f }, { -0.25f, 0.75f }, { -3.5f, 0.5f }, { 1.0e9f, 0.0f }, { -1.0e9f, 0.0f } };
    // frac takes x minus its floor, so negative inputs land in 0..1: -0.25 gives 0.75. At ±1e9 a
    // float has no fractional part.
    for (const auto& c : fractions)
        EXPECT_FLOAT_EQ (ModulatedAllpass::frac (c.x), c.frac) << c.x;
}

TEST (ModulatedAllpass, ModulationSwingsTheDelayByAtMostItsDepth)
{
    // Without feedback the section is a modulated delay; a ramp in reads back as the delay.
    constexpr float rate = 48000.0f, delay = 200.0f, depth = 10.0f;
    ModulatedAllpass allpass;
    allpass.prepare (rate);
    allpass.setParameters (delay * 1000.0f / rate, 0.0f, 1.0f, depth * 1000.0f / rate);
    ASSERT_FLOAT_EQ (allpass.getDepthSamples(), depth);

    auto shortest = 1.0e9f, longest = 0.0f;
    // One second of samples at 1 Hz covers a full LFO cycle.
    for (int n = 0; n < (int) rate; ++n)
    {
        const auto y = allpass.processSample ((float) n, 0.0f);
        // The first 300 samples are skipped until the buffer holds more than delay plus depth, 210
        // samples of the ramp.
        if (n > 300)
        {
            // With feedback 0 the output is the delayed input, so the ramp's shortfall is the
            // delay in force.
            const auto measured = (float) n - y;
            shortest = std::min (shortest, measured);
            longest = std::max (longest, measured);
        }
    }

    EXPECT_GE (shortest, delay - depth - 0.01f);
    EXPECT_LE (longest, delay + depth + 0.01f);
    // The swing must pass half the depth both ways, so it shows the modulation acts.
    EXPECT_LT (shortest, delay - 0.5f * depth);
    EXPECT_GT (longest, delay + 0.5f * depth);
}

TEST (ModulatedAllpass, DelaysOutsideTheBufferStillReadInsideIt)
{
    const auto nan = std::nanf ("");
    const struct
    {
        float delayMs, depthMs;
    } cases[] = { { 60.0f, 0.0f }, { -30.0f, 0.0f }, { 1.0e30f, 0.0f }, { 5.0f, 1.0e35f }, { nan, 0.0f }, { 5.0f, nan } };

    for (const auto& c : cases)
    {
        ModulatedAllpass allpass;
        allpass.prepare (44100.0f);
        allpass.setParameters (c.delayMs, 0.6f, 1.0f, c.depthMs);
        // The 3000 samples outnumber the 982-sample buffer, so reads and writes wrap.
        for (auto x : korvan::test::noise (3000))
            allpass.processSample (x, 0.0f);
        // These settings must run through without reading outside the buffer, leaving the write
        // index in range.
        EXPECT_GE (allpass.getWriteIndex(), 0);
    }
}

TEST (ModulatedAllpass, ResetStartsAgainFromSilenceWithTheSameSettings)
{
    const auto input = korvan::test::noise (3000);

    ModulatedAllpass used, fresh;
    for (auto* a : { &used, &fresh })
    {
        a->prepare (44100.0f);
        a->setParameters (7.3f, 0.6f, 0.3f, 0.5f);
    }

    for (auto x : input)
        used.processSample (x, 0.0f);
    used.reset();

    EXPECT_EQ (used.getWriteIndex(), 0);
    EXPECT_EQ (used.getPhase(), 0.0f);
    EXPECT_EQ (used.getBufferLength(), 982);
    // Reset keeps the settings but clears the delay line and LFO, so the output matches a fresh
    // section bit for bit.
    for (auto x : input)
        ASSERT_EQ (used.processSample (x, 0.0f), fresh.processSample (x, 0.0f));
}

TEST (ModulatedAllpass, ProcessingBeforePrepareAssertsAndReturnsSilence)
{
    ModulatedAllpass allpass;
    allpass.setParameters (3.0f, 0.6f, 1.0f, 0.5f);

    korvan::test::ExpectedAssertions assertions;
    EXPECT_EQ (allpass.processSample (1.0f, 0.0f), 0.0f);
    EXPECT_EQ (assertions.count(), 1);

    // Resetting an unprepared section leaves its buffer empty.
    allpass.reset();
    EXPECT_EQ (allpass.getBufferLength(), 0);
}

TEST (ModulatedAllpass, GivesTheSameSamplesAsTheLiteralForm)
{
    const auto input = korvan::test::noise (60000, 7);

    // Phase offsets reach the wrap of the fractional part from both sides.
    const struct
    {
        float rate, delayMs, rateHz, depthMs, phaseOffset;
    } cases[] = {
        { 44100.0f, 3.1f, 0.2f, 0.5f, 0.0f },
        { 48000.0f, 11.5f, 0.35f, 0.5f, 0.0f },
        { 48000.0f, 7.0f, 1.1725f, 26.533f * 1000.0f / 48000.0f, 0.0f },
        { 44100.0f, 4.0f, 3.0f, 1.5f, 0.4f },
        { 96000.0f, 5.0f, 2.0f, 1.0f, -0.7f },
    };

    for (const auto& c : cases)
    {
        ModulatedAllpass fast;
        literal::Allpass plain;
        fast.prepare (c.rate);
        plain.prepare (c.rate);
        fast.setParameters (c.delayMs, 0.6f, c.rateHz, c.depthMs);
        plain.setParameters (c.delayMs, 0.6f, c.rateHz, c.depthMs);

        int mismatches = 0;
        for (auto x : input)
        {
            const auto a = fast.processSample (x, c.phaseOffset);
            const auto b = plain.processSample (x, c.phaseOffset);
            // memcmp compares raw bits, so even a difference in the sign of zero counts as a
            // mismatch.
            mismatches += std::memcmp (&a, &b, sizeof (float)) != 0;
        }
        EXPECT_EQ (mismatches, 0) << c.rate << " Hz, " << c.delayMs << " ms, offset " << c.phaseOffset;
    }
}
