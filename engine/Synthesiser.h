#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class HeldNoteStack;

namespace tarn
{
// JUCE's synthesiser with a monophonic legato mode of last-note priority: a new note takes
// over the sounding voice, and releasing it returns to the newest note still held.
class Synthesiser : public juce::Synthesiser
{
public:
    // The stack is the owner's list of held notes, read in monophonic mode only.
    explicit Synthesiser (HeldNoteStack* heldNotesToRead);
    ~Synthesiser() override;

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;

    // JUCE forgets the sustain pedals of all channels here but leaves each voice believing its
    // pedal is still down, and then asserts on the next note-off of a key held through it (an
    // assertion that allocates and writes to standard error on the audio thread). Every voice
    // forgets too, whatever channel it plays.
    void allNotesOff (int midiChannel, bool allowTailOff) override;

    // Prepares every voice on every call, also when the rate is unchanged.
    void setCurrentPlaybackSampleRate (double newRate) override;

    bool monophonic = false;
    bool legato = false; // with monophonic: reuse the voice whose key is down
    HeldNoteStack* heldNotes = nullptr;

protected:
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* sound,
                                           int midiChannel,
                                           int midiNoteNumber,
                                           bool stealIfNoneAvailable) const override;

    // JUCE's choice of a voice to steal, made without JUCE's list of candidates, which it frees
    // and grows again on every steal: a heap allocation on the audio thread.
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                              int midiChannel,
                                              int midiNoteNumber) const override;
};
} // namespace tarn
