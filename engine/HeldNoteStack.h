#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// One held MIDI note, as the monophonic synthesiser returns to it.
struct HeldNote
{
    int channel = 0;
    int note = 0;
    float velocity = 0.0f;
};

// The notes currently held, oldest first. The storage is allocated once and never grows,
// so updates are safe on the audio thread.
class HeldNoteStack
{
public:
    static constexpr std::size_t capacity = 128;

    HeldNoteStack()
        : entries (capacity)
    {
    }

    // Applies every event of a block, in buffer order.
    void update (const juce::MidiBuffer& midi) noexcept
    {
        // Raw bytes, not MidiMessage: a long system-exclusive message would allocate.
        for (const auto metadata : midi)
            apply (metadata.data, metadata.numBytes);
    }

    void apply (const juce::uint8* data, int numBytes) noexcept
    {
        if (numBytes < 3)
            return;

        const auto status = data[0] & 0xf0;
        const int channel = (data[0] & 0x0f) + 1;
        const int d1 = data[1];
        const int d2 = data[2];

        if (status == 0x90 && d2 != 0)
            push ({ channel, d1, (float) d2 * (1.0f / 127.0f) });
        else if (status == 0x80 || status == 0x90)
            remove (channel, d1);
        else if (status == 0xb0 && d1 == 123)
            count = 0;
    }

    void push (HeldNote held) noexcept
    {
        // The last slot takes a note that no longer fits; it is written, not counted.
        entries[(std::size_t) count] = held;
        if (count + 1 < entries.size())
            ++count;
    }

    void remove (int channel, int note) noexcept
    {
        for (auto i = count; i-- > 0;)
        {
            if (entries[(std::size_t) i].channel == channel && entries[(std::size_t) i].note == note)
            {
                for (auto j = i; j + 1 < count; ++j)
                    entries[(std::size_t) j] = entries[(std::size_t) j + 1];
                --count;
                return;
            }
        }
    }

    void clear() noexcept { count = 0; }

    std::vector<HeldNote> entries;
    std::uint64_t count = 0;
};
