/*
 * Tests tarn::Synthesiser in two ways. The first tests use VoiceRig, which updates the held-note
 * stack with a block's MIDI before that block renders, to check mono legato: which voice sounds,
 * its note, its key state, its glide and its envelope stage. The last two tests build a
 * tarn::Synthesiser and a juce::Synthesiser with the same sound and ProbeVoices. They feed both
 * the same seeded random MIDI block by block and assert that every voice matches. The first of
 * these also requires bit-identical output on channel 0.
 */
#include "tests/engine/VoiceRig.h"

#include <gtest/gtest.h>

#include <cstring>

using korvan::test::ProbeVoice;
using korvan::test::VoiceRig;

namespace
{
// Standard MIDI numbers, with middle C as 60.
constexpr int C4 = 60, E4 = 64, G4 = 67;

// A patch that sounds on operator 1 with quick envelopes.
VoiceRig& quick (VoiceRig& rig)
{
    // Every operator gets short envelopes, so a released voice finishes within the 2048 samples
    // that MonoReleaseOfTheLastNoteOnlyReleases renders.
    for (auto& op : rig.sound->ops)
    {
        op.attack = 0.001f;
        op.decay = 0.01f;
        op.sustain = 0.5f;
        op.release = 0.01f;
    }
    // Only operator 0 is raised to full level. The glide is nonzero so that a mono note change
    // starts a glide the tests can observe.
    rig.sound->ops[0].level = 1.0f;
    rig.sound->glide = 0.01f;
    return rig;
}

// Voice 0 is the one mono mode plays. The loop skips it and fails on any other active voice, and
// the function then requires voice 0 itself to sound.
bool onlyVoiceZeroActive (VoiceRig& rig)
{
    for (std::size_t v = 1; v < rig.voices.size(); ++v)
        if (rig.voices[v]->isVoiceActive())
            return false;
    return rig.voice (0).isVoiceActive();
}
} // namespace

TEST (Synthesiser, MonoLegatoHandsANewNoteToTheSoundingVoice)
{
    // Four voices, so a second note would take a new voice if the synthesiser were polyphonic; the
    // test proves mono keeps it on voice 0.
    VoiceRig rig (4);
    quick (rig).setMonoLegato (true);
    rig.noteOn (C4);
    rig.noteOn (E4);

    auto& voice = rig.voice (0);
    EXPECT_TRUE (onlyVoiceZeroActive (rig));
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), E4);
    EXPECT_TRUE (voice.isKeyDown());
    EXPECT_TRUE (voice.glides[0].isSmoothing()) << "glides from C4";
    EXPECT_EQ (voice.glides[0].getTargetValue(), MSynthVoice::noteFrequency (rig.sound->tuning, E4));
    // A legato note change must not push the envelope into release.
    EXPECT_NE (voice.envelopes[0].state, tarn::Envelope::Release);
}

TEST (Synthesiser, MonoLegatoReturnsToTheNewestHeldNoteOnRelease)
{
    VoiceRig rig (4);
    quick (rig).setMonoLegato (true);
    rig.noteOn (C4);
    rig.noteOn (G4);
    rig.noteOn (E4);
    // C4 and G4 are still held, and G4 was pressed later, so the line returns to G4 and the
    // envelope restarts in attack.
    rig.noteOff (E4, 1, 0);

    auto& voice = rig.voice (0);
    EXPECT_TRUE (onlyVoiceZeroActive (rig));
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), G4);
    EXPECT_TRUE (voice.isKeyDown());
    EXPECT_EQ (voice.glides[0].getTargetValue(), MSynthVoice::noteFrequency (rig.sound->tuning, G4));
    EXPECT_EQ (voice.envelopes[0].state, tarn::Envelope::Attack);
}

TEST (Synthesiser, MonoReleaseOfTheLastNoteOnlyReleases)
{
    VoiceRig rig (4);
    quick (rig).setMonoLegato (true);
    rig.noteOn (C4);
    rig.noteOff (C4, 1, 0);

    auto& voice = rig.voice (0);
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), C4);
    EXPECT_FALSE (voice.isKeyDown());
    EXPECT_EQ (voice.envelopes[0].state, tarn::Envelope::Release);
    // Releasing the only note starts nothing new: C4 remains the single start.
    EXPECT_EQ (voice.numStarts, 1);

    rig.render (2048);
    EXPECT_FALSE (voice.isVoiceActive());
}

TEST (Synthesiser, MonoReleaseOfANoteNotSoundingLeavesTheSoundingNote)
{
    VoiceRig rig (4);
    quick (rig).setMonoLegato (true);
    rig.noteOn (C4);
    rig.noteOn (E4);
    // Taken after both note-ons, so the later check shows that releasing a note that is not
    // sounding starts nothing.
    const auto starts = rig.voice (0).numStarts;
    rig.noteOff (C4);

    auto& voice = rig.voice (0);
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), E4);
    EXPECT_TRUE (voice.isKeyDown());
    EXPECT_EQ (voice.numStarts, starts);
    // After 128 samples of C4 and 128 of E4, the envelope has moved on from its short attack into
    // decay, and releasing C4 leaves it there.
    EXPECT_EQ (voice.envelopes[0].state, tarn::Envelope::Decay);
}

TEST (Synthesiser, AMonoNoteOnWhileNoKeyIsDownGlidesFromVoiceZerosRelease)
{
    VoiceRig rig (4);
    quick (rig).setMonoLegato (true);
    // A long release on operator 0 keeps voice 0 active after the note-off and its 128-sample
    // block; the assertion below checks this precondition.
    rig.sound->ops[0].release = 1.0f;
    rig.noteOn (C4);
    rig.noteOff (C4);
    ASSERT_TRUE (rig.voice (0).isVoiceActive());

    // Zero samples are rendered, so the glide's current value is still where it started: C4's
    // frequency, taken from the releasing voice.
    rig.noteOn (G4, 1.0f, 1, 0);
    auto& voice = rig.voice (0);
    EXPECT_TRUE (onlyVoiceZeroActive (rig));
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), G4);
    EXPECT_EQ (voice.glides[0].getCurrentValue(), MSynthVoice::noteFrequency (rig.sound->tuning, C4));
    EXPECT_TRUE (voice.glides[0].isSmoothing());
}

// JUCE's note-off compares channels, so nothing is released, but the line still returns to
// the newest held note, which restarts the sounding voice.
TEST (Synthesiser, AMonoNoteOffOnAnotherChannelStillRestartsTheNewestHeldNote)
{
    VoiceRig rig (4);
    quick (rig).setMonoLegato (true);
    rig.noteOn (C4);
    rig.noteOn (E4);
    // 4096 samples are enough to reach sustain, so a restart shows up as a change back to attack.
    rig.render (4096);
    auto& voice = rig.voice (0);
    ASSERT_EQ (voice.envelopes[0].state, tarn::Envelope::Sustain);
    const auto starts = voice.numStarts;

    rig.noteOff (E4, 2, 16);
    // The stack keeps both C4 and E4, so E4 is still the newest held note and the voice restarts
    // on it.
    EXPECT_EQ (rig.heldNotes.count, 2u);
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), E4);
    EXPECT_TRUE (voice.isKeyDown());
    EXPECT_EQ (voice.numStarts, starts + 1);
    // starts was read before the note-off, so this index is the entry that the restart wrote.
    EXPECT_EQ (voice.starts[(std::size_t) starts], E4);
    EXPECT_EQ (voice.envelopes[0].state, tarn::Envelope::Attack);
}

// The held notes are brought up to date with the whole block before it renders.
TEST (Synthesiser, AMonoReturnGoesToTheNewestNoteHeldAtTheEndOfTheBlock)
{
    VoiceRig rig (4);
    quick (rig).setMonoLegato (true);
    rig.noteOn (C4);
    rig.noteOn (E4);
    auto& voice = rig.voice (0);
    const auto starts = voice.numStarts;

    // A note-off at sample 0 and a note-on at 64 in one block. Because the stack already reflects
    // the whole block, the return at sample 0 goes to G4 rather than C4, and G4 then starts again
    // at 64, giving two G4 starts.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (1, E4), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, G4, 1.0f), 64);
    rig.play (midi, 128);

    ASSERT_EQ (voice.numStarts, starts + 2);
    EXPECT_EQ (voice.starts[(std::size_t) starts], G4);
    EXPECT_EQ (voice.starts[(std::size_t) starts + 1], G4);
    EXPECT_TRUE (onlyVoiceZeroActive (rig));
}

// A synthesiser with a sound but no voices: mono legato must play nothing and leave the buffer
// silent.
TEST (Synthesiser, MonoWithoutVoicesStartsNothing)
{
    HeldNoteStack held;
    tarn::Synthesiser synth (&held);
    synth.addSound (new MSynthSound());
    synth.monophonic = synth.legato = true;
    synth.setCurrentPlaybackSampleRate (48000.0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, C4, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, C4), 10);
    // The stack is updated before rendering, in the same order VoiceRig uses.
    held.update (midi);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    synth.renderNextBlock (buffer, midi, 0, 64);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST (Synthesiser, PreparesEveryVoiceOnEverySampleRateAndReleasesOnAChange)
{
    VoiceRig rig (2);
    quick (rig);
    // The first prepare comes from VoiceRig's constructor at 48000 Hz.
    EXPECT_EQ (rig.voice (0).prepareCalls, 1);
    rig.noteOn (C4);

    // Setting the current rate again still prepares every voice, but the held note keeps playing.
    rig.synth.setCurrentPlaybackSampleRate (48000.0);
    EXPECT_EQ (rig.voice (0).prepareCalls, 2);
    EXPECT_EQ (rig.voice (1).prepareCalls, 2);
    EXPECT_NE (rig.voice (0).envelopes[0].state, tarn::Envelope::Release);

    // A different rate prepares every voice again and releases the sounding note. The voice stays
    // active in its tail, with its envelope at the new rate.
    rig.synth.setCurrentPlaybackSampleRate (44100.0);
    EXPECT_EQ (rig.voice (0).prepareCalls, 3);
    EXPECT_EQ (rig.voice (0).envelopes[0].state, tarn::Envelope::Release);
    EXPECT_TRUE (rig.voice (0).isVoiceActive()) << "released, with its tail";
    EXPECT_EQ (rig.voice (0).envelopes[0].sampleRate, 44100.0f);
    EXPECT_EQ (rig.voice (0).getSampleRate(), 44100.0);
}

// With both switches off the synthesiser must choose, start and stop voices exactly as JUCE's.
TEST (Synthesiser, WithoutMonoItPlaysExactlyLikeJuces)
{
    constexpr int numVoices = 4;
    HeldNoteStack held;
    tarn::Synthesiser ours (&held);
    juce::Synthesiser juces;
    // Lets the voices given to JUCE's synthesiser have a tarn::Synthesiser owner without a
    // held-note stack.
    tarn::Synthesiser owner (nullptr); // only lends its legato switch, which stays off

    // The cast puts both synthesisers in one list of juce::Synthesiser pointers, so both get the
    // same sound and voice setup.
    for (auto* synth : { (juce::Synthesiser*) &ours, &juces })
    {
        auto* sound = new MSynthSound();
        for (auto& op : sound->ops)
        {
            op.attack = 0.002f;
            op.release = 0.02f;
        }
        sound->ops[0].level = 1.0f;
        synth->addSound (sound);
        for (int v = 0; v < numVoices; ++v)
            synth->addVoice (new ProbeVoice (synth == &ours ? &ours : &owner));
        synth->setCurrentPlaybackSampleRate (44100.0);
    }

    // A fixed seed, so every run feeds the same 200 blocks.
    juce::Random random (99);
    juce::AudioBuffer<float> a (2, 256), b (2, 256);
    for (int block = 0; block < 200; ++block)
    {
        juce::MidiBuffer midi;
        // Between 0 and 3 events per block: notes 60 to 67, channel 1 or 2, and note-on velocity
        // from 0.2 to 1.0.
        for (int e = random.nextInt (4); --e >= 0;)
        {
            const auto note = 60 + random.nextInt (8);
            const auto position = random.nextInt (256);
            if (random.nextBool())
                midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (2), note, 0.2f + 0.8f * random.nextFloat()), position);
            else
                midi.addEvent (juce::MidiMessage::noteOff (1 + random.nextInt (2), note), position);
        }

        // Only ours reads the stack; it is brought up to date before ours renders, and juces
        // ignores it.
        held.update (midi);
        a.clear();
        b.clear();
        ours.renderNextBlock (a, midi, 0, 256);
        juces.renderNextBlock (b, midi, 0, 256);

        for (int v = 0; v < numVoices; ++v)
        {
            ASSERT_EQ (ours.getVoice (v)->getCurrentlyPlayingNote(), juces.getVoice (v)->getCurrentlyPlayingNote()) << "block " << block;
            ASSERT_EQ (ours.getVoice (v)->isKeyDown(), juces.getVoice (v)->isKeyDown()) << "block " << block;
        }
        // The output check compares channel 0 only, bit for bit.
        ASSERT_EQ (std::memcmp (a.getReadPointer (0), b.getReadPointer (0), 256 * sizeof (float)), 0) << "block " << block;
    }
}

// Stealing is done without JUCE's candidate list (it allocates); the choice must stay JUCE's,
// with released, sustained and protected lowest and highest notes in the mix. With two voices
// both are protected more often than not.
TEST (Synthesiser, StealsTheVoiceJucesSynthesiserWouldSteal)
{
    // One voice, two voices and six voices, each with its own fresh pair of synthesisers.
    for (const int numVoices : { 1, 2, 6 })
    {
        SCOPED_TRACE (numVoices);
        HeldNoteStack held;
        tarn::Synthesiser ours (&held);
        juce::Synthesiser juces;
        tarn::Synthesiser owner (nullptr);

        for (auto* synth : { (juce::Synthesiser*) &ours, &juces })
        {
            auto* sound = new MSynthSound();
            for (auto& op : sound->ops)
            {
                op.attack = 0.002f;
                op.release = 0.5f; // long tails, so released voices are there to steal
            }
            sound->ops[0].level = 1.0f;
            synth->addSound (sound);
            for (int v = 0; v < numVoices; ++v)
                synth->addVoice (new ProbeVoice (synth == &ours ? &ours : &owner));
            synth->setCurrentPlaybackSampleRate (44100.0);
        }

        juce::Random random (7);
        juce::AudioBuffer<float> a (2, 128), b (2, 128);
        int steals = 0;
        for (int block = 0; block < 400; ++block)
        {
            juce::MidiBuffer midi;
            for (int e = random.nextInt (5); --e >= 0;)
            {
                // Notes 30 to 89 on channel 1. Choices 0 to 5 are note-ons, 6 to 8 note-offs, and
                // 9 turns controller 64, the sustain pedal, fully on or off.
                const auto note = 30 + random.nextInt (60);
                const auto position = random.nextInt (128);
                const auto choice = random.nextInt (10);
                if (choice < 6)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), position);
                else if (choice < 9)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), position);
                else
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, random.nextBool() ? 127 : 0), position);
            }

            // Counts blocks where JUCE's synthesiser had every voice active before events arrived,
            // as a measure of how often a steal could be needed.
            int activeBefore = 0;
            for (int v = 0; v < numVoices; ++v)
                activeBefore += juces.getVoice (v)->isVoiceActive() ? 1 : 0;
            if (activeBefore == numVoices && ! midi.isEmpty())
                ++steals;

            held.update (midi);
            a.clear();
            b.clear();
            ours.renderNextBlock (a, midi, 0, 128);
            juces.renderNextBlock (b, midi, 0, 128);

            for (int v = 0; v < numVoices; ++v)
            {
                ASSERT_EQ (ours.getVoice (v)->getCurrentlyPlayingNote(), juces.getVoice (v)->getCurrentlyPlayingNote()) << "block " << block;
                ASSERT_EQ (ours.getVoice (v)->isKeyDown(), juces.getVoice (v)->isKeyDown()) << "block " << block;
                ASSERT_EQ (ours.getVoice (v)->isSustainPedalDown(), juces.getVoice (v)->isSustainPedalDown()) << "block " << block;
            }
        }
        // Each voice count must have more than 50 such blocks, or the comparison would not
        // exercise stealing.
        EXPECT_GT (steals, 50) << "the case must really steal";
    }
}
