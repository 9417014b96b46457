// Keys belong to the music: after a click on any control of the editor, a menu picked or
// dismissed, or a dialog closed, the computer keyboard still plays. Clicks, drags and keys come
// from the X server (xdotool through XTEST), as a musician's do, into a window framed like the
// app's; the note is read from the keyboard state the processor plays.

#include "PresetBarTestSupport.h"
#include "RealInput.h"

#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvan::test;
namespace id = ParameterIds;

namespace
{
using namespace korvan::test::real;

/** Up where the control's value is low, down where it is high, so the drag always moves it. */
juce::Point<int> towardsTheMiddle (juce::Slider& slider, int distance)
{
    return { 0, slider.valueToProportionOfLength (slider.getValue()) > 0.5 ? distance : -distance };
}

/** Opens a box's menu with a click and picks the item below the shown one with the menu's own
    keys (Down, Return). */
bool pickNext (juce::Component& window, juce::ComboBox& box)
{
    return click (box) && waitForMenu (window) != nullptr && xdotool ({ "key", "Down", "Return" }) && waitForNoMenu (window);
}

/** Opens a box's menu with a click and picks the item below the shown one with the mouse. */
bool pickNextWithMouse (juce::Component& window, juce::ComboBox& box)
{
    if (! click (box))
        return false;

    auto* menu = waitForMenu (window);
    return menu != nullptr && pickWithMouse (window, *menu, (box.getSelectedItemIndex() + 1) % box.getNumItems());
}

/** The box shows the item after the one it showed (the menu wraps around at its end) once the
    pick is done. */
bool pickedNext (juce::Component& window, juce::ComboBox& box, bool (*pick) (juce::Component&, juce::ComboBox&))
{
    const auto next = (box.getSelectedItemIndex() + 1) % box.getNumItems();
    return pick (window, box) && pumpUntil ([&]
                                            { return box.getSelectedItemIndex() == next; });
}

/** The editor in a window like the app's: JUCE's own title bar with its buttons and a window
    that takes the keyboard focus itself where nothing inside claims it. */
struct KeysFixture : EditorFixture
{
    KeysFixture()
        : window (std::make_unique<TitledWindow> (editor.get()))
    {
    }

    ~KeysFixture()
    {
        // No note is left held for the next test.
        xdotool ({ "keyup", "a" });
        processor->editorBeingDeleted (editor.get());
        window.reset();
        juce::ignoreUnused (editor.release());
    }

    /** The window has settled with the window manager's focus, asked for as a click on it would;
        the pointer rests on the face's title, where no control is, as it would over the window. */
    bool ready()
    {
        const auto face = EditorLayout (editor->getWidth(), editor->getHeight()).face() + editor->getScreenPosition();
        window->toFront (true);
        return settleWindow (*window) && xdotool (at (face.getRelativePoint (0.12f, 0.06f)));
    }

    bool noteOn() const { return processor->keyboardState.isNoteOn (1, noteOfA); }

    ::testing::AssertionResult keyPlays() { return real::keyPlays (processor->keyboardState); }

    juce::Point<int> screenPoint (juce::Component& c, juce::Point<int> local) { return c.localPointToGlobal (local); }

    std::unique_ptr<TitledWindow> window;
};

struct ControlCase
{
    const char* what;
    // Clicks (or drags) the control and tells whether it did what such a click does.
    std::function<bool (KeysFixture&)> act;
};
} // namespace

TEST (EditorKeysInWindow, AfterAClickOnAnyControlTheComputerKeyboardStillPlays)
{
    KeysFixture f;
    ASSERT_TRUE (f.ready()) << "waited for the window to settle with the focus";
    ASSERT_TRUE (f.keyPlays()) << "before any click";

    auto& e = *f.editor;
    const ControlCase cases[] = {
        { "an operator button", [] (KeysFixture& k)
          { return click (k.editor->operatorButtons[2]) && pumpUntil ([&]
                                                                      { return k.editor->activeOperator == 2; }); } },
        { "a waveform box, a shape picked with Down and Return", [] (KeysFixture& k)
          { return pickedNext (*k.window, k.editor->shapeBoxes[0], pickNext); } },
        { "the dice", [] (KeysFixture& k)
          {
              k.processor->resetRequested.store (false);
              return click (k.editor->randomizeButton) && pumpUntil ([&]
                                                                     { return k.processor->resetRequested.load(); });
          } },
        { "the mode box, picked with Down and Return", [] (KeysFixture& k)
          { return pickedNext (*k.window, k.editor->modeBox, pickNext); } },
        { "the chorus box, picked with Down and Return", [] (KeysFixture& k)
          { return pickedNext (*k.window, k.editor->chorusTypeBox, pickNext); } },
        { "a matrix knob", [] (KeysFixture& k)
          {
              auto& knob = k.editor->modKnobs[0];
              const auto before = knob.getValue();
              return click (knob) && pumpUntil ([&]
                                                { return knob.getValue() != before; });
          } },
        { "a strip knob, dragged", [] (KeysFixture& k)
          {
              auto& knob = k.editor->stripSliders[(size_t) k.editor->activeOperator][KorvanAudioProcessorEditor::gainSlot];
              const auto before = knob.getValue();
              return drag (knob.getScreenBounds().getCentre(), towardsTheMiddle (knob, 25)) && pumpUntil ([&]
                                                                                                          { return knob.getValue() != before; });
          } },
        { "an envelope slider, dragged", [] (KeysFixture& k)
          {
              auto& slider = k.editor->stripSliders[(size_t) k.editor->activeOperator][KorvanAudioProcessorEditor::sustainSlot];
              const auto before = slider.getValue();
              return drag (slider.getScreenBounds().getCentre(), towardsTheMiddle (slider, 20)) && pumpUntil ([&]
                                                                                                              { return slider.getValue() != before; });
          } },
        { "an envelope handle, dragged", [] (KeysFixture& k)
          {
              auto& display = k.editor->adsrVisualizer;
              const auto sustain = display.apvts.getRawParameterValue (id::op (display.operatorNumber, id::sustain))->load();
              const auto inset = juce::roundToInt (AdsrVisualizer::insetUnits * (float) display.getWidth() / AdsrVisualizer::designWidth);
              const juce::Point<int> handle (inset + juce::roundToInt (display.decayX), inset + juce::roundToInt (display.sustainY));
              // Towards the middle, wherever the sound put the handle.
              const auto by = display.sustainY > (float) (display.getHeight() / 2 - inset) ? -12 : 12;
              return drag (k.screenPoint (display, handle), { 0, by }) && pumpUntil ([&]
                                                                                     { return display.apvts.getRawParameterValue (id::op (display.operatorNumber, id::sustain))->load() != sustain; });
          } },
        { "the logo", [] (KeysFixture& k)
          { return click (k.editor->logoButton) && pumpUntil ([&]
                                                              { return k.editor->aboutBubble.isVisible(); }); } },
        { "the preset bar's next button", [] (KeysFixture& k)
          {
              const auto before = k.processor->presetManager.currentPresetName;
              return click (k.editor->presetPanel.nextButton) && pumpUntil ([&]
                                                                            { return k.processor->presetManager.currentPresetName != before; });
          } },
        { "the face between the controls", [] (KeysFixture& k)
          { return clickAtScreen (k.screenPoint (*k.editor, k.editor->keyboardComponent.getBounds().getTopLeft() - juce::Point<int> (0, 8))); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (c.act (f)) << "the click on " << c.what << " did not do its work";
        EXPECT_TRUE (f.keyPlays()) << "after a click on " << c.what;
    }

    // A value box takes the keys while it is typed into and gives them back when it closes.
    auto& ratio = e.stripSliders[(size_t) e.activeOperator][KorvanAudioProcessorEditor::ratioSlot];
    auto* box = [&]() -> juce::Label*
    {
        for (auto* child : ratio.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }();
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (click (*box));
    ASSERT_TRUE (pumpUntil ([&]
                            { return box->getCurrentTextEditor() != nullptr && box->getCurrentTextEditor()->hasKeyboardFocus (false); }))
        << "waited for the value box to open with the keys";
    ASSERT_TRUE (xdotool ({ "key", "ctrl+a", "a" }));
    EXPECT_TRUE (pumpUntil ([&]
                            { return box->getCurrentTextEditor() != nullptr && box->getCurrentTextEditor()->getText() == "a"; }))
        << "the typed key went into the box";
    EXPECT_FALSE (f.noteOn()) << "and played nothing";
    ASSERT_TRUE (xdotool ({ "key", "Escape" }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return box->getCurrentTextEditor() == nullptr; }))
        << "waited for the box to close";
    EXPECT_TRUE (f.keyPlays()) << "after the value box closed";
}

// A box's menu lies over the window while it is open; however it closes, the keys play after it.
TEST (EditorKeysInWindow, AfterAMenuClosesTheComputerKeyboardStillPlays)
{
    KeysFixture f;
    ASSERT_TRUE (f.ready()) << "waited for the window to settle with the focus";
    ASSERT_TRUE (f.keyPlays()) << "before any menu";

    const ControlCase cases[] = {
        { "a waveform box, a shape picked with the mouse", [] (KeysFixture& k)
          { return pickedNext (*k.window, k.editor->shapeBoxes[1], pickNextWithMouse); } },
        { "the mode box, picked with the mouse", [] (KeysFixture& k)
          { return pickedNext (*k.window, k.editor->modeBox, pickNextWithMouse); } },
        { "the chorus box, picked with the mouse", [] (KeysFixture& k)
          { return pickedNext (*k.window, k.editor->chorusTypeBox, pickNextWithMouse); } },
        { "a waveform box's menu, dismissed with Escape", [] (KeysFixture& k)
          {
              auto& box = k.editor->shapeBoxes[2];
              const auto before = box.getSelectedItemIndex();
              return click (box) && waitForMenu (*k.window) != nullptr && xdotool ({ "key", "Escape" }) && waitForNoMenu (*k.window) && box.getSelectedItemIndex() == before;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (c.act (f)) << c.what << " did not do its work";
        EXPECT_TRUE (f.keyPlays()) << "after " << c.what;
    }
}

namespace
{
/** The top window of a kind that shows on the desktop, or nullptr. */
template <typename Type>
Type* shownOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = dynamic_cast<Type*> (desktop.getComponent (i)); c != nullptr && c->isShowing())
            return c;
    return nullptr;
}

juce::Button* buttonIn (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text && button->isShowing())
            return button;
        if (auto* inside = buttonIn (*child, text))
            return inside;
    }
    return nullptr;
}

/** Waits for a window of a kind to show, closes it with a click on its button, and waits until
    it has gone. */
template <typename Type>
bool answerWithClick (const juce::String& buttonText)
{
    Type* window = nullptr;
    if (! pumpUntil ([&]
                     { return (window = shownOnDesktop<Type>()) != nullptr; },
                     10000))
        return false;

    juce::Button* button = nullptr;
    if (! pumpUntil ([&]
                     { return (button = buttonIn (*window, buttonText)) != nullptr; }))
        return false;

    return click (*button) && pumpUntil ([&]
                                         { return shownOnDesktop<Type>() == nullptr; },
                                         10000);
}
} // namespace

// A dialog takes the keys while it is open; once it has closed, the computer keyboard plays again
// without a click on the on-screen keyboard, whatever the window manager does with the focus.
TEST (EditorKeysInWindow, AfterADialogClosesTheComputerKeyboardPlaysAgain)
{
    KeysFixture f;
    ASSERT_TRUE (f.ready()) << "waited for the window to settle with the focus";
    ASSERT_TRUE (f.keyPlays()) << "before any dialog";

    const ControlCase cases[] = {
        { "the preset bar's load dialog, cancelled", [] (KeysFixture& k)
          { return click (k.editor->presetPanel.loadButton) && answerWithClick<juce::FileChooserDialogBox> ("Cancel"); } },
        { "an alert, answered", [] (KeysFixture&)
          {
              juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Korvan", "Something went wrong.");
              return answerWithClick<juce::AlertWindow> ("OK");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (c.act (f)) << "waited for " << c.what;
        EXPECT_TRUE (f.keyPlays()) << "after " << c.what;
    }
}
