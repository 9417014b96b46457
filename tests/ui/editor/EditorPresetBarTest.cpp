/*
 * Tests the preset bar that the editor builds and owns: its styling properties, its placement at
 * two editor sizes, how its shown name follows preset loads and edits, and how the preset
 * manager's callbacks are handed over when an editor is deleted and another is opened. Each test
 * builds its own EditorFixture, so each starts from a new processor and editor with no settings
 * file. The two InWindow tests put the editor on the desktop and check settleWindow before they
 * click or press keys. They take the editor off the desktop at the end.
 */
#include "ui/editor/KorvanAudioProcessorEditor.h"

#include "PresetBarTestSupport.h"

#include <gtest/gtest.h>

using korvan::test::EditorFixture;

TEST (EditorPresetBar, EditorStylesTheBarAndSwitchesTheBrowserOn)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& bar = editor.presetPanel;

    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getParentComponent(), &editor);
    // Child order sets the z-order, because JUCE paints later children over earlier ones: the bar
    // must lie above the about bubble and below the randomize button.
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.aboutBubble), editor.getIndexOfChildComponent (&bar));
    EXPECT_LT (editor.getIndexOfChildComponent (&bar), editor.getIndexOfChildComponent (&editor.randomizeButton));

    struct Case
    {
        const char* name;
        juce::TextButton& button;
        float fontScale;
    };

    // The arrow buttons get a smaller fontScale than save and load. Each case carries its button's
    // name so that SCOPED_TRACE shows which one failed.
    const Case cases[] = {
        { "previous", bar.previousButton, 1.2f },
        { "next", bar.nextButton, 1.2f },
        { "save", bar.saveButton, 1.5f },
        { "load", bar.loadButton, 1.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.button.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
        // The property holds the float as a double, so the expected value is widened from the
        // float too. Compared with the double 1.2, the stored 1.2f would fail, since it widens to
        // 1.2000000476837158.
        EXPECT_EQ ((double) c.button.getProperties()[CustomLAF::Properties::fontScale], (double) c.fontScale) << "the float widened";
        EXPECT_TRUE ((bool) c.button.getProperties()[CustomLAF::Properties::presetButton]);
    }

    // The same widening applies to 10.745f. The bar's list and the editor's mode box must carry
    // the same arrow size.
    EXPECT_EQ ((double) bar.presetList.getProperties()[CustomLAF::Properties::arrowSize], (double) 10.745f);
    EXPECT_EQ ((double) editor.modeBox.getProperties()[CustomLAF::Properties::arrowSize], (double) 10.745f);
    // The arrow buttons carry no text, while save and load show fontaudio glyph strings.
    EXPECT_TRUE (bar.previousButton.getButtonText().isEmpty());
    EXPECT_TRUE (bar.nextButton.getButtonText().isEmpty());
    EXPECT_EQ (bar.saveButton.getButtonText(), fontaudio::Save);
    EXPECT_EQ (bar.loadButton.getButtonText(), fontaudio::Open);

    // The browser must already exist once the editor is built, the list's popup hook must be set,
    // and a new fixture shows "Initial Preset".
    ASSERT_NE (bar.categoryBrowser, nullptr);
    EXPECT_TRUE (bar.presetList.onShowPopup);
    EXPECT_EQ (bar.presetList.getText(), "Initial Preset");
}

TEST (EditorPresetBar, EditorPlacesTheBarAndItsChildrenAtBothDesignSizes)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& bar = editor.presetPanel;

    struct Case
    {
        int width, height;
        juce::Rectangle<int> bar, previous, next, list, save, load;
    };

    // Expected bounds at the two design sizes, roughly two thirds apart (1036 / 1555 ≈ 0.666): the
    // bar's 620 x 63 becomes 414 x 42. Children are in the bar's own coordinates and fill its
    // width, e.g. load at 556 + 64 = 620, and at the smaller size 371 + 43 = 414.
    const Case cases[] = {
        { 1555, 998, { 571, 33, 620, 63 }, { 0, 1, 60, 62 }, { 410, 1, 60, 62 }, { 60, 1, 350, 62 }, { 493, 0, 63, 63 }, { 556, 0, 64, 63 } },
        { 1036, 665, { 380, 22, 414, 42 }, { 0, 0, 41, 42 }, { 272, 0, 41, 42 }, { 41, 0, 231, 42 }, { 329, 0, 42, 42 }, { 371, 0, 43, 42 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor.setSize (c.width, c.height);

        EXPECT_TRUE (bar.layoutOverride);
        EXPECT_EQ (bar.getBounds(), c.bar);
        EXPECT_EQ (bar.previousButton.getBounds(), c.previous);
        EXPECT_EQ (bar.nextButton.getBounds(), c.next);
        EXPECT_EQ (bar.presetList.getBounds(), c.list);
        EXPECT_EQ (bar.saveButton.getBounds(), c.save);
        EXPECT_EQ (bar.loadButton.getBounds(), c.load);
    }
}

TEST (EditorPresetBar, BarFollowsEditsAndPresetLoadsThroughTheEditor)
{
    EditorFixture f;
    auto& bar = f.editor->presetPanel;

    // The manager's names use underscores and the list shows spaces: "Mistery_Bell" reads "Mistery
    // Bell".
    f.processor->presetManager.loadPreset ("Mistery_Bell");
    EXPECT_EQ (bar.presetList.getText(), "Mistery Bell");

    // A control of the editor changes its parameter: the sound is modified.
    f.editor->masterKnob.setValue (f.editor->masterKnob.getValue() - 3.0, juce::sendNotificationSync);
    f.processor->apvts.copyState();
    // An edit appends "*" to the shown name and sets the selected id to 0, the combo box's
    // "nothing selected".
    EXPECT_EQ (bar.presetList.getText(), "Mistery Bell*");
    EXPECT_EQ (bar.presetList.getSelectedId(), 0);
}

TEST (EditorPresetBar, ManagerCallbacksAreEmptyOnceTheEditorIsGone)
{
    EditorFixture f;
    auto& presets = f.processor->presetManager;
    ASSERT_TRUE (presets.onPresetChanged);

    // deleteEditor calls editorBeingDeleted before the editor is freed. After it, both manager
    // callbacks must be empty, so that a later load cannot call into the freed bar.
    f.deleteEditor();

    EXPECT_FALSE (presets.onPresetChanged);
    EXPECT_FALSE (presets.onDirtyChanged);
    // Loading still works with no editor and only changes the manager's own name.
    presets.loadPreset ("Ice_Pad");
    EXPECT_EQ (presets.currentPresetName, "Ice_Pad");

    // A new editor takes them over again.
    f.openEditor();
    // The new editor sets the callbacks again, and its bar shows the preset that was loaded while
    // no editor existed.
    EXPECT_TRUE (presets.onPresetChanged);
    EXPECT_EQ (f.editor->presetPanel.presetList.getText(), "Ice Pad");
}

TEST (EditorPresetBarInWindow, BrowserOpensOverTheEditorAndLoadsWhatIsClicked)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& bar = editor.presetPanel;

    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    ASSERT_TRUE (korvan::test::settleWindow (editor));

    auto& browser = *bar.categoryBrowser;
    ASSERT_TRUE (korvan::test::openBrowser (editor, bar.presetList, browser));
    // The browser opens as a child of the editor, covers its whole local area and starts on the
    // "All" category.
    EXPECT_EQ (browser.getParentComponent(), &editor);
    EXPECT_EQ (browser.getBounds(), editor.getLocalBounds());
    EXPECT_EQ (browser.selectedCategory, "All");

    // The Bell category button is found by its text; if several match, the last one wins.
    juce::TextButton* bell = nullptr;
    for (auto* b : browser.categoryButtons)
        if (b->getButtonText() == "Bell")
            bell = b;
    ASSERT_NE (bell, nullptr);
    korvan::test::clickOn (*bell);

    // At least two presets must be listed so that the second one, not the first, is clicked. Its
    // text is kept so it can be compared with the bar after the browser hides.
    ASSERT_GT (browser.presetButtons.size(), 1);
    auto& second = *browser.presetButtons[1];
    const auto secondText = second.getButtonText();
    korvan::test::clickOn (second);

    // One click on a preset closes the browser, sets the manager's category to the browsed one and
    // shows that preset in the bar.
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (f.processor->presetManager.currentCategory, "Bell");
    EXPECT_EQ (bar.presetList.getText(), secondText);

    // The bar steps on from the clicked preset.
    korvan::test::clickOn (bar.nextButton);
    // getDisplayName maps the manager's name to the shown text, so after the step the bar and the
    // manager agree, and the bar has moved off the clicked preset.
    EXPECT_EQ (bar.presetList.getText(), browser.getDisplayName (f.processor->presetManager.currentPresetName));
    EXPECT_NE (bar.presetList.getText(), secondText);

    editor.removeFromDesktop();
}

TEST (EditorPresetBarInWindow, KeysGoBackToTheOnScreenKeyboardWhenTheBrowserCloses)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& bar = editor.presetPanel;
    auto& keyboard = editor.keyboardComponent;

    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    ASSERT_TRUE (korvan::test::settleWindow (editor));
    // The test waits until the keyboard holds the focus, because each round below checks that the
    // focus comes back to it.
    ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                          { return keyboard.hasKeyboardFocus (false); }));

    auto& browser = *bar.categoryBrowser;
    // The preset expected after each way of closing: escape and a click on the browser near its
    // bottom-left corner keep Calm_Pad, while clicking "Ice Pad" loads Ice_Pad.
    const juce::String presets[] = { "Calm_Pad", "Calm_Pad", "Ice_Pad" };
    int closing = 0;
    const std::function<void()> closes[] = {
        [&]
        { korvan::test::pressKey (editor, juce::KeyPress (juce::KeyPress::escapeKey)); },
        [&]
        { korvan::test::clickAt (browser, { 5, editor.getHeight() - 5 }); },
        [&]
        {
            // If no button reads "Ice Pad", nothing is clicked and the visibility check below
            // fails.
            for (auto* b : browser.presetButtons)
                if (b->getButtonText() == "Ice Pad")
                    korvan::test::clickOn (*b);
        },
    };

    for (const auto& close : closes)
    {
        SCOPED_TRACE (closing++);
        // Each round restores Calm_Pad and sets the Pad category directly on the manager, so every
        // close starts from the same preset and category.
        f.processor->presetManager.loadPreset ("Calm_Pad");
        f.processor->presetManager.currentCategory = "Pad";
        ASSERT_TRUE (korvan::test::openBrowser (editor, bar.presetList, browser));

        close();
        ASSERT_FALSE (browser.isVisible());
        // If the focus stayed on a browser or bar button, Return could press it and load a preset
        // or mark the sound dirty. The checks after Return catch that.
        EXPECT_TRUE (keyboard.hasKeyboardFocus (false)) << "not a button that Return would press";

        // Return then presses nothing: the sound stays as chosen.
        korvan::test::pressKey (editor, juce::KeyPress (juce::KeyPress::returnKey));
        // Pumping for 50 ms delivers whatever Return posted before the manager is read.
        korvan::test::pump (50);
        // SCOPED_TRACE already incremented closing, so closing - 1 indexes this round's expected
        // preset.
        EXPECT_EQ (f.processor->presetManager.currentPresetName, presets[closing - 1]);
        EXPECT_FALSE (f.processor->presetManager.dirty);
    }

    editor.removeFromDesktop();
}
