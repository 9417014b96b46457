#pragma once

#include "tests/support/ExpectedAssertions.h"

#include "engine/MSynthSound.h"
#include "engine/MSynthVoice.h"
#include "engine/Synthesiser.h"
#include "engine/HeldNoteStack.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace korvan::test
{
// An FM voice whose inner state tests may read and set.
class ProbeVoice : public MSynthVoice
{
public:
    using MSynthVoice::MSynthVoice;

    using MSynthVoice::drifts;
    using MSynthVoice::envelopes;
    using MSynthVoice::glides;
    using MSynthVoice::lastFeedbackSample;
    using MSynthVoice::phases;
    using MSynthVoice::velocityFactors;

    bool hasStartedNote() const { return noteStarted; }

    void prepare (float sampleRate) override
    {
        ++prepareCalls;
        MSynthVoice::prepare (sampleRate);
    }

    using MSynthVoice::startNote;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound) override
    {
        if (numStarts < (int) starts.size())
            starts[(std::size_t) numStarts++] = midiNoteNumber;
        MSynthVoice::startNote (midiNoteNumber, velocity, sound);
    }

    int prepareCalls = 0;
    std::array<int, 64> starts {}; // the notes started, in order, without allocating
    int numStarts = 0;
};

// A synthesiser with its held-note stack, one sound and probe voices, played as the
// processor plays it: the stack sees a block's MIDI before the block renders.
struct VoiceRig
{
    explicit VoiceRig (int numVoices = 1, double sampleRate = 48000.0, int maxBlock = 32768)
        : buffer (2, maxBlock)
    {
        sound = new MSynthSound();
        synth.addSound (sound);

        for (int v = 0; v < numVoices; ++v)
        {
            auto* voice = new ProbeVoice (&synth);
            voice->setRandomSeed (17 + v);
            synth.addVoice (voice);
            voices.push_back (voice);
        }

        synth.setCurrentPlaybackSampleRate (sampleRate);
    }

    void setMonoLegato (bool on)
    {
        synth.monophonic = on;
        synth.legato = on;
    }

    // Renders numSamples with the events at their sample positions; returns channel 0.
    const float* play (const juce::MidiBuffer& midi, int numSamples)
    {
        heldNotes.update (midi);
        buffer.clear();
        synth.renderNextBlock (buffer, midi, 0, numSamples);
        return buffer.getReadPointer (0);
    }

    const float* render (int numSamples) { return play ({}, numSamples); }

    const float* noteOn (int note, float velocity = 1.0f, int channel = 1, int numSamples = 128)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), 0);
        return play (midi, numSamples);
    }

    const float* noteOff (int note, int channel = 1, int numSamples = 128)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
        return play (midi, numSamples);
    }

    ProbeVoice& voice (int index = 0) { return *voices[(std::size_t) index]; }

    HeldNoteStack heldNotes;
    tarn::Synthesiser synth { &heldNotes };
    MSynthSound* sound = nullptr; // owned by the synthesiser
    std::vector<ProbeVoice*> voices; // owned by the synthesiser
    juce::AudioBuffer<float> buffer;
};

} // namespace korvan::test
