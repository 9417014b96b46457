#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvan::test
{
/** The colour the X server holds at a point of a component that is on the display (the point in
    the component's coordinates): what the user sees there, whatever a fresh paint would give.
    Transparent black when the component has no window. */
juce::Colour screenColourAt (juce::Component& component, juce::Point<int> point);

/** Sends each of the process's windows a message it ignores. JUCE reads the display's events
    only when new data arrives on its connection: an event that came in with the answer to one
    of its own requests (a focus change, a new window size) waits until the next one. On a
    desktop the mouse keeps data coming; on the idle test display nothing does, so the tests'
    message loop sends this before each turn (UI test binaries only: it needs JUCE's Desktop). */
void nudgeWindows();

/** Waits until a window has kept its size for a moment (a window manager settles a new window in
    steps, and may hand the focus over again as it does) and then has the focus. False when either
    has not happened within the pumpUntil bound. */
bool settleWindow (juce::Component& window);
} // namespace korvan::test
