#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** Gets JUCE to handle window events that sit read but unhandled on its X connection. JUCE
    handles X events only when new data arrives on the connection, but any of its requests that
    waits for an answer also reads the events queued before the answer and keeps them; with
    nothing else arriving they stay unhandled. So a window manager's resize of the window (matchbox
    and tiling managers impose a size as the window opens) could go unseen: JUCE then keeps the
    size it asked for, and the editor never gets the size of its window. While it runs, this
    looks a few times a second for such events and, if there are any, changes a property of the
    window, whose notice wakes JUCE's connection so that it handles them all. Message thread only. */
class StrandedWindowEvents : private juce::Timer
{
public:
    /** Watches the connection of the window that holds the component. */
    explicit StrandedWindowEvents (juce::Component& componentInWindow);
    ~StrandedWindowEvents() override;

private:
    void timerCallback() override;

    juce::Component& component;
    unsigned long wakeAtom = 0;

    JUCE_DECLARE_NON_COPYABLE (StrandedWindowEvents)
};
} // namespace tarn
