/*
 * Lists the factory preset names, with underscores where the display names have spaces, and maps
 * each name to its .kvprst file name. Two further lists, clean and withOp6Vel, name subsets of the
 * presets by their display names with spaces, such as "pluck.exe" and "FM Bass". In this order '_'
 * sorts after letters: A_New_Beginning follows Autotuned_Voice, and _888_Organ comes last.
 */
#pragma once

#include <juce_core/juce_core.h>

// The 102 factory presets, sorted ignoring case, and the file name each was made from.
namespace FactoryPresetNames
{
inline const juce::StringArray all {
    "Additive_Bell",
    "Aerial_Strings",
    "Aggression",
    "Aggressive_Bass",
    "Alien_Wind",
    "All_Osc",
    "Ambiant_bell",
    "Arcade",
    "Atmospheric_Bell",
    "Autotuned_Voice",
    "A_New_Beginning",
    "Brass",
    "Bright_Perc",
    "Calming_Keys",
    "Calm_Pad",
    "Carillon",
    "Celestial_Garden",
    "Clap",
    "Classic_Bass",
    "Crushing_Bass",
    "Crystalline_Bell",
    "Cute_Lead",
    "CyberPluck",
    "Decapitator",
    "Destroyed_Bass",
    "Detuned_Toy",
    "Dire_Depths",
    "Dissonance",
    "Distorted_Bass",
    "Distorted_Pad",
    "Dramatic_Pad",
    "Electric_Lead",
    "Electric_Piano",
    "Energizer",
    "EP_Classic",
    "Ethereal_Keys",
    "Evolution",
    "Fall_In_Love",
    "Fiesta",
    "Flower_Field",
    "FM_Bass",
    "Fun_Lead",
    "Futura",
    "Gappy",
    "Ghost_Choir",
    "Glass_Marimba",
    "Glass_Organ",
    "Glidy_Lead",
    "Gobass",
    "Harsh_Lead",
    "Ice_Pad",
    "Industrial_Pluck",
    "Initial_Preset",
    "Instant_Bass",
    "Kick",
    "Kill_Robot",
    "Kingdom",
    "Laser_Bass",
    "Machine_Language",
    "Metallic_Pluck",
    "Mistery_Bell",
    "Mystery_Lead",
    "Ohhh",
    "Optimistic_Lead",
    "Organ",
    "Organic_Saw",
    "Organic_White_Noise",
    "Ow_Pluck",
    "Pad_of_the_Giant",
    "Pew",
    "Pluck_Bass",
    "pluck_exe",
    "Promised_Future",
    "Raya_Bell",
    "Retro_Pluck",
    "Rich_Pluck",
    "Robot_Extinction",
    "Simple_Pluck",
    "Sim_Lead",
    "Slap_Bass",
    "Small_Bell",
    "Soft_Keys",
    "Sorry",
    "Stomp",
    "Sunday_Octaves",
    "Sunrise",
    "SuperSaw",
    "Surprise",
    "Synthetic_Pluck",
    "Techno_Rhythm",
    "The_Edge",
    "Tom",
    "Toy_Piano",
    "Traditions",
    "Tubular_Bell",
    "UFO_Hover",
    "Vintage_Keys",
    "Warm_Lead",
    "Why",
    "Wobble_bass",
    "Woodblock",
    "_888_Organ"
};

inline juce::String fileNameOf (const juce::String& name)
{
    // Changing '_' to a space would give "pluck exe", so the dot is restored here.
    if (name == "pluck_exe")
        return "pluck.exe.kvprst";
    // Without this case the leading underscore would become a leading space.
    if (name == "_888_Organ")
        return "888 Organ.kvprst";
    // Every other name only swaps underscores for spaces, for example Calm_Pad becomes "Calm
    // Pad.kvprst".
    return name.replaceCharacter ('_', ' ') + ".kvprst";
}

// Shipped with the modified flag cleared.
inline const juce::StringArray clean { "Techno Rhythm", "Alien Wind", "Glass Marimba", "Classic Bass", "Distorted Pad", "pluck.exe", "FM Bass", "Fun Lead", "Ice Pad", "A New Beginning", "Brass", "Synthetic Pluck", "Calm Pad", "Crushing Bass" };

// Carry an extra op_6_vel element.
inline const juce::StringArray withOp6Vel { "Alien Wind", "Carillon", "Clap", "Classic Bass", "Cute Lead", "Fun Lead", "Harsh Lead", "Industrial Pluck", "Laser Bass", "Metallic Pluck", "Sim Lead", "Synthetic Pluck", "UFO Hover" };
} // namespace FactoryPresetNames
