#pragma once

// Mouse and keys from the X server (xdotool through XTEST), as a musician's come: the window
// manager, JUCE's peers and its focus handling all see them as real input.

#include "tests/support/MessageLoop.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace korvan::test::real
{
/** The note JUCE's keyboard maps the computer's "a" to. */
constexpr int noteOfA = 72;

/** Runs xdotool with the arguments and lets the message thread handle what it caused. */
inline bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);

    juce::ChildProcess tool;
    if (! tool.start (command, 0))
        return false;

    return pumpUntil ([&]
                      { return ! tool.isRunning(); },
                      10000)
           && tool.getExitCode() == 0;
}

// No --sync: xdotool then waits for the pointer to move, for ever when it is already there. The
// server takes the fake events in order, so a press after the move lands where it moved to.
inline juce::StringArray at (juce::Point<int> screen) { return { "mousemove", juce::String (screen.x), juce::String (screen.y) }; }

inline bool clickAtScreen (juce::Point<int> screen)
{
    auto args = at (screen);
    args.addArray (juce::StringArray { "click", "1" });
    return xdotool (args);
}

inline bool click (juce::Component& c) { return clickAtScreen (c.getScreenBounds().getCentre()); }

/** Presses at a point, moves by an offset and lets go there. */
inline bool drag (juce::Point<int> from, juce::Point<int> by)
{
    auto args = at (from);
    args.addArray (juce::StringArray { "mousedown", "1" });
    args.addArray (at (from + by / 2));
    args.addArray (at (from + by));
    args.addArray (juce::StringArray { "mouseup", "1" });
    return xdotool (args);
}

inline bool isMenuWindow (juce::Component& c) { return juce::String (typeid (c).name()).contains ("MenuWindow") && c.isVisible(); }

/** The popup menu open inside a component. */
inline juce::Component* findMenu (juce::Component& root)
{
    for (auto* c : root.getChildren())
    {
        if (isMenuWindow (*c))
            return c;
        if (auto* inside = findMenu (*c))
            return inside;
    }
    return nullptr;
}

/** The open popup menu: inside the window or a window of its own on the desktop. */
inline juce::Component* openMenu (juce::Component& window)
{
    if (auto* menu = findMenu (window))
        return menu;

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); isMenuWindow (*c))
            return c;
    return nullptr;
}

/** Waits until a menu is open and shows on the screen. */
inline juce::Component* waitForMenu (juce::Component& window)
{
    juce::Component* menu = nullptr;
    pumpUntil ([&]
               { return (menu = openMenu (window)) != nullptr && menu->isShowing(); });
    return menu;
}

inline bool waitForNoMenu (juce::Component& window)
{
    return pumpUntil ([&]
                      { return openMenu (window) == nullptr; });
}

/** The menu's items (JUCE's item components) from top to bottom. */
inline juce::Array<juce::Component*> menuItems (juce::Component& menu)
{
    juce::Array<juce::Component*> items;
    for (auto* c : menu.getChildren())
        if (juce::String (typeid (*c).name()).contains ("ItemComponent") && c->isVisible())
            items.add (c);
    std::sort (items.begin(), items.end(), [] (auto* a, auto* b)
               { return a->getY() < b->getY(); });
    return items;
}

/** Picks an item of an open menu with the mouse: the pointer onto the item, a press held until
    JUCE has seen it and the menu is past the time in which it ignores a release (250 ms after
    it opens, so that the release of the click that opened it picks nothing), and the release
    on the item. */
inline bool pickWithMouse (juce::Component& window, juce::Component& menu, int itemIndex)
{
    const auto opened = juce::Time::getMillisecondCounter();
    const auto items = menuItems (menu);
    if (! juce::isPositiveAndBelow (itemIndex, items.size()))
        return false;

    const auto target = items[itemIndex]->getScreenBounds().getCentre();
    auto press = at (target);
    press.addArray (juce::StringArray { "mousedown", "1" });
    if (! xdotool (press))
        return false;

    const auto held = pumpUntil ([&]
                                 { return juce::ModifierKeys::currentModifiers.isLeftButtonDown() && juce::Time::getMillisecondCounter() > opened + 400; });
    return xdotool ({ "mouseup", "1" }) && held && waitForNoMenu (window);
}

/** Holds the computer's "a" until the note sounds on the state, then lets go until it ends. */
inline ::testing::AssertionResult keyPlays (juce::MidiKeyboardState& state)
{
    if (! xdotool ({ "keydown", "a" }))
        return ::testing::AssertionFailure() << "xdotool could not press a key";

    const auto sounded = pumpUntil ([&]
                                    { return state.isNoteOn (1, noteOfA); });
    xdotool ({ "keyup", "a" });
    if (! sounded)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return ::testing::AssertionFailure() << "waited 15 s for note " << noteOfA << " from the computer's \"a\"; the keys are with "
                                             << (focused != nullptr ? typeid (*focused).name() : "nothing");
    }

    if (! pumpUntil ([&]
                     { return ! state.isNoteOn (1, noteOfA); }))
        return ::testing::AssertionFailure() << "the note did not end when the key was let go";

    return ::testing::AssertionSuccess();
}
} // namespace korvan::test::real
