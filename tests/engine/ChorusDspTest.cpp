/*
 * Checks a one-input, two-output chorus processor in three ways: against its host-facing
 * interface, against itself under different call patterns, and against a full reference model. The
 * Dsp helper initialises the processor and registers its controls with itself. Its run method then
 * pushes a whole mono buffer through compute into resized left and right vectors. Tests compare
 * outputs bit for bit with sameBits, and signalState snapshots the recursion fields so a test can
 * show that a call left them alone or that a clear zeroed them. The last test sweeps three sample
 * rates, three chorus types and two input signals against the reference.
 */
#include "engine/VintageChorus.h"
#include "engine/VintageChorusInternal.h"
#include "support/reference/BBDLineReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Uniform noise in [-1, 1) from a Mersenne Twister seeded with seed, so two calls with the same
// seed give identical vectors and two processors can be fed the same input.
std::vector<float> noise (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = d (random);
    return v;
}

// Half-and-half mix of 220 Hz and 331 Hz sawtooths; each maps the fractional part of t * hz from
// [0, 1) to [-1, 1), so the sum also stays within [-1, 1) and gives a pitched signal beside the
// noise.
std::vector<float> saws (int n, double fs)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const auto saw = [t] (double hz)
        { return (float) (2.0 * (t * hz - std::floor (t * hz)) - 1.0); };
        v[(size_t) i] = 0.5f * saw (220.0) + 0.5f * saw (331.0);
    }
    return v;
}

// A chorus as the wrapper makes it: initialised and announcing its controls to itself.
struct Dsp
{
    explicit Dsp (int fs = 48000)
    {
        dsp.init (fs);
        // Passing the processor as its own control collector is what points fControlZone0 and
        // fControlZone1 at its own fControl0 and fControl1, as the third test checks.
        dsp.buildUserInterface (&dsp);
    }

    void run (const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right)
    {
        // Resizing lets callers pass empty or reused vectors; every sample of in is processed in a
        // single compute call.
        left.resize (in.size());
        right.resize (in.size());
        // compute takes non-const channel pointers, so the const input is cast; here the input
        // never shares memory with an output.
        float* inputs[] = { const_cast<float*> (in.data()) };
        float* outputs[] = { left.data(), right.data() };
        dsp.compute ((int) in.size(), inputs, outputs);
    }

    faustChorus dsp;
};

// memcmp compares exact bit patterns, so +0 and -0 differ and identical NaNs match, unlike ==; the
// size check comes first so memcmp never reads past the shorter vector.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Current and previous value of each of the six recursions, twelve floats in a fixed order, so two
// snapshots compare element by element.
std::vector<float> signalState (faustChorusImpl& d)
{
    return { d.fRec0[0], d.fRec0[1], d.fRec1[0], d.fRec1[1], d.fRec2[0], d.fRec2[1], d.fRec3[0], d.fRec3[1], d.fRec4[0], d.fRec4[1], d.fRec5[0], d.fRec5[1] };
}
} // namespace

TEST (ChorusDsp, AnswersTheInterfaceOfAOneInTwoOutProcessor)
{
    Dsp d (44100);
    EXPECT_EQ (d.dsp.getNumInputs(), 1);
    EXPECT_EQ (d.dsp.getNumOutputs(), 2);
    // Only input index 0 and output indices 0 and 1 exist; any other index, negative included,
    // reports -1.
    EXPECT_EQ (d.dsp.getInputRate (0), 1);
    EXPECT_EQ (d.dsp.getInputRate (1), -1);
    EXPECT_EQ (d.dsp.getOutputRate (-1), -1);
    EXPECT_EQ (d.dsp.getOutputRate (0), 1);
    EXPECT_EQ (d.dsp.getOutputRate (1), 1);
    EXPECT_EQ (d.dsp.getOutputRate (2), -1);
    EXPECT_EQ (d.dsp.getSampleRate(), 44100);
    // Equals exp(-10 / 44100) to float precision, the same form the high-rate test checks at its
    // capped rate.
    EXPECT_FLOAT_EQ (d.dsp.fConst1, 0.99977326f);
    EXPECT_EQ (d.dsp.fConst2, 1.0f - d.dsp.fConst1);
    // init must build bbd[0] with 256 stages.
    EXPECT_EQ (d.dsp.fExtra.bbd[0].stage_count(), 256u);
}

TEST (ChorusDsp, StartsWithTypeOneParameters)
{
    // Without init or buildUserInterface, the constructor alone sets the type-one slider values,
    // and the control zone stays null until controls are registered.
    faustChorus fresh;
    EXPECT_EQ (fresh.fHslider0, 0.513f);
    EXPECT_EQ (fresh.fHslider1, 3.61f);
    EXPECT_EQ (fresh.fHslider2, 1.54f);
    EXPECT_EQ (fresh.fHslider3, 180.0f);
    EXPECT_EQ (fresh.fControlZone0, nullptr);
}

TEST (ChorusDsp, AnnouncedControlsAreItsOwnAndDoNotChangeTheSound)
{
    Dsp a, b;
    EXPECT_EQ (a.dsp.fControlZone0, &a.dsp.fControl0);
    EXPECT_EQ (a.dsp.fControlZone1, &a.dsp.fControl1);

    // Declared through the collector interface, other keys ignored.
    faustObject::UI& ui = a.dsp;
    // other is never one of the processor's controls, so declaring it under any key must leave
    // both zones pointing where they were.
    float other = 0.0f;
    ui.declare (&other, "3", "");
    ui.declare (&other, "", "");
    EXPECT_EQ (a.dsp.fControlZone0, &a.dsp.fControl0);
    EXPECT_EQ (a.dsp.fControlZone1, &a.dsp.fControl1);

    *a.dsp.fControlZone0 = 1.0f;
    *a.dsp.fControlZone1 = 0.5f;
    // a's controls now hold 1 and 0.5 while b's keep their initial values; bit-identical outputs
    // show these controls do not reach the audio path.
    const auto in = noise (4000, 1);
    std::vector<float> al, ar, bl, br;
    a.run (in, al, ar);
    b.run (in, bl, br);
    EXPECT_TRUE (sameBits (al, bl));
    EXPECT_TRUE (sameBits (ar, br));
}

TEST (ChorusDsp, NothingHappensForAnEmptyOrNegativeCount)
{
    Dsp d;
    const auto in = noise (500, 2);
    std::vector<float> l, r;
    d.run (in, l, r);

    // State and tick count are captured after real processing, so an unchanged result means more
    // than a comparison of zeros.
    const auto state = signalState (d.dsp);
    const auto ticks = d.dsp.fExtra.bbd[0].tick_count();
    // One two-float buffer serves as the input and both outputs; any write by compute would change
    // a 7.
    float sentinel[2] = { 7.0f, 7.0f };
    float* inputs[] = { sentinel };
    float* outputs[] = { sentinel, sentinel + 1 };
    for (int count : { 0, -1, -512 })
        d.dsp.compute (count, inputs, outputs);

    EXPECT_EQ (sentinel[0], 7.0f);
    EXPECT_EQ (sentinel[1], 7.0f);
    EXPECT_EQ (signalState (d.dsp), state);
    EXPECT_EQ (d.dsp.fExtra.bbd[0].tick_count(), ticks);
}

TEST (ChorusDsp, AfterAClearTheOutputStartsFromThePlainInput)
{
    Dsp d;
    std::vector<float> l, r;
    d.run (noise (3000, 3), l, r);
    // instanceClear must reset the BBD tick count as well as all twelve recursion values.
    d.dsp.instanceClear();
    EXPECT_EQ (d.dsp.fExtra.bbd[0].tick_count(), 0u);
    EXPECT_EQ (signalState (d.dsp), std::vector<float> (12, 0.0f));

    const auto in = noise (8, 4);
    d.run (in, l, r);
    // The ramp lets in about 2e-4 of the wet signal per sample.
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_NEAR (l[i], in[i], 5.0e-3f) << i;
        EXPECT_NEAR (r[i], in[i], 5.0e-3f) << i;
    }
}

TEST (ChorusDsp, StereoPhaseZeroGivesIdenticalChannels)
{
    Dsp d;
    // The phase is set to 0 before instanceClear, and the 20000-sample run must then leave left
    // and right bit-identical.
    d.dsp.fHslider3 = 0.0f;
    d.dsp.instanceClear();
    std::vector<float> l, r;
    d.run (noise (20000, 5), l, r);
    EXPECT_TRUE (sameBits (l, r));

    Dsp inverted; // 180: the two delays sweep apart
    // Uses the constructor's default phase of 180, as StartsWithTypeOneParameters shows.
    inverted.run (noise (20000, 5), l, r);
    EXPECT_FALSE (sameBits (l, r));
}

TEST (ChorusDsp, ProcessingInPlaceEqualsSeparateBuffers)
{
    Dsp separate, inPlace;
    const auto in = noise (10000, 6);
    std::vector<float> l, r;
    separate.run (in, l, r);

    // channel0 starts as a copy of the input and is also the left output, so the match with the
    // separate-buffer run holds only if writing each output sample never disturbs input samples
    // still to be read.
    std::vector<float> channel0 = in, channel1 (in.size(), 0.0f);
    float* inputs[] = { channel0.data() };
    float* outputs[] = { channel0.data(), channel1.data() };
    inPlace.dsp.compute ((int) in.size(), inputs, outputs);

    EXPECT_TRUE (sameBits (channel0, l));
    EXPECT_TRUE (sameBits (channel1, r));
}

TEST (ChorusDsp, CloneIsACompleteChorusInItsInitialState)
{
    Dsp original;
    // A changed rate and a 1000-sample run give the clone something it could wrongly inherit.
    original.dsp.fHslider0 = 9.75f;
    std::vector<float> ol, orr;
    original.run (noise (1000, 7), ol, orr);

    std::unique_ptr<faustObject> copy (original.dsp.clone());
    auto* chorus = dynamic_cast<faustChorus*> (copy.get());
    ASSERT_NE (chorus, nullptr);
    // The clone carries constructor defaults, not the original's modified fHslider0.
    EXPECT_EQ (chorus->fHslider0, 0.513f);

    // The clone gets only init, without control registration; matching a fresh Dsp also relies on
    // those controls leaving the sound unchanged.
    copy->init (48000);
    Dsp fresh;
    const auto in = noise (5000, 8);
    std::vector<float> cl (in.size()), cr (in.size()), fl, fr;
    float* inputs[] = { const_cast<float*> (in.data()) };
    float* outputs[] = { cl.data(), cr.data() };
    copy->compute ((int) in.size(), inputs, outputs);
    fresh.run (in, fl, fr);

    EXPECT_TRUE (sameBits (cl, fl));
    EXPECT_TRUE (sameBits (cr, fr));
}

TEST (ChorusDsp, AboveTheHighestRateOnlyTheClockUsesTheTrueRate)
{
    Dsp d (384000);
    EXPECT_EQ (d.dsp.getSampleRate(), 384000);
    // The reported rate is the true 384000, but the internal rate constant is held at 192000, and
    // fConst1 follows the capped value as exp(-10 / 192000).
    EXPECT_EQ (d.dsp.fConst0, 192000.0f);
    EXPECT_EQ (d.dsp.fConst1, std::exp (-10.0f / 192000.0f));
    // Pointer equality with the shared cached filter shows the BBD output filter is looked up at
    // the true 384000 rate.
    EXPECT_EQ (d.dsp.fExtra.bbd[0].output_coefficients(), &BBD::compute_filter_cached (384000.0f, 128, bbd_fout_j60));
}

TEST (ChorusDsp, ANewRateGlidesWithoutAJumpInThePhase)
{
    Dsp d;
    std::vector<float> l, r;
    d.run (noise (48000, 9), l, r);
    // After one second the smoothed rate fRec4 has settled within 1e-3 of the default 0.513.
    EXPECT_NEAR (d.dsp.fRec4[0], 0.513f, 1.0e-3f);

    d.dsp.fHslider0 = 9.75f;
    const float phaseBefore = d.dsp.fRec3[0];
    d.run (noise (1, 10), l, r);
    EXPECT_LT (d.dsp.fRec4[0], 0.52f);
    // For this sample the phase fRec3 advances by the old rate: 0.513 / 48000 is about 1.07e-5,
    // while a jump to 9.75 would step about 2.03e-4, far outside the 1e-6 tolerance.
    EXPECT_NEAR (d.dsp.fRec3[0], phaseBefore + 0.513f / 48000.0f, 1.0e-6f);

    d.run (noise (48000, 11), l, r);
    // Another second brings the smoothed rate within 0.01 of the new target.
    EXPECT_NEAR (d.dsp.fRec4[0], 9.75f, 1.0e-2f);
}

// The start-up after a clear runs a bounded number of clock ticks per sample; over the first
// second it stays far below the full model's level and then gives the very same samples.
TEST (ChorusDsp, BoundedStartUpStaysWithinMinusSixtyDecibelsOfTheFullModel)
{
    for (const int fs : { 44100, 48000, 96000 })
    {
        SCOPED_TRACE (fs);
        // One second of each signal; saws (fs, fs) takes n = fs samples at rate fs.
        const std::vector<float> signals[] = { noise (fs, 12), saws (fs, fs) };

        for (int type = 0; type < 3; ++type)
        {
            // Only the first three entries of the types table are exercised.
            const auto& values = tarn::VintageChorus::types[(size_t) type];
            for (const auto& in : signals)
            {
                Dsp d (fs);
                d.dsp.fHslider0 = values.rate;
                d.dsp.fHslider1 = values.depth;
                d.dsp.fHslider2 = values.delay;
                d.dsp.fHslider3 = values.phase;
                // The full reference model, set to identical parameters and fed the same input.
                korvan::test::ReferenceChorus full (fs);
                full.setType (values.rate, values.depth, values.delay, values.phase);

                std::vector<float> l, r, fl (in.size()), fr (in.size());
                d.run (in, l, r);
                full.process (in.data(), fl.data(), fr.data(), (int) in.size());

                float peak = 0.0f, difference = 0.0f;
                int lastDifferent = -1;
                for (int i = 0; i < fs; ++i)
                {
                    // peak is the largest reference magnitude over both channels in the first
                    // second; e is the larger of the two channels' absolute differences at sample
                    // i.
                    peak = std::max ({ peak, std::abs (fl[(size_t) i]), std::abs (fr[(size_t) i]) });
                    const float e = std::max (std::abs (l[(size_t) i] - fl[(size_t) i]), std::abs (r[(size_t) i] - fr[(size_t) i]));
                    difference = std::max (difference, e);
                    if (e != 0.0f)
                        lastDifferent = i;
                }

                // Below -60 dB means difference is under a thousandth of the peak, e.g. under 8e-4
                // for a peak of 0.8; a difference of exactly zero gives log10 of 0, minus
                // infinity, which passes.
                EXPECT_LT (20.0f * std::log10 (difference / peak), -60.0f) << "type " << type;
                // From fs / 10 on (4800 samples at 48000), every sample must match the reference
                // bit for bit.
                EXPECT_LT (lastDifferent, fs / 10) << "type " << type;
            }
        }
    }
}
