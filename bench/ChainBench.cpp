/*
 * Measures the whole processor's block times on a dense six-operator sound with sixteen held
 * notes. runChain times twenty seconds of blocks, replacing the state with a saved copy of the
 * same sound every two seconds. It reports the median, 99th-percentile and worst block beside the
 * block's real-time budget. runResetTable reports, for each rate and buffer size, the median over
 * fifteen replacements of the slowest block in the quarter second after each, as a share of real
 * time.
 */
#include "Bench.h"

#include "processor/KorvanAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
void setParameter (KorvanAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.apvts.getParameter (id);
    // setValueNotifyingHost takes a normalised 0 to 1 value, so the plain value is first mapped
    // through the parameter's own range.
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Six sine operators, every matrix cell at 0.6, feedback 0.5, chorus I and reverb at half.
void makeDenseSound (KorvanAudioProcessor& p)
{
    for (int op = 1; op <= 6; ++op)
    {
        setParameter (p, "op_" + juce::String (op) + "_level", 0.3f);
        setParameter (p, "op_" + juce::String (op) + "_ratio", (float) op);
        setParameter (p, "op_" + juce::String (op) + "_sustain", 1.0f);
    }
    // Only cells whose source number is above the destination's are set: 1+2+3+4+5 = 15 cells.
    for (int s = 2; s <= 6; ++s)
        for (int d = 1; d < s; ++d)
            setParameter (p, "mod_" + juce::String (s) + "_" + juce::String (d), 0.6f);
    setParameter (p, "op_6_feedback", 0.5f);
    setParameter (p, "chorus_type", 0.0f);
    setParameter (p, "chorus_mix", 0.5f);
    setParameter (p, "reverb_mix", 0.5f);
    setParameter (p, "reverb_size", 2.5f);
}

void holdSixteenNotes (juce::MidiBuffer& midi)
{
    for (int i = 0; i < 16; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i * 2, 0.8f), 0);
}

// The whole chain through processBlock, with a state replacement (and so a reset block)
// every two seconds.
void runChain()
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 128;
    constexpr double seconds = 20.0;
    // (int) (2 × 48000 / 128) = 750 blocks between replacements.
    constexpr int blocksPerReload = (int) (2.0 * sampleRate / blockSize);

    KorvanAudioProcessor p;
    p.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
    makeDenseSound (p);

    juce::MemoryBlock denseState;
    p.getStateInformation (denseState);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    holdSixteenNotes (midi);

    // 20 × 48000 / 128 = 7500 blocks, so replacements fall at blocks 750, 1500 … 6750, nine in
    // all.
    const int numBlocks = (int) (seconds * sampleRate / blockSize);
    std::vector<double> times;
    times.reserve ((size_t) numBlocks);
    double slowestResetBlock = 0.0;

    for (int b = 0; b < numBlocks; ++b)
    {
        // Block 0 is skipped because the sound was just set; each replacement sends the sixteen
        // notes again ahead of its block.
        if (b > 0 && b % blocksPerReload == 0)
        {
            p.setStateInformation (denseState.getData(), (int) denseState.getSize());
            holdSixteenNotes (midi);
        }

        const auto start = bench::Clock::now();
        p.processBlock (buffer, midi);
        times.push_back (bench::secondsSince (start) * 1000.0);
        // Counts block 0, the first after prepareToPlay, together with the nine blocks that follow
        // a replacement.
        if (b % blocksPerReload == 0)
            slowestResetBlock = std::max (slowestResetBlock, times.back());
        // Cleared after every block, so the notes reach the processor only once per replacement.
        midi.clear();
    }

    std::sort (times.begin(), times.end());
    // With 7500 sorted times, index 3750 is the median and index 7425 the 99th percentile.
    bench::report ("chain.median_block_ms", times[times.size() / 2]);
    bench::report ("chain.p99_block_ms", times[times.size() * 99 / 100]);
    bench::report ("chain.max_block_ms", times.back());
    bench::report ("chain.max_reset_block_ms", slowestResetBlock);
    // 128 samples at 48 kHz is about 2.667 ms, the real time each block has.
    bench::report ("chain.block_budget_ms", 1000.0 * blockSize / sampleRate);
}

// The slowest block of the first quarter second after a state replacement (a reset block and
// the chorus's start-up after it), divided by that block's share of real time: the median of
// several replacements, at each rate and buffer size a musician uses.
double maxResetBlockRatio (double sampleRate, int blockSize)
{
    KorvanAudioProcessor p;
    p.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
    makeDenseSound (p);

    juce::MemoryBlock denseState;
    p.getStateInformation (denseState);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Seconds of real time per block, e.g. 128 / 48000 ≈ 2.67 ms.
    const double budget = blockSize / sampleRate;
    // Rounded up so the whole quarter second is covered: 0.25 × 44100 / 512 ≈ 21.5 gives 22
    // blocks.
    const int blocks = (int) std::ceil (0.25 * sampleRate / blockSize);
    std::vector<double> trials;

    // Fifteen trials, sorted, with index 7 kept, so a few slow runs on a shared machine do not set
    // the figure.
    for (int trial = 0; trial < 15; ++trial)
    {
        p.setStateInformation (denseState.getData(), (int) denseState.getSize());
        holdSixteenNotes (midi);
        double slowest = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            const auto start = bench::Clock::now();
            p.processBlock (buffer, midi);
            slowest = std::max (slowest, bench::secondsSince (start));
            midi.clear();
        }
        // A ratio above 1 means the slowest block took longer than its share of real time.
        trials.push_back (slowest / budget);
    }

    std::sort (trials.begin(), trials.end());
    return trials[trials.size() / 2];
}

void runResetTable()
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int blockSize : { 32, 64, 128, 512 })
            bench::report ("chain.max_reset_block_ratio_" + std::to_string ((int) rate) + "_" + std::to_string (blockSize),
                           maxResetBlockRatio (rate, blockSize));
}

const bench::Registration chain ("chain", runChain);
const bench::Registration chainResets ("chain.resets", runResetTable);
} // namespace
