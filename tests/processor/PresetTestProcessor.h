#pragma once

#include "processor/ParameterLayout.h"
#include "processor/PresetCategories.h"
#include "processor/PresetManager.h"

#include "support/HeadlessProcessor.h"

#include <atomic>
#include <functional>

namespace korvan::test
{
// Four parameters of the real kinds (stepped and skewed floats, a choice), for file tests
// whose expected bytes should fit on a screen.
inline juce::AudioProcessorValueTreeState::ParameterLayout makeSmallLayout()
{
    using Float = juce::AudioParameterFloat;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<Float> (juce::ParameterID { "gain", 0 }, "Gain", juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), 0.0f));
    layout.add (std::make_unique<Float> (juce::ParameterID { "level", 0 }, "Level", juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), 1.0f));
    layout.add (std::make_unique<Float> (juce::ParameterID { "attack", 0 }, "Attack", juce::NormalisableRange<float> (0.001f, 5.0f, 0.001f, 0.5f), 0.005f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "shape", 0 }, "Shape", juce::StringArray { "Sine", "Triangle", "Saw" }, 0));
    return layout;
}

// Stands in for the audio processor: owns the parameter state (Korvan's layout unless a test
// asks for another) and the preset manager, raises a reset flag on every replacement the way
// the processor does, and listens to the tree last.
class PresetTestProcessor final : public korvan::support::HeadlessProcessor,
                                  private juce::ValueTree::Listener
{
public:
    explicit PresetTestProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout = createParameterLayout())
        : korvan::support::HeadlessProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        , apvts (*this, nullptr, "Parameters", std::move (layout))
        , presetManager (apvts)
    {
        presetManager.setCategoryConfig (makePresetCategoryConfig());
        presetManager.onStateReplaced = [this]
        {
            resetRequested = true;
            if (onReset)
                onReset();
        };
        apvts.state.addListener (this);
    }

    float value (const juce::String& id) const { return apvts.getRawParameterValue (id)->load(); }

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Writes pending parameter values into the tree now instead of on the state's timer.
    void flush() { apvts.copyState(); }

    juce::AudioProcessorValueTreeState apvts;
    tarn::PresetManager presetManager;
    std::atomic<bool> resetRequested { false };

    std::function<void()> onReset;
    std::function<void()> onTreeRedirected;

private:
    void valueTreeRedirected (juce::ValueTree&) override
    {
        resetRequested = true;
        if (onTreeRedirected)
            onTreeRedirected();
    }
};
} // namespace korvan::test
