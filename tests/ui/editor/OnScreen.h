#pragma once

// The real editor in a window of its own on the test display, and what the X server shows of
// it: the pixels a user sees, which change only when the editor asks for a repaint. A fresh
// snapshot of the editor paints everything anew, so only the screen shows a missing repaint.

#include "EditorTestSupport.h"
#include "tests/support/DisplayServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <vector>

namespace korvan::test
{
/** Puts a component on the display as a window the window manager leaves alone (it keeps its
    size and place), and takes it off again. */
class OnScreen
{
public:
    explicit OnScreen (juce::Component& componentToShow)
        : component (componentToShow)
    {
        component.setTopLeftPosition (0, 0);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
    }

    ~OnScreen() { component.removeFromDesktop(); }

    /** The colour the X server holds at a point of the component (in its coordinates). */
    juce::Colour colourAt (juce::Point<int> point) const { return screenColourAt (component, point); }

    /** Whether the screen shows, at every point, what a fresh paint of the component gives. */
    bool showsFreshPaintAt (const std::vector<juce::Point<int>>& points) const
    {
        const auto fresh = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        for (const auto& p : points)
            if (! near (colourAt (p), fresh.getPixelAt (p.x, p.y)))
                return false;
        return true;
    }

    /** Waits until the screen shows a fresh paint at every point: the window is mapped, painted
        and every repaint asked for has reached the screen. */
    bool waitUntilShowingFreshPaintAt (const std::vector<juce::Point<int>>& points, int timeoutMilliseconds = 15000) const
    {
        return pumpUntil ([&]
                          { return component.getPeer() != nullptr && showsFreshPaintAt (points); },
                          timeoutMilliseconds);
    }

    static bool near (juce::Colour a, juce::Colour b)
    {
        const auto close = [] (juce::uint8 x, juce::uint8 y)
        { return std::abs ((int) x - (int) y) <= 3; };
        return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue());
    }

private:
    juce::Component& component;
};

/** A left-button press and release at a point of a component, given to its window's peer as the
    window system would, so JUCE finds the component under the mouse itself. */
inline void clickInWindow (juce::Component& component, juce::Point<int> position)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;

    // Real time, never running ahead of it: JUCE takes two presses close in time and place as
    // a double click.
    static juce::int64 time = 0;
    time = juce::jmax (juce::Time::currentTimeMillis(), time + 500);

    using Source = juce::MouseInputSource;
    const auto at = peer->getComponent().getLocalPoint (&component, position).toFloat();
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, {}, Source::defaultPressure, Source::defaultOrientation, time);
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), Source::defaultPressure, Source::defaultOrientation, time + 1);
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, {}, Source::defaultPressure, Source::defaultOrientation, time + 50);
}

/** A left-button drag from one point of a component by an offset, in a few steps, ending with
    the release at the far end. */
inline void dragInWindow (juce::Component& component, juce::Point<int> from, juce::Point<int> by)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;

    static juce::int64 time = 0;
    time = juce::jmax (juce::Time::currentTimeMillis(), time + 500);

    using Source = juce::MouseInputSource;
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto start = peer->getComponent().getLocalPoint (&component, from).toFloat();
    peer->handleMouseEvent (Source::InputSourceType::mouse, start, {}, Source::defaultPressure, Source::defaultOrientation, time);
    peer->handleMouseEvent (Source::InputSourceType::mouse, start, left, Source::defaultPressure, Source::defaultOrientation, time + 1);
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step)
        peer->handleMouseEvent (Source::InputSourceType::mouse, start + (by * step / steps).toFloat(), left, Source::defaultPressure, Source::defaultOrientation, time + 1 + 20 * step);
    peer->handleMouseEvent (Source::InputSourceType::mouse, start + by.toFloat(), {}, Source::defaultPressure, Source::defaultOrientation, time + 2 + 20 * steps);
}
} // namespace korvan::test
