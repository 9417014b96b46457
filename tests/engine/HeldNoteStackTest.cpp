/*
 * Tests for HeldNoteStack, which keeps the notes currently held in arrival order. Each test fills
 * a juce::MidiBuffer, passes it to update, and then reads count and entries directly. Releases
 * remove one matching entry on the same channel and leave the rest in order. A zero-velocity
 * note-on or all-notes-off also releases, other messages change nothing, and a full stack is
 * checked at its edge.
 */
#include "engine/HeldNoteStack.h"

#include <gtest/gtest.h>

namespace
{
void play (HeldNoteStack& stack, std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer buffer;
    // Events go at sample positions 0, 1, 2 and so on, so the buffer keeps them in the order
    // given.
    int position = 0;
    for (auto& m : messages)
        buffer.addEvent (m, position++);
    stack.update (buffer);
}

using M = juce::MidiMessage;
} // namespace

TEST (HeldNoteStack, ReleasingTheNewestNoteLeavesTheOlderOne)
{
    HeldNoteStack stack;
    play (stack, { M::noteOn (1, 60, (juce::uint8) 100), M::noteOn (1, 64, (juce::uint8) 90), M::noteOff (1, 64) });

    ASSERT_EQ (stack.count, 1u);
    EXPECT_EQ (stack.entries[0].channel, 1);
    EXPECT_EQ (stack.entries[0].note, 60);
    // Velocity is stored scaled to 0..1, so a MIDI velocity of 100 becomes 100/127, about 0.787.
    EXPECT_EQ (stack.entries[0].velocity, 100.0f * (1.0f / 127.0f));
}

TEST (HeldNoteStack, NoteOffsRemoveOneMatchingEntryOnItsOwnChannel)
{
    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> events;
        std::uint64_t expectedCount;
    };

    // Two entries for the same key lose only one to a single note-off. An off that matches no
    // channel or note, or that arrives while empty, changes nothing.
    const Case cases[] = {
        { "same note twice, one off", { M::noteOn (1, 60, (juce::uint8) 100), M::noteOn (1, 60, (juce::uint8) 100), M::noteOff (1, 60) }, 1 },
        { "off on another channel", { M::noteOn (1, 60, (juce::uint8) 100), M::noteOff (2, 60) }, 1 },
        { "velocity 0 is an off", { M::noteOn (1, 60, (juce::uint8) 100), M::noteOn (1, 60, (juce::uint8) 0) }, 0 },
        { "off for a note not held", { M::noteOn (1, 60, (juce::uint8) 100), M::noteOff (1, 61) }, 1 },
        { "off while empty", { M::noteOff (1, 61) }, 0 },
        { "all notes off on any channel", { M::noteOn (1, 60, (juce::uint8) 100), M::noteOn (3, 62, (juce::uint8) 100), M::allNotesOff (5) }, 0 },
        { "all sound off keeps notes", { M::noteOn (1, 60, (juce::uint8) 100), M::allSoundOff (1) }, 1 },
        { "pitch wheel keeps notes", { M::noteOn (1, 60, (juce::uint8) 100), M::pitchWheel (1, 9000) }, 1 },
    };

    for (const auto& c : cases)
    {
        HeldNoteStack stack;
        juce::MidiBuffer buffer;
        int position = 0;
        for (auto& m : c.events)
            buffer.addEvent (m, position++);
        stack.update (buffer);
        EXPECT_EQ (stack.count, c.expectedCount) << c.name;
    }
}

TEST (HeldNoteStack, RemovalKeepsTheOrderOfTheOthers)
{
    HeldNoteStack stack;
    play (stack, { M::noteOn (1, 60, (juce::uint8) 1), M::noteOn (1, 62, (juce::uint8) 1), M::noteOn (1, 64, (juce::uint8) 1), M::noteOff (1, 62) });

    ASSERT_EQ (stack.count, 2u);
    EXPECT_EQ (stack.entries[0].note, 60);
    EXPECT_EQ (stack.entries[1].note, 64);
}

TEST (HeldNoteStack, The128thNoteIsWrittenButNotCounted)
{
    HeldNoteStack stack;
    juce::MidiBuffer buffer;
    // i / 100 picks the channel, giving notes 0..99 on channel 1 and 0..26 on channel 2: 127
    // distinct keys.
    for (int i = 0; i < 127; ++i)
        buffer.addEvent (M::noteOn (1 + i / 100, i % 100, (juce::uint8) 100), i);
    buffer.addEvent (M::noteOn (16, 127, (juce::uint8) 100), 200);
    stack.update (buffer);

    EXPECT_EQ (stack.count, 127u);
    // entries has 128 slots. The 128th note lands in the last slot, but count stops at 127.
    EXPECT_EQ (stack.entries.size(), 128u);
    EXPECT_EQ (stack.entries[127].note, 127);

    // The uncounted last note finds no counted match, so its note-off leaves count at 127.
    play (stack, { M::noteOff (16, 127) });
    EXPECT_EQ (stack.count, 127u);
}
