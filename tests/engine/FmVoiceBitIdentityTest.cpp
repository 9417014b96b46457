/*
 * Plays a shipped FM voice and a reference voice in two otherwise identical synthesisers. Both get
 * the same random MIDI block by block, and the test asserts bit-equal output on every channel and
 * matching voice activity. Each Player builds its synthesiser with sixteen seeded voices, a sound
 * configured by the patch's setUp, and a held-note stack refreshed from each block's MIDI just
 * before rendering. The Improviser writes one MidiBuffer per block, which both players receive. A
 * patch's optional change function edits both sounds the same way between blocks. The patch table
 * runs as a parameterised suite named after each patch.
 */
#include "engine/MSynthSound.h"
#include "engine/MSynthVoice.h"
#include "engine/Synthesiser.h"
#include "engine/HeldNoteStack.h"
#include "support/reference/ReferenceVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

// The shipped voice against the plain reference, sample for sample, over a table of patches
// and performances: whatever the voice hoists or skips must not change a single bit.
namespace
{
// Both players hold this many voices, and the activity check walks all of them.
constexpr int numVoices = 16;

struct Patch
{
    const char* name;
    double sampleRate;
    int blockSize;
    double seconds;
    // Length of the run; the test plays seconds * sampleRate / blockSize blocks, truncated.
    bool monoLegato;
    // Channels rendered and compared; the buffer is sized to this.
    int numChannels;
    int eventsPerBlock; // at most
    // Applied to a fresh sound before it is added to the synthesiser.
    std::function<void (MSynthSound&)> setUp;
    // Skipped when left empty; otherwise it runs on both sounds before each block's MIDI is
    // rendered.
    std::function<void (MSynthSound&, int block)> change = {}; // between blocks
};

template <typename Voice>
struct Player
{
    // The same patch builds both players, so their sounds, voice seeds, rate and mono settings
    // start identical.
    explicit Player (const Patch& patch)
        : buffer (patch.numChannels, patch.blockSize)
    {
        // sound is kept after being handed to synth so that change can edit it between blocks.
        sound = new MSynthSound();
        patch.setUp (*sound);
        synth.addSound (sound);
        for (int v = 0; v < numVoices; ++v)
        {
            auto* voice = new Voice (&synth);
            // Seeds differ from voice to voice but not between players, so any seeded randomness
            // in voice v lines up in both.
            voice->setRandomSeed (100 + v);
            synth.addVoice (voice);
        }
        synth.setCurrentPlaybackSampleRate (patch.sampleRate);
        // Mono and legato are switched on or off together.
        synth.monophonic = synth.legato = patch.monoLegato;
    }

    void play (const juce::MidiBuffer& midi, int numSamples)
    {
        // The stack sees the block's MIDI before rendering; synth was given its address at
        // construction.
        heldNotes.update (midi);
        // Cleared each block so the comparison covers only this block's rendering, whether the
        // synthesiser adds into the buffer or overwrites it.
        buffer.clear();
        synth.renderNextBlock (buffer, midi, 0, numSamples);
    }

    // Declared before synth, so it is constructed first and the address passed to synth refers to
    // a live object.
    HeldNoteStack heldNotes;
    tarn::Synthesiser synth { &heldNotes };
    MSynthSound* sound = nullptr;
    juce::AudioBuffer<float> buffer;
};

// A seeded, busy player: notes on two channels, releases, wheel and mod wheel.
struct Improviser
{
    void nextBlock (juce::MidiBuffer& midi, int blockSize, int maxEvents)
    {
        // Draws a count from 0 to maxEvents inclusive, and the pre-decrement runs the body exactly
        // that many times.
        for (int e = random.nextInt (maxEvents + 1); --e >= 0;)
        {
            const auto position = random.nextInt (blockSize);
            // choice 0 to 8 starts a note while fewer than 24 are held, 9 to 16 releases one, 17
            // moves the pitch wheel and 18 the mod wheel. A choice whose branch is blocked falls
            // through: with 24 held, choice 3 releases instead; with nothing held, choice 12
            // reaches the last branch, which sends all-notes-off one time in eight.
            const auto choice = random.nextInt (20);

            if (choice < 9 && held.size() < 24)
            {
                const auto channel = 1 + random.nextInt (2);
                // Channel 1 or 2, note 30 to 99, velocity 1 to 127.
                const auto note = 30 + random.nextInt (70);
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), position);
                held.push_back ({ channel, note });
            }
            else if (choice < 17 && ! held.empty())
            {
                const auto index = (std::size_t) random.nextInt ((int) held.size());
                midi.addEvent (juce::MidiMessage::noteOff (held[index].first, held[index].second), position);
                // Each note-off removes its (channel, note) pair, so the same pair is never
                // released twice by this branch.
                held.erase (held.begin() + (std::ptrdiff_t) index);
            }
            else if (choice == 17)
            {
                // Full 14-bit wheel range, 0 to 16383, on either channel.
                midi.addEvent (juce::MidiMessage::pitchWheel (1 + random.nextInt (2), random.nextInt (16384)), position);
            }
            else if (choice == 18)
            {
                // Controller 1 on channel 1 with any 7-bit value.
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), position);
            }
            else if (random.nextInt (8) == 0)
            {
                midi.addEvent (juce::MidiMessage::allNotesOff (1), position);
            }
        }
    }

    // With a fixed seed, the single Improviser of a test run produces the same MIDI on every run.
    juce::Random random { 4242 };
    std::vector<std::pair<int, int>> held;
};

// modMatrix is indexed source first, destination second, as the dense patch's loop shows; chain
// makes each operator s from 1 to 5 modulate operator s - 1 by amount.
void chain (MSynthSound& sound, float amount)
{
    for (int s = 1; s < 6; ++s)
        sound.modMatrix[s][s - 1] = amount;
}

// Gives every operator in ops the same envelope times and sustain; patches override single
// operators afterwards.
void envelopes (MSynthSound& sound, float attack, float decay, float sustain, float release)
{
    for (auto& op : sound.ops)
    {
        op.attack = attack;
        op.decay = decay;
        op.sustain = sustain;
        op.release = release;
    }
}

const Patch patches[] = {
    { "EveryShapeInAChain", 44100.0, 256, 1.0, false, 2, 3, [] (MSynthSound& s)
      {
          envelopes (s, 0.01f, 0.1f, 0.6f, 0.05f);
          for (int k = 0; k < 6; ++k)
          {
              // Shapes cycle through values 0 to 3 across operators 0 to 5.
              s.ops[(std::size_t) k].shape = k % 4;
              s.ops[(std::size_t) k].level = 0.3f;
              s.ops[(std::size_t) k].ratio = 0.5f + (float) k;
              s.ops[(std::size_t) k].fine = -20.0f + 9.0f * (float) k;
              s.ops[(std::size_t) k].vel = 0.2f * (float) (k % 3);
              s.ops[(std::size_t) k].gain = std::pow (10.0f, -0.05f * (float) k); // 0 to -5 dB
          }
          chain (s, 0.7f);
      } },
    { "DenseMatrixWithFeedback", 48000.0, 128, 1.0, false, 2, 2, [] (MSynthSound& s)
      {
          envelopes (s, 0.005f, 0.3f, 0.8f, 0.1f);
          for (auto& op : s.ops)
          {
              op.level = 0.4f;
              op.gain = 0.891f;
              op.vel = 0.7f;
          }
          // Every higher-numbered operator modulates every lower-numbered one.
          for (int src = 1; src < 6; ++src)
              for (int d = 0; d < src; ++d)
                  s.modMatrix[src][d] = 0.6f;
          s.feedback = 0.5f;
          s.masterGain = 0.7f;
      } },
    { "NoiseWithDrift", 96000.0, 512, 0.6, false, 2, 3, [] (MSynthSound& s)
      {
          envelopes (s, 0.002f, 0.05f, 0.5f, 0.03f);
          s.ops[0].level = 0.5f;
          s.ops[2].level = 0.3f;
          s.ops[2].shape = MSynthSound::noise;
          s.ops[4].shape = MSynthSound::noise;
          s.ops[5].shape = MSynthSound::noise;
          s.modMatrix[4][0] = 0.4f;
          s.modMatrix[5][1] = 0.8f;
          s.modMatrix[1][0] = 0.9f;
          s.modMatrix[3][2] = 0.9f; // modulating noise changes nothing
          s.feedback = 0.3f;
          s.drift = 0.6f;
      } },
    { "SmallDriftOnLongNotes", 48000.0, 480, 1.5, false, 2, 1, [] (MSynthSound& s)
      {
          envelopes (s, 0.02f, 0.5f, 0.7f, 0.3f);
          s.ops[0].level = 1.0f;
          s.ops[1].ratio = 2.0f;
          s.modMatrix[1][0] = 0.5f;
          s.drift = 0.03f;
      } },
    { "MonoLegatoGlides", 48000.0, 128, 1.0, true, 2, 2, [] (MSynthSound& s)
      {
          envelopes (s, 0.01f, 0.2f, 0.6f, 0.2f);
          s.ops[0].level = 0.8f;
          s.ops[0].gain = 0.63f;
          s.ops[1].level = 0.1f;
          s.ops[1].gain = 0.77f;
          s.ops[1].shape = MSynthSound::saw;
          s.ops[2].ratio = 3.0f;
          chain (s, 0.6f);
          s.feedback = 0.4f;
          s.glide = 0.05f;
      } },
    { "MonoLegatoWithDriftAndNoise", 44100.0, 64, 1.0, true, 2, 2, [] (MSynthSound& s)
      {
          envelopes (s, 0.0f, 0.1f, 0.5f, 0.05f);
          s.ops[0].level = 0.8f;
          s.ops[5].shape = MSynthSound::noise;
          s.modMatrix[5][0] = 0.3f;
          s.ops[3].shape = MSynthSound::triangle;
          s.modMatrix[3][0] = 0.8f;
          s.glide = 0.1f;
          s.drift = 0.8f;
      } },
    { "ShortEnvelopesAndStolenVoices", 48000.0, 100, 1.0, false, 2, 12, [] (MSynthSound& s)
      {
          // Zero envelope times on every operator except operator 1, with up to 12 events in each
          // 100-sample block, far busier than the other patches.
          envelopes (s, 0.0f, 0.0f, 0.9f, 0.0f);
          s.ops[0].level = 0.5f;
          s.ops[1].attack = 0.001f;
          s.ops[1].release = 0.002f;
          s.ops[1].level = 0.2f;
          s.ops[1].shape = MSynthSound::square;
          s.modMatrix[1][0] = 0.3f;
      } },
    { "SilentAndUnheardOperators", 48000.0, 256, 1.0, false, 2, 3, [] (MSynthSound& s)
      {
          envelopes (s, 0.003f, 0.05f, 0.5f, 0.02f);
          s.ops[0].level = 0.7f;
          s.ops[0].vel = 1.0f;
          s.ops[1].gain = 0.0f; // silent, yet modulating
          s.modMatrix[1][0] = 0.9f;
          s.ops[2].level = 0.0f; // unheard, but modulating
          s.modMatrix[2][0] = 0.5f;
          s.ops[3].ratio = 7.0f; // unheard, modulating nothing
          s.ops[5].level = 0.0f; // unheard, modulating nothing, without feedback
          s.ops[4].level = 0.2f;
          s.ops[4].attack = 2.0f;
      } },
    { "ChangesBetweenBlocks", 48000.0, 200, 1.5, false, 2, 3, [] (MSynthSound& s)
      {
              envelopes (s, 0.004f, 0.1f, 0.7f, 0.04f);
              s.ops[0].level = 0.6f;
              chain (s, 0.5f); },
      [] (MSynthSound& s, int block)
      {
          // Operator 6 turns heard, fed back, silent and unheard in turn.
          s.ops[5].level = block % 3 == 0 ? 0.0f : 0.3f;
          s.modMatrix[5][4] = block % 2 == 1 ? 0.0f : 0.5f;
          s.feedback = block % 4 < 2 ? 0.0f : 0.9f;
          s.ops[5].gain = block % 7 == 0 ? 0.0f : 1.0f;
          // Shapes step through 0 to 4, operator 6 changing every 5 blocks and operator 2 every 3.
          s.ops[5].shape = (block / 5) % 5;
          s.ops[1].shape = (block / 3) % 5;
          s.ops[2].fine = (float) (block % 11) * 9.0f - 50.0f;
          s.ops[0].gain = 1.0f - 0.03f * (float) (block % 10);
          s.ops[4].ratio = 1.0f + 0.37f * (float) (block % 6);
          s.modMatrix[4][0] = (float) (block % 5) * 0.2f;
          s.drift = block % 9 < 4 ? 0.0f : 0.5f;
          // Master gain drops to 0 every 13th block, and those blocks are compared too.
          s.masterGain = block % 13 == 0 ? 0.0f : 1.0f;
          // Glide cycles through 0, 0.02 and 0.04.
          s.glide = (float) (block % 3) * 0.02f;
      } },
    { "OddBlocksOnOneChannel", 44100.0, 37, 0.5, false, 1, 2, [] (MSynthSound& s)
      {
          envelopes (s, 0.001f, 0.02f, 0.3f, 0.01f);
          for (auto& op : s.ops)
          {
              op.level = 0.2f;
              op.gain = 0.35f;
              op.vel = 0.45f;
          }
          s.ops[2].shape = MSynthSound::saw;
          chain (s, 0.4f);
          s.feedback = 1.0f;
      } },
};

// Lets gtest print a patch by its name instead of its raw bytes in failure messages.
void PrintTo (const Patch& patch, std::ostream* os) { *os << patch.name; }

class FmVoiceBitIdentity : public testing::TestWithParam<Patch>
{
};
} // namespace

TEST_P (FmVoiceBitIdentity, ShippedVoiceMatchesTheReference)
{
    const auto& patch = GetParam();
    Player<MSynthVoice> shipped (patch);
    Player<ReferenceVoice> reference (patch);
    Improviser improviser;

    // For example 1.0 * 44100 / 256 = 172.3, truncated to 172 blocks; the leftover fraction is not
    // played.
    const auto numBlocks = (int) (patch.seconds * patch.sampleRate / patch.blockSize);
    float loudest = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        // Applied to both sounds before the block's MIDI, so both render it with the same
        // settings.
        if (patch.change)
        {
            patch.change (*shipped.sound, block);
            patch.change (*reference.sound, block);
        }

        juce::MidiBuffer midi;
        // One MIDI buffer serves both players, so their input is identical.
        improviser.nextBlock (midi, patch.blockSize, patch.eventsPerBlock);
        shipped.play (midi, patch.blockSize);
        reference.play (midi, patch.blockSize);

        for (int ch = 0; ch < patch.numChannels; ++ch)
        {
            // ASSERT stops the test at the first differing block, so the report names where the
            // outputs first diverge.
            ASSERT_EQ (std::memcmp (shipped.buffer.getReadPointer (ch), reference.buffer.getReadPointer (ch), sizeof (float) * (std::size_t) patch.blockSize), 0)
                << "block " << block << ", channel " << ch;
        }

        // Activity is compared as well, so a voice that stays active while silent in one player
        // but not the other is caught even when the samples agree.
        for (int v = 0; v < numVoices; ++v)
            ASSERT_EQ (shipped.synth.getVoice (v)->isVoiceActive(), reference.synth.getVoice (v)->isVoiceActive()) << "block " << block << ", voice " << v;

        // Only channel 0 is measured for loudness.
        loudest = std::max (loudest, shipped.buffer.getMagnitude (0, 0, patch.blockSize));
    }

    EXPECT_GT (loudest, 0.01f) << "the comparison is only worth something if the patch sounds";
}

// The name generator uses each patch's name, so names must stay valid test identifiers, like the
// CamelCase ones here.
INSTANTIATE_TEST_SUITE_P (Patches, FmVoiceBitIdentity, testing::ValuesIn (patches), [] (const auto& patchInfo)
                          { return std::string (patchInfo.param.name); });
