#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tarn
{
// How factory presets are grouped: the names the browser shows ("All" first) and the
// category of a preset name. The preset manager keeps copies of both.
struct PresetCategoryConfig
{
    juce::StringArray categories;
    std::function<juce::String (const juce::String&)> categoryOf;
};
} // namespace tarn
