/*
 * Times the shipped FM voice against the reference voice on the same dense patch. Each Rig holds
 * sixteen voices in a synthesiser, starts all their notes at once and renders 3750 blocks; the
 * best of five runs is reported as nanoseconds per operator sample and as a speedup. After each
 * run the last blocks of both rigs are compared bit for bit, and a difference is written to stderr
 * without stopping the figures. A second case repeats this with drift and noise operators,
 * reporting only the shipped voice's time.
 */
#include "Bench.h"

#include "engine/MSynthSound.h"
#include "engine/MSynthVoice.h"
#include "engine/Synthesiser.h"
#include "engine/HeldNoteStack.h"
#include "support/reference/ReferenceVoice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

// 16 held voices of a dense patch, rendered in 128-sample blocks at 48 kHz for 10 s of audio,
// by the shipped voice and by the plain reference voice in the same process.
namespace
{
constexpr int numVoices = 16;
constexpr int numOperators = MSynthSound::numOperators;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
// 3750 × 128 = 480000 samples, ten seconds at 48 kHz.
constexpr int numBlocks = 3750; // 10 s
constexpr int repeats = 5; // the best of several runs: the machine is shared

struct Patch
{
    float drift = 0.0f;
    bool noiseOn5And6 = false;
};

void setUp (MSynthSound& sound, const Patch& patch)
{
    for (int k = 0; k < numOperators; ++k)
    {
        auto& op = sound.ops[(std::size_t) k];
        op.shape = MSynthSound::sine;
        // Ratios 1, 1.5, 2 … in half steps and fine 0, 3, 6 … in threes, so every operator is set
        // to a different value.
        op.ratio = 1.0f + 0.5f * (float) k;
        op.fine = 3.0f * (float) k;
        op.level = 0.5f;
        op.attack = 0.01f;
        op.decay = 0.5f;
        op.sustain = 0.7f;
        op.release = 0.2f;
    }

    // Only cells whose source index is above the destination's are set, each at 0.6.
    for (int s = 1; s < numOperators; ++s)
        for (int d = 0; d < s; ++d)
            sound.modMatrix[s][d] = 0.6f;

    sound.feedback = 0.5f;
    sound.drift = patch.drift;

    if (patch.noiseOn5And6)
    {
        // Indices 4 and 5 are the fifth and sixth operators.
        sound.ops[4].shape = MSynthSound::noise;
        sound.ops[5].shape = MSynthSound::noise;
    }
}

template <typename Voice>
struct Rig
{
    explicit Rig (const Patch& patch)
    {
        auto* sound = new MSynthSound();
        setUp (*sound, patch);
        synth.addSound (sound);

        for (int v = 0; v < numVoices; ++v)
        {
            auto* voice = new Voice (&synth);
            // The same seeds 1000 to 1015 are given to both rigs, which the sample-for-sample
            // comparison of their outputs relies on.
            voice->setRandomSeed (1000 + v);
            synth.addVoice (voice);
        }

        synth.setCurrentPlaybackSampleRate (sampleRate);
    }

    // Returns the seconds spent rendering; the last block is kept for comparison.
    double run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Notes 40, 43 … 85, one per voice, all at sample 0 of the first block only.
        for (int v = 0; v < numVoices; ++v)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * v, (juce::uint8) 100), 0);

        const auto start = bench::Clock::now();

        for (int b = 0; b < numBlocks; ++b)
        {
            buffer.clear();
            synth.renderNextBlock (buffer, midi, 0, blockSize);
            // Cleared after the first block, so the notes are held for the whole run.
            midi.clear();
        }

        const auto seconds = bench::secondsSince (start);
        // Copied after the clock stops, so the copy is not counted in the time.
        lastBlock.makeCopyOf (buffer);

        // Releasing and then resetting every voice outside the timing lets the next run start its
        // notes again from reset voices.
        for (int v = 0; v < numVoices; ++v)
            midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 3 * v), 0);
        synth.renderNextBlock (buffer, midi, 0, blockSize);
        for (int v = 0; v < numVoices; ++v)
            dynamic_cast<MSynthVoice*> (synth.getVoice (v))->reset();

        return seconds;
    }

    HeldNoteStack heldNotes;
    tarn::Synthesiser synth { &heldNotes };
    juce::AudioBuffer<float> lastBlock;
};

double nanosecondsPerOperatorSample (double seconds)
{
    // Divides by voices × operators × samples rendered, so each operator of each voice counts once
    // per sample.
    return seconds * 1.0e9 / ((double) numVoices * numOperators * blockSize * numBlocks);
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

static bench::Registration dense ("fm_dense", []
                                  {
        // An empty initialiser gives the default patch: no drift and no noise operators.
        Rig<MSynthVoice> shipped ({});
        Rig<ReferenceVoice> reference ({});

        double best = 1.0e9, bestReference = 1.0e9;
        for (int r = 0; r < repeats; ++r)
        {
            best = std::min (best, shipped.run());
            bestReference = std::min (bestReference, reference.run());

            // Only the last block of each run is compared, and a mismatch is printed while the
            // figures are still reported.
            if (! sameSamples (shipped.lastBlock, reference.lastBlock))
                std::fprintf (stderr, "fm: the shipped voice and the reference differ\n");
        }

        bench::report ("fm.ns_per_op_sample", nanosecondsPerOperatorSample (best));
        // Ten seconds of audio divided by the seconds spent rendering it; a value above 1 is
        // faster than real time.
        bench::report ("fm.realtime_factor", (numBlocks * blockSize / sampleRate) / best);
        bench::report ("fm.reference_ns_per_op_sample", nanosecondsPerOperatorSample (bestReference));
        bench::report ("fm.speedup_vs_reference", bestReference / best); });

static bench::Registration driftAndNoise ("fm_drift_noise", []
                                          {
        Rig<MSynthVoice> drifting ({ 0.5f, true });
        Rig<ReferenceVoice> driftingReference ({ 0.5f, true });
        double bestDrifting = 1.0e9;
        for (int r = 0; r < repeats; ++r)
        {
            bestDrifting = std::min (bestDrifting, drifting.run());
            // The reference's time is not kept; it is run only so that its last block can be
            // compared.
            driftingReference.run();

            if (! sameSamples (drifting.lastBlock, driftingReference.lastBlock))
                std::fprintf (stderr, "fm: the shipped voice and the reference differ with drift and noise\n");
        }

        bench::report ("fm.drift_noise_ns_per_op_sample", nanosecondsPerOperatorSample (bestDrifting)); });
} // namespace
