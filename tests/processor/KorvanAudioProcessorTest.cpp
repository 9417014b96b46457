#include "HostileDocuments.h"
#include "ProcessorTestSupport.h"

#include "engine/MSynthVoice.h"
#include "processor/ParameterLayout.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ExpectedAssertions.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <iostream>
#include <string>

using namespace korvan::test;

namespace
{
int activeVoices (KorvanAudioProcessor& p)
{
    int n = 0;
    for (int i = 0; i < p.synth.getNumVoices(); ++i)
        n += p.synth.getVoice (i)->isVoiceActive() ? 1 : 0;
    return n;
}

juce::MemoryBlock stateOf (KorvanAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    if (auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

float valueOf (KorvanAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }
} // namespace

TEST (KorvanAudioProcessor, GivesTheFixedAnswersOfASynthWithoutPrograms)
{
    KorvanAudioProcessor p;
    EXPECT_EQ (p.getName(), "Korvan");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (7), "");
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getChannelCountOfBus (false, 0), 2);
    EXPECT_EQ (p.getParameters().size(), 83);
    EXPECT_EQ (p.synth.getNumVoices(), 16);
    EXPECT_EQ (p.synth.getNumSounds(), 1);
}

TEST (KorvanAudioProcessor, AcceptsOnlyMonoOrStereoOutput)
{
    KorvanAudioProcessor p;
    struct Case
    {
        juce::AudioChannelSet output;
        juce::AudioChannelSet input;
        bool accepted;
    };
    const Case cases[] = {
        { juce::AudioChannelSet::mono(), {}, true },
        { juce::AudioChannelSet::stereo(), {}, true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), true },
        { juce::AudioChannelSet::create5point1(), {}, false },
        { juce::AudioChannelSet::disabled(), {}, false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.output);
        if (! c.input.isDisabled())
            layout.inputBuses.add (c.input);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted) << c.output.getDescription();
    }

    EXPECT_FALSE (p.isBusesLayoutSupported ({})) << "no output bus";
}

TEST (KorvanAudioProcessor, CachesAPointerForEveryParameterThatExists)
{
    KorvanAudioProcessor p;
    for (size_t op = 0; op < 6; ++op)
        for (size_t slot = 0; slot < 10; ++slot)
            EXPECT_EQ (p.opParams[op][slot] == nullptr, op == 5 && slot == 3) << op << "," << slot;

    for (size_t s = 0; s < 6; ++s)
        for (size_t d = 0; d < 6; ++d)
            EXPECT_EQ (p.modParams[s][d] == nullptr, s <= d) << s << "," << d;

    for (auto* global : { p.modeParam, p.glideParam, p.driftParam, p.chorusTypeParam, p.chorusMixParam, p.reverbMixParam, p.reverbSizeParam, p.masterOutParam, p.op6FeedbackParam })
        EXPECT_NE (global, nullptr);

    setParameter (p, "op_3_gain", -12.0f);
    EXPECT_FLOAT_EQ (p.opParams[2][2]->load(), -12.0f);
    EXPECT_EQ (p.modParams[5][4], p.apvts.getRawParameterValue ("mod_6_5"));
}

TEST (KorvanAudioProcessor, HandsDecibelsOverWithTheirFloors)
{
    KorvanAudioProcessor p;
    prepare (p);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;

    struct Case
    {
        float op2GainDb, masterDb;
        float expectedGain, expectedMaster;
    };
    const Case cases[] = {
        { -60.0f, -60.0f, 0.0f, std::pow (10.0f, -60.0f * 0.05f) },
        { -59.9f, 0.0f, std::pow (10.0f, -59.9f * 0.05f), 1.0f },
        { 0.0f, 6.0f, 1.0f, std::pow (10.0f, 6.0f * 0.05f) },
    };
    for (const auto& c : cases)
    {
        setParameter (p, "op_2_gain", c.op2GainDb);
        setParameter (p, "master_out", c.masterDb);
        renderBlock (p, buffer, midi);
        EXPECT_FLOAT_EQ (soundOf (p).ops[1].gain, c.expectedGain) << c.op2GainDb;
        EXPECT_FLOAT_EQ (soundOf (p).masterGain, c.expectedMaster) << c.masterDb;
    }
    EXPECT_NEAR (soundOf (p).masterGain, 1.9952623f, 1e-6f);

    setParameter (p, "master_out", -60.0f);
    renderBlock (p, buffer, midi);
    EXPECT_NEAR (soundOf (p).masterGain, 0.001f, 1e-7f);

    EXPECT_EQ (soundOf (p).ops[5].vel, 0.0f) << "operator 6 has no velocity parameter";
    EXPECT_EQ (soundOf (p).modMatrix[0][1], 0.0f);
}

TEST (KorvanAudioProcessor, SwitchingPlayModeReleasesVoicesAndForgetsHeldNotes)
{
    KorvanAudioProcessor p;
    prepare (p);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
    renderBlock (p, buffer, midi);
    ASSERT_EQ (p.heldNotes.count, 2u);
    ASSERT_EQ (activeVoices (p), 2);

    setParameter (p, "mode", 1.0f);
    renderBlock (p, buffer, midi);
    EXPECT_TRUE (p.synth.monophonic);
    EXPECT_TRUE (p.synth.legato);
    EXPECT_EQ (p.heldNotes.count, 0u);
    // The keys are still down, but the voices were released: they end with their 10 ms release.
    for (int i = 0; i < 10; ++i)
        renderBlock (p, buffer, midi);
    EXPECT_EQ (activeVoices (p), 0);

    // A block with the mode unchanged keeps the stack.
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 0);
    renderBlock (p, buffer, midi);
    renderBlock (p, buffer, midi);
    EXPECT_EQ (p.heldNotes.count, 1u);

    setParameter (p, "mode", 0.0f);
    renderBlock (p, buffer, midi);
    EXPECT_FALSE (p.synth.monophonic);
    EXPECT_FALSE (p.synth.legato);
    EXPECT_EQ (p.heldNotes.count, 0u);
}

TEST (KorvanAudioProcessor, AResetSilencesEverythingBeforeTheBlocksOwnNotes)
{
    KorvanAudioProcessor p;
    prepare (p);
    setParameter (p, "reverb_mix", 0.5f);
    setParameter (p, "chorus_mix", 0.5f);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    for (int note : { 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    for (int i = 0; i < 20; ++i)
        renderBlock (p, buffer, midi);
    ASSERT_EQ (activeVoices (p), 3);

    p.resetRequested = true;
    renderBlock (p, buffer, midi);
    EXPECT_EQ (activeVoices (p), 0);
    EXPECT_EQ (peak (buffer), 0.0f) << "no voice, no reverb tail, no chorus";
    EXPECT_FALSE (p.resetRequested.load());

    // MIDI in the reset block itself plays normally.
    p.resetRequested = true;
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, 0.8f), 0);
    renderBlock (p, buffer, midi);
    EXPECT_EQ (activeVoices (p), 1);
}

TEST (KorvanAudioProcessor, StateRoundTripsByteForByte)
{
    KorvanAudioProcessor a;
    setParameter (a, "op_1_ratio", 3.5f);
    setParameter (a, "reverb_size", 7.25f);
    setParameter (a, "mode", 1.0f);
    a.presetManager.setDirty (true);
    const auto saved = stateOf (a);

    KorvanAudioProcessor b;
    b.resetRequested = false;
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (b.resetRequested.load());
    EXPECT_FLOAT_EQ (valueOf (b, "op_1_ratio"), 3.5f);
    EXPECT_FLOAT_EQ (valueOf (b, "reverb_size"), 7.25f);
    EXPECT_FLOAT_EQ (valueOf (b, "mode"), 1.0f);
    EXPECT_TRUE (b.presetManager.dirty);
    EXPECT_EQ (b.presetManager.currentPresetName, "Initial_Preset");
    EXPECT_EQ (stateOf (b), saved);
}

TEST (KorvanAudioProcessor, IgnoresStatesThatAreNotAParameterState)
{
    const auto lowerCase = blobOf ("<parameters presetName=\"Lower\" isDirty=\"0\"><PARAM id=\"glide\" value=\"1.5\"/></parameters>");
    const auto foreign = blobOf ("<Settings presetName=\"Foreign\"><PARAM id=\"glide\" value=\"1.5\"/></Settings>");
    const auto truncated = []
    {
        auto block = blobOf ("<Parameters presetName=\"Cut\" isDirty=\"0\"><PARAM id=\"glide\" value=\"1.5\"/></Parameters>");
        block.setSize (block.getSize() / 2);
        return block;
    }();
    const juce::MemoryBlock empty;
    const juce::MemoryBlock eightBytes ("VC2!\x10\0\0\0", 8);

    // Blocks written byte by byte, as a damaged settings file may hold them: the magic number,
    // the text's length, the text, and the closing zero only when asked for.
    const auto rawBlob = [] (const std::string& text, bool closingZero)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        if (closingZero)
            out.writeByte (0);
        return out.getMemoryBlock();
    };
    const auto notUtf8 = rawBlob ("<Parameters presetName=\"\xff\xfe\" isDirty=\"0\"><PARAM id=\"glide\" value=\"1.5\"/></Parameters>", true);
    // The block ends in the middle of the last character.
    // "2" in two bytes: JUCE would keep the bytes but write back only the first.
    const auto longerForm = rawBlob ("<Parameters presetName=\"x\xc0\xb2\" isDirty=\"0\"><PARAM id=\"glide\" value=\"1.5\"/></Parameters>", true);
    // JUCE's reader would never return from this one.
    const auto instruction = rawBlob ("<?xml version=\"1.0\"?> <Parameters presetName=\"x\" isDirty=\"0\"><?pi?>text<PARAM id=\"glide\" value=\"1.5\"/></Parameters>", true);
    const auto selfReferringEntity = rawBlob (selfReferringEntityDocument(), true);
    const auto deepNesting = rawBlob (deeplyNestedDocument(), true);
    const auto cutCharacter = rawBlob ("<Parameters presetName=\"x\" isDirty=\"0\"><PARAM id=\"glide\" value=\"1.5\"/></Parameters>\xe2\x82", false);

    struct Case
    {
        const char* name;
        const juce::MemoryBlock& blob;
        bool replaces;
    };
    const Case cases[] = {
        { "empty", empty, false },
        { "8 bytes", eightBytes, false },
        { "foreign root", foreign, false },
        { "truncated", truncated, false },
        { "text not UTF-8", notUtf8, false },
        { "last character cut short", cutCharacter, false },
        { "processing instruction inside the root", instruction, false },
        { "character in a longer form than UTF-8 allows", longerForm, false },
        { "document type with a self-referring entity", selfReferringEntity, false },
        { "elements nested deeper than a state", deepNesting, false },
        { "lower-case root", lowerCase, true },
    };

    for (const auto& c : cases)
    {
        KorvanAudioProcessor p;
        p.resetRequested = false;
        const auto before = stateOf (p);
        p.setStateInformation (c.blob.getData(), (int) c.blob.getSize());

        EXPECT_EQ (p.resetRequested.load(), c.replaces) << c.name;
        if (c.replaces)
        {
            EXPECT_FLOAT_EQ (valueOf (p, "glide"), 1.5f) << c.name;
            EXPECT_EQ (p.presetManager.currentPresetName, "Lower");
        }
        else
        {
            EXPECT_EQ (stateOf (p), before) << c.name;
        }
    }
}

TEST (KorvanAudioProcessor, NonFiniteValuesInAStateNeverReachAParameter)
{
    for (const char* bad : { "nan", "inf", "-inf" })
    {
        KorvanAudioProcessor p;
        const auto blob = blobOf (juce::String ("<Parameters presetName=\"Bad\" isDirty=\"0\">")
                                  + "<PARAM id=\"glide\" value=\"" + bad + "\"/>"
                                  + "<PARAM id=\"op_1_ratio\" value=\"2.0\"/></Parameters>");
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        for (auto* param : p.getParameters())
            EXPECT_TRUE (std::isfinite (param->getValue())) << bad;
        EXPECT_FLOAT_EQ (valueOf (p, "glide"), 0.0f) << "replaced by the default";
        EXPECT_FLOAT_EQ (valueOf (p, "op_1_ratio"), 2.0f);
    }
}

TEST (KorvanAudioProcessor, TwoPresetLoadsBetweenBlocksCauseOneResetWithTheNewValues)
{
    KorvanAudioProcessor p;
    prepare (p);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    renderBlock (p, buffer, midi);
    renderBlock (p, buffer, midi);
    ASSERT_GT (peak (buffer), 0.0f);

    p.presetManager.loadPreset ("Calm_Pad");
    p.presetManager.loadPreset ("Kick");
    EXPECT_TRUE (p.resetRequested.load());

    renderBlock (p, buffer, midi);
    EXPECT_FALSE (p.resetRequested.load());
    EXPECT_EQ (activeVoices (p), 0);
    EXPECT_EQ (peak (buffer), 0.0f);
    EXPECT_FLOAT_EQ (soundOf (p).ops[0].ratio, valueOf (p, "op_1_ratio"));
    EXPECT_FLOAT_EQ (soundOf (p).glide, valueOf (p, "glide"));
}

// JUCE 7 tells a replaced tree's listeners in reverse order of registration, so the processor
// hears of a new state before the parameters hold its values, and an audio block that starts in
// between consumes the reset with the old values. The processor raises the reset again once the
// replacement has finished, so the next block always resets with the new values.
TEST (KorvanAudioProcessor, EveryStateReplacementEndsWithAResetForItsNewValues)
{
    KorvanAudioProcessor p;
    prepare (p);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;

    // The audio thread's block that falls inside the replacement, at the first parameter the
    // new state changes; the musician plays a note in it.
    struct BlockDuringReplacement final : juce::AudioProcessorValueTreeState::Listener
    {
        explicit BlockDuringReplacement (KorvanAudioProcessor& processorToRun)
            : processor (processorToRun)
        {
        }

        void parameterChanged (const juce::String&, float) override
        {
            if (! armed)
                return;

            armed = false;
            sawResetRequest = processor.resetRequested.load();
            juce::AudioBuffer<float> block (2, 128);
            juce::MidiBuffer notes;
            notes.addEvent (juce::MidiMessage::noteOn (1, 67, 0.9f), 0);
            processor.processBlock (block, notes);
        }

        KorvanAudioProcessor& processor;
        bool armed = false;
        bool sawResetRequest = false;
    } during (p);

    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            p.apvts.addParameterListener (withId->paramID, &during);

    juce::MemoryBlock restored;
    {
        KorvanAudioProcessor other;
        setParameter (other, "op_1_ratio", 3.5f);
        setParameter (other, "glide", 0.7f);
        setParameter (other, "chorus_mix", 0.4f);
        other.getStateInformation (restored);
    }

    const std::pair<const char*, std::function<void()>> replacements[] = {
        { "preset Calm_Pad", [&]
          { p.presetManager.loadPreset ("Calm_Pad"); } },
        { "preset Kick", [&]
          { p.presetManager.loadPreset ("Kick"); } },
        { "restored state", [&]
          { p.setStateInformation (restored.getData(), (int) restored.getSize()); } },
    };

    for (const auto& [name, replace] : replacements)
    {
        SCOPED_TRACE (name);
        during.armed = true;
        replace();
        ASSERT_FALSE (during.armed) << "no block ran inside the replacement";
        EXPECT_TRUE (during.sawResetRequest) << "the block inside consumed the first reset";
        EXPECT_TRUE (p.resetRequested.load());

        renderBlock (p, buffer, midi);
        EXPECT_EQ (activeVoices (p), 0) << "the note played with half the old sound is gone";
        EXPECT_EQ (peak (buffer), 0.0f);
        EXPECT_FLOAT_EQ (soundOf (p).ops[0].ratio, valueOf (p, "op_1_ratio"));
        EXPECT_FLOAT_EQ (soundOf (p).glide, valueOf (p, "glide"));
        EXPECT_FLOAT_EQ (p.chorusStage.chorus.mix, valueOf (p, "chorus_mix"));
    }

    EXPECT_FLOAT_EQ (valueOf (p, "op_1_ratio"), 3.5f);

    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            p.apvts.removeParameterListener (withId->paramID, &during);
}

// JUCE's AudioProcessorPlayer hands the processor a MidiBuffer member of its own that it never
// sizes ahead: each block it clears it and refills it from its MIDI collector, and the processor
// adds the on-screen keyboard's notes to it. The first block that holds more MIDI than any before
// grows that buffer on the audio thread: JUCE's allocation, noted here, not hidden by sizing the
// buffer ahead. Everything else in a block allocates nothing.
TEST (KorvanAudioProcessor, ProcessingAllocatesNothingBeyondThePlayersOwnMidiBuffer)
{
    KorvanAudioProcessor p;
    prepare (p, 48000.0, 256);
    setParameter (p, "reverb_mix", 0.4f);
    setParameter (p, "chorus_mix", 0.6f);
    setParameter (p, "drift", 0.5f);
    setParameter (p, "op_5_shape", 4.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiMessageCollector collector; // fed by the MIDI input threads
    collector.reset (48000.0);
    juce::MidiBuffer playersMidi; // the player's member, as it comes

    const auto fromMidiInput = [&collector] (juce::MidiMessage message)
    {
        message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
        collector.addMessageToQueue (message);
    };

    // One audio callback as the player runs it: the allocations counted, and whether the
    // player's buffer held more MIDI than ever before (only then can it have grown).
    int largestMidi = 0;
    const auto playerCallback = [&]
    {
        korvan::test::ScopedAllocationCounter counter;
        playersMidi.clear();
        collector.removeNextBlockOfMessages (playersMidi, buffer.getNumSamples());
        p.processBlock (buffer, playersMidi);
        const auto allocations = counter.count();

        const bool largest = playersMidi.data.size() > largestMidi;
        largestMidi = std::max (largestMidi, playersMidi.data.size());
        return std::make_pair (allocations, largest);
    };

    // Warm up once so JUCE's lazily sized members exist.
    playerCallback();

    int growthAllocations = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int block = 0; block < 200; ++block)
        {
            SCOPED_TRACE ("pass " + std::to_string (pass) + ", block " + std::to_string (block));
            if (block % 10 == 0)
                for (int note : { 48, 52, 55, 59 })
                    fromMidiInput (juce::MidiMessage::noteOn (1, note + block % 24, 0.9f));
            if (block % 10 == 5)
                for (int note : { 48, 52, 55, 59 })
                    fromMidiInput (juce::MidiMessage::noteOff (1, note + (block - 5) % 24));
            if (block % 50 == 20)
                p.keyboardState.noteOn (1, 72, 0.7f);
            if (block % 50 == 30)
                p.keyboardState.noteOff (1, 72, 0.0f);
            if (block % 40 == 10)
                p.presetManager.loadPreset (block % 80 == 10 ? "SuperSaw" : "Tubular_Bell");
            if (block % 60 == 15)
                setParameter (p, "mode", block % 120 == 15 ? 1.0f : 0.0f);
            if (block % 70 == 35)
                setParameter (p, "chorus_type", (float) ((block / 70) % 3));
            // A key held through the pedal and an All Notes Off, then let go.
            if (block % 100 == 40)
            {
                fromMidiInput (juce::MidiMessage::controllerEvent (1, 64, 127));
                fromMidiInput (juce::MidiMessage::noteOn (1, 66, 0.8f));
            }
            if (block % 100 == 41)
                fromMidiInput (juce::MidiMessage::allNotesOff (1));
            if (block % 100 == 42)
                fromMidiInput (juce::MidiMessage::noteOff (1, 66));
            if (block % 100 == 43)
                fromMidiInput (juce::MidiMessage::controllerEvent (1, 64, 0));
            setParameter (p, "reverb_mix", 0.4f);
            setParameter (p, "chorus_mix", 0.6f);

            const auto [allocations, largestMidiYet] = playerCallback();
            if (largestMidiYet)
                growthAllocations += (int) allocations;
            else
                EXPECT_EQ (allocations, 0u);
        }
    }

    // The player's buffer reaches the largest block of MIDI within the first pass; the second
    // pass runs the same blocks without a single allocation.
    ::testing::Test::RecordProperty ("playerMidiBufferGrowths", growthAllocations);
    std::cout << "the player's MIDI buffer grew on the audio thread " << growthAllocations << " time(s)\n";
}

// JUCE's synthesiser forgets the pedal at an All Notes Off while its voices remember it, and
// asserted on the next note-off of a key held through it; in the app that assertion allocated
// and wrote to standard error on the audio thread. Each sequence, in separate blocks or in one,
// now releases the key with no assertion and no allocation.
TEST (KorvanAudioProcessor, KeyHeldThroughThePedalAndAllNotesOffReleasesWithoutAssertingOrAllocating)
{
    using Message = juce::MidiMessage;
    struct Case
    {
        const char* name;
        std::vector<std::vector<Message>> blocks;
        float mode;
    };
    const auto pedal = [] (bool down)
    { return Message::controllerEvent (1, 64, down ? 127 : 0); };

    const Case cases[] = {
        { "pedal, note on, All Notes Off, note off, a block each",
          { { pedal (true) }, { Message::noteOn (1, 60, 0.8f) }, { Message::allNotesOff (1) }, { Message::noteOff (1, 60) } },
          0.0f },
        { "all in one block", { { pedal (true), Message::noteOn (1, 60, 0.8f), Message::allNotesOff (1), Message::noteOff (1, 60) } }, 0.0f },
        { "All Sound Off", { { pedal (true), Message::noteOn (1, 60, 0.8f) }, { Message::allSoundOff (1) }, { Message::noteOff (1, 60) } }, 0.0f },
        { "two keys, pedal up afterwards",
          { { pedal (true), Message::noteOn (1, 60, 0.8f), Message::noteOn (1, 64, 0.8f) }, { Message::allNotesOff (1) }, { Message::noteOff (1, 64), Message::noteOff (1, 60) }, { pedal (false) } },
          0.0f },
        { "monophonic", { { pedal (true), Message::noteOn (1, 60, 0.8f) }, { Message::allNotesOff (1) }, { Message::noteOff (1, 60) } }, 1.0f },
        // JUCE forgets the pedal of every channel, whichever channel the message names.
        { "All Notes Off on another channel", { { pedal (true), Message::noteOn (1, 60, 0.8f) }, { Message::allNotesOff (2) }, { Message::noteOff (1, 60) } }, 0.0f },
        { "All Sound Off on channel 16", { { pedal (true), Message::noteOn (1, 60, 0.8f) }, { Message::allSoundOff (16) }, { Message::noteOff (1, 60) } }, 0.0f },
        { "All Notes Off on channel 16, monophonic", { { pedal (true), Message::noteOn (1, 60, 0.8f) }, { Message::allNotesOff (16) }, { Message::noteOff (1, 60) } }, 1.0f },
        { "All Sound Off on another channel, monophonic", { { pedal (true), Message::noteOn (1, 60, 0.8f) }, { Message::allSoundOff (2) }, { Message::noteOff (1, 60) } }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KorvanAudioProcessor p;
        prepare (p, 48000.0, 256);
        setParameter (p, "mode", c.mode);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        renderBlock (p, buffer, midi); // the reset of the fresh processor

        korvan::test::ExpectedAssertions assertions;
        for (const auto& messages : c.blocks)
        {
            midi.clear();
            for (const auto& message : messages)
                midi.addEvent (message, 0);

            korvan::test::ScopedAllocationCounter counter;
            p.processBlock (buffer, midi);
            EXPECT_EQ (counter.count(), 0u);
        }
        EXPECT_EQ (assertions.count(), 0);

        // The synthesiser holds no pedal down after any of these, so no voice may think so.
        for (int i = 0; i < p.synth.getNumVoices(); ++i)
        {
            EXPECT_FALSE (p.synth.getVoice (i)->isKeyDown()) << "voice " << i;
            EXPECT_FALSE (p.synth.getVoice (i)->isSustainPedalDown()) << "voice " << i;
        }
    }
}

namespace
{
juce::MidiMessage sysEx (int totalBytes)
{
    // F0, a manufacturer byte, data, F7; a MIDI time-code full frame is 10 bytes.
    std::vector<juce::uint8> bytes ((std::size_t) totalBytes, 0x01);
    bytes.front() = 0xf0;
    bytes[1] = 0x7f;
    bytes.back() = 0xf7;
    return { bytes.data(), (int) bytes.size() };
}

juce::MidiMessage metaEvent (int type, int dataBytes)
{
    std::vector<juce::uint8> bytes { 0xff, (juce::uint8) type, (juce::uint8) dataBytes };
    bytes.resize (bytes.size() + (std::size_t) dataBytes, 0x42);
    return { bytes.data(), (int) bytes.size() };
}
} // namespace

// JUCE's keyboard state and synthesiser make a MidiMessage of every event they read, and one
// longer than a few bytes is copied to the heap: a system-exclusive message from a DAW or a
// controller, or a meta event, cost allocations on the audio thread. Korvan uses neither; the
// notes around them still play.
TEST (KorvanAudioProcessor, MessagesKorvanDoesNotUseCostNoAllocationAndTheNotesAroundThemPlay)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage message;
    };
    const Case cases[] = {
        { "a MIDI time-code frame, 10 bytes", sysEx (10) },
        { "SysEx of 64 bytes", sysEx (64) },
        { "SysEx of 1000 bytes", sysEx (1000) },
        { "a sequencer-specific meta event, 20 bytes", metaEvent (0x7f, 17) },
    };

    for (const auto mode : { 0.0f, 1.0f })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + (mode > 0.5f ? ", monophonic" : ", polyphonic"));
            KorvanAudioProcessor p;
            prepare (p, 48000.0, 256);
            setParameter (p, "mode", mode);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize (8192);
            renderBlock (p, buffer, midi); // the reset of the fresh processor

            korvan::test::ExpectedAssertions assertions;
            for (int block = 0; block < 4; ++block)
            {
                midi.clear();
                midi.addEvent (c.message, 0);
                if (block == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);
                midi.addEvent (c.message, 20);
                midi.addEvent (c.message, 20);
                if (block == 2)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 30);
                midi.addEvent (c.message, 255);

                korvan::test::ScopedAllocationCounter counter;
                p.processBlock (buffer, midi);
                EXPECT_EQ (counter.count(), 0u) << "block " << block;

                if (block == 0)
                {
                    EXPECT_EQ (activeVoices (p), 1);
                    EXPECT_TRUE (p.keyboardState.isNoteOn (1, 60));
                    EXPECT_EQ (p.heldNotes.count, 1u);
                    EXPECT_GT (peak (buffer), 0.0f);
                }
            }
            EXPECT_EQ (assertions.count(), 0);
            EXPECT_FALSE (p.keyboardState.isNoteOn (1, 60));
            EXPECT_EQ (p.heldNotes.count, 0u);
            EXPECT_TRUE (p.synth.getVoice (0)->isPlayingButReleased() || ! p.synth.getVoice (0)->isVoiceActive());
        }
    }
}

// Any short message on any channel, pedals and All Notes Off among them, at random: whatever a
// MIDI input sends, a block allocates nothing and nothing asserts.
TEST (KorvanAudioProcessor, RandomShortMidiOfEveryKindOnEveryChannelAllocatesNothing)
{
    for (const auto mode : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (mode > 0.5f ? "monophonic" : "polyphonic");
        KorvanAudioProcessor p;
        prepare (p, 48000.0, 128);
        setParameter (p, "mode", mode);
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        renderBlock (p, buffer, midi);

        juce::Random random (mode > 0.5f ? 11 : 7);
        korvan::test::ExpectedAssertions assertions;
        int allocatingBlocks = 0;
        for (int block = 0; block < 3000; ++block)
        {
            midi.clear();
            for (int e = random.nextInt (6); --e >= 0;)
            {
                // Mostly notes, pedals and the two All Off controllers on a few channels, so keys
                // are held through pedals; now and then any status byte at all.
                juce::uint8 bytes[3] {};
                const auto channel = (juce::uint8) random.nextInt (random.nextBool() ? 3 : 16);
                switch (random.nextInt (6))
                {
                    case 0:
                        bytes[0] = (juce::uint8) (0x90 | channel);
                        bytes[1] = (juce::uint8) (60 + random.nextInt (6));
                        bytes[2] = (juce::uint8) random.nextInt (128);
                        break;
                    case 1:
                        bytes[0] = (juce::uint8) (0x80 | channel);
                        bytes[1] = (juce::uint8) (60 + random.nextInt (6));
                        break;
                    case 2:
                        bytes[0] = (juce::uint8) (0xb0 | channel);
                        bytes[1] = (juce::uint8) (64 + random.nextInt (4));
                        bytes[2] = (juce::uint8) (random.nextBool() ? 127 : 0);
                        break;
                    case 3:
                        bytes[0] = (juce::uint8) (0xb0 | channel);
                        bytes[1] = (juce::uint8) (random.nextBool() ? 120 : 123);
                        break;
                    default:
                        bytes[0] = (juce::uint8) (0x80 + random.nextInt (0x80));
                        bytes[1] = (juce::uint8) random.nextInt (128);
                        bytes[2] = (juce::uint8) random.nextInt (128);
                        break;
                }
                if (bytes[0] == 0xf0 || bytes[0] == 0xf7)
                    continue;
                midi.addEvent (bytes, juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]), random.nextInt (128));
            }

            korvan::test::ScopedAllocationCounter counter;
            p.processBlock (buffer, midi);
            allocatingBlocks += counter.count() > 0 ? 1 : 0;
        }
        EXPECT_EQ (allocatingBlocks, 0);
        EXPECT_EQ (assertions.count(), 0);
    }
}
