/*
 * Times the reverb engine against the literal reference reverb on ten seconds of seeded noise, one
 * sample at a time, keeping the best of three runs of each. It reports both times, their ratio and
 * whether the two outputs are bit-identical. It then times repeated parameter recomputations while
 * the decay alternates between two values.
 */
#include "Bench.h"

#include "engine/ReverbEngine.h"
#include "support/reference/LiteralReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float size = 2.5f;
// 48000 × 10 = 480000 samples.
constexpr int numSamples = (int) (sampleRate * 10.0);

std::vector<float> makeNoise()
{
    juce::Random random (1234);
    std::vector<float> noise ((std::size_t) numSamples);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;
    return noise;
}

// Runs the engine over the input, as block processing does (denormals flushed), and
// returns the nanoseconds per sample.
template <typename Engine>
double render (Engine& engine, const std::vector<float>& input, std::vector<float>& output)
{
    juce::ScopedNoDenormals noDenormals;
    // prepare and setParameter run before the clock starts, so only the per-sample processing is
    // timed.
    engine.prepare (sampleRate, blockSize);
    engine.setParameter (2, size);

    const auto start = bench::Clock::now();
    for (std::size_t n = 0; n < input.size(); ++n)
        output[n] = engine.process (input[n]);
    return bench::secondsSince (start) * 1.0e9 / (double) input.size();
}

const bench::Registration reverb ("reverb", []
                                  {
        const auto input = makeNoise();
        std::vector<float> fast (input.size()), plain (input.size());

        auto engine = std::make_unique<tarn::ReverbEngine>();
        auto reference = std::make_unique<literal::Reverb>();

        // Best of three against the machine's noise.
        double fastNs = 1.0e9, plainNs = 1.0e9;
        for (int run = 0; run < 3; ++run)
        {
            fastNs = std::min (fastNs, render (*engine, input, fast));
            plainNs = std::min (plainNs, render (*reference, input, plain));
        }

        bench::report ("reverb.ns_per_sample", fastNs);
        bench::report ("reverb.literal_ns_per_sample", plainNs);
        bench::report ("reverb.speedup", plainNs / fastNs);
        // Compares the outputs of the last run of each engine; 1 means every sample matches bit
        // for bit.
        bench::report ("reverb.matches_literal", std::memcmp (fast.data(), plain.data(), fast.size() * sizeof (float)) == 0 ? 1.0 : 0.0);

        // One recomputation after a size change.
        constexpr int updates = 20000;
        const auto start = bench::Clock::now();
        for (int i = 0; i < updates; ++i)
        {
            // The value alternates between 2.5 and 3.0, so every update sees a changed setting.
            engine->setParameter (tarn::ReverbEngine::decayTime, i % 2 == 0 ? 2.5f : 3.0f);
            engine->updateParameters();
        }
        // Nanoseconds per pair of setParameter and updateParameters calls.
        bench::report ("reverb.update_ns", bench::secondsSince (start) * 1.0e9 / updates); });
} // namespace
