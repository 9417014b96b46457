/*
 * Maps each factory preset name to its category through a table built once, on the first lookup,
 * from rows of a category and its preset names. presetCategoryOf compares names exactly and gives
 * the unlisted category to any name without a row. makePresetCategoryConfig packs the category
 * names, "All" first, with that lookup for the preset manager.
 */
#include "processor/PresetCategories.h"

#include <map>

namespace
{
// One category and the exact names of the presets filed under it.
struct CategoryRow
{
    const char* category;
    std::initializer_list<const char*> presets;
};

const std::map<juce::String, juce::String>& categoryTable()
{
    // A function-local static is built on the first call, and the language makes its
    // initialisation thread-safe; every later call returns the same map.
    static const auto table = []
    {
        const CategoryRow rows[] = {
            { "Bass", { "Aggressive_Bass", "Classic_Bass", "Crushing_Bass", "Distorted_Bass", "FM_Bass", "Gobass", "Instant_Bass", "Laser_Bass", "Pluck_Bass", "Slap_Bass", "Wobble_bass" } },
            { "Pad", { "Calm_Pad", "Distorted_Pad", "Dramatic_Pad", "Ice_Pad", "Aerial_Strings", "Celestial_Garden", "UFO_Hover", "Pad_of_the_Giant", "Ghost_Choir", "A_New_Beginning", "Alien_Wind", "Why" } },
            { "Lead", { "Cute_Lead", "Electric_Lead", "Fun_Lead", "Harsh_Lead", "All_Osc", "Mystery_Lead", "Sim_Lead", "Warm_Lead", "SuperSaw", "Aggression", "Arcade", "Energizer", "Autotuned_Voice", "Ohhh", "Flower_Field", "Sorry", "Traditions", "Surprise", "Brass", "Decapitator", "Evolution", "Futura", "Gappy", "Kingdom", "Fall_In_Love", "Kill_Robot", "Robot_Extinction", "The_Edge", "Machine_Language", "Optimistic_Lead", "Fiesta", "Glidy_Lead", "Dissonance" } },
            { "Keys", { "EP_Classic", "Electric_Piano", "Ethereal_Keys", "Vintage_Keys", "Soft_Keys", "Sunday_Octaves", "Toy_Piano", "Detuned_Toy", "Calming_Keys", "_888_Organ", "Glass_Organ", "Organ", "Sunrise" } },
            { "Pluck", { "CyberPluck", "Industrial_Pluck", "Metallic_Pluck", "Ow_Pluck", "Rich_Pluck", "Retro_Pluck", "Simple_Pluck", "Synthetic_Pluck", "pluck_exe" } },
            // The factory preset is spelled "Mistery_Bell"; "Mystery_Bell" names none.
            { "Bell", { "Ambiant_bell", "Atmospheric_Bell", "Carillon", "Small_Bell", "Raya_Bell", "Promised_Future", "Tubular_Bell", "Glass_Marimba", "Mystery_Bell", "Mistery_Bell", "Additive_Bell", "Crystalline_Bell" } },
            { "Percussion", { "Bright_Perc", "Clap", "Kick", "Tom", "Woodblock", "Techno_Rhythm", "Stomp" } },
            { "Other", { "Organic_Saw", "Organic_White_Noise", "Pew" } },
        };

        std::map<juce::String, juce::String> map;
        for (const auto& row : rows)
            for (const auto* preset : row.presets)
                map.emplace (preset, row.category);
        return map;
    }();

    return table;
}
} // namespace

juce::String presetCategoryOf (const juce::String& presetName)
{
    const auto& table = categoryTable();
    const auto found = table.find (presetName);
    // A name without a row, such as "Initial_Preset", gets "FX".
    return found != table.end() ? found->second : juce::String (unlistedPresetCategory);
}

tarn::PresetCategoryConfig makePresetCategoryConfig()
{
    tarn::PresetCategoryConfig config;
    // Copies all nine names, "All" included; the preset manager itself leaves "All" out when
    // stepping between categories.
    for (const auto* name : presetCategoryNames)
        config.categories.add (name);
    // The lambda calls the free function, so the config holds no copy of the table and every
    // lookup reads the one static map.
    config.categoryOf = [] (const juce::String& presetName)
    { return presetCategoryOf (presetName); };
    return config;
}
