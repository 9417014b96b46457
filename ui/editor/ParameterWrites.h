#pragma once

#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// How the editor's own code reads and writes a parameter by identifier: one
// setValueNotifyingHost per value, no change gesture. A parameter the state does not hold, or of
// another kind, reads as 0 and is not written; a value that is not finite is never written.
namespace ParameterWrites
{
// Level, velocity, amounts and the other linear 0-to-1 parameters, whose normalised value is the
// value itself.
inline float readNormalised (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* parameter = state.getParameter (id))
        return parameter->getValue();
    return 0.0f;
}

inline void writeNormalised (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter (id); parameter != nullptr && std::isfinite (value))
        parameter->setValueNotifyingHost (value);
}

// A float parameter in its own units, through its own range (snapped to its step, clamped).
inline float readPlain (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (id)))
        return parameter->get();
    return 0.0f;
}

inline void writePlain (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (id)); parameter != nullptr && std::isfinite (value))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A choice parameter by index.
inline int readIndex (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id)))
        return parameter->getIndex();
    return 0;
}

inline void writeIndex (juce::AudioProcessorValueTreeState& state, const juce::String& id, int index)
{
    if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
}
// Silences a sound before a new one is written over it: every matrix amount, every operator's
// level, fine tune, gain and shape (sine), and the feedback, in that order.
inline void clearOperatorsAndMatrix (juce::AudioProcessorValueTreeState& state)
{
    namespace id = ParameterIds;

    for (int s = 2; s <= id::numOperators; ++s)
        for (int d = 1; d < s; ++d)
            writeNormalised (state, id::mod (s, d), 0.0f);

    for (int n = 1; n <= id::numOperators; ++n)
    {
        writeNormalised (state, id::op (n, id::level), 0.0f);
        writePlain (state, id::op (n, id::fine), 0.0f);
        writePlain (state, id::op (n, id::gain), 0.0f);
        writeIndex (state, id::op (n, id::shape), 0);
    }

    writeNormalised (state, id::feedback, 0.0f);
}
} // namespace ParameterWrites
