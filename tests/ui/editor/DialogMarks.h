#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvan::test
{
/** How the windowing system sees a window: the native window it is marked transient for (0:
    none) and whether it is typed a dialog. Read through JUCE's own X11 connection; on systems
    without X11 both are empty. Apart from the tests, since X11's macros clash with GoogleTest's. */
struct DialogMarks
{
    juce::pointer_sized_uint transientFor = 0;
    bool isDialog = false;
};

DialogMarks dialogMarksOf (juce::Component& window);
} // namespace korvan::test
