#pragma once

#include "engine/MSynthSound.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The identifiers of Korvan's 83 parameters. Per-operator and matrix ids are joined from a
// prefix, the number and a suffix, so only the fragments live here.
namespace ParameterIds
{
inline constexpr int numOperators = MSynthSound::numOperators;
inline constexpr int numParameters = 83;
inline constexpr int numModCells = 15;

inline constexpr const char* ratio = "ratio";
inline constexpr const char* fine = "fine";
inline constexpr const char* gain = "gain";
inline constexpr const char* vel = "vel";
inline constexpr const char* level = "level";
inline constexpr const char* attack = "attack";
inline constexpr const char* decay = "decay";
inline constexpr const char* sustain = "sustain";
inline constexpr const char* release = "release";
inline constexpr const char* shape = "shape";

// An operator's ten parameters in the order the processor hands them to the sound.
enum OperatorSlot
{
    ratioSlot,
    fineSlot,
    gainSlot,
    velSlot,
    levelSlot,
    attackSlot,
    decaySlot,
    sustainSlot,
    releaseSlot,
    shapeSlot,
    numOperatorSlots
};

inline constexpr std::array<const char*, numOperatorSlots> operatorSuffixes { ratio, fine, gain, vel, level, attack, decay, sustain, release, shape };

inline constexpr const char* mode = "mode";
inline constexpr const char* glide = "glide";
inline constexpr const char* drift = "drift";
inline constexpr const char* chorusType = "chorus_type";
inline constexpr const char* chorusMix = "chorus_mix";
inline constexpr const char* reverbMix = "reverb_mix";
inline constexpr const char* reverbSize = "reverb_size";
inline constexpr const char* masterOut = "master_out";
inline constexpr const char* feedback = "op_6_feedback";

// "op_3_ratio" for (3, ratio).
inline juce::String op (int operatorNumber, const char* suffix)
{
    return "op_" + juce::String (operatorNumber) + "_" + suffix;
}

// "mod_4_2": operator 4 modulates operator 2.
inline juce::String mod (int source, int destination)
{
    return "mod_" + juce::String (source) + "_" + juce::String (destination);
}
} // namespace ParameterIds

// The choice lists, indexed by the choice parameters' values.
namespace ParameterChoices
{
inline const juce::StringArray shapes { "Sine", "Triangle", "Saw", "Square", "Noise" };
inline const juce::StringArray modes { "Poly", "Mono" };
inline const juce::StringArray chorusTypes { "I", "II", "I+II" };
} // namespace ParameterChoices

// The five ways a value is shown and typed back. Each pair is stateless and thread-safe.
namespace ParameterText
{
juce::String ratioToText (float value, int maximumLength);
juce::String centsToText (float value, int maximumLength);
juce::String decibelToText (float value, int maximumLength);
juce::String percentToText (float value, int maximumLength);
juce::String timeToText (float value, int maximumLength);

// The number a text starts with (after white space: sign, digits, point, exponent), or 0 when
// it starts with none; always finite. The ratio, cents and decibel formats read texts with it,
// and every other text-to-value function of the layout builds on it.
float textToNumber (const juce::String& text);
float textToPercent (const juce::String& text);
float textToTime (const juce::String& text);
} // namespace ParameterText

// All 83 parameters in the processor's order (operators 1 to 6, the matrix, then the globals).
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
