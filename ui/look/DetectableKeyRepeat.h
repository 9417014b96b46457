#pragma once

// Asks the X server to repeat a held key as presses alone. By default X repeats a held key as
// release-press pairs, and JUCE 7 only recognises a pair when both events have reached it
// together, so a held key now and then comes through as a new key press. The setting belongs to
// JUCE's connection to the server and lasts as long as it. Message thread. Returns whether the
// server repeats keys that way now (false without X or without the XKB extension).
bool enableDetectableKeyRepeat();

// Whether the server repeats keys as presses alone on JUCE's connection (for tests).
bool detectableKeyRepeatIsOn();
