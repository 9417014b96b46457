// Keyboard focus after a slider's text box closes, in a real window (needs a display). Suites
// named ...InWindow run one at a time, since they need the window manager's focus.
#include "ui/look/CustomLAF.h"
#include "ui/look/FocusDelegatingSlider.h"
#include "ui/look/FocusPriorityOwner.h"
#include "ui/look/MatrixSlider.h"
#include "tests/support/MessageLoop.h"
#include "ui/look/TransparentLabel.h"

#include <gtest/gtest.h>

#include <functional>

using korvan::test::pump;
using korvan::test::pumpUntil;

namespace
{
struct Owner : juce::Component, tarn::FocusPriorityOwner
{
};

// What a key press should reach: the on-screen keyboard in the editor.
struct Target : juce::Component
{
    Target() { setWantsKeyboardFocus (true); }
};

template <typename SliderType>
void setUpSlider (SliderType& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    slider.setRange (0.0, 1.0);
}

// A window like the editor: an owner naming its target, an inner owner, and sliders.
struct Window
{
    Window()
    {
        editor.setLookAndFeel (&look);
        editor.setSize (400, 300);
        editor.focusTarget = &keyboard;

        keyboard.setBounds (0, 250, 400, 50);
        editor.addAndMakeVisible (keyboard);

        inner.setBounds (0, 0, 400, 240);
        inner.focusTarget = &innerTarget;
        innerTarget.setBounds (300, 0, 100, 30);
        inner.addAndMakeVisible (innerTarget);
        editor.addAndMakeVisible (inner);

        setUpSlider (slider);
        setUpSlider (knob);
        setUpSlider (plainSlider);

        slider.setBounds (0, 0, 80, 100);
        knob.setBounds (100, 0, 80, 100);
        plainSlider.setBounds (200, 0, 80, 100);
        editor.addAndMakeVisible (slider);
        editor.addAndMakeVisible (knob);
        editor.addAndMakeVisible (plainSlider);

        innerSlider.setBounds (0, 120, 80, 100);
        setUpSlider (innerSlider);
        inner.addAndMakeVisible (innerSlider);

        // The editor sits in the window's own component, as the real editor sits in the app's
        // window: when the window manager's focus arrives late, JUCE gives the window's
        // component the focus, which then stays with whatever already has it inside.
        top.setSize (400, 300);
        top.addAndMakeVisible (editor);
        top.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        top.setVisible (true);
        top.toFront (true);
        focusable = pumpUntil ([this]
                               { return windowHasFocus(); });
    }

    ~Window()
    {
        top.removeFromDesktop();
        editor.setLookAndFeel (nullptr);
    }

    bool windowHasFocus() { return top.getPeer() != nullptr && top.getPeer()->isFocused(); }

    // As a user who clicks into the window until the keys reach the keyboard: the window manager
    // may take the window's focus away and give it back at any time.
    bool giveKeyboardFocus()
    {
        return pumpUntil ([this]
                          {
                              if (! keyboard.hasKeyboardFocus (false))
                                  keyboard.grabKeyboardFocus();
                              return windowHasFocus() && keyboard.hasKeyboardFocus (false); });
    }

    // Waits until the window has the focus again (if the window manager moved it) and the given
    // component holds it.
    bool focusSettlesOn (juce::Component& c)
    {
        return pumpUntil ([&]
                          { return windowHasFocus() && c.hasKeyboardFocus (false); });
    }

    // Types a value into the slider's text box and presses Return.
    static void typeValue (juce::Slider& s, const juce::String& text)
    {
        s.showTextBox();
        pump();
        auto* label = dynamic_cast<juce::Label*> (s.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        auto* textEditor = label->getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr);
        textEditor->setText (text);
        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([label]
                                { return label->getCurrentTextEditor() == nullptr; }))
            << "the text box never closed after Return";
    }

    CustomLAF look;
    juce::Component top;
    Owner editor;
    Target keyboard;
    Owner inner;
    Target innerTarget;
    tarn::FocusDelegatingSlider slider, innerSlider;
    MatrixSlider knob;
    juce::Slider plainSlider;
    bool focusable = false;
};
} // namespace

TEST (FocusDelegatingSlider, NeverWantsFocusNorTakesItOnAClick)
{
    tarn::FocusDelegatingSlider slider;
    EXPECT_FALSE (slider.getWantsKeyboardFocus());
    EXPECT_FALSE (slider.getMouseClickGrabsKeyboardFocus());

    MatrixSlider knob;
    EXPECT_FALSE (knob.getWantsKeyboardFocus());
    EXPECT_FALSE (knob.getMouseClickGrabsKeyboardFocus());

    tarn::FocusPriorityOwner owner;
    EXPECT_EQ (owner.focusTarget, nullptr);
}

TEST (FocusDelegatingSliderInWindow, FocusReturnsToTheOwnersTargetAfterATextEdit)
{
    Window w;
    ASSERT_TRUE (w.focusable) << "the test window never got focus from the window manager";

    for (juce::Slider* s : { (juce::Slider*) &w.slider, (juce::Slider*) &w.knob })
    {
        ASSERT_TRUE (w.giveKeyboardFocus());
        Window::typeValue (*s, "0.25");
        EXPECT_DOUBLE_EQ (s->getValue(), 0.25) << "the slider still takes the typed value";
        EXPECT_TRUE (w.focusSettlesOn (w.keyboard)) << "the keyboard did not get the focus back";
    }

    // Closing the box by clicking elsewhere (losing focus) hands focus back as well.
    ASSERT_TRUE (w.giveKeyboardFocus());
    w.slider.showTextBox();
    pump();
    auto* label = dynamic_cast<juce::Label*> (w.slider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    label->getCurrentTextEditor()->setText ("0.75");
    w.innerTarget.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([label]
                            { return label->getCurrentTextEditor() == nullptr; }))
        << "the text box never closed when it lost the focus";
    EXPECT_DOUBLE_EQ (w.slider.getValue(), 0.75);
    EXPECT_TRUE (w.focusSettlesOn (w.keyboard)) << "the keyboard did not get the focus back";

    // A plain slider leaves focus where JUCE puts it: the keyboard does not get it back.
    ASSERT_TRUE (w.giveKeyboardFocus());
    Window::typeValue (w.plainSlider, "0.5");
    EXPECT_DOUBLE_EQ (w.plainSlider.getValue(), 0.5);
    EXPECT_FALSE (w.keyboard.hasKeyboardFocus (false));
}

TEST (FocusDelegatingSliderInWindow, NearestOwnerWithAShowingTargetWins)
{
    Window w;
    ASSERT_TRUE (w.focusable);

    struct Case
    {
        const char* what;
        bool innerHasTarget, innerTargetVisible, outerTargetVisible;
        enum
        {
            inner,
            outer,
            neither
        } expected;
    };

    const Case cases[] = {
        { "the inner owner's showing target", true, true, true, Case::inner },
        { "inner owner without a target: the outer one's", false, true, true, Case::outer },
        { "inner owner's target hidden: the outer one's", true, false, true, Case::outer },
        { "no showing target anywhere: focus left alone", true, false, false, Case::neither },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        w.inner.focusTarget = c.innerHasTarget ? &w.innerTarget : nullptr;
        w.innerTarget.setVisible (true);
        w.keyboard.setVisible (true);
        ASSERT_TRUE (w.giveKeyboardFocus());

        w.innerTarget.setVisible (c.innerTargetVisible);
        w.keyboard.setVisible (c.outerTargetVisible);
        pump();

        Window::typeValue (w.innerSlider, "0.5");
        EXPECT_DOUBLE_EQ (w.innerSlider.getValue(), 0.5);
        if (c.expected == Case::inner)
            EXPECT_TRUE (w.focusSettlesOn (w.innerTarget)) << "the inner target did not get the focus";
        else if (c.expected == Case::outer)
            EXPECT_TRUE (w.focusSettlesOn (w.keyboard)) << "the keyboard did not get the focus";
        else
            EXPECT_TRUE (pumpUntil ([&w]
                                    { return w.windowHasFocus(); }))
                << "the window never had the focus again";
        EXPECT_EQ (w.innerTarget.hasKeyboardFocus (false), c.expected == Case::inner);
        EXPECT_EQ (w.keyboard.hasKeyboardFocus (false), c.expected == Case::outer);
    }

    w.inner.focusTarget = &w.innerTarget;
    w.innerTarget.setVisible (true);
    w.keyboard.setVisible (true);
}

TEST (FocusDelegatingSliderInWindow, FollowsATextBoxRebuiltByALookChange)
{
    Window w;
    ASSERT_TRUE (w.focusable);

    // A new look makes the slider build a new text box; it must listen to that one too.
    juce::LookAndFeel_V4 other;
    w.slider.setLookAndFeel (&other);
    auto* label = dynamic_cast<juce::Label*> (w.slider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (dynamic_cast<TransparentLabel*> (label), nullptr) << "rebuilt by the other look";

    ASSERT_TRUE (w.giveKeyboardFocus());
    Window::typeValue (w.slider, "0.4");
    EXPECT_TRUE (w.focusSettlesOn (w.keyboard)) << "the keyboard did not get the focus back";
    w.slider.setLookAndFeel (nullptr);
}

TEST (FocusDelegatingSliderInWindow, ClickingItLeavesFocusOnTheTarget)
{
    Window w;
    ASSERT_TRUE (w.focusable);
    w.editor.setWantsKeyboardFocus (true); // so a slider that passed focus upwards would show it

    auto click = [&w] (juce::Component& c)
    {
        auto* peer = w.top.getPeer();
        const auto at = peer->getComponent().getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        const auto t = juce::Time::currentTimeMillis();
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, left, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t + 5);
        pump();
    };

    // The window's first click raises it, which moves focus by itself: get that out of the way,
    // waiting for the window manager's answer however slow the machine is.
    click (w.keyboard);
    ASSERT_TRUE (w.focusSettlesOn (w.keyboard)) << "a click on the keyboard never gave it the focus";

    for (juce::Slider* s : { (juce::Slider*) &w.slider, (juce::Slider*) &w.knob })
    {
        ASSERT_TRUE (w.giveKeyboardFocus());
        click (*s);
        EXPECT_TRUE (w.focusSettlesOn (w.keyboard)) << "the keyboard lost the focus to a click on a slider";
    }

    // A plain slider takes the click's focus for its text box: the keyboard loses it.
    ASSERT_TRUE (w.giveKeyboardFocus());
    click (w.plainSlider);
    EXPECT_TRUE (pumpUntil ([&w]
                            { return w.windowHasFocus() && w.top.hasKeyboardFocus (true) && ! w.keyboard.hasKeyboardFocus (false); }))
        << "a plain slider's click left the focus on the keyboard";
    w.editor.setWantsKeyboardFocus (false);
}

TEST (TransparentLabelInWindow, EditorHasNoBackgroundNorOutline)
{
    Window w;
    ASSERT_TRUE (w.focusable);
    w.slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff445566));
    w.slider.setLookAndFeel (&w.look); // rebuild the text box with the slider's colour
    w.editor.setColour (juce::Label::textColourId, juce::Colour (0xffff00ff)); // a parent's colour is not inherited

    auto* label = dynamic_cast<TransparentLabel*> (w.slider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    label->showEditor();
    pump();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    const std::pair<int, juce::uint32> table[] = {
        { juce::TextEditor::backgroundColourId, 0x00000000 },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0x66cf5c36 },
        { juce::CaretComponent::caretColourId, 0xffcf5c36 },
        { juce::TextEditor::textColourId, 0xff445566 },
        { juce::TextEditor::highlightedTextColourId, 0xffffffff },
    };

    for (const auto& [id, argb] : table)
        EXPECT_EQ (editor->findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);

    EXPECT_EQ (editor->getKeyboardType(), juce::TextInputTarget::decimalKeyboard);

    // Painted over a colour, the editor leaves it showing around the text.
    editor->setText ("", false);
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff00ff00));
        editor->paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff00ff00u) << "no outline";
    EXPECT_EQ (image.getPixelAt (editor->getWidth() - 1, editor->getHeight() / 2).getARGB(), 0xff00ff00u) << "no background";

    label->hideEditor (true);
    w.slider.setLookAndFeel (nullptr);
}
