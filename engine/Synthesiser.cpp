/*
 * Extends JUCE's synthesiser with a monophonic mode: a new note first releases every active voice,
 * releasing the sounding note hands the line to the last entry of the held-note stack, and with
 * legato the voice whose key is down takes the new note. Each note handler takes the synthesiser's
 * lock, and the stack is only read here. Voice stealing is a scan by age that protects the lowest
 * and highest held notes.
 */
#include "engine/Synthesiser.h"

#include "engine/SynthVoice.h"
#include "engine/HeldNoteStack.h"

namespace tarn
{
Synthesiser::Synthesiser (HeldNoteStack* heldNotesToRead)
    : heldNotes (heldNotesToRead)
{
}

Synthesiser::~Synthesiser() = default;

void Synthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);

    // Straight to the voices, so JUCE's key-down flags and notes stay as they are and the
    // held voice is found again below.
    if (monophonic)
        for (auto* voice : voices)
            if (voice->isVoiceActive())
                voice->stopNote (velocity, true);

    // With legato, findFreeVoice below picks the voice whose key flag is still set, so the voice
    // just released above is handed the new note.
    juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
}

void Synthesiser::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    if (monophonic)
    {
        for (auto* voice : voices)
        {
            // The channel is not compared: whichever channel let go, the line returns to
            // the newest held note.
            if (voice->isVoiceActive() && voice->getCurrentlyPlayingNote() == midiNoteNumber)
            {
                juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);

                // Only the stack's last entry is used; an absent or empty stack leaves the voice
                // releasing. The base noteOn is called, so this class's stop-all step does not run
                // for the return.
                if (heldNotes != nullptr && heldNotes->count != 0)
                {
                    const auto& newest = heldNotes->entries[(std::size_t) heldNotes->count - 1];
                    juce::Synthesiser::noteOn (newest.channel, newest.note, newest.velocity);
                }
                return;
            }
        }
    }

    // Reached in polyphonic mode, or in monophonic mode when no active voice plays the note.
    juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
}

void Synthesiser::allNotesOff (int midiChannel, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    juce::Synthesiser::allNotesOff (midiChannel, allowTailOff);

    // JUCE lifts the pedal of every channel, whichever channel the message named.
    for (auto* voice : voices)
        voice->setSustainPedalDown (false);
}

void Synthesiser::setCurrentPlaybackSampleRate (double newRate)
{
    juce::Synthesiser::setCurrentPlaybackSampleRate (newRate);

    // The cast skips voices not derived from SynthVoice; SynthVoice::prepare takes the rate as a
    // float.
    for (auto* voice : voices)
        if (auto* synthVoice = dynamic_cast<SynthVoice*> (voice))
            synthVoice->prepare ((float) newRate);
}

juce::SynthesiserVoice* Synthesiser::findFreeVoice (juce::SynthesiserSound* sound,
                                                    int midiChannel,
                                                    int midiNoteNumber,
                                                    bool stealIfNoneAvailable) const
{
    if (! (legato && monophonic))
        return juce::Synthesiser::findFreeVoice (sound, midiChannel, midiNoteNumber, stealIfNoneAvailable);

    for (auto* voice : voices)
        if (voice->isKeyDown())
            return voice;

    // Without a key-down voice, voice 0 is taken whatever it plays, so stealing is never reached
    // and stealIfNoneAvailable has no effect.
    return getVoice (0);
}

juce::SynthesiserVoice* Synthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                       int /*midiChannel*/,
                                                       int midiNoteNumber) const
{
    // The lowest and the highest note still held (not released) are protected.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;
    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay) || voice->isPlayingButReleased())
            continue;

        const auto note = voice->getCurrentlyPlayingNote();
        if (low == nullptr || note < low->getCurrentlyPlayingNote())
            low = voice;
        if (top == nullptr || note > top->getCurrentlyPlayingNote())
            top = voice;
    }
    // A single candidate is both lowest and highest; clearing top leaves one protected voice.
    // Example: held notes 40, 52 and 64 protect 40 and 64, so a steal looks first at 52.
    if (top == low)
        top = nullptr;

    // JUCE sorts the candidates by age and takes the first that passes; the oldest that passes
    // is the same voice.
    const auto oldest = [this, soundToPlay] (auto&& passes) -> juce::SynthesiserVoice*
    {
        juce::SynthesiserVoice* found = nullptr;
        for (auto* voice : voices)
            if (voice->canPlaySound (soundToPlay) && passes (voice)
                && (found == nullptr || voice->wasStartedBefore (*found)))
                found = voice;
        return found;
    };
    const auto unprotected = [low, top] (juce::SynthesiserVoice* voice)
    { return voice != low && voice != top; };

    // Order of preference: a voice already on the requested note, then the oldest released voice,
    // then one still sounding after its key went up, then any unprotected voice.
    if (auto* voice = oldest ([midiNoteNumber] (auto* v)
                              { return v->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return voice;
    if (auto* voice = oldest ([&] (auto* v)
                              { return unprotected (v) && v->isPlayingButReleased(); }))
        return voice;
    if (auto* voice = oldest ([&] (auto* v)
                              { return unprotected (v) && ! v->isKeyDown(); }))
        return voice;
    if (auto* voice = oldest (unprotected))
        return voice;

    // Reached only when every candidate is protected: the highest is given up before the lowest,
    // and null comes back when no voice can play the sound.
    return top != nullptr ? top : low;
}
} // namespace tarn
