/*
 * Tests for MSynthVoice, a six-operator voice, driven through VoiceRig. VoiceRig pairs a
 * tarn::Synthesiser with an MSynthSound and voices, sends notes, renders samples and returns the
 * output. The tests change sound fields before or during a note, then read the output and the
 * voice's own state: phases, envelopes, glides, drifts and velocity factors. Together they cover
 * tuning, 24-bit phase arithmetic, waveforms, modulation and feedback depth, and velocity scaling.
 * They also cover release, stealing and reset, mono-legato glide, pitch drift, and rendering
 * without allocation.
 */
#include "tests/engine/VoiceRig.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using korvan::test::ExpectedAssertions;
using korvan::test::VoiceRig;

namespace
{
// A patch where only operator 1 sounds, at full level, without velocity response and with
// envelopes that open on the first tick.
void soloOperatorOne (MSynthSound& sound, int shape = MSynthSound::sine)
{
    // With zero velocity sensitivity and instant envelopes, each operator's loudness depends only
    // on its level setting.
    for (auto& op : sound.ops)
    {
        op.vel = 0.0f;
        op.attack = 0.0f;
        op.decay = 0.0f;
        op.sustain = 1.0f;
        op.release = 0.0f;
    }
    sound.ops[0].level = 1.0f;
    sound.ops[0].shape = shape;
}

// 0.2 is the voice's output scale at master gain 1.
float waveAt (const float* samples, int index) { return samples[index] / 0.2f; }
} // namespace

TEST (MSynthVoice, NoteFrequenciesComeFromTheTuningTable)
{
    const MSynthSound sound;
    struct Case
    {
        int note;
        float hertz;
    };
    // Note 69 maps to 440 Hz and note 81, an octave up, to 880 Hz. The rest are compared to float
    // precision.
    const Case cases[] = { { 69, 440.0f }, { 81, 880.0f }, { 60, 261.62555f }, { 0, 8.1757984f }, { 127, 12543.854f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (MSynthVoice::noteFrequency (sound.tuning, c.note), c.hertz) << "note " << c.note;

    // No samples are rendered after the note-on, so a plain start must set every glide's target at
    // once.
    VoiceRig rig;
    rig.noteOn (60, 1.0f, 1, 0);
    for (auto& glide : rig.voice().glides)
        EXPECT_EQ (glide.getTargetValue(), MSynthVoice::noteFrequency (rig.sound->tuning, 60));
}

TEST (MSynthVoice, PhasesAdvanceByWholeTruncatedIncrements)
{
    struct Case
    {
        double sampleRate;
        int note;
        float ratio, fine;
        std::uint32_t increment; // 2^24 units a cycle
    };

    const Case cases[] = {
        { 48000.0, 69, 1.0f, 0.0f, 153791 }, // 440 * 2^24 / 48000 = 153791.15
        { 44100.0, 69, 1.0f, 0.0f, 167391 }, // 167391.26
        { 48000.0, 69, 2.0f, 1200.0f, 615164 }, // four times the frequency: 615164.59
        { 96000.0, 81, 0.5f, 0.0f, 76895 }, // 440 Hz again at 96 kHz: 76895.57
    };

    // The increment is the operator frequency times 2^24 over the sample rate, with the fraction
    // dropped. Ratio 2 doubles it, and a fine of 1200 doubles it again.
    for (const auto& c : cases)
    {
        VoiceRig rig (1, c.sampleRate);
        rig.sound->ops[0].ratio = c.ratio;
        rig.sound->ops[0].fine = c.fine;
        // One sample is rendered. The phase starts at 0 and advances once, so it holds exactly one
        // increment.
        rig.noteOn (c.note, 1.0f, 1, 1);
        EXPECT_EQ (rig.voice().phases[0], c.increment) << c.sampleRate << " Hz, note " << c.note;

        rig.render (99);
        // After 100 samples the phase is exactly 100 increments, so the increment stays fixed and
        // no remainder builds up.
        EXPECT_EQ (rig.voice().phases[0], 100u * c.increment);
    }

    // Phases wrap silently: note 127 at ratio 32 goes round 2^32 every 30 samples or so.
    VoiceRig rig;
    rig.sound->ops[0].ratio = 32.0f;
    rig.noteOn (127, 1.0f, 1, 1);
    const auto increment = rig.voice().phases[0];
    rig.render (999);
    // The uint32 cast wraps the expected value modulo 2^32, the same way the phase wraps.
    EXPECT_EQ (rig.voice().phases[0], (std::uint32_t) (1000u * increment));
}

TEST (MSynthVoice, WaveformsFollowThePhase)
{
    struct Case
    {
        int shape;
        std::uint32_t phase;
        float expected;
    };

    // A full cycle is 2^24 phase units, so 2^22 is a quarter cycle.
    const std::uint32_t quarter = 1u << 22;
    // Saw rises from 0 to +1 by half a cycle, drops to -1 and climbs back. Square is +1 for the
    // first half and -1 for the second.
    const Case cases[] = {
        { MSynthSound::sine, 0, 0.0f },
        { MSynthSound::triangle, 0, 0.0f },
        { MSynthSound::saw, 0, 0.0f },
        { MSynthSound::square, 0, 1.0f },
        { MSynthSound::sine, quarter, 1.0f },
        { MSynthSound::triangle, quarter, 1.0f },
        { MSynthSound::saw, quarter, 0.5f },
        { MSynthSound::square, quarter, 1.0f },
        { MSynthSound::sine, 2 * quarter, 0.0f },
        { MSynthSound::triangle, 2 * quarter, 0.0f },
        { MSynthSound::saw, 2 * quarter, -1.0f },
        { MSynthSound::square, 2 * quarter, -1.0f },
        { MSynthSound::sine, 3 * quarter, -1.0f },
        { MSynthSound::triangle, 3 * quarter, -1.0f },
        { MSynthSound::saw, 3 * quarter, -0.5f },
        { MSynthSound::square, 3 * quarter, -1.0f },
        { MSynthSound::sine, 0xff000000u + quarter, 1.0f }, // only the low 24 bits count
        { MSynthSound::sine, quarter / 2, 0.70710677f }, // interpolated between table entries
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        soloOperatorOne (*rig.sound, c.shape);
        rig.sound->ops[0].ratio = 0.0f; // the phase stands still
        rig.noteOn (60, 1.0f, 1, 1); // the first sample is at envelope level 0
        // The phase is written after the note-on, so it fixes the point the next rendered sample
        // reads.
        rig.voice().phases[0] = c.phase;
        // The tolerance allows for table interpolation, since an eighth of a cycle should read
        // 1/√2.
        EXPECT_NEAR (waveAt (rig.render (1), 0), c.expected, 2.0e-7f) << "shape " << c.shape << " phase " << c.phase;
    }
}

TEST (MSynthVoice, NoiseDrawsFromTheVoicesSeededSource)
{
    auto play = [] (juce::int64 seed)
    {
        VoiceRig rig;
        soloOperatorOne (*rig.sound, MSynthSound::noise);
        rig.voice().setRandomSeed (seed);
        // Equal seeds must reproduce all 64 noise samples exactly.
        const auto* out = rig.noteOn (60, 1.0f, 1, 64);
        return std::vector<float> (out, out + 64);
    };

    const auto first = play (5);
    EXPECT_EQ (first, play (5));
    EXPECT_NE (first, play (6));

    // Full level times the 0.2 output scale bounds every noise sample to ±0.2.
    for (auto sample : first)
        EXPECT_LE (std::abs (sample), 0.2f);
}

// Operator 1 as a saw at a standing phase shows its phase offset directly as its output.
TEST (MSynthVoice, ModulationActsThroughTheFourthPowerOfTheAmount)
{
    struct Case
    {
        const char* name;
        float amount21, amount31, gain2;
        float expected; // saw value of operator 1
    };

    // A square modulator at phase 0 gives +1. The carrier then moves by 2.5 cycles × amount^4 ×
    // gain. At amount 0.5 that is 0.15625 cycles, where the saw reads 0.3125.
    const Case cases[] = {
        { "0.5 weighs the modulator by 1/16", 0.5f, 0.0f, 1.0f, 0.3125f }, // 2.5 * 0.0625 cycles
        { "full amount, quarter gain", 1.0f, 0.0f, 0.25f, -0.75f }, // 0.625 cycles
        { "full amount, full gain", 1.0f, 0.0f, 1.0f, -1.0f }, // 2.5 cycles
        { "two modulators add", 0.5f, 0.5f, 1.0f, 0.625f }, // 0.3125 cycles
        { "an amount of 0 adds nothing", 0.0f, 0.0f, 1.0f, 0.0f },
        { "a silent modulator adds nothing", 1.0f, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        auto& sound = *rig.sound;
        soloOperatorOne (sound, MSynthSound::saw);
        // With every ratio at 0 no phase advances, so the carrier's phase is the modulation offset
        // alone.
        for (auto& op : sound.ops)
            op.ratio = 0.0f;
        sound.ops[1].shape = MSynthSound::square; // +1 at phase 0
        sound.ops[2].shape = MSynthSound::square;
        sound.ops[1].gain = c.gain2;
        // The first index is the modulating operator and the second the one it modulates.
        sound.modMatrix[1][0] = c.amount21;
        sound.modMatrix[2][0] = c.amount31;

        const auto* out = rig.noteOn (60, 1.0f, 1, 2);
        // On the first sample every envelope is still at 0, so neither the carrier nor the
        // modulators sound.
        EXPECT_EQ (out[0], 0.0f) << c.name;
        EXPECT_FLOAT_EQ (waveAt (out, 1), c.expected) << c.name;
    }
}

TEST (MSynthVoice, FeedbackOfOneTurnsOperatorSixByTwoAndAHalfCycles)
{
    VoiceRig rig;
    auto& sound = *rig.sound;
    soloOperatorOne (sound);
    sound.ops[0].level = 0.0f;
    sound.ops[5].level = 1.0f;
    sound.ops[5].shape = MSynthSound::square;
    sound.ops[5].ratio = 0.0f;
    // Feedback reuses operator 6's previous output. One unit of it turns the phase by 2.5 cycles,
    // the same depth as full modulation.
    sound.feedback = 1.0f;

    const auto* out = rig.noteOn (60, 1.0f, 1, 4);
    EXPECT_EQ (out[0], 0.0f); // envelope still at 0, so nothing to feed back
    EXPECT_FLOAT_EQ (waveAt (out, 1), 1.0f); // unmodulated square at phase 0
    EXPECT_FLOAT_EQ (waveAt (out, 2), -1.0f); // +1 fed back: half a cycle on
    EXPECT_FLOAT_EQ (waveAt (out, 3), -1.0f); // -1 fed back: half a cycle back
}

TEST (MSynthVoice, VelocityScalesEachOperatorByItsSensitivity)
{
    VoiceRig rig;
    rig.sound->ops[0].vel = 1.0f;
    rig.sound->ops[1].vel = 0.5f;
    rig.sound->ops[2].vel = 0.0f;
    // Velocity 0.5 goes straight to the synthesiser, and nothing is rendered.
    rig.synth.noteOn (1, 60, 0.5f);

    const auto& factors = rig.voice().velocityFactors;
    // The factor is 1 - sensitivity × (1 - velocity). That gives 1 - 1 × 0.5 = 0.5 and 1 - 0.5 ×
    // 0.5 = 0.75, while sensitivity 0 gives 1.
    EXPECT_EQ (factors[0], 0.5f);
    EXPECT_EQ (factors[1], 0.75f);
    EXPECT_EQ (factors[2], 1.0f);
    EXPECT_EQ (factors[5], 1.0f) << "operator 6 has no velocity sensitivity";
}

TEST (MSynthVoice, StopAlwaysTailsOffAndTheVoiceFreesItselfAfterTheRelease)
{
    VoiceRig rig;
    rig.sound->ops[0].level = 1.0f;
    for (auto& op : rig.sound->ops)
        op.release = 0.01f; // 480 samples
    rig.noteOn (69, 1.0f, 1, 512);

    auto& voice = rig.voice();
    // The false argument asks for no tail-off.
    voice.stopNote (0.0f, false);
    EXPECT_TRUE (voice.isVoiceActive()) << "no tail-off asked, but it still tails off";

    // After 256 of the 480 release samples, the output is still non-zero.
    const auto* out = rig.render (256);
    EXPECT_NE (out[255], 0.0f);
    EXPECT_TRUE (voice.isVoiceActive());

    // By 512 samples the release is over and the voice has cleared its note.
    rig.render (256);
    EXPECT_FALSE (voice.isVoiceActive());
    EXPECT_FALSE (voice.hasStartedNote());
}

TEST (MSynthVoice, AVoiceFreesItselfAtTheEndOfTheStretchInWhichItsEnvelopesEnd)
{
    // With two voices, voice 1 would take the second note if voice 0 were still busy.
    VoiceRig rig (2);
    soloOperatorOne (*rig.sound);
    rig.noteOn (60, 1.0f, 1, 128);

    // The release ends on the first sample; the voice is free again by the note-on at 64.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 1.0f), 64);
    rig.play (midi, 128);

    // Voice 0 takes note 64 while voice 1 stays idle. So voice 0 freed itself during the stretch
    // before sample 64.
    EXPECT_EQ (rig.voice (0).getCurrentlyPlayingNote(), 64);
    EXPECT_FALSE (rig.voice (1).isVoiceActive());
}

TEST (MSynthVoice, SilentOperatorsStillKeepTheVoiceUntilTheirEnvelopesEnd)
{
    VoiceRig rig;
    // Every operator is silent, while the envelopes keep their defaults.
    for (auto& op : rig.sound->ops)
        op.level = 0.0f;

    const auto* out = rig.noteOn (60, 1.0f, 1, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (out[i], 0.0f);
    EXPECT_TRUE (rig.voice().isVoiceActive());

    // The default release is 0.1 s, or 4800 samples at 48 kHz, well within 8192.
    rig.noteOff (60, 1, 8192);
    EXPECT_FALSE (rig.voice().isVoiceActive());
}

TEST (MSynthVoice, ResetFreesAtOnceAndTheNextStartIsNotLegato)
{
    VoiceRig rig;
    // Legato, fine tuning and drift give the voice non-default glide, drift and phase state to
    // clear.
    rig.setMonoLegato (true);
    rig.sound->ops[0].level = 1.0f;
    rig.sound->ops[0].fine = 30.0f;
    rig.sound->drift = 0.3f;
    rig.noteOn (60, 0.5f, 1, 4096);

    auto& voice = rig.voice();
    // Unlike stopNote, reset skips the release. The voice is free right after the call, with every
    // per-operator value back at zero.
    voice.reset();
    EXPECT_FALSE (voice.isVoiceActive());
    EXPECT_FALSE (voice.hasStartedNote());
    EXPECT_EQ (voice.lastFeedbackSample, 0.0f);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ (voice.phases[(std::size_t) k], 0u);
        EXPECT_EQ (voice.velocityFactors[(std::size_t) k], 0.0f);
        EXPECT_TRUE (voice.envelopes[(std::size_t) k].isIdle());
        EXPECT_EQ (voice.envelopes[(std::size_t) k].level, 0.0f);
        EXPECT_FALSE (voice.glides[(std::size_t) k].isSmoothing());
        EXPECT_EQ (voice.drifts[(std::size_t) k].samplesLeft, 0);
    }

    // After reset the voice renders silence even though its key is still down.
    const auto* out = rig.render (64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (out[i], 0.0f);

    // Key 60 is still down as far as JUCE knows; the new note takes voice 0 from silence.
    rig.noteOn (72, 1.0f, 1, 0);
    EXPECT_FALSE (voice.glides[0].isSmoothing()) << "no glide from the old note";
    EXPECT_EQ (voice.glides[0].getCurrentValue(), MSynthVoice::noteFrequency (rig.sound->tuning, 72));
    EXPECT_EQ (voice.envelopes[0].level, 0.0f);
    EXPECT_EQ (voice.velocityFactors[0], 1.0f);
}

TEST (MSynthVoice, AStolenVoiceRestartsFromSilence)
{
    // A single voice means the second note must steal it.
    VoiceRig rig (1);
    rig.sound->ops[0].level = 1.0f;
    rig.sound->ops[0].attack = 0.001f;
    rig.noteOn (60, 1.0f, 1, 512);

    auto& voice = rig.voice();
    // These preconditions make the later return of the envelope and phase to zero visible.
    ASSERT_GT (voice.envelopes[0].level, 0.0f);
    ASSERT_NE (voice.phases[0], 0u);

    // Note 60 gets no note-off, so note 67 takes the only voice.
    rig.synth.noteOn (1, 67, 0.5f);
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), 67);
    EXPECT_EQ (voice.phases[0], 0u);
    EXPECT_EQ (voice.envelopes[0].level, 0.0f);
    EXPECT_EQ (voice.envelopes[0].state, tarn::Envelope::Attack);
    EXPECT_EQ (voice.glides[0].getCurrentValue(), MSynthVoice::noteFrequency (rig.sound->tuning, 67));
    EXPECT_EQ (voice.velocityFactors[0], 0.5f);
}

TEST (MSynthVoice, RenderingBeforePrepareAssertsAndDoesNothing)
{
    HeldNoteStack held;
    tarn::Synthesiser synth (&held);
    synth.addSound (new MSynthSound());
    auto* voice = new korvan::test::ProbeVoice (&synth);
    synth.addVoice (voice);
    synth.noteOn (1, 60, 1.0f);
    ASSERT_TRUE (voice->isVoiceActive());

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();

    ExpectedAssertions assertions;
    voice->renderNextBlock (buffer, 0, 64);

    EXPECT_EQ (assertions.count(), 1);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (voice->phases[0], 0u);
    EXPECT_TRUE (voice->isVoiceActive());
}

TEST (MSynthVoice, ABufferWithoutChannelsStillAdvancesTheVoice)
{
    VoiceRig rig;
    soloOperatorOne (*rig.sound);
    rig.sound->drift = 0.5f;
    rig.noteOn (69, 1.0f, 1, 0);
    auto& voice = rig.voice();

    juce::AudioBuffer<float> none (0, 0);
    voice.renderNextBlock (none, 0, 100);
    EXPECT_EQ (voice.envelopes[0].state, tarn::Envelope::Sustain);
    EXPECT_NE (voice.phases[0], 0u);
    EXPECT_GT (voice.drifts[0].samplesLeft, 0);

    voice.stopNote (0.0f, true);
    voice.renderNextBlock (none, 0, 1);
    EXPECT_FALSE (voice.isVoiceActive());
}

TEST (MSynthVoice, LegatoGlidesExponentiallyAndKeepsTheFirstVelocity)
{
    VoiceRig rig;
    rig.setMonoLegato (true);
    rig.sound->glide = 1.0f / 64.0f; // 750 samples at 48 kHz
    rig.sound->ops[0].level = 1.0f;
    rig.sound->ops[0].attack = 0.001f;
    rig.sound->ops[0].sustain = 0.5f;
    rig.sound->ops[0].decay = 0.001f;
    // The first note has velocity 0.5, and the legato note later uses 1.0.
    rig.synth.noteOn (1, 60, 0.5f);
    // With 1 ms attack and decay, 512 samples leave the envelope holding at sustain 0.5.
    rig.render (512);

    auto& voice = rig.voice();
    const auto from = MSynthVoice::noteFrequency (rig.sound->tuning, 60);
    const auto to = MSynthVoice::noteFrequency (rig.sound->tuning, 72);
    const auto levelBefore = voice.envelopes[0].level;
    const auto phaseBefore = voice.phases[0];

    // Nothing is rendered and note 60 is still held, so note 72 starts legato.
    rig.noteOn (72, 1.0f, 1, 0);
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), 72);
    EXPECT_EQ (voice.glides[0].getCurrentValue(), from);
    EXPECT_EQ (voice.glides[0].getTargetValue(), to);
    EXPECT_EQ (voice.envelopes[0].level, levelBefore) << "the attack resumes from the current level";
    EXPECT_EQ (voice.envelopes[0].state, tarn::Envelope::Attack);
    EXPECT_EQ (voice.phases[0], phaseBefore);
    EXPECT_EQ (voice.velocityFactors[0], 0.5f) << "a legato note keeps the first note's velocity";

    rig.render (375);
    // The glide is exponential, so halfway in time is halfway in pitch: from × √2 for an octave.
    EXPECT_NEAR (voice.glides[0].getCurrentValue(), from * std::sqrt (2.0f), from * 1.0e-4f) << "half way, half the octave";
    // At 749 of the 750 samples the glide is still moving, and the 750th lands exactly on the
    // target.
    rig.render (374);
    EXPECT_TRUE (voice.glides[0].isSmoothing());
    rig.render (1);
    EXPECT_EQ (voice.glides[0].getCurrentValue(), to);
    EXPECT_FALSE (voice.glides[0].isSmoothing());
}

TEST (MSynthVoice, AGlideStartsFromWhereverTheFrequencyStands)
{
    VoiceRig rig;
    rig.setMonoLegato (true);
    rig.sound->glide = 0.01f;
    rig.sound->ops[0].level = 1.0f;
    rig.noteOn (60, 1.0f, 1, 128);
    // A 0.01 s glide is 480 samples, so 100 samples leave it partway up.
    rig.noteOn (72, 1.0f, 1, 100); // part of the way up

    auto& voice = rig.voice();
    const auto midway = voice.glides[0].getCurrentValue();
    ASSERT_TRUE (voice.glides[0].isSmoothing());

    // A new target mid-glide restarts from the current value, not from note 60.
    rig.noteOn (67, 1.0f, 1, 0);
    EXPECT_EQ (voice.glides[0].getCurrentValue(), midway);
    EXPECT_EQ (voice.glides[0].getTargetValue(), MSynthVoice::noteFrequency (rig.sound->tuning, 67));
}

TEST (MSynthVoice, ALegatoNoteAtNearlyTheCurrentFrequencyStopsTheGlide)
{
    VoiceRig rig;
    rig.setMonoLegato (true);
    rig.sound->glide = 0.5f;
    rig.sound->ops[0].level = 1.0f;
    rig.noteOn (60, 1.0f, 1, 64);

    // Within a float epsilon of note 72, as a glide might stand just before its end.
    auto& voice = rig.voice();
    const auto target = MSynthVoice::noteFrequency (rig.sound->tuning, 72);
    // The value sits one float step below the target.
    const auto nearly = std::nextafter (target, 0.0f);
    for (auto& glide : voice.glides)
        glide.setCurrentAndTargetValue (nearly);

    rig.noteOn (72, 1.0f, 1, 0);
    // No glide starts, and the current value is not snapped to the exact target either.
    EXPECT_FALSE (voice.glides[0].isSmoothing());
    EXPECT_EQ (voice.glides[0].getCurrentValue(), nearly);
}

TEST (MSynthVoice, GlideTimeZeroJumpsEvenOnLegatoStarts)
{
    VoiceRig rig;
    rig.setMonoLegato (true);
    rig.sound->glide = 0.0f;
    rig.sound->ops[0].level = 1.0f;
    rig.noteOn (60, 1.0f, 1, 64);
    // With glide time 0, even a legato note jumps straight to its frequency and keeps sounding.
    rig.noteOn (72, 1.0f, 1, 0);

    EXPECT_FALSE (rig.voice().glides[0].isSmoothing());
    EXPECT_EQ (rig.voice().glides[0].getCurrentValue(), MSynthVoice::noteFrequency (rig.sound->tuning, 72));
    EXPECT_NE (rig.voice().envelopes[0].state, tarn::Envelope::Idle);
}

// At small amounts a float leg would never leave its start; at large ones it would pass its
// target.
TEST (MSynthVoice, DriftLegsMoveAtEveryAmountAndEndOnTheirTarget)
{
    for (const float amount : { 0.02f, 0.2f, 1.0f })
    {
        SCOPED_TRACE (amount);
        VoiceRig rig;
        rig.sound->drift = amount;
        rig.sound->ops[0].level = 1.0f;
        rig.noteOn (69, 1.0f, 1, 0);

        auto& drift = rig.voice().drifts[0];
        const auto start = drift.current;
        // log2 × 1200 turns the drift ratio into cents, and the start lies within ±50 × amount
        // cents of pitch.
        EXPECT_NEAR (std::log2 (start) * 1200.0f, 0.0f, 50.0f * amount + 1.0e-3f);

        rig.render (1);
        const auto target = drift.target;
        // One sample is already rendered, so the leg's full length is samplesLeft + 1. Legs last
        // from one to five seconds at 48 kHz.
        const auto length = drift.samplesLeft + 1;
        ASSERT_GE (length, 48000);
        ASSERT_LE (length, 5 * 48000);
        ASSERT_NE (target, start);

        rig.render (length / 10);
        EXPECT_NE (drift.current, start) << "the leg has moved";

        float previous = drift.current;
        const auto rising = target > start;
        while (drift.samplesLeft > 1)
        {
            // Rendering at most samplesLeft - 1 keeps the leg's final sample for the check after
            // the loop.
            rig.render (std::min (4096, drift.samplesLeft - 1));
            EXPECT_TRUE (rising ? drift.current >= previous : drift.current <= previous);
            EXPECT_TRUE (rising ? drift.current <= target : drift.current >= target) << "never past the target";
            previous = drift.current;
        }

        // The final sample lands the leg exactly on its target, with no rounding left.
        rig.render (1);
        EXPECT_EQ (drift.samplesLeft, 0);
        EXPECT_EQ (drift.current, target);
    }
}

TEST (MSynthVoice, TurningDriftOffReturnsToPitchAtOnce)
{
    VoiceRig rig;
    rig.sound->drift = 1.0f;
    rig.sound->ops[0].level = 1.0f;
    rig.noteOn (69, 1.0f, 1, 256);
    ASSERT_NE (rig.voice().drifts[0].current, 1.0f);

    // The sound changes while the note plays. One sample later every drift ratio is exactly 1 and
    // no leg is running.
    rig.sound->drift = 0.0f;
    rig.render (1);
    for (auto& drift : rig.voice().drifts)
    {
        EXPECT_EQ (drift.current, 1.0f);
        EXPECT_EQ (drift.samplesLeft, 0);
    }
}

TEST (MSynthVoice, RenderingAllocatesNothing)
{
    // The rig has 16 voices at 48 kHz with 512-sample blocks.
    VoiceRig rig (16, 48000.0, 512);
    auto& sound = *rig.sound;
    for (int k = 0; k < 6; ++k)
    {
        sound.ops[(std::size_t) k].level = 0.3f;
        // k % 5 gives shape numbers 0 to 4, and operator 6 repeats 0.
        sound.ops[(std::size_t) k].shape = k % 5;
        sound.ops[(std::size_t) k].release = 0.01f;
    }
    // Only s > d is set, so each operator feeds the lower-numbered ones.
    for (int s = 1; s < 6; ++s)
        for (int d = 0; d < s; ++d)
            sound.modMatrix[s][d] = 0.3f;
    sound.feedback = 0.4f;
    sound.drift = 0.4f;
    sound.glide = 0.05f;

    juce::MidiBuffer blocks[4];
    // Twenty note-ons for sixteen voices force the last four to steal.
    for (int n = 0; n < 20; ++n)
        blocks[0].addEvent (juce::MidiMessage::noteOn (1, 40 + n, 0.8f), n * 20);
    blocks[1].addEvent (juce::MidiMessage::pitchWheel (1, 12000), 10);
    blocks[1].addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 20);
    for (int n = 0; n < 10; ++n)
        blocks[2].addEvent (juce::MidiMessage::noteOff (1, 40 + n), n * 30);
    blocks[3].addEvent (juce::MidiMessage::noteOn (2, 90, 0.5f), 100);

    // The counter spans every block, played polyphonic and then mono legato. Any heap allocation
    // in that path fails the test.
    korvan::test::ScopedAllocationCounter counter;
    for (auto& midi : blocks)
        rig.play (midi, 512);

    rig.setMonoLegato (true);
    for (auto& midi : blocks)
        rig.play (midi, 512);

    EXPECT_EQ (counter.count(), 0u);
}
