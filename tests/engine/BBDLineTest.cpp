#include "engine/VintageChorusInternal.h"
#include "support/reference/BBDLineReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

namespace
{
BBD_Line makeLine (double fs)
{
    BBD_Line line;
    line.setup (fs, 256, bbd_fin_j60, bbd_fout_j60);
    return line;
}

korvan::test::ReferenceBBDLine makeReference (double fs)
{
    korvan::test::ReferenceBBDLine line;
    line.setup (fs, 256, bbd_fin_j60, bbd_fout_j60);
    return line;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// The clock step of a delay of the given length, as the chorus forms it.
float stepFor (double seconds, double fs) { return (float) (512.0 / (seconds * fs)); }
} // namespace

//==============================================================================
TEST (BBDFilter, DirectTermsMatchTheAnalogFiltersAtEveryRate)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        EXPECT_NEAR (BBD::compute_filter_cached (fs, 128, bbd_fout_j60).H, 0.913843, 1.0e-6);
        EXPECT_NEAR (BBD::compute_filter_cached (fs, 128, bbd_fin_j60).H, 0.967761, 1.0e-6);
    }
}

TEST (BBDFilter, TablesHoldDiscretePolesAndGainsAtBothEndsOfTheSample)
{
    const float fs = 44100.0f;
    const double ts = (double) (1.0f / fs);
    const auto& in = BBD::compute_filter_cached (fs, 128, bbd_fin_j60);
    const auto& out = BBD::compute_filter_cached (fs, 128, bbd_fout_j60);

    ASSERT_EQ (in.M, 5u);
    ASSERT_EQ (in.N, 128u);
    for (uint32_t m = 0; m < 5; ++m)
    {
        const auto pz = std::exp (j60::P_in[m] * ts);
        EXPECT_NEAR (std::abs (in.P[m] - pz), 0.0, 1.0e-12);

        // Input gains run from ts R at the start of the sample to ts R pz at its end.
        EXPECT_NEAR (std::abs (in.G[m] - ts * j60::R_in[m]), 0.0, 1.0e-12);
        EXPECT_NEAR (std::abs (in.G[127 * 5 + m] - ts * j60::R_in[m] * pz), 0.0, 1.0e-9);

        // Output gains run from (R / P) pz at the start to R / P at the end.
        const auto rp = j60::R_out[m] / j60::P_out[m];
        EXPECT_NEAR (std::abs (out.G[127 * 5 + m] - rp), 0.0, 1.0e-9);
        EXPECT_NEAR (std::abs (out.G[m] - rp * out.P[m]), 0.0, 1.0e-9);
    }
}

TEST (BBDFilter, PolesThatUnderflowAtVeryLowRatesGiveFiniteTables)
{
    BBD_Filter_Coef coef;
    BBD::compute_filter (coef, 100.0f, 128, bbd_fout_j60);

    for (uint32_t i = 0; i < coef.N * coef.M; ++i)
        ASSERT_TRUE (std::isfinite (coef.G[i].real()) && std::isfinite (coef.G[i].imag())) << i;
    EXPECT_EQ (coef.P[0], std::complex<double> (0.0)); // exp (-176261 / 100) underflows
}

TEST (BBDFilterCache, OneEntryPerRateAndSpecSharedByEveryLine)
{
    const double fs = 37123.0; // a rate no other test uses
    const auto before = BBD::filter_cache.size();

    auto a = makeLine (fs);
    EXPECT_EQ (BBD::filter_cache.size(), before + 2);
    auto b = makeLine (fs);
    EXPECT_EQ (BBD::filter_cache.size(), before + 2);
    EXPECT_EQ (a.input_coefficients(), b.input_coefficients());
    EXPECT_EQ (a.output_coefficients(), b.output_coefficients());
    EXPECT_NE (a.input_coefficients(), a.output_coefficients());

    // Moving one line to a new rate leaves the other's tables where they are.
    const auto* kept = b.output_coefficients();
    a.setup (fs + 1.0, 256, bbd_fin_j60, bbd_fout_j60);
    EXPECT_EQ (BBD::filter_cache.size(), before + 4);
    EXPECT_NE (a.output_coefficients(), kept);
    EXPECT_EQ (b.output_coefficients(), kept);
    EXPECT_NEAR (kept->H, 0.913843, 1.0e-6);

    // Back at the first rate: only a look-up.
    a.setup (fs, 256, bbd_fin_j60, bbd_fout_j60);
    EXPECT_EQ (BBD::filter_cache.size(), before + 4);
    EXPECT_EQ (a.output_coefficients(), kept);
}

TEST (BBDFilterCache, ThreadsThatMissTogetherAllGetValidTables)
{
    const float fs = 23456.0f;
    const BBD_Filter_Coef* results[4] = {};
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&result, fs]
                              { result = &BBD::compute_filter_cached (fs, 128, bbd_fin_j60); });
    for (auto& t : threads)
        t.join();

    const auto& first = BBD::compute_filter_cached (fs, 128, bbd_fin_j60);
    for (const auto* result : results)
    {
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->H, first.H);
        EXPECT_EQ (result->G[300], first.G[300]);
    }
    EXPECT_EQ (&BBD::compute_filter_cached (fs, 128, bbd_fin_j60), &first);
}

//==============================================================================
TEST (BBDLine, SetupGivesTwoHundredFiftySixSilentStages)
{
    auto line = makeLine (48000.0);
    EXPECT_EQ (line.stage_count(), 256u);
    EXPECT_EQ (line.stage_memory().size(), 256u);
    EXPECT_GE (line.stage_memory().capacity(), (size_t) BBD_Line::stage_capacity);
    EXPECT_EQ (line.tick_count(), 0u);
    EXPECT_EQ (line.write_position(), 0u);
}

TEST (BBDLine, SilenceInGivesSilenceOutAtAnyClock)
{
    for (float clock : { 0.0f, 0.5f, 5.8f, 40.0f, 1000.0f, 30000.0f })
    {
        auto line = makeLine (44100.0);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (line.process_single (0.0f, clock), 0.0f) << "clock " << clock;
    }
}

TEST (BBDLine, PassesAConstantWithTheProductOfBothDirectTerms)
{
    auto line = makeLine (44100.0);
    float y = 0.0f;
    for (int i = 0; i < 4000; ++i)
        y = line.process_single (1.0f, stepFor (0.002, 44100.0));

    EXPECT_NEAR (y, 0.967761 * 0.913843, 1.0e-3);
}

TEST (BBDLine, DelaysAnImpulseByTheChainPlusItsFilters)
{
    auto line = makeLine (44100.0);
    int peakAt = -1;
    float peak = 0.0f;
    for (int i = 0; i < 300; ++i)
    {
        const float y = line.process_single (i == 0 ? 1.0f : 0.0f, stepFor (0.002, 44100.0));
        if (y > peak)
        {
            peak = y;
            peakAt = i;
        }
    }

    EXPECT_NEAR (peakAt, 93, 1);
}

TEST (BBDLine, WithoutClockTheOutputSettlesOnTheLastStageValue)
{
    auto line = makeLine (44100.0);
    for (int i = 0; i < 500; ++i)
        line.process_single (std::sin ((float) i * 0.05f), 5.8f);

    const auto ticks = line.tick_count();
    const auto phase = line.phase();
    float y = 0.0f;
    for (int i = 0; i < 400; ++i)
        y = line.process_single (0.3f, i % 2 == 0 ? 0.0f : -2.0f);

    EXPECT_EQ (line.tick_count(), ticks);
    EXPECT_EQ (line.phase(), phase);
    EXPECT_NEAR (y, 0.913843 * line.last_stage_value(), 1.0e-6);
    EXPECT_EQ (line.process_single (0.3f, 0.0f), y);
}

TEST (BBDLine, HalfAClockTickATimeAlternatesInputAndOutputTicks)
{
    auto line = makeLine (44100.0);
    const uint32_t expectedTicks[] = { 0, 1, 1, 2, 2, 3, 3, 4 };
    const uint32_t expectedWrites[] = { 0, 1, 1, 1, 1, 2, 2, 2 };

    for (int i = 0; i < 8; ++i)
    {
        line.process_single (0.5f, 0.5f);
        EXPECT_EQ (line.tick_count(), expectedTicks[i]) << "call " << i;
        EXPECT_EQ (line.write_position(), expectedWrites[i]) << "call " << i;
    }
}

TEST (BBDLine, WriteIndexWrapsAfterTheLastStage)
{
    auto line = makeLine (48000.0);
    for (int i = 0; i < 255; ++i)
        line.process_single (0.1f, 2.0f);
    EXPECT_EQ (line.write_position(), 255u);
    line.process_single (0.1f, 2.0f);
    EXPECT_EQ (line.write_position(), 0u);
}

TEST (BBDLine, ClearReturnsToSilenceWithEvenParity)
{
    auto line = makeLine (48000.0);
    for (int i = 0; i < 100; ++i)
        line.process_single (1.0f, 3.3f);
    ASSERT_GT (line.tick_count(), 0u);

    line.clear();
    EXPECT_EQ (line.tick_count(), 0u);
    EXPECT_EQ (line.write_position(), 0u);
    EXPECT_EQ (line.phase(), 0.0);
    EXPECT_EQ (line.last_stage_value(), 0.0);
    EXPECT_TRUE (std::all_of (line.stage_memory().begin(), line.stage_memory().end(), [] (float v)
                              { return v == 0.0f; }));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (line.process_single (0.0f, 3.3f), 0.0f);
}

//==============================================================================
// The engine's line against the plain model, for every kind of clock the chorus produces
// (the bound on ticks per sample is not reached here). Parity and phase carry across calls
// and across changes of the clock. Above BBD_Line::row_sum_ticks a sample's sums are grouped
// by table rows; the difference stays far below a float's last bit.
TEST (BBDLine, MatchesThePlainModelBitForBit)
{
    struct Case
    {
        const char* name;
        std::function<float (std::mt19937&)> clock;
    };

    const Case cases[] = {
        { "below one tick", [] (std::mt19937& r)
          { return std::uniform_real_distribution<float> (0.05f, 1.5f) (r); } },
        { "chorus sweep", [] (std::mt19937& r)
          { return std::uniform_real_distribution<float> (2.0f, 8.0f) (r); } },
        { "short delays", [] (std::mt19937& r)
          { return std::uniform_real_distribution<float> (10.0f, 300.0f) (r); } },
        { "at the bound", [] (std::mt19937& r)
          { return std::uniform_real_distribution<float> (0.5f * (float) BBD_Line::max_ticks_per_sample, (float) BBD_Line::max_ticks_per_sample) (r); } },
        { "stopping and starting", [] (std::mt19937& r)
          { return std::uniform_int_distribution<int> (0, 3) (r) == 0 ? 0.0f : 4.7f; } },
    };

    for (const auto& c : cases)
    {
        for (double fs : { 44100.0, 48000.0, 96000.0 })
        {
            auto line = makeLine (fs);
            auto reference = makeReference (fs);
            std::mt19937 random (7);
            std::uniform_real_distribution<float> signal (-1.0f, 1.0f);

            for (int i = 0; i < 6000; ++i)
            {
                const float x = signal (random);
                const float clock = c.clock (random);
                const float y = line.process_single (x, clock);
                const float expected = reference.process_single (x, clock);
                ASSERT_TRUE (sameBits (y, expected)) << c.name << " at " << fs << ", sample " << i << ": " << y << " vs " << expected;
            }
            EXPECT_EQ (line.tick_count(), reference.tick_count()) << c.name;
        }
    }
}

// The start-up after a clear runs hundreds of ticks a sample, many to a row of the gain tables,
// by row sums: its samples are those of the plain model run on the same last ticks. Grouped by
// rows, the double sums round differently in their last bits, which a float shows only while
// the output is still near silence (the input here is at full scale).
TEST (BBDLine, BoundedStartUpGivesThePlainModelsSamplesOnItsLastTicks)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (fs);
        auto line = makeLine (fs);
        auto reference = makeReference (fs);
        reference.maxTicksPerSample = BBD_Line::max_ticks_per_sample;
        std::mt19937 random (13);
        std::uniform_real_distribution<float> signal (-1.0f, 1.0f);
        std::uniform_real_distribution<float> fast (130.0f, 40000.0f);

        for (int i = 0; i < 1500; ++i)
        {
            // The chorus's own first samples, then clocks anywhere above the row-sum threshold.
            const float clock = i < 500 ? 33000.0f / (float) (i + 1) : fast (random);
            const float x = signal (random);
            const float y = line.process_single (x, clock);
            const float expected = reference.process_single (x, clock);
            if (std::abs (expected) >= 1.0e-6f)
                ASSERT_TRUE (sameBits (y, expected)) << "sample " << i << ", clock " << clock << ": " << y << " vs " << expected;
            else
                ASSERT_NEAR (y, expected, 1.0e-12f) << "sample " << i << ", clock " << clock;
        }
        EXPECT_EQ (line.tick_count(), reference.tick_count());
    }
}

TEST (BBDLine, BoundedStartUpKeepsTheClockAndRejoinsThePlainModel)
{
    auto line = makeLine (48000.0);
    auto reference = makeReference (48000.0);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> signal (-1.0f, 1.0f);

    // The clock of the chorus's first samples after a clear, then its steady sweep.
    double phase = 0.0;
    uint32_t ticks = 0;
    float largestDifference = 0.0f;
    for (int i = 0; i < 3000; ++i)
    {
        const float clock = i < 60 ? 33000.0f / (float) (i + 1) : 3.0f + (float) (i % 7) * 0.5f;
        const float x = signal (random);
        const float y = line.process_single (x, clock);
        const float expected = reference.process_single (x, clock);

        const double t = phase + (double) clock;
        ticks += (uint32_t) t;
        phase = t - (double) (uint32_t) t;
        ASSERT_EQ (line.tick_count(), ticks) << i;
        ASSERT_EQ (line.phase(), phase) << i;

        if (i < 2000)
            largestDifference = std::max (largestDifference, std::abs (y - expected));
        else
            ASSERT_TRUE (sameBits (y, expected)) << "sample " << i;
    }

    EXPECT_GT (largestDifference, 0.0f); // the bound did act
}
