#pragma once

// Drives the preset bar and the category browser the way a user does: presses and keys go in
// through the window's peer, so JUCE finds the component under the mouse, asks hitTest and
// routes the keys to the focused component exactly as for real input.

#include "EditorTestSupport.h"

#include "tests/support/DisplayServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvan::test
{
/** A left-button press and release at a point of a component that is on the desktop or inside
    a component that is. */
inline void clickAt (juce::Component& component, juce::Point<int> position)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;

    // Real time, never running ahead of it: other tests send events stamped with the clock.
    static juce::int64 time = 0;
    time = juce::jmax (juce::Time::currentTimeMillis(), time + 60);

    const auto inPeer = peer->getComponent().getLocalPoint (&component, position).toFloat();
    using Source = juce::MouseInputSource;
    peer->handleMouseEvent (Source::InputSourceType::mouse, inPeer, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), Source::defaultPressure, Source::defaultOrientation, time);
    time += 50;
    peer->handleMouseEvent (Source::InputSourceType::mouse, inPeer, juce::ModifierKeys(), Source::defaultPressure, Source::defaultOrientation, time);
    pump (30);
}

inline void clickOn (juce::Component& component) { clickAt (component, component.getLocalBounds().getCentre()); }

/** A key press delivered to whatever has the keyboard focus in the component's window. */
inline bool pressKey (juce::Component& component, const juce::KeyPress& key)
{
    auto* peer = component.getPeer();
    return peer != nullptr && peer->handleKeyPress (key);
}

/** A window with JUCE's own title bar, its close and minimise buttons and a button of its own
    in the title bar, the way the standalone app frames the editor. It owns its content and
    deletes it first, as the app's window deletes the editor. */
class TitledWindow final : public juce::DocumentWindow
{
public:
    explicit TitledWindow (juce::Component* contentToOwn)
        : juce::DocumentWindow ("Korvan", juce::Colours::darkgrey, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
    {
        setUsingNativeTitleBar (false);
        setTitleBarHeight (26);
        juce::Component::addAndMakeVisible (optionsButton);
        optionsButton.setTriggeredOnMouseDown (true);
        optionsButton.onClick = [this]
        { ++optionsClicks; };
        setContentOwned (contentToOwn, true);
        addToDesktop();
        setTopLeftPosition (40, 40);
        setVisible (true);
        toFront (true);
    }

    ~TitledWindow() override { clearContentComponent(); }

    void resized() override
    {
        juce::DocumentWindow::resized();
        optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
    }

    void closeButtonPressed() override { ++closeClicks; }

    juce::Button* closeButton() { return getCloseButton(); }

    juce::TextButton optionsButton { "Options" };
    int optionsClicks = 0;
    int closeClicks = 0;
};
/** Opens the browser with a click on the preset box and waits until it has the keys. The
    tests' window manager may resize the window some time after it appears and move the focus
    while doing so; then the browser, sized for the window as it was, is closed and opened again. */
inline bool openBrowser (juce::Component& window, juce::Component& presetBox, juce::Component& browser)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! settleWindow (window))
            continue;

        const auto size = window.getScreenBounds();
        clickOn (presetBox);
        if (pumpUntil ([&]
                       { return browser.isVisible() && browser.hasKeyboardFocus (false); },
                       5000)
            && window.getScreenBounds() == size)
            return true;

        browser.setVisible (false);
    }
    return false;
}
} // namespace korvan::test
