#pragma once

#include "engine/MSynthVoice.h"
#include "processor/KorvanAudioProcessor.h"
#include "processor/ParameterLayout.h"
#include "processor/PresetCategories.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// How a factory preset is auditioned: one note suited to what the sound is for, held, released,
// and left to ring out, played through a real processor with its effects. Shared by the render
// tool, which writes what it hears, and the test, which checks the bounds every factory sound
// keeps.
namespace PresetAudition
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;
inline constexpr int velocity = 100;

// What a sound is for; the category table, with the presets it leaves out placed by name.
enum class Kind
{
    bass,
    pad,
    lead,
    keys,
    pluck,
    bell,
    percussion,
    other
};

inline constexpr std::array<Kind, 8> allKinds { Kind::bass, Kind::pad, Kind::lead, Kind::keys, Kind::pluck, Kind::bell, Kind::percussion, Kind::other };

inline Kind kindOf (const juce::String& presetName)
{
    const auto category = presetCategoryOf (presetName);
    if (category == "Bass" || presetName == "Destroyed_Bass")
        return Kind::bass;
    if (category == "Pad" || presetName == "Dire_Depths")
        return Kind::pad;
    if (category == "Lead")
        return Kind::lead;
    if (category == "Keys")
        return Kind::keys;
    if (category == "Pluck")
        return Kind::pluck;
    if (category == "Bell")
        return Kind::bell;
    if (category == "Percussion")
        return Kind::percussion;
    return Kind::other;
}

inline const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::bass:
            return "Bass";
        case Kind::pad:
            return "Pad";
        case Kind::lead:
            return "Lead";
        case Kind::keys:
            return "Keys";
        case Kind::pluck:
            return "Pluck";
        case Kind::bell:
            return "Bell";
        case Kind::percussion:
            return "Percussion";
        case Kind::other:
            break;
    }
    return "Other";
}

// Sounds that must die away by themselves, and sounds that must hold while the key is down.
inline bool mustDecay (Kind kind) { return kind == Kind::pluck || kind == Kind::percussion || kind == Kind::bell; }
inline bool mustSustain (Kind kind) { return kind == Kind::pad; }

struct Plan
{
    int note; // MIDI note number
    double holdSeconds; // key down from the first sample
    double tailSeconds; // after the key is released
};

// Decaying sounds are held past the moments they are judged at, so they fall on their own.
inline Plan planFor (Kind kind)
{
    switch (kind)
    {
        case Kind::bass:
            return { 36, 2.0, 1.5 };
        case Kind::pad:
            return { 60, 4.0, 4.0 };
        case Kind::lead:
            return { 60, 2.0, 2.0 };
        case Kind::keys:
            return { 60, 2.5, 3.0 };
        case Kind::pluck:
            return { 60, 2.0, 1.0 };
        case Kind::bell:
            return { 72, 2.5, 3.0 };
        case Kind::percussion:
            return { 48, 2.0, 1.0 };
        case Kind::other:
            break;
    }
    return { 60, 2.0, 2.0 };
}

// How a sound is played in use: a four-note chord (root, third, fifth, octave, struck together)
// on every sound that plays chords; one note on leads and on sounds that play one note at a
// time. The chord is where the headroom goes.
inline constexpr std::array<int, 4> chordIntervals { 0, 4, 7, 12 };
inline bool playsChords (Kind kind, bool monophonic) { return kind != Kind::lead && ! monophonic; }

inline juce::String noteName (int note) { return juce::MidiMessage::getMidiNoteName (note, true, true, 4); }

// A rendered note and the rate it was rendered at.
struct Take
{
    juce::AudioBuffer<float> audio;
    double rate = sampleRate;
    int notesPlayed = 1; // struck together

    int sampleAt (double seconds) const { return std::clamp ((int) std::lround (seconds * rate), 0, audio.getNumSamples()); }
    double seconds() const { return audio.getNumSamples() / rate; }
};

enum class Voicing
{
    oneNote,
    asPlayed // the chord where the sound plays chords
};

// Loads the preset into a fresh processor and plays the plan's note (or its chord) through it,
// stereo. Every voice is seeded, so noise and drift come out the same on every run.
inline Take render (const juce::String& presetName, const Plan& plan, int midiVelocity = velocity, double rate = sampleRate, Voicing voicing = Voicing::oneNote)
{
    KorvanAudioProcessor processor;
    processor.setPlayConfigDetails (0, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<MSynthVoice*> (processor.synth.getVoice (i)))
            voice->setRandomSeed (0x4b6f7276616e + i);

    processor.presetManager.loadPreset (presetName);

    std::vector<int> notes { plan.note };
    const auto monophonic = processor.apvts.getRawParameterValue (ParameterIds::mode)->load() >= 0.5f;
    if (voicing == Voicing::asPlayed && playsChords (kindOf (presetName), monophonic))
        for (size_t i = 1; i < chordIntervals.size(); ++i)
            notes.push_back (plan.note + chordIntervals[i]);

    const auto noteOff = (int) std::lround (plan.holdSeconds * rate);
    const auto length = noteOff + (int) std::lround (plan.tailSeconds * rate);
    Take take { juce::AudioBuffer<float> (2, length), rate, (int) notes.size() };
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        block.setSize (2, n, false, false, true);
        midi.clear();
        for (const auto note : notes)
        {
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) midiVelocity), 0);
            if (noteOff >= start && noteOff < start + n)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), noteOff - start);
        }

        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            take.audio.copyFrom (ch, start, block, ch, 0, n);
    }
    return take;
}

inline float toDecibels (float gain) { return gain > 0.0f ? 20.0f * std::log10 (gain) : -200.0f; }

// The loudest sample of every channel between two times.
inline float peakBetween (const Take& take, double fromSeconds, double toSeconds)
{
    const auto from = take.sampleAt (fromSeconds);
    const auto to = std::max (from, take.sampleAt (toSeconds));
    float peak = 0.0f;
    for (int ch = 0; ch < take.audio.getNumChannels(); ++ch)
        peak = std::max (peak, take.audio.getMagnitude (ch, from, to - from));
    return peak;
}

// What the bounds are checked on.
struct Measures
{
    bool finite = true;
    float peakDb = -200.0f;
    float dcDb = -200.0f; // the largest channel mean, dBFS
    float decayAt1_5sDb = 0.0f; // the peak from 1.5 s to 1.55 s, relative to the whole peak
    float levelAt2sDb = 0.0f; // the peak from 2 s to 2.1 s, relative to the whole peak
};

// The bounds every factory sound keeps for one note at velocity 100.
inline constexpr float minPeakDb = -24.0f;
inline constexpr float maxPeakDb = -1.0f;
// The same ceiling for the sound played as it is played (a chord where it plays chords).
inline constexpr float maxPlayedPeakDb = -1.0f;
inline constexpr float maxDcDb = -60.0f;
inline constexpr double decayCheckSeconds = 1.5;
inline constexpr float minDecayDb = 30.0f; // plucks, percussion and bells by 1.5 s
inline constexpr double sustainCheckSeconds = 2.0;
inline constexpr float maxSustainDropDb = 12.0f; // pads at 2 s, below their loudest
// Keys answer the touch: a soft note is clearly quieter than one at velocity 100.
inline constexpr int softVelocity = 50;
inline constexpr float minVelocityResponseDb = 2.0f;

inline Measures measure (const Take& take)
{
    Measures m;
    const auto& audio = take.audio;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // Over the whole note and its tail, which ends near silence, so no part-cycle of the
        // tone itself reads as an offset.
        const auto* x = audio.getReadPointer (ch);
        double sum = 0.0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            m.finite = m.finite && std::isfinite (x[i]);
            sum += x[i];
        }
        if (audio.getNumSamples() > 0)
            m.dcDb = std::max (m.dcDb, toDecibels ((float) std::abs (sum / audio.getNumSamples())));
    }

    m.peakDb = toDecibels (peakBetween (take, 0.0, take.seconds()));
    m.decayAt1_5sDb = toDecibels (peakBetween (take, decayCheckSeconds, decayCheckSeconds + 0.05)) - m.peakDb;
    m.levelAt2sDb = toDecibels (peakBetween (take, sustainCheckSeconds, sustainCheckSeconds + 0.1)) - m.peakDb;
    return m;
}
} // namespace PresetAudition
