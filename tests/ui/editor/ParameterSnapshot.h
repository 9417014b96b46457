#pragma once

#include "processor/ParameterLayout.h"
#include "support/HeadlessProcessor.h"
#include "support/ParameterStateHost.h"

#include <map>

namespace korvan::test
{
// Every parameter of a state in its own units (a choice as its index), by identifier.
using ParameterSnapshot = std::map<juce::String, float>;

inline ParameterSnapshot snapshotOf (juce::AudioProcessor& processor)
{
    ParameterSnapshot snapshot;
    for (auto* parameter : processor.getParameters())
    {
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter))
            snapshot[f->paramID] = f->get();
        else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            snapshot[c->paramID] = (float) c->getIndex();
    }
    return snapshot;
}

// Sets a parameter by its own units (a choice by index), as an edit in the editor would.
inline void setPlain (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (id));
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Korvan's parameters with their ranges and skews but no step, so that a state can hold values
// between the steps (a level of exactly 0.001) that the product's layout snaps away.
class UnsteppedStateHost final : public korvan::support::HeadlessProcessor
{
public:
    UnsteppedStateHost()
        : apvts (*this, nullptr, "Parameters", unsteppedLayout())
    {
    }

    juce::AudioProcessorValueTreeState apvts;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout unsteppedLayout()
    {
        ParameterStateHost korvan;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (auto* parameter : korvan.getParameters())
        {
            if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter))
            {
                auto range = f->range;
                range.interval = 0.0f;
                layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { f->paramID, 0 }, f->name, range, f->convertFrom0to1 (parameter->getDefaultValue())));
            }
            else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            {
                layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { c->paramID, 0 }, c->name, c->choices, c->getIndex()));
            }
        }
        return layout;
    }
};

// Counts every parameter write a processor's parameters report.
struct WriteCounter final : juce::AudioProcessorListener
{
    explicit WriteCounter (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~WriteCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    int writes = 0;
};
} // namespace korvan::test
