/*
 * Plays random MIDI into the processor at three sample rates and five block sizes while a second
 * thread moves random parameters, and checks that every block stays finite and free of subnormals
 * and that something is heard. It then sends all-notes-off with short releases and a small reverb
 * and checks that the last block is below 1e-4 after six seconds. addRandomEvents fills each
 * block's MIDI, and a ParameterMover lives only inside the playing scope, so its thread is joined
 * before the silence phase begins.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace korvan::test;

namespace
{
// Random MIDI of every kind the engine handles, at random positions inside a block.
void addRandomEvents (juce::MidiBuffer& midi, juce::Random& random, int numSamples)
{
    // nextInt (4) gives 0 to 3 events, so some blocks carry no MIDI at all.
    const int events = random.nextInt (4);
    for (int e = 0; e < events; ++e)
    {
        const int position = random.nextInt (numSamples);
        // Only channels 1 and 2 are used, which is why the silence phase sends all-notes-off on
        // exactly those two.
        const int channel = 1 + random.nextInt (2);
        // Notes run from 36 to 83, so a later note-off often hits a note that is still sounding.
        const int note = 36 + random.nextInt (48);
        // Eight equal draws weight the kinds: note-on 3 of 8, note-off 2 of 8, and pitch wheel,
        // controller 1 and all-notes/sound-off 1 of 8 each.
        switch (random.nextInt (8))
        {
            case 0:
            case 1:
            case 2:
                // Velocity runs from 1 to 127 and is never zero, so no event is a note-on that
                // MIDI would read as a note-off.
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), position);
                break;
            case 3:
            case 4:
                midi.addEvent (juce::MidiMessage::noteOff (channel, note), position);
                break;
            case 5:
                midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), position);
                break;
            case 6:
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, 1, random.nextInt (128)), position);
                break;
            default:
                midi.addEvent (random.nextBool() ? juce::MidiMessage::allNotesOff (channel) : juce::MidiMessage::allSoundOff (channel), position);
                break;
        }
    }
}

// Moves parameters the way a user or host automation does, from its own thread.
class ParameterMover
{
public:
    // The thread starts in the initialiser list; stop is declared before thread, so it is already
    // built when run first reads it.
    explicit ParameterMover (KorvanAudioProcessor& p)
        : thread ([this, &p]
                  { run (p); })
    {
    }
    ~ParameterMover()
    {
        // Setting stop before join ends the loop; a mover must therefore leave scope before its
        // processor does.
        stop = true;
        thread.join();
    }

private:
    void run (KorvanAudioProcessor& p)
    {
        // The fixed seed fixes the order of parameter moves, though not when they land relative to
        // the blocks.
        juce::Random random (1234);
        auto& params = p.getParameters();
        while (! stop)
        {
            auto* param = params[random.nextInt (params.size())];
            param->setValueNotifyingHost (random.nextFloat());
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    std::atomic<bool> stop { false };
    std::thread thread;
};
} // namespace

TEST (ProcessorStress, EveryRateAndBlockSizeGivesFiniteNormalOutputThatFallsSilent)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int blockSizes[] = { 1, 32, 128, 512, 1024 };

    for (auto rate : rates)
    {
        for (auto blockSize : blockSizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize) + " samples");
            KorvanAudioProcessor p;
            prepare (p, rate, blockSize);

            // The seed differs per case, e.g. 48000 + 32 = 48032, so each configuration replays
            // its own MIDI.
            juce::Random random ((juce::int64) rate + blockSize);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);

            float loudest = 0.0f;

            // Half a second of random playing while parameters move underneath, including
            // one block longer than prepared.
            {
                ParameterMover mover (p);
                const int totalSamples = (int) (rate * 0.5);
                for (int done = 0; done < totalSamples;)
                {
                    // The first block is 2 * blockSize + 7 samples, e.g. 263 for 128, which is
                    // longer than prepared. The loop may overshoot totalSamples by up to one
                    // block.
                    const int n = done == 0 ? blockSize * 2 + 7 : blockSize;
                    juce::AudioBuffer<float> buffer (2, n);
                    addRandomEvents (midi, random, n);
                    p.processBlock (buffer, midi);
                    midi.clear();
                    // ASSERT ends the whole test at the first bad block, so later configurations
                    // are not run.
                    ASSERT_TRUE (allFiniteAndNormal (buffer));
                    loudest = std::max (loudest, peak (buffer));
                    done += n;
                }
            }

            ASSERT_GT (loudest, 0.0f) << "the random playing was heard";

            // Every note off, short effect tails: the output must come to silence.
            setParameter (p, "reverb_size", 0.1f);
            for (auto* id : { "op_1_release", "op_2_release", "op_3_release", "op_4_release", "op_5_release", "op_6_release" })
                setParameter (p, id, 0.05f);
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            midi.addEvent (juce::MidiMessage::allNotesOff (2), 0);

            juce::AudioBuffer<float> buffer (2, blockSize);
            float lastPeak = 1.0f;
            // Six seconds of silence input in prepared-size blocks; only the final block's peak is
            // compared below.
            for (int done = 0; done < (int) (rate * 6.0); done += blockSize)
            {
                p.processBlock (buffer, midi);
                midi.clear();
                ASSERT_TRUE (allFiniteAndNormal (buffer));
                lastPeak = peak (buffer);
            }
            EXPECT_LT (lastPeak, 1.0e-4f);
        }
    }
}
