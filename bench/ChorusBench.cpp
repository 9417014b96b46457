#include "Bench.h"

#include "engine/VintageChorus.h"
#include "engine/VintageChorusInternal.h"
#include "support/reference/BBDLineReference.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// A bright, busy test signal: two detuned saws and a little noise.
void fillSignal (juce::AudioBuffer<float>& buffer, int64_t& position, juce::Random& random, double rate = sampleRate)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
    {
        const double t = (double) position / rate;
        const auto saw = [t] (double hz)
        { return (float) (2.0 * (t * hz - std::floor (t * hz)) - 1.0); };
        const float x = 0.3f * saw (220.0) + 0.3f * saw (331.0) + 0.05f * (random.nextFloat() * 2.0f - 1.0f);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, x);
    }
}

double steadyNsPerSample()
{
    juce::ScopedNoDenormals noDenormals;
    tarn::VintageChorus chorus;
    juce::AudioBuffer<float> dry;
    int currentType = 0;
    chorus.prepare (sampleRate, 512, 2, dry, currentType);
    chorus.mix = 0.5f;

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (1);
    int64_t position = 0;

    for (int b = 0; b < 400; ++b) // four seconds: past the start-up transient
    {
        fillSignal (buffer, position, random);
        chorus.process (buffer, dry);
    }

    double best = 1.0e9;
    for (int trial = 0; trial < 5; ++trial)
    {
        double seconds = 0.0;
        const int blocks = 200;
        for (int b = 0; b < blocks; ++b)
        {
            fillSignal (buffer, position, random);
            const auto start = bench::Clock::now();
            chorus.process (buffer, dry);
            seconds += bench::secondsSince (start);
        }
        best = std::min (best, seconds * 1.0e9 / (blocks * 512.0));
    }
    return best;
}

// The rates and buffer sizes a musician uses.
constexpr double ratesToMeasure[] = { 44100.0, 48000.0, 96000.0 };
constexpr int blocksToMeasure[] = { 32, 64, 128, 512 };

// The slowest block of the first quarter second after a clear, divided by that block's share of
// real time. The machine is shared, so each type is cleared several times and the median of
// the clears' slowest blocks kept; the figure is the worst type's.
double worstBlockAfterResetRatio (double rate, int blockSize)
{
    juce::ScopedNoDenormals noDenormals;
    tarn::VintageChorus chorus;
    juce::AudioBuffer<float> dry;
    int currentType = 0;
    chorus.prepare (rate, blockSize, 2, dry, currentType);
    chorus.mix = 0.5f;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (2);
    const double budget = blockSize / rate;
    const int blocks = (int) std::ceil (0.25 * rate / blockSize);
    double worst = 0.0;

    for (int type = 0; type < 3; ++type)
    {
        std::vector<double> trials;
        for (int trial = 0; trial < 15; ++trial)
        {
            chorus.setType ((float) type, currentType);
            chorus.reset (dry);
            int64_t position = 0;
            double slowest = 0.0;

            for (int b = 0; b < blocks; ++b)
            {
                fillSignal (buffer, position, random, rate);
                const auto start = bench::Clock::now();
                chorus.process (buffer, dry);
                slowest = std::max (slowest, bench::secondsSince (start));
            }
            trials.push_back (slowest / budget);
        }
        std::sort (trials.begin(), trials.end());
        worst = std::max (worst, trials[trials.size() / 2]);
    }
    return worst;
}

// Clock ticks per second of the engine's line against the plain reference line.
double speedupOverReference()
{
    juce::ScopedNoDenormals noDenormals;
    BBD_Line line;
    korvan::test::ReferenceBBDLine reference;
    line.setup (sampleRate, 256, bbd_fin_j60, bbd_fout_j60);
    reference.setup (sampleRate, 256, bbd_fin_j60, bbd_fout_j60);

    const auto run = [] (auto& l)
    {
        const auto start = bench::Clock::now();
        float sum = 0.0f;
        for (int i = 0; i < 200000; ++i)
            sum += l.process_single ((float) std::sin (i * 0.01), 40.0f);
        juce::ignoreUnused (sum);
        return bench::secondsSince (start);
    };

    double fast = 1.0e9, plain = 1.0e9;
    for (int trial = 0; trial < 3; ++trial)
    {
        fast = std::min (fast, run (line));
        plain = std::min (plain, run (reference));
    }
    return plain / fast;
}

// How far the bounded start-up strays from the full model over the first second after a
// clear, in dB of the full model's peak: the largest over the three types, on white noise
// (the hardest input for it).
double startUpDifferenceDb (int fs)
{
    juce::Random random (3);
    std::vector<float> in ((size_t) fs);
    for (auto& x : in)
        x = random.nextFloat() * 2.0f - 1.0f;

    double worst = -1000.0;
    for (const auto& type : tarn::VintageChorus::types)
    {
        faustChorus bounded;
        bounded.init (fs);
        bounded.fHslider0 = type.rate;
        bounded.fHslider1 = type.depth;
        bounded.fHslider2 = type.delay;
        bounded.fHslider3 = type.phase;
        korvan::test::ReferenceChorus full (fs);
        full.setType (type.rate, type.depth, type.delay, type.phase);

        std::vector<float> l ((size_t) fs), r ((size_t) fs), fl ((size_t) fs), fr ((size_t) fs);
        float* inputs[] = { in.data() };
        float* outputs[] = { l.data(), r.data() };
        bounded.compute (fs, inputs, outputs);
        full.process (in.data(), fl.data(), fr.data(), fs);

        double peak = 0.0, difference = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            peak = std::max ({ peak, (double) std::abs (fl[i]), (double) std::abs (fr[i]) });
            difference = std::max ({ difference, (double) std::abs (l[i] - fl[i]), (double) std::abs (r[i] - fr[i]) });
        }
        worst = std::max (worst, 20.0 * std::log10 (difference / peak));
    }
    return worst;
}

bench::Registration chorus ("chorus", []
                            {
        bench::report ("chorus.ns_per_sample", steadyNsPerSample());
        for (auto rate : ratesToMeasure)
            for (auto blockSize : blocksToMeasure)
                bench::report ("chorus.worst_block_after_reset_ratio_" + std::to_string ((int) rate) + "_" + std::to_string (blockSize),
                               worstBlockAfterResetRatio (rate, blockSize));
        bench::report ("chorus.tick_speedup_vs_reference", speedupOverReference());
        for (auto rate : ratesToMeasure)
            bench::report ("chorus.startup_difference_db_" + std::to_string ((int) rate), startUpDifferenceDb ((int) rate)); });
} // namespace
