#include "engine/Synthesiser.h"

#include "engine/SynthVoice.h"
#include "processor/HeldNoteStack.h"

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

                if (heldNotes != nullptr && heldNotes->count != 0)
                {
                    const auto& newest = heldNotes->entries[(std::size_t) heldNotes->count - 1];
                    juce::Synthesiser::noteOn (newest.channel, newest.note, newest.velocity);
                }
                return;
            }
        }
    }

    juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
}

void Synthesiser::setCurrentPlaybackSampleRate (double newRate)
{
    juce::Synthesiser::setCurrentPlaybackSampleRate (newRate);

    for (auto* voice : voices)
        if (auto* synthVoice = dynamic_cast<SynthVoice*> (voice))
            synthVoice->prepare ((float) newRate);
}

juce::SynthesiserVoice* Synthesiser::findFreeVoice (juce::SynthesiserSound* sound,
                                                    int midiChannel,
                                                    int midiNoteNumber,
                                                    bool stealIfNoneAvailable) const
{
    if (!(legato && monophonic))
        return juce::Synthesiser::findFreeVoice (sound, midiChannel, midiNoteNumber, stealIfNoneAvailable);

    for (auto* voice : voices)
        if (voice->isKeyDown())
            return voice;

    return getVoice (0);
}
} // namespace tarn
