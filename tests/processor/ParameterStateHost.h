#pragma once

#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The smallest processor that can own a parameter state made from Korvan's layout, so tests can
// drive a real AudioProcessorValueTreeState before the real processor exists around it.
class ParameterStateHost final : public juce::AudioProcessor
{
public:
    ParameterStateHost() : apvts (*this, nullptr, "Parameters", createParameterLayout()) {}

    juce::AudioProcessorValueTreeState apvts;

    const juce::String getName() const override { return "ParameterStateHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
