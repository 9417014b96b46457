#pragma once

#include "processor/ParameterLayout.h"

#include "support/HeadlessProcessor.h"

// The smallest processor that owns a parameter state made from Korvan's layout: a real
// AudioProcessorValueTreeState without the product's processor around it, so no preset manager
// adds its properties to the tree. Tests and the preset tool build sounds in it.
class ParameterStateHost final : public korvan::support::HeadlessProcessor
{
public:
    ParameterStateHost()
        : apvts (*this, nullptr, "Parameters", createParameterLayout())
    {
    }

    juce::AudioProcessorValueTreeState apvts;
};
