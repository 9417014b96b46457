// The computer keys play the on-screen keyboard from wherever the focus is in its window, once
// each, never out of a text field, and no note they hold outlives the keys leaving the window.
// Keys come from the X server (xdotool), since JUCE's keyboard reads which keys are down from it.

#include "ui/look/KeysToKeyboard.h"

#include "tests/support/DisplayServer.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/editor/RealInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using korvan::test::pumpUntil;
namespace real = korvan::test::real;

/** Counts the notes started and ended on a keyboard state. */
struct NoteCount : juce::MidiKeyboardState::Listener
{
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { ++ons; }
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override { ++offs; }
    int ons = 0, offs = 0;
};

/** A window like the app's, which takes the keys itself where nothing in it claims them, with
    a keyboard, a button and a text field in it. */
struct Window : juce::Component
{
    Window()
    {
        setWantsKeyboardFocus (true);
        keyboard.setWantsKeyboardFocus (true);
        // A button, as a title bar's Options button, keeps the keys once it has them.
        button.setWantsKeyboardFocus (true);
        addAndMakeVisible (keyboard);
        addAndMakeVisible (button);
        addAndMakeVisible (field);
        setSize (600, 200);
        state.addListener (&count);
    }

    ~Window() override
    {
        real::xdotool ({ "keyup", "a", "keyup", "s" });
        state.removeListener (&count);
    }

    void resized() override
    {
        keyboard.setBounds (0, 100, getWidth(), 100);
        button.setBounds (10, 10, 100, 30);
        field.setBounds (200, 10, 200, 30);
    }

    bool focused() const { return getPeer() != nullptr && getPeer()->isFocused(); }

    bool show()
    {
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
        // Asked for as a click on the window would, and waited for once the window manager has
        // settled the window's size (it hands the focus over again as it does).
        toFront (true);
        return korvan::test::settleWindow (*this);
    }

    bool noteOn() const { return state.isNoteOn (1, real::noteOfA); }

    juce::MidiKeyboardState state;
    juce::MidiKeyboardComponent keyboard { state, juce::MidiKeyboardComponent::horizontalKeyboard };
    juce::TextButton button { "Options" };
    juce::TextEditor field;
    NoteCount count;
    tarn::KeysToKeyboard keys { keyboard };
};

struct FocusCase
{
    const char* where;
    std::function<juce::Component*(Window&)> focus; // nullptr: the window itself
};
} // namespace

TEST (KeysToKeyboardInWindow, AKeyPlaysItsNoteOnceWhereverTheFocusIsInTheWindow)
{
    Window w;
    ASSERT_TRUE (w.show()) << "waited for the window to have the focus";
    EXPECT_EQ (w.keys.getWindow(), &w);

    const FocusCase cases[] = {
        { "the keyboard", [] (Window& x) -> juce::Component*
          { return &x.keyboard; } },
        { "a button", [] (Window& x) -> juce::Component*
          { return &x.button; } },
        { "the window itself", [] (Window& x) -> juce::Component*
          { return &x; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        auto* target = c.focus (w);
        target->grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&]
                                { return target->hasKeyboardFocus (false); }));

        w.count.ons = w.count.offs = 0;
        EXPECT_TRUE (real::keyPlays (w.state));
        EXPECT_EQ (w.count.ons, 1) << "one note for one key";
        EXPECT_EQ (w.count.offs, 1);
    }
}

TEST (KeysToKeyboardInWindow, ATextFieldKeepsItsKeysAndItsReleasesStartNoNote)
{
    Window w;
    ASSERT_TRUE (w.show()) << "waited for the window to have the focus";

    // "s" is still held when "a" is let go: a release passed on would make the keyboard start
    // the note of every mapped key still down. The window manager may hand the focus over once
    // more while it settles a new window, late on a loaded machine, and leave it with the window:
    // a try whose keys never reached the field is made again.
    const auto keysUp = []
    {
        return real::xdotool ({ "keyup", "a", "keyup", "s" }) && pumpUntil ([]
                                                                            { return ! juce::KeyPress::isKeyCurrentlyDown ('a') && ! juce::KeyPress::isKeyCurrentlyDown ('s'); });
    };
    bool typed = false;
    for (int attempt = 0; attempt < 5 && ! typed; ++attempt)
    {
        ASSERT_TRUE (keysUp()) << "waited for the keys to be up";
        w.field.clear();
        w.count.ons = 0;
        w.field.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&]
                                { return w.field.hasKeyboardFocus (false); }));
        ASSERT_TRUE (real::xdotool ({ "keydown", "a", "keydown", "s", "keyup", "a" }));
        // The held "s" may repeat on a loaded machine.
        typed = pumpUntil ([&]
                           { return w.field.getText().startsWith ("as") || ! w.field.hasKeyboardFocus (false); })
                && w.field.getText().startsWith ("as");
    }
    ASSERT_TRUE (typed) << "the keys never went into the field";
    ASSERT_TRUE (keysUp()) << "waited for the keys to be up";
    EXPECT_EQ (w.count.ons, 0) << "no note from keys typed into the field";

    // Once the field lets the keys go, they play.
    w.button.grabKeyboardFocus();
    EXPECT_TRUE (real::keyPlays (w.state));
}

TEST (KeysToKeyboardInWindow, ANoteHeldFromTheWindowEndsWhenTheKeysGoElsewhere)
{
    Window w;
    ASSERT_TRUE (w.show()) << "waited for the window to have the focus";

    juce::Component other;
    other.setWantsKeyboardFocus (true);
    other.setSize (200, 100);

    const std::pair<const char*, std::function<bool (Window&)>> cases[] = {
        { "into a text field of the window", [] (Window& x)
          {
              x.field.grabKeyboardFocus();
              return x.field.hasKeyboardFocus (false);
          } },
        { "to another window", [&other] (Window&)
          {
              other.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
              other.setVisible (true);
              other.toFront (true);
              return pumpUntil ([&]
                                { return other.getPeer() != nullptr && other.getPeer()->isFocused(); });
          } },
    };

    for (const auto& [where, moveKeys] : cases)
    {
        SCOPED_TRACE (where);
        w.toFront (true);
        ASSERT_TRUE (pumpUntil ([&]
                                { return w.focused(); }));
        w.button.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&]
                                { return w.button.hasKeyboardFocus (false); }));

        ASSERT_TRUE (real::xdotool ({ "keydown", "a" }));
        ASSERT_TRUE (pumpUntil ([&]
                                { return w.noteOn(); }))
            << "waited for the note";
        ASSERT_TRUE (moveKeys (w));
        EXPECT_TRUE (pumpUntil ([&]
                                { return ! w.noteOn(); }))
            << "the note hung with the key held";
        ASSERT_TRUE (real::xdotool ({ "keyup", "a" }));
        other.removeFromDesktop();
    }
}

// The editor is built before the app's window takes it in: the keys are heard from the window
// the keyboard is in now.
TEST (KeysToKeyboard, FollowsTheKeyboardIntoTheWindowThatTakesIt)
{
    juce::MidiKeyboardState state;
    juce::MidiKeyboardComponent keyboard (state, juce::MidiKeyboardComponent::horizontalKeyboard);
    tarn::KeysToKeyboard keys (keyboard);
    EXPECT_EQ (keys.getWindow(), &keyboard);

    juce::Component content, window;
    content.addChildComponent (keyboard);
    EXPECT_EQ (keys.getWindow(), &content);
    window.addChildComponent (content);
    EXPECT_EQ (keys.getWindow(), &window);
    window.removeChildComponent (&content);
    EXPECT_EQ (keys.getWindow(), &content);
    content.removeChildComponent (&keyboard);
    EXPECT_EQ (keys.getWindow(), &keyboard);
}
