#include "PresetFileTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace korvan::test;

// The message thread replaces the sound in every way it can (factory presets, restored states,
// preset files, the randomiser's reset) and moves parameters while the audio thread renders,
// as the standalone app does. The sound reaches the audio thread only through the parameters'
// atomic values, the reset flag and the keyboard state's lock; tools/test-tsan.sh runs this
// under ThreadSanitizer to prove there is no other path.
TEST (ProcessorThreading, MessageThreadReplacesTheSoundWhileTheAudioThreadRenders)
{
    constexpr int blockSize = 256;
    constexpr int rounds = 24;

    KorvanAudioProcessor p;
    prepare (p, 48000.0, blockSize);
    setParameter (p, "chorus_mix", 0.5f);
    setParameter (p, "reverb_mix", 0.3f);

    juce::MemoryBlock savedState;
    p.presetManager.loadPreset ("Glidy_Lead");
    p.getStateInformation (savedState);

    ScopedFolder folder;
    const auto presetFile = folder.folder.getChildFile ("Threaded.kvprst");
    p.presetManager.loadPreset ("Ice_Pad");
    p.presetManager.savePresetToFile (presetFile);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksRendered { 0 };
    std::atomic<bool> allFinite { true };

    std::thread audioThread ([&]
                             {
                                 juce::AudioBuffer<float> buffer (2, blockSize);
                                 juce::MidiBuffer midi;
                                 for (int block = 0; ! stop.load(); ++block)
                                 {
                                     if (block % 6 == 0)
                                         midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, 0.9f), 5);
                                     if (block % 6 == 3)
                                         midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (block - 3) % 24), 9);
                                     {
                                         // JUCE's player holds this lock around every block.
                                         const juce::ScopedLock lock (p.getCallbackLock());
                                         p.processBlock (buffer, midi);
                                     }
                                     midi.clear();
                                     if (! allFiniteAndNormal (buffer))
                                         allFinite.store (false);
                                     blocksRendered.fetch_add (1);
                                 } });

    // Each round waits for a fresh block, so every kind of replacement meets a running renderer.
    auto waitForBlocks = [&] (int count)
    {
        const auto target = blocksRendered.load() + count;
        while (blocksRendered.load() < target)
            korvan::test::pump (1); // the state's timer runs here
    };

    const auto& presets = p.presetManager.factoryPresets;
    for (int round = 0; round < rounds; ++round)
    {
        p.presetManager.loadPreset (presets[(round * 7) % presets.size()]);
        waitForBlocks (1);

        setParameter (p, "mode", (float) (round % 2));
        setParameter (p, "op_1_ratio", 0.5f + (float) round);
        setParameter (p, "mod_6_1", (float) (round % 5) / 4.0f);
        setParameter (p, "chorus_type", (float) (round % 3));
        setParameter (p, "reverb_size", 0.1f + (float) round * 0.4f);
        p.keyboardState.noteOn (1, 60 + round % 12, 0.8f);
        waitForBlocks (1);

        p.setStateInformation (savedState.getData(), (int) savedState.getSize());
        p.keyboardState.allNotesOff (1);
        waitForBlocks (1);

        p.presetManager.loadPresetFromFile (presetFile);
        p.resetRequested.store (true); // what the randomiser does before it writes its values
        setParameter (p, "master_out", -6.0f);
        waitForBlocks (1);

        p.presetManager.loadNextPreset();
    }

    stop.store (true);
    audioThread.join();

    EXPECT_GE (blocksRendered.load(), 4 * rounds);
    EXPECT_TRUE (allFinite.load());
}
