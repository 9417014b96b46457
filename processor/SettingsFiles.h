#pragma once

#include <juce_core/juce_core.h>

// Where the standalone app's two settings files live, and what happens when their place is
// taken.
namespace SettingsFiles
{
// JUCE's standalone wrapper keeps its device setup, window position and last sound here.
juce::File standaloneSettingsFile();

// A folder in a settings file's place would make every save fail without a word: it is moved
// aside under a free name beside it (never deleted) and both paths are reported on stderr. If
// it cannot be moved, stderr says the settings will not be saved. Returns the file.
juce::File clearWayFor (const juce::File& file);
} // namespace SettingsFiles
