#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Draws a new, playable six-operator sound into the parameter state: one to three carriers,
// modulators that each feed one carrier directly, a ratio, envelope, velocity sensitivity and
// waveform for every operator in use, and the global settings; then moves the operators in use
// to the lowest numbers. The reset flag is raised before the first write, so the next audio
// block starts from silence, and again after the last, so that a block which began while the
// values were being written does not leave the finished sound playing from a half-written one.
namespace SoundRandomiser
{
void randomise (juce::AudioProcessorValueTreeState& state, std::atomic<bool>& resetRequested, juce::Random& random);
} // namespace SoundRandomiser
