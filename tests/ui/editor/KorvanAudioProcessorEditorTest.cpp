#include "EditorTestSupport.h"

#include "ui/look/FocusDelegatingSlider.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using korvan::test::EditorFixture;
using korvan::test::pumpUntil;

namespace
{
juce::String plainTypefaceName() { return juce::Font (14.0f).getTypefacePtr()->getName(); }

} // namespace

TEST (KorvanAudioProcessorEditor, DrawsInKorvansLookAndMakesItTheDefaultWhileItLives)
{
    const auto systemFace = plainTypefaceName();
    ASSERT_NE (systemFace, "Lato");

    {
        EditorFixture f;
        ASSERT_NE (f.editor, nullptr);
        auto& look = f.editor->getCustomLookAndFeel();

        EXPECT_EQ (&f.editor->getLookAndFeel(), &look);
        EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &look);
        EXPECT_EQ (&f.editor->getKeyboard().getLookAndFeel(), &look);
        EXPECT_EQ (plainTypefaceName(), "Lato") << "text anywhere in the application is Lato";

        f.deleteEditor();
        EXPECT_EQ (dynamic_cast<CustomLAF*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
        EXPECT_EQ (plainTypefaceName(), systemFace) << "and the system font again once it is gone";
    }

    // A second editor after the first installs its own look again.
    EditorFixture again;
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &again.editor->getCustomLookAndFeel());
    EXPECT_EQ (plainTypefaceName(), "Lato");
}

TEST (KorvanAudioProcessorEditor, KeyboardIsKorvansAndTheFocusTarget)
{
    EditorFixture f;
    auto& keyboard = f.editor->getKeyboard();

    EXPECT_EQ (f.editor->focusTarget, &keyboard);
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
        EXPECT_NEAR (f.editor->getKeyboard().getKeyWidth(), 25.0f * (float) c.width / 1036.6666f, 1.0e-3f) << c.width;
    }
}

TEST (KorvanAudioProcessorEditorInWindow, KeyboardHasFocusAgainAfterAValueIsTyped)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& keyboard = editor.getKeyboard();

    // A value slider of the kind the full editor will carry.
    tarn::FocusDelegatingSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    slider.setRange (0.0, 1.0);
    slider.setBounds (20, 20, 80, 100);
    editor.addAndMakeVisible (slider);

    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return editor.getPeer() != nullptr && editor.getPeer()->isFocused(); }));
    ASSERT_TRUE (pumpUntil ([&]
                            { return keyboard.hasKeyboardFocus (false); }))
        << "the editor hands focus to its keyboard";

    slider.showTextBox();
    auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    ASSERT_TRUE (pumpUntil ([&]
                            { return label->getCurrentTextEditor() != nullptr && label->getCurrentTextEditor()->hasKeyboardFocus (false); }));
    EXPECT_FALSE (keyboard.hasKeyboardFocus (false));

    label->getCurrentTextEditor()->setText ("0.3");
    label->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&]
                            { return label->getCurrentTextEditor() == nullptr; }));

    EXPECT_DOUBLE_EQ (slider.getValue(), 0.3);
    EXPECT_TRUE (pumpUntil ([&]
                            { return keyboard.hasKeyboardFocus (false); },
                            200));

    editor.removeChildComponent (&slider);
    editor.removeFromDesktop();
}

TEST (KorvanAudioProcessorEditor, OpensAtTheStoredSizeWithinItsLimitsAndStoresItsSizeOnClose)
{
    struct Case
    {
        const char* name;
        std::optional<juce::Point<int>> stored;
        juce::Point<int> opened;
    };
    const Case cases[] = {
        { "first run", std::nullopt, { 1036, 665 } },
        { "stored size, not corrected to the ratio", juce::Point<int> { 800, 800 }, { 800, 800 } },
        { "hand-edited beyond the limits", juce::Point<int> { 50000, 3 }, { 10360, 66 } },
    };

    for (const auto& c : cases)
    {
        auto owned = EditorFixture::makeProcessor();
        auto& processor = *owned;
        if (c.stored)
        {
            processor.settingsFile.setValue ("WindowWidth", c.stored->x);
            processor.settingsFile.setValue ("WindowHeight", c.stored->y);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_EQ (editor->getWidth(), c.opened.x) << c.name;
        EXPECT_EQ (editor->getHeight(), c.opened.y) << c.name;

        editor->setSize (1200, 770);
        processor.editorBeingDeleted (editor.get());
        editor.reset();

        EXPECT_EQ (processor.settingsFile.getIntValue ("WindowWidth"), 1200) << c.name;
        EXPECT_EQ (processor.settingsFile.getIntValue ("WindowHeight"), 770) << c.name;
        EXPECT_FALSE (processor.settingsFile.needsToBeSaved()) << "written at once on close";
        EXPECT_TRUE (processor.settingsFile.getFile().existsAsFile()) << c.name;
    }
}
