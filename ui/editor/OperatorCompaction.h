#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Moves the operators that reach the output to the lowest numbers, in their old order, each
// with its settings and the amounts between them. An operator is used when its level is above
// usedThreshold, or when an amount above it leads to a used operator with a lower number.
// Operators above the used ones are silenced but keep their ratio, velocity and envelope; the
// operator-6 feedback is cleared. Nothing is written when no operator is used or the used ones
// already hold the numbers 1 to k.
namespace OperatorCompaction
{
inline constexpr float usedThreshold = 0.001f;

void compactToLeft (juce::AudioProcessorValueTreeState& state);
} // namespace OperatorCompaction
