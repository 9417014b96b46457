/*
 * Checks tarn::ReverbEngine through its public calls and through tarn::inspect, which exposes its
 * delay lines, filters, smoothers and indices. Engines come from preparedEngine, which prepares
 * with a 512-sample block. Settings that prepare or setParameter store take hold only after one
 * process call or an explicit updateParameters, so each test does one of these before it inspects
 * anything. The tests cover lengths and coefficients derived at two rates, change detection, reset
 * and re-prepare, out-of-range and NaN settings, the measured decay time, processing without
 * allocation, and a bit-exact match with literal::Reverb.
 */
#include "engine/ReverbEngineInternal.h"
#include "engine/ReverbTestSupport.h"
#include "support/reference/LiteralReverb.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using tarn::ReverbEngine;

namespace
{
std::unique_ptr<ReverbEngine> preparedEngine (double sampleRate)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare (sampleRate, 512);
    return engine;
}

// Compares the stored bits rather than the values, so +0 and -0 count as different and a NaN
// matches only a NaN with the same bits; bit-exact agreement with the literal reverb needs exactly
// this.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// Seconds for the energy of the tail to fall by 60 dB, extrapolated from its fall from
// -5 dB to -35 dB (Schroeder's backward integration).
double decayTimeOf (const std::vector<float>& response, double sampleRate)
{
    // remaining[n] holds the energy from sample n to the end. It is built backward, each entry
    // adding one squared sample to the entry after it. The extra zero at the end lets the last
    // sample use the same step, and remaining[0] is the energy of the whole response.
    std::vector<double> remaining (response.size() + 1, 0.0);
    for (auto n = response.size(); n-- > 0;)
        remaining[n] = remaining[n + 1] + (double) response[n] * response[n];

    double sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;
    int count = 0;
    for (std::size_t n = 0; n < response.size(); ++n)
    {
        // Level in dB of the energy still to come, relative to the whole: 0 dB at sample 0,
        // falling as the tail is used up.
        const auto level = 10.0 * std::log10 (remaining[n] / remaining[0]);
        // Only the stretch from -5 to -35 dB enters the fit; the first 5 dB and everything below
        // -35 dB are left out.
        if (level <= -5.0 && level >= -35.0)
        {
            const auto t = (double) n / sampleRate;
            sumT += t;
            sumL += level;
            sumTT += t * t;
            sumTL += t * level;
            ++count;
        }
    }
    // Least-squares slope of level against time, in dB per second. A fall of 30 dB over 1.25 s
    // gives -24 dB/s, and -60 / -24 returns 2.5 s.
    const auto slope = (count * sumTL - sumT * sumL) / (count * sumTT - sumT * sumT);
    return -60.0 / slope;
}
} // namespace

TEST (ReverbEngine, DerivedNumbersFollowTheSampleRate)
{
    // Expected values for each rate: the twelve line lengths, the buffer length shared by line
    // allpasses and diffusers, the output delay buffer (a tenth of a second, 4410 and 4800
    // samples), the tone filter targets and the output delay for sizes of 0.1, 2.5 and 10 s.
    const struct
    {
        double rate;
        std::array<int, 12> lengths;
        int allpassLength, outputBuffer;
        float toneB0, toneB1;
        int delayAtShortest, delayAtMiddle, delayAtLongest;
    } cases[] = {
        { 44100.0, { 607, 937, 1213, 1523, 1861, 2179, 2521, 2887, 3259, 3671, 4091, 4547 }, 982, 4410, 1.2802352f, -0.2802352f, 87, 173, 440 },
        { 48000.0, { 659, 1013, 1321, 1657, 2011, 2371, 2741, 3137, 3547, 3989, 4451, 4951 }, 1060, 4800, 1.3660252f, -0.3660253f, 95, 188, 479 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto engine = preparedEngine (c.rate);
        engine->process (0.0f); // takes over the settings prepare stored

        for (int i = 0; i < ReverbEngine::numLines; ++i)
        {
            EXPECT_EQ (tarn::inspect (*engine).getDelayLength (i), c.lengths[(std::size_t) i]) << "line " << i;
            EXPECT_EQ (tarn::inspect (*engine).getLineBufferLength (i), c.lengths[(std::size_t) i] + 200);
            EXPECT_NEAR (tarn::inspect (*engine).getTapGain (i), 0.0589256f, 1.0e-7f);
            EXPECT_EQ (tarn::inspect (*engine).getLineAllpass (i).getBufferLength(), c.allpassLength);
            EXPECT_EQ (tarn::inspect (*engine).getLineAllpass (i).getDepthSamples(), 0.0f);
            EXPECT_EQ (tarn::inspect (*engine).getLineAllpass (i).getRateHz(), 0.75f);
            EXPECT_NEAR (tarn::inspect (*engine).getLineAllpass (i).getDelaySamples(), ((float) i / 11.0f * 5.0f + 2.0f) * (float) c.rate / 1000.0f, 1.0e-3f);
        }
        for (int i = 0; i < ReverbEngine::numDiffusers; ++i)
            EXPECT_EQ (tarn::inspect (*engine).getDiffuser (i).getBufferLength(), c.allpassLength);

        EXPECT_EQ (tarn::inspect (*engine).getOutputDelayBufferLength(), c.outputBuffer);
        EXPECT_NEAR (tarn::inspect (*engine).getToneFilter().targetB0, c.toneB0, 1.0e-6f);
        EXPECT_NEAR (tarn::inspect (*engine).getToneFilter().targetB1, c.toneB1, 1.0e-6f);
        // With targetA1 at zero the tone filter is feedforward only, and its two targets sum to 1
        // within rounding at both rates.
        EXPECT_EQ (tarn::inspect (*engine).getToneFilter().targetA1, 0.0f);
        EXPECT_EQ (tarn::inspect (*engine).getLowCutFrequency(), 200.0f);
        EXPECT_EQ (tarn::inspect (*engine).getHighCutFrequency(), 8000.0f);

        const std::pair<float, int> delays[] = { { 0.1f, c.delayAtShortest }, { 2.5f, c.delayAtMiddle }, { 10.0f, c.delayAtLongest } };
        for (auto [size, delay] : delays)
        {
            // setParameter followed by updateParameters applies a size at once without processing
            // a sample, so the three sizes can be checked back to back on one engine.
            engine->setParameter (ReverbEngine::decayTime, size);
            engine->updateParameters();
            EXPECT_EQ (tarn::inspect (*engine).getOutputDelaySamples(), delay) << size << " s";
        }
    }
}

TEST (ReverbEngine, DampingTargetsSetTheDecayAndDarkenTheHighs)
{
    const struct
    {
        float highDamping;
        int line;
        float b0, a1;
    } cases[] = {
        { 0.4f, 0, 0.9626161f, -0.0000687f },
        { 0.4f, 11, 0.7517069f, -0.0005147f },
        { 0.0f, 0, 0.9626823f, 0.0f },
        { 0.0f, 11, 0.7520940f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (44100.0);
        engine->setParameter (ReverbEngine::decayTime, 2.5f);
        engine->setParameter (ReverbEngine::highDamping, c.highDamping);
        engine->updateParameters();

        const auto& filter = tarn::inspect (*engine).getDampingFilter (c.line);
        EXPECT_NEAR (filter.targetB0, c.b0, 2.0e-7f) << "line " << c.line << ", damping " << c.highDamping;
        EXPECT_NEAR (filter.targetA1, c.a1, 2.0e-7f) << "line " << c.line << ", damping " << c.highDamping;
        EXPECT_EQ (filter.targetB1, 0.0f);
    }
}

TEST (ReverbEngine, InputGainIsUnityAfterPrepareAndRampsOverFiftyMilliseconds)
{
    const struct
    {
        double rate;
        // The ramp is 50 ms long in samples: 0.05 × 44100 = 2205 and 0.05 × 48000 = 2400.
        int rampLength;
    } cases[] = { { 44100.0, 2205 }, { 48000.0, 2400 } };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (c.rate);
        engine->process (0.0f);
        EXPECT_EQ (tarn::inspect (*engine).getInputGain().getTargetValue(), 1.0f);
        EXPECT_EQ (tarn::inspect (*engine).getInputGain().getCurrentValue(), 1.0f);

        // A new input gain ramps linearly from the first sample after the change.
        engine->setParameter (ReverbEngine::inputGainDb, 6.0f);
        // After rampLength - 1 samples the smoother is still one step short of its target. The
        // next sample reaches 10^(6/20) ≈ 1.995, so the ramp lasts exactly rampLength samples.
        for (int n = 0; n < c.rampLength - 1; ++n)
            engine->process (0.0f);
        EXPECT_TRUE (tarn::inspect (*engine).getInputGain().isSmoothing()) << c.rate;
        engine->process (0.0f);
        EXPECT_FALSE (tarn::inspect (*engine).getInputGain().isSmoothing()) << c.rate;
        EXPECT_FLOAT_EQ (tarn::inspect (*engine).getInputGain().getCurrentValue(), std::pow (10.0f, 6.0f / 20.0f));
    }
}

TEST (ReverbEngine, AnImpulseFallsBySixtyDecibelsInAboutTheSize)
{
    // While this object lives, denormal floats are flushed to zero, so the smallest values of the
    // tail become zero.
    juce::ScopedNoDenormals noDenormals;
    constexpr double rate = 44100.0;

    for (auto size : { 2.5f, 10.0f })
    {
        auto engine = preparedEngine (rate);
        // There is no updateParameters call, so the size takes effect at the first process call,
        // which carries the impulse.
        engine->setParameter (ReverbEngine::decayTime, size);

        // The response runs 20% past the size, for example 132300 samples for 2.5 s.
        std::vector<float> response ((std::size_t) (rate * size * 1.2));
        for (std::size_t n = 0; n < response.size(); ++n)
            response[n] = engine->process (n == 0 ? 1.0f : 0.0f);

        // The tolerance is 15%, so 2.5 s must measure between 2.125 and 2.875 s.
        EXPECT_NEAR (decayTimeOf (response, rate), size, 0.15 * size) << size << " s";
    }
}

TEST (ReverbEngine, ResetSilencesTheTailWhilePositionsAndPhasesGoOn)
{
    const auto input = korvan::test::noise (5000);
    auto engine = preparedEngine (44100.0);
    // The twin gets the same input but no reset. It shows that the tail would still sound, and it
    // holds the positions that reset must keep.
    auto twin = preparedEngine (44100.0);
    for (auto x : input)
    {
        engine->process (x);
        twin->process (x);
    }

    engine->reset();
    EXPECT_EQ (engine->process (0.0f), 0.0f);
    EXPECT_NE (twin->process (0.0f), 0.0f);

    for (int i = 0; i < ReverbEngine::numLines; ++i)
    {
        EXPECT_EQ (tarn::inspect (*engine).getWriteIndex (i), (5000 + 1) % tarn::inspect (*engine).getLineBufferLength (i));
        EXPECT_EQ (tarn::inspect (*engine).getWriteIndex (i), tarn::inspect (*twin).getWriteIndex (i));
        EXPECT_EQ (tarn::inspect (*engine).getLfoPhaseA (i), tarn::inspect (*twin).getLfoPhaseA (i));
        EXPECT_EQ (tarn::inspect (*engine).getLfoPhaseB (i), tarn::inspect (*twin).getLfoPhaseB (i));
        // Reset also leaves the damping targets, the output delay index and the parameter values
        // as they were.
        EXPECT_EQ (tarn::inspect (*engine).getDampingFilter (i).targetB0, tarn::inspect (*twin).getDampingFilter (i).targetB0);
    }
    EXPECT_EQ (tarn::inspect (*engine).getOutputDelayWriteIndex(), tarn::inspect (*twin).getOutputDelayWriteIndex());
    EXPECT_EQ (tarn::inspect (*engine).getParameter (ReverbEngine::decayTime), tarn::inspect (*twin).getParameter (ReverbEngine::decayTime));

    // Silence in, silence out: nothing of the old tail is left anywhere.
    for (int n = 0; n < 44100; ++n)
        ASSERT_EQ (engine->process (0.0f), 0.0f) << n;
}

TEST (ReverbEngine, ASizeChangeTakesEffectAtTheNextSample)
{
    auto engine = preparedEngine (44100.0);
    engine->setParameter (ReverbEngine::decayTime, 2.5f);
    for (auto x : korvan::test::noise (1000))
        engine->process (x);
    // 173 samples is the output delay for a 2.5 s size at 44.1 kHz, as in the derived-numbers
    // table.
    ASSERT_EQ (tarn::inspect (*engine).getOutputDelaySamples(), 173);
    const auto b0Before = tarn::inspect (*engine).getDampingFilter (0).b0;

    engine->setParameter (ReverbEngine::decayTime, 10.0f);
    // setParameter only marks the change. The output delay keeps its old value until the next
    // process call picks the change up.
    EXPECT_TRUE (tarn::inspect (*engine).haveParametersChanged());
    EXPECT_EQ (tarn::inspect (*engine).getOutputDelaySamples(), 173);

    engine->process (0.0f);
    EXPECT_FALSE (tarn::inspect (*engine).haveParametersChanged());
    EXPECT_EQ (tarn::inspect (*engine).getOutputDelaySamples(), 440);

    // The damping coefficients glide toward their new targets instead of jumping.
    const auto& filter = tarn::inspect (*engine).getDampingFilter (0);
    const auto target = std::pow (10.0f, 607.0f / 44100.0f * -3.0f / 10.0f);
    EXPECT_NEAR (filter.targetB0, target, 1.0e-3f);
    // Each sample moves b0 by 0.5% of its remaining distance to the new target.
    EXPECT_FLOAT_EQ (filter.b0, b0Before + 0.005f * (filter.targetB0 - b0Before));
}

TEST (ReverbEngine, SettingsChangeOnlyWhenAValueDiffers)
{
    auto engine = preparedEngine (44100.0);
    engine->setParameter (ReverbEngine::decayTime, 2.5f);
    engine->process (0.0f);
    ASSERT_FALSE (tarn::inspect (*engine).haveParametersChanged());

    engine->setParameter (ReverbEngine::decayTime, 2.5f);
    EXPECT_FALSE (tarn::inspect (*engine).haveParametersChanged());

    // A NaN width differs from the stored value the first time, and because a NaN compares unequal
    // to everything, it differs again after updateParameters.
    engine->setParameter (ReverbEngine::width, std::nanf (""));
    EXPECT_TRUE (tarn::inspect (*engine).haveParametersChanged());
    engine->updateParameters();
    engine->setParameter (ReverbEngine::width, std::nanf (""));
    EXPECT_TRUE (tarn::inspect (*engine).haveParametersChanged()) << "a NaN never equals what is stored";
    // A real width is restored so that the slot checks below start with nothing pending.
    engine->setParameter (ReverbEngine::width, 0.0f);
    engine->updateParameters();

    korvan::test::ExpectedAssertions assertions;
    // Both slot indices lie outside the parameter slots. Each raises one assertion, and neither
    // marks a change.
    engine->setParameter (ReverbEngine::numSlots, 1.0f);
    engine->setParameter (-1, 1.0f);
    EXPECT_EQ (assertions.count(), 2);
    EXPECT_FALSE (tarn::inspect (*engine).haveParametersChanged());
}

TEST (ReverbEngine, SettingsOutsideTheirRangeNeverReachOutsideTheBuffers)
{
    auto engine = preparedEngine (44100.0);
    // These values lie far outside their ranges. The output delay clamps to the last index of its
    // buffer, 4409 at 44.1 kHz.
    engine->setParameter (ReverbEngine::decayTime, 1000.0f);
    engine->setParameter (ReverbEngine::lineLfoDepth, 5000.0f);
    engine->setParameter (ReverbEngine::lineAllpassModulation, 1.0e30f);
    engine->updateParameters();
    EXPECT_EQ (tarn::inspect (*engine).getOutputDelaySamples(), tarn::inspect (*engine).getOutputDelayBufferLength() - 1);

    for (auto x : korvan::test::noise (10000))
        EXPECT_TRUE (std::isfinite (engine->process (x)));

    // NaN settings leave the output delay at 0. The loop that follows must run without going
    // outside the buffers.
    engine->setParameter (ReverbEngine::decayTime, std::nanf (""));
    engine->setParameter (ReverbEngine::lineLfoDepth, std::nanf (""));
    engine->setParameter (ReverbEngine::lineAllpassModulation, std::nanf (""));
    engine->updateParameters();
    EXPECT_EQ (tarn::inspect (*engine).getOutputDelaySamples(), 0);
    for (int n = 0; n < 1000; ++n)
        engine->process (0.0f);
}

TEST (ReverbEngine, ProcessingBeforePrepareAssertsAndReturnsSilence)
{
    ReverbEngine engine;
    // setParameter and reset are allowed before prepare. Only process asserts, once per call, and
    // it returns 0.
    engine.setParameter (ReverbEngine::decayTime, 2.0f);
    engine.reset();

    korvan::test::ExpectedAssertions assertions;
    EXPECT_EQ (engine.process (1.0f), 0.0f);
    EXPECT_EQ (engine.process (1.0f), 0.0f);
    EXPECT_EQ (assertions.count(), 2);
}

TEST (ReverbEngine, PreparingAgainRebuildsForTheNewRate)
{
    auto engine = preparedEngine (44100.0);
    for (auto x : korvan::test::noise (3000))
        engine->process (x);

    engine->prepare (48000.0, 256);
    EXPECT_EQ (tarn::inspect (*engine).getDelayLength (0), 659);
    EXPECT_EQ (tarn::inspect (*engine).getLineBufferLength (11), 4951 + 200);
    EXPECT_EQ (tarn::inspect (*engine).getOutputDelayBufferLength(), 4800);
    for (int i = 0; i < ReverbEngine::numLines; ++i)
    {
        EXPECT_EQ (tarn::inspect (*engine).getWriteIndex (i), 0);
        EXPECT_EQ (tarn::inspect (*engine).getLfoPhaseA (i), (float) i / 12.0f);
    }
    // Nothing of the 44.1 kHz tail reaches the first output after the new prepare.
    EXPECT_EQ (engine->process (0.0f), 0.0f);
}

TEST (ReverbEngine, ProcessingAllocatesNothing)
{
    auto engine = preparedEngine (48000.0);
    const auto input = korvan::test::noise (20000);

    // Counts heap allocations while it lives. The count covers a size change at sample 5000 and a
    // reset at sample 10000, both mid-stream.
    korvan::test::ScopedAllocationCounter allocations;
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        if (n == 5000)
            engine->setParameter (ReverbEngine::decayTime, 7.0f);
        if (n == 10000)
            engine->reset();
        engine->process (input[n]);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

TEST (ReverbEngine, GivesTheSameSamplesAsTheLiteralForm)
{
    juce::ScopedNoDenormals noDenormals;

    // Every row changes the size halfway and resets three quarters of the way and again while
    // the lines still hold some of the old tail; the last rows move slots that block processing
    // leaves alone, down the less travelled paths, and the deepest, fastest swing reads the
    // lines as far from their writes as it can.
    const struct
    {
        double rate;
        float size, laterSize;
        std::vector<std::pair<int, float>> slots;
    } cases[] = {
        { 44100.0, 2.5f, 2.5f, {} },
        { 48000.0, 0.1f, 10.0f, {} },
        { 48000.0, 10.0f, 0.5f, {} },
        { 96000.0, 2.5f, 4.0f, {} },
        { 44100.0, 3.0f, 1.0f, { { ReverbEngine::lineAllpassModulation, 1.0f }, { ReverbEngine::width, 1.0f }, { ReverbEngine::inputGainDb, 1.0f } } },
        { 48000.0, 1.5f, 6.0f, { { ReverbEngine::lineLfoRate, -40.0f }, { ReverbEngine::lineLfoDepth, 150.0f }, { ReverbEngine::highDamping, 60.0f } } },
        { 44100.0, 2.0f, 2.0f, { { ReverbEngine::lineLfoRate, 30000.0f }, { ReverbEngine::outputLevel, 0.5f }, { ReverbEngine::inputGainDb, -120.0f } } },
        { 96000.0, 10.0f, 10.0f, { { ReverbEngine::lineLfoRate, 200.0f }, { ReverbEngine::lineLfoDepth, ReverbEngine::maxLineLfoDepth } } },
        { 44100.0, 10.0f, 10.0f, { { ReverbEngine::lineLfoRate, 90.0f }, { ReverbEngine::lineLfoDepth, -ReverbEngine::maxLineLfoDepth } } },
    };

    constexpr int numSamples = 40000;
    const auto input = korvan::test::noise (numSamples, 3);

    for (const auto& c : cases)
    {
        auto fast = std::make_unique<ReverbEngine>();
        // literal::Reverb is prepared and driven with exactly the same calls, so any difference in
        // a single bit of output counts.
        auto plain = std::make_unique<literal::Reverb>();
        fast->prepare (c.rate, 512);
        plain->prepare (c.rate, 512);

        int mismatches = 0;
        for (int n = 0; n < numSamples; ++n)
        {
            // The size is set at sample 0 and changed at sample 20000.
            if (n == 0 || n == numSamples / 2)
            {
                const auto size = n == 0 ? c.size : c.laterSize;
                fast->setParameter (ReverbEngine::decayTime, size);
                plain->setParameter (ReverbEngine::decayTime, size);
            }
            // Extra slots are set at sample 100, once the engines have already taken in noise.
            if (n == 100)
            {
                for (auto [slot, value] : c.slots)
                {
                    fast->setParameter (slot, value);
                    plain->setParameter (slot, value);
                }
            }
            // The resets fall at samples 30000 and 30777.
            if (n == numSamples * 3 / 4 || n == numSamples * 3 / 4 + 777)
            {
                fast->reset();
                plain->reset();
            }

            // Mismatches are tallied rather than asserted, so every row runs all 40000 samples and
            // reports how many of them differ.
            mismatches += ! sameBits (fast->process (input[(std::size_t) n]), plain->process (input[(std::size_t) n]));
        }
        EXPECT_EQ (mismatches, 0) << c.rate << " Hz, size " << c.size << ", " << c.slots.size() << " extra slots";
    }
}
