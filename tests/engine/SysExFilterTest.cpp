/*
 * Tests that SysExFilter removes SysEx (0xF0) and meta (0xFF) events from a MidiBuffer while
 * keeping every other event in order and at its position. It also checks that process allocates
 * nothing and, past its reserve, keeps only the earliest events. Event, eventsOf and bufferOf
 * convert between MidiBuffers and plain vectors, so whole buffers can be compared.
 */
#include "engine/SysExFilter.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Copies the message bytes, so a comparison does not depend on the buffer's memory.
struct Event
{
    std::vector<juce::uint8> bytes;
    int position;

    bool operator== (const Event& other) const { return bytes == other.bytes && position == other.position; }
};

std::vector<Event> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<Event> events;
    // A MidiBuffer iterates in position order, so the vector comes out in that order.
    for (const auto event : midi)
        events.push_back ({ { event.data, event.data + event.numBytes }, event.samplePosition });
    return events;
}

juce::MidiBuffer bufferOf (const std::vector<Event>& events)
{
    juce::MidiBuffer midi;
    for (const auto& event : events)
        midi.addEvent (event.bytes.data(), (int) event.bytes.size(), event.position);
    return midi;
}

// Builds a message of totalBytes bytes, framed by 0xF0 and 0xF7 and filled with 0x11 between them;
// sysEx(2) is only the two framing bytes.
std::vector<juce::uint8> sysEx (int totalBytes)
{
    std::vector<juce::uint8> bytes ((std::size_t) totalBytes, 0x11);
    bytes.front() = 0xf0;
    bytes.back() = 0xf7;
    return bytes;
}

// Shown when a case fails: each event as position, a colon and its hex bytes.
std::string describe (const std::vector<Event>& events)
{
    std::string text;
    for (const auto& event : events)
        text += std::to_string (event.position) + ":" + juce::String::toHexString (event.bytes.data(), (int) event.bytes.size()).toStdString() + " ";
    return text;
}
} // namespace

// Only the messages that would cost JUCE an allocation go; whatever Korvan or JUCE reads stays,
// in its order and at its position: notes, controllers, the wheel, short system messages.
TEST (SysExFilter, RemovesSysExAndMetaEventsAndKeepsEverythingElseInPlace)
{
    const Event noteOn { { 0x90, 60, 100 }, 0 };
    const Event controller { { 0xb3, 64, 127 }, 5 };
    const Event clock { { 0xf8 }, 5 };
    const Event wheel { { 0xe0, 0x00, 0x7f }, 100 };
    const Event quarterFrame { { 0xf1, 0x23 }, 200 };
    const Event noteOff { { 0x80, 60, 0 }, 255 };
    const Event longSysEx { sysEx (1000), 0 };
    const Event timeCode { sysEx (10), 5 };
    const Event shortSysEx { sysEx (2), 100 };
    const Event meta { { 0xff, 0x7f, 0x05, 1, 2, 3, 4, 5 }, 100 };

    struct Case
    {
        const char* name;
        std::vector<Event> in;
        std::vector<Event> out;
    };
    // Each case lists its input and the exact output expected after filtering, including an empty
    // buffer and one holding only SysEx.
    const Case cases[] = {
        { "nothing to remove", { noteOn, controller, clock, wheel, quarterFrame, noteOff }, { noteOn, controller, clock, wheel, quarterFrame, noteOff } },
        { "between every event", { longSysEx, noteOn, controller, timeCode, clock, shortSysEx, wheel, meta, quarterFrame, noteOff }, { noteOn, controller, clock, wheel, quarterFrame, noteOff } },
        { "only SysEx", { longSysEx, timeCode, shortSysEx }, {} },
        { "empty", {}, {} },
    };

    SysExFilter filter;
    filter.prepare (512);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto midi = bufferOf (c.in);
        filter.process (midi);
        const auto out = eventsOf (midi);
        EXPECT_TRUE (out == c.out) << describe (out);
    }
}

// However much a block holds, nothing grows on the audio thread: beyond what was reserved the
// rest of the block is left out, the earliest events kept in order.
TEST (SysExFilter, AllocatesNothingAndKeepsTheEarliestEventsWhenABlockHoldsMoreThanItsReserve)
{
    for (const int blockSize : { 64, 4096 })
    {
        SCOPED_TRACE (blockSize);
        SysExFilter filter;
        filter.prepare (blockSize);
        // The filter's reserve is the larger of its minimum and the prepared block size.
        const auto reserved = std::max (SysExFilter::minimumEvents, blockSize);

        // Input sizes below the reserve, exactly at it and twice it.
        for (const int notes : { 10, reserved, 2 * reserved })
        {
            SCOPED_TRACE (notes);
            juce::MidiBuffer midi;
            const auto timeCode = sysEx (10);
            for (int i = 0; i < notes; ++i)
            {
                // Note numbers wrap at 128, and positions wrap at the block size.
                const juce::uint8 noteOn[] { 0x90, (juce::uint8) (i % 128), 100 };
                midi.addEvent (noteOn, 3, i % blockSize);
                // Every seventh note is followed by a 10-byte SysEx at the same position, so
                // removals fall between kept events.
                if (i % 7 == 0)
                    midi.addEvent (timeCode.data(), (int) timeCode.size(), i % blockSize);
            }

            // Expected output is the non-SysEx events in order, cut off after the first reserved
            // of them; it is built before the counter starts.
            std::vector<Event> expected;
            for (const auto& event : eventsOf (midi))
                if (event.bytes[0] != 0xf0 && (int) expected.size() < reserved)
                    expected.push_back (event);

            korvan::test::ScopedAllocationCounter counter;
            filter.process (midi);
            EXPECT_EQ (counter.count(), 0u);
            // With notes at 2 * reserved, exactly reserved events remain; with 10 notes, all 10
            // remain.
            EXPECT_EQ (midi.getNumEvents(), std::min (notes, reserved));
            EXPECT_TRUE (eventsOf (midi) == expected);
        }
    }
}
