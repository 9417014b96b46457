#pragma once

#include <juce_core/juce_core.h>

// Where the standalone app's two settings files live, and what happens when their place is
// taken or what lies there cannot be read.
namespace SettingsFiles
{
// Korvan's settings files are a few kilobytes; none is read, or inflated, past this.
constexpr int maximumBytes = 1024 * 1024;

// JUCE's XML reader recurses once for every nested element; the deepest settings file JUCE
// writes nests four levels.
constexpr int maximumElementDepth = 64;

// JUCE's standalone wrapper keeps its device setup, window position and last sound here.
juce::File standaloneSettingsFile();

// A folder in a settings file's place would make every save fail without a word: it is moved
// aside under a free name beside it (never deleted) and both paths are reported on stderr. If
// it cannot be moved, stderr says the settings will not be saved. Returns the file.
juce::File clearWayFor (const juce::File& file);

enum class Damage
{
    none, // missing, or a whole settings file in one of JUCE's formats
    notRegularFile, // a pipe, a device, a socket: reading one may wait for ever or never end
    tooLarge, // larger than maximumBytes on disk or once inflated
    nestedTooDeeply, // deeper than maximumElementDepth
    unreadable, // anything else JUCE would not read whole: empty, cut short, another format
};

// What JUCE's PropertiesFile would meet in the file, found without waiting, without recursion
// and within maximumBytes. A folder is clearWayFor's business and counts as none here.
Damage damageOf (const juce::File& file);

// Call before JUCE reads a settings file: a folder is cleared away, and a damaged file is moved
// aside (as "<name>.damaged", never deleted) with a line on stderr, so JUCE starts from the
// defaults and its next save writes a good file. Returns the file to read, or the empty file
// when a damaged one cannot be moved: then nothing is read or saved.
juce::File prepareForReading (const juce::File& file);
} // namespace SettingsFiles
