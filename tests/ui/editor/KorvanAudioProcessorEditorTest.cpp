/*
 * Tests the editor that the processor builds. It covers its look and feel and how that look
 * becomes the desktop default and stops being it, the scale kept inside the editor, the keyboard's
 * focus and colours, scale and key width against size, text typed into slider boxes, closing and
 * reopening, the stored window size, and resizing by the corner. Most tests use EditorFixture. The
 * InWindow tests give the editor a real window and use pumpUntil to wait for a peer, focus or
 * showing before they act.
 */
#include "EditorTestSupport.h"
#include "OnScreen.h"

#include "support/ExpectedAssertions.h"
#include "ui/look/FocusDelegatingSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using korvan::test::EditorFixture;
using korvan::test::pumpUntil;

namespace
{
// The face of a default 14-point Font shows which typeface the desktop's default look gives plain
// text, so it changes while an editor lives.
juce::String plainTypefaceName() { return juce::Font (14.0f).getTypefacePtr()->getName(); }

} // namespace

TEST (KorvanAudioProcessorEditor, DrawsInKorvansLookAndMakesItTheDefaultWhileItLives)
{
    // Read before any editor exists. If the system face were already "Lato", the checks below
    // could not tell the editor's face from it.
    const auto systemFace = plainTypefaceName();
    ASSERT_NE (systemFace, "Lato");

    {
        EditorFixture f;
        ASSERT_NE (f.editor, nullptr);
        auto& look = f.editor->getCustomLookAndFeel();

        EXPECT_EQ (&f.editor->getLookAndFeel(), &look);
        // The desktop default is windowLAF, not the editor's own scaled look, so components
        // outside the editor draw at scale 1.
        EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &f.editor->windowLAF) << "Korvan's look at scale 1";
        EXPECT_EQ (&f.editor->getKeyboard().getLookAndFeel(), &look);
        EXPECT_EQ (plainTypefaceName(), "Lato") << "text anywhere in the application is Lato";

        f.deleteEditor();
        // After deletion the default must no longer be any CustomLAF, so nothing outside the
        // editor keeps using the freed look.
        EXPECT_EQ (dynamic_cast<CustomLAF*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
        EXPECT_EQ (plainTypefaceName(), systemFace) << "and the system font again once it is gone";
    }

    // A second editor after the first installs its own look again.
    EditorFixture again;
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &again.editor->windowLAF);
    EXPECT_EQ (plainTypefaceName(), "Lato");
}

TEST (KorvanAudioProcessorEditor, TheWindowsScaleStaysInsideTheEditor)
{
    EditorFixture f;
    auto& editor = *f.editor;

    // A text button outside the editor: the window's "Options", a dialog's or a chooser's.
    juce::TextButton outside ("Options");

    // 518, 1036 and 3110 are a third of 1555, two thirds of it and twice it. The height comes from
    // EditorLayout::aspectRatio, so the shape holds.
    for (const auto width : { 518, 1036, 3110 })
    {
        SCOPED_TRACE (width);
        editor.setSize (width, juce::roundToInt ((float) width / EditorLayout::aspectRatio));
        // The scale is width / 1555, e.g. 1036 / 1555 ≈ 0.6662.
        const auto scale = (float) width / 1555.0f;

        EXPECT_FLOAT_EQ (editor.customLAF.scale, scale);
        EXPECT_FLOAT_EQ (editor.adsrLookAndFeel.scale, scale);
        EXPECT_FLOAT_EQ (editor.fontAudioComboBoxLAF.scale, scale);
        // The update checker's look stays at 1 at every width, in line with its fixed pixel
        // bounds.
        EXPECT_FLOAT_EQ (editor.updateCheckerLookAndFeel.scale, 1.0f);

        auto& look = outside.getLookAndFeel();
        ASSERT_EQ (&look, &editor.windowLAF);
        // Outside the editor a button of height 24 gets a 19.8 font at every width. Inside, the
        // same call is multiplied by the scale, e.g. 39.6 at width 3110.
        EXPECT_FLOAT_EQ (look.getTextButtonFont (outside, 24).getHeight(), 19.8f);
        EXPECT_FLOAT_EQ (editor.getLookAndFeel().getTextButtonFont (outside, 24).getHeight(), 19.8f * scale) << "inside, the face's scale";

        // An alert window is built by the default look too.
        std::unique_ptr<juce::AlertWindow> alert (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow ("Update Downloaded", "Korvan.zip is on the desktop.", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
        // An alert window built by the default look uses windowLAF itself, so dialogs shown while
        // the editor lives are not scaled.
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (&alert->getLookAndFeel(), &editor.windowLAF);
    }
}

TEST (KorvanAudioProcessorEditor, KeyboardIsKorvansAndTheFocusTarget)
{
    EditorFixture f;
    auto& keyboard = f.editor->getKeyboard();

    EXPECT_EQ (f.editor->focusTarget, &keyboard);
    // The editor is reachable as a FocusPriorityOwner from a Component pointer. It refuses keys
    // itself, and its focusTarget, the keyboard, takes them.
    EXPECT_EQ (dynamic_cast<tarn::FocusPriorityOwner*> (static_cast<juce::Component*> (f.editor.get())), f.editor.get());
    EXPECT_TRUE (keyboard.getWantsKeyboardFocus());
    EXPECT_FALSE (f.editor->getWantsKeyboardFocus());
    EXPECT_TRUE (keyboard.isVisible());
    EXPECT_EQ (keyboard.getParentComponent(), f.editor.get());
    EXPECT_EQ (keyboard.getOrientation(), juce::KeyboardComponentBase::horizontalKeyboard);

    const std::pair<int, juce::uint32> colours[] = {
        { juce::MidiKeyboardComponent::keySeparatorLineColourId, 0xff181c20 },
        { juce::KeyboardComponentBase::upDownButtonBackgroundColourId, 0xff23282c },
        { juce::KeyboardComponentBase::upDownButtonArrowColourId, 0xfff1f1f1 },
    };

    // Each colour must be set on the keyboard itself, not only found through its look, and must
    // match the ARGB listed. A failure prints the id in hex.
    for (const auto& [id, argb] : colours)
    {
        EXPECT_TRUE (keyboard.isColourSpecified (id));
        EXPECT_EQ (keyboard.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
    }

    // The keyboard plays on the processor's keyboard state.
    f.processor->keyboardState.noteOn (1, 64, 1.0f);
    EXPECT_TRUE (f.processor->keyboardState.isNoteOn (1, 64));
    f.processor->keyboardState.allNotesOff (1);
}

TEST (KorvanAudioProcessorEditor, ScaleAndKeyWidthFollowTheWidth)
{
    EditorFixture f;

    struct Case
    {
        int width, height;
        float scale;
    };

    const Case cases[] = {
        { 1036, 665, 1036.0f / 1555.0f },
        { 1555, 998, 1.0f },
        { 518, 332, 518.0f / 1555.0f },
    };

    for (const auto& c : cases)
    {
        f.editor->setSize (c.width, c.height);
        EXPECT_FLOAT_EQ (f.editor->getCustomLookAndFeel().scale, c.scale) << c.width;
        // The key width is 25 at width 1036.6666 and grows in proportion: 37.5 at 1555, about
        // 12.49 at 518.
        EXPECT_NEAR (f.editor->getKeyboard().getKeyWidth(), 25.0f * (float) c.width / 1036.6666f, 1.0e-3f) << c.width;
    }
}

TEST (KorvanAudioProcessorEditorInWindow, KeyboardHasFocusAgainAfterAValueIsTyped)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& keyboard = editor.getKeyboard();
    // The ratio slot of the first operator's strip, tied to op_1_ratio.
    auto& slider = editor.stripSliders[0][KorvanAudioProcessorEditor::ratioSlot];

    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    // The focus can move only once the native window itself is focused; the keyboard then receives
    // it from the editor.
    ASSERT_TRUE (pumpUntil ([&]
                            { return editor.getPeer() != nullptr && editor.getPeer()->isFocused(); }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return keyboard.hasKeyboardFocus (false); }))
        << "the editor hands focus to its keyboard";
    // The keyboard, the one component that wants the keys, may get them from the window before
    // the timer fires; the timer still stops after its one try.
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! editor.isTimerRunning (KorvanAudioProcessorEditor::focusTimerId); }))
        << "and leaves no timer running";

    // showTextBox opens the slider's label for editing. The label is taken as the slider's first
    // child, and its TextEditor appears only after messages are pumped.
    slider.showTextBox();
    auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    ASSERT_TRUE (pumpUntil ([&]
                            { return label->getCurrentTextEditor() != nullptr && label->getCurrentTextEditor()->hasKeyboardFocus (false); }));
    // While the text editor holds the focus, the keyboard must not have it.
    EXPECT_FALSE (keyboard.hasKeyboardFocus (false));

    label->getCurrentTextEditor()->setText ("2.5");
    // Return goes straight to the TextEditor, which commits "2.5". The test then waits until the
    // editor is gone and reads the parameter in its own range.
    label->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&]
                            { return label->getCurrentTextEditor() == nullptr; }));

    EXPECT_FLOAT_EQ (f.value ("op_1_ratio"), 2.5f);
    // The focus may come back through posted messages after the box closes, hence the wait.
    EXPECT_TRUE (pumpUntil ([&]
                            { return keyboard.hasKeyboardFocus (false); }))
        << "the keyboard did not get the focus back after the text box closed";

    editor.removeFromDesktop();
}

TEST (KorvanAudioProcessorEditor, TheFocusTimerStopsAfterOneTryEvenOffScreen)
{
    EditorFixture f;
    // The focus timer starts when the editor is built. Off screen its one try cannot give the
    // keyboard focus, yet the timer must still stop within 2000 ms.
    EXPECT_TRUE (f.editor->isTimerRunning (KorvanAudioProcessorEditor::focusTimerId));
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! f.editor->isTimerRunning (KorvanAudioProcessorEditor::focusTimerId); },
                            2000));
    EXPECT_FALSE (f.editor->getKeyboard().hasKeyboardFocus (false));
}

TEST (KorvanAudioProcessorEditor, TypedTextReachesAParameterOnlyAsAFiniteNumberInItsRange)
{
    EditorFixture f;
    auto& editor = *f.editor;

    // feedbackKnob plus every strip slider that exists, each paired with the id op_<operator 1 to
    // 6>_<slot suffix>; operator index 0 with the ratio slot gives "op_1_ratio".
    std::vector<std::pair<tarn::FocusDelegatingSlider*, juce::String>> boxed { { &editor.feedbackKnob, "op_6_feedback" } };
    for (int o = 0; o < 6; ++o)
        for (int s = 0; s < 8; ++s)
            if (KorvanAudioProcessorEditor::stripSlotExists (o, s))
                boxed.push_back ({ &editor.stripSliders[(size_t) o][(size_t) s], "op_" + juce::String (o + 1) + "_" + KorvanAudioProcessorEditor::stripSlotSuffix (s) });

    // JUCE asserts when a typed value lies outside the parameter's range, then limits it.
    const korvan::test::ExpectedAssertions outOfRange;

    // Named variables, not a structured binding: clang 14 cannot capture one in the lambda below.
    for (auto& box : boxed)
    {
        auto* slider = box.first;
        const auto& id = box.second;
        SCOPED_TRACE (id);
        auto* label = dynamic_cast<juce::Label*> (slider->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        auto& p = f.parameter (id);
        // type sets the label's text synchronously, checks that the slider and the parameter stay
        // finite, and returns the parameter's normalised value.
        const auto type = [&] (const juce::String& text)
        {
            label->setText (text, juce::sendNotificationSync);
            EXPECT_TRUE (std::isfinite (slider->getValue())) << text;
            EXPECT_TRUE (std::isfinite (p.getValue())) << text;
            return p.getValue();
        };

        // Text without a number reads as 0, like the layout's own rule; an overflowing number
        // as the largest float, which the range limits.
        const auto zero = type ("0");
        // The slider is moved to its maximum before each bad text. A result equal to what "0" gave
        // therefore proves the text set that value, rather than leaving the old one.
        for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", " nan ms", "infinity", "" })
        {
            type (slider->getTextFromValue (slider->getMaximum()));
            EXPECT_EQ (type (text), zero) << text;
        }

        // The normalised 1 and 0 show both ends of the range being reached; the "ms" suffix does
        // not stop the number being read.
        EXPECT_EQ (type ("1e39"), 1.0f);
        EXPECT_EQ (type ("-1e39ms"), 0.0f);
        // Typing the maximum's own text after the minimum must land on normalised 1 within float
        // tolerance.
        type (slider->getTextFromValue (slider->getMinimum()));
        EXPECT_FLOAT_EQ (type (slider->getTextFromValue (slider->getMaximum())), 1.0f);
    }
}

TEST (KorvanAudioProcessorEditor, ClosingLeavesNothingBehindAndASecondEditorWorksAsTheFirst)
{
    EditorFixture f;
    auto& processor = *f.processor;

    // Selecting operator 4 and pumping leaves a non-default selection and delivered messages
    // behind. The next editor must inherit neither.
    f.editor->operatorButtons[3].triggerClick();
    korvan::test::pumpMessages();
    f.deleteEditor();

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_EQ (dynamic_cast<CustomLAF*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);

    // Every parameter moves with no editor left to hear it, and the message loop stays quiet.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.2f : 0.8f);
    processor.keyboardState.noteOn (1, 60, 1.0f);
    processor.keyboardState.noteOff (1, 60, 0.0f);
    korvan::test::pumpMessages (100);

    f.openEditor();
    auto& again = *f.editor;
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &again.windowLAF);

    // The new editor starts again at index 0, and modKnobs[0] holds mod_2_1's value.
    EXPECT_EQ (again.activeOperator, 0) << "a new editor starts at operator 1";
    EXPECT_EQ (again.adsrVisualizer.operatorNumber, 1);
    EXPECT_DOUBLE_EQ (again.modKnobs[0].getValue(), f.value ("mod_2_1"));

    // Host changes reach the new editor without pumping: the knob follows mod_2_1 and an attack
    // change leaves the ADSR display with an update pending.
    f.setParameter ("mod_2_1", 0.42f);
    EXPECT_FLOAT_EQ ((float) again.modKnobs[0].getValue(), 0.42f);
    f.setParameter ("op_1_attack", 2.0f);
    EXPECT_TRUE (again.adsrVisualizer.isUpdatePending());
}

TEST (KorvanAudioProcessorEditor, OpensAtTheStoredSizeWithinItsLimitsAndStoresItsSizeOnClose)
{
    struct Case
    {
        const char* name;
        std::optional<juce::Point<int>> stored;
        juce::Point<int> opened; // 0, 0: whatever fits the screen
    };
    // 800 x 800 is off the ratio and opens at 800 x 514 (800 × 665 / 1036 ≈ 513.5), and 700 x 449
    // already fits it. 50000 x 3 is limited to the smallest size, 103 x 66. A size beyond the
    // screen is only checked to fit and keep the ratio.
    const Case cases[] = {
        { "first run", std::nullopt, { 1036, 665 } },
        { "stored size, at the ratio", juce::Point<int> { 700, 449 }, { 700, 449 } },
        { "stored size off the ratio opens at the ratio size inside it", juce::Point<int> { 800, 800 }, { 800, 514 } },
        { "hand-edited beyond the limits", juce::Point<int> { 50000, 3 }, { 103, 66 } },
        { "larger than the screen", juce::Point<int> { 10360, 6650 }, { 0, 0 } },
    };
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    for (const auto& c : cases)
    {
        // makeProcessor deletes the settings file first, so each case sees only the size written
        // here.
        auto owned = EditorFixture::makeProcessor();
        auto& processor = *owned;
        if (c.stored)
        {
            processor.settingsFile.setValue ("WindowWidth", c.stored->x);
            processor.settingsFile.setValue ("WindowHeight", c.stored->y);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        if (c.opened.x > 0)
        {
            EXPECT_EQ (editor->getWidth(), c.opened.x) << c.name;
            EXPECT_EQ (editor->getHeight(), c.opened.y) << c.name;
        }
        // Every opened size must be smaller than the primary display's user area.
        EXPECT_LT (editor->getWidth(), screen.getWidth()) << c.name;
        EXPECT_LT (editor->getHeight(), screen.getHeight()) << c.name;
        if (c.opened.x == 0)
        {
            // The height must be within half a pixel of width × 665 / 1036, the error of rounding;
            // the 1e-9 absorbs floating error at exactly half.
            EXPECT_NEAR (editor->getHeight(), editor->getWidth() * 665.0 / 1036.0, 0.5 + 1e-9) << c.name;
        }

        // After the resize and the delete, the settings must hold 1200 x 770 and already be saved
        // to an existing file.
        editor->setSize (1200, 770);
        processor.editorBeingDeleted (editor.get());
        editor.reset();

        EXPECT_EQ (processor.settingsFile.getIntValue ("WindowWidth"), 1200) << c.name;
        EXPECT_EQ (processor.settingsFile.getIntValue ("WindowHeight"), 770) << c.name;
        EXPECT_FALSE (processor.settingsFile.needsToBeSaved()) << "written at once on close";
        EXPECT_TRUE (processor.settingsFile.getFile().existsAsFile()) << c.name;
    }
}

// The user's way of resizing the editor: a drag of its resize corner, in a window as the app
// frames it (the editor inside the window's content), through the editor's own size rule.
TEST (KorvanAudioProcessorEditorInWindow, ADragOfTheResizeCornerKeepsTheShapeAndStopsAtTheLimits)
{
    EditorFixture f;
    auto& e = *f.editor;
    // The editor sits at the top-left of a 1100 x 720 parent. The test waits until the parent has
    // a peer and the editor is showing.
    juce::Component window;
    window.setSize (1100, 720);
    window.addAndMakeVisible (e);
    e.setTopLeftPosition (0, 0);
    korvan::test::OnScreen screen (window);
    ASSERT_TRUE (pumpUntil ([&]
                            { return window.getPeer() != nullptr && e.isShowing(); }))
        << "the window never appeared";

    // The resize corner is found by type among the editor's direct children; the last match wins.
    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* child : e.getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;
    ASSERT_NE (corner, nullptr) << "the editor has no resize corner";

    struct Case
    {
        const char* what;
        juce::Point<int> by;
        juce::Point<int> expected; // 0, 0: any size at the ratio other than the first
    };
    // The two small drags only need to change the size. Dragging to nothing stops at 103 x 66, and
    // dragging far out stops at 10360 x 6650, ten times 1036 x 665; both keep the ratio.
    const Case cases[] {
        { "a little larger, mostly to the right", { 300, 20 }, {} },
        { "smaller, mostly upwards", { -30, -300 }, {} },
        { "down to nothing", { -5000, -5000 }, { 103, 66 } },
        { "far past any screen", { 30000, 30000 }, { 10360, 6650 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each drag starts at 1036 x 665 from the corner's centre, so no case builds on the one
        // before.
        e.setSize (1036, 665);
        ASSERT_TRUE (corner->isShowing());
        korvan::test::dragInWindow (*corner, corner->getLocalBounds().getCentre(), c.by);

        const juce::Point<int> size (e.getWidth(), e.getHeight());
        // Whatever the drag's direction, the height stays within 1 pixel of width × 665 / 1036; a
        // width of 1336 needs about 858.
        EXPECT_NEAR ((double) size.y, size.x * 665.0 / 1036.0, 1.0) << "dragged to " << size.x << " x " << size.y;
        if (c.expected.isOrigin())
            EXPECT_NE (size, juce::Point<int> (1036, 665)) << "the drag did not resize the editor";
        else
            EXPECT_EQ (size, c.expected) << "dragged to " << size.x << " x " << size.y;
    }

    e.setSize (1036, 665);
}
