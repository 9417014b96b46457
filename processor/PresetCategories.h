#pragma once

#include "processor/PresetCategoryConfig.h"

#include <array>

// Korvan's grouping of its factory presets. "All" is the browser's pseudo-category: no preset
// belongs to it, and next and previous never step into it.
inline constexpr std::array<const char*, 9> presetCategoryNames {
    "All",
    "Bass",
    "Pad",
    "Lead",
    "Keys",
    "Pluck",
    "Bell",
    "Percussion",
    "Other"
};

// A preset without a row in the table falls into this category, which the browser shows only
// under "All".
inline constexpr const char* unlistedPresetCategory = "FX";

// The category of a factory preset name, compared exactly.
juce::String presetCategoryOf (const juce::String& presetName);

// The configuration the processor hands to its preset manager.
tarn::PresetCategoryConfig makePresetCategoryConfig();
