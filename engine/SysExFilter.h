#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>

// The first stage of a block's MIDI: removes the messages Korvan has no use for and that would
// cost JUCE an allocation. JUCE's keyboard state and synthesiser make a MidiMessage of every
// event, and one longer than a pointer is copied to the heap: a system-exclusive message (a
// 10-byte MIDI time-code frame from a DAW is enough) or a meta event. Everything else passes in
// its order and at its position.
class SysExFilter
{
public:
    // Enough for any block a MIDI input can fill: at least this many short messages, and one
    // per sample of the prepared block.
    static constexpr int minimumEvents = 2048;

    SysExFilter() { reserve (minimumEvents); }

    // Message thread, while no block runs.
    void prepare (int samplesPerBlock) { reserve (std::max (minimumEvents, samplesPerBlock)); }

    static bool isUnused (const juce::MidiMessageMetadata& event) noexcept
    {
        return event.numBytes > 0 && (event.data[0] == 0xf0 || event.numBytes > longestChannelMessage);
    }

    void process (juce::MidiBuffer& midi) noexcept
    {
        if (std::none_of (midi.cbegin(), midi.cend(), isUnused))
            return;

        // The kept events go into storage reserved ahead and back into the block's own buffer,
        // which held more than them, so neither grows. The buffer is not swapped with the
        // storage: that would hand the reserve to the caller and leave this stage with a buffer
        // of unknown size for the next block.
        kept.clear();
        for (const auto event : midi)
        {
            if (isUnused (event))
                continue;

            // Beyond the reserve (thousands of messages in one block, no instrument sends that)
            // the rest of the block is dropped rather than grow anything on the audio thread.
            if (kept.data.size() + storedEventHeader + event.numBytes > reservedBytes)
                break;
            kept.addEvent (event.data, event.numBytes, event.samplePosition);
        }

        midi.clear();
        midi.addEvents (kept, 0, -1, 0);
    }

private:
    static constexpr int longestChannelMessage = 3;
    // A MidiBuffer stores each event as its position, its length and its bytes.
    static constexpr int storedEventHeader = (int) (sizeof (std::int32_t) + sizeof (std::uint16_t));

    void reserve (int events)
    {
        reservedBytes = std::max (reservedBytes, events * (storedEventHeader + longestChannelMessage));
        kept.ensureSize ((size_t) reservedBytes);
    }

    juce::MidiBuffer kept;
    int reservedBytes = 0;
};
