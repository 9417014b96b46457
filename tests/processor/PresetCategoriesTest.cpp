/*
 * Tests the mapping from preset names to categories and the configuration object built from it.
 * Name matching is exact and case-sensitive, and any name not in the table maps to "FX", which the
 * listed categories leave out.
 */
#include "processor/PresetCategories.h"

#include <gtest/gtest.h>

TEST (PresetCategories, NamesMapToTheirCategoryExactlyAndTheRestToFx)
{
    // Misspelled names are listed on purpose; both "Mistery_Bell" and "Mystery_Bell" map to Bell.
    const std::pair<const char*, const char*> cases[] = {
        { "Wobble_bass", "Bass" },
        { "Wobble_Bass", "FX" },
        { "Aerial_Strings", "Pad" },
        { "Dissonance", "Lead" },
        { "_888_Organ", "Keys" },
        { "pluck_exe", "Pluck" },
        { "Pluck_exe", "FX" },
        { "Mistery_Bell", "Bell" },
        { "Mystery_Bell", "Bell" },
        { "Ambiant_bell", "Bell" },
        { "Stomp", "Percussion" },
        { "Pew", "Other" },
        { "Destroyed_Bass", "FX" },
        { "Dire_Depths", "FX" },
        { "Initial_Preset", "FX" },
        { "", "FX" },
        { "Calm Pad", "FX" },
    };

    for (const auto& [name, category] : cases)
        EXPECT_EQ (presetCategoryOf (name), juce::String (category)) << name;
}

TEST (PresetCategories, ConfigListsTheNineCategoriesAllFirstWithTheTableFunction)
{
    const auto config = makePresetCategoryConfig();

    // "All" comes first; "FX" is only the fallback and is never offered as a category.
    EXPECT_EQ (config.categories, (juce::StringArray { "All", "Bass", "Pad", "Lead", "Keys", "Pluck", "Bell", "Percussion", "Other" }));
    ASSERT_TRUE (config.categoryOf);
    EXPECT_EQ (config.categoryOf ("Gobass"), "Bass");
    EXPECT_EQ (config.categoryOf ("Mistery_Bell"), "Bell");
    EXPECT_EQ (config.categoryOf ("Unknown"), "FX");
    EXPECT_FALSE (config.categories.contains ("FX"));
}
