/*
 * Drives the preset bar inside a real window framed with JUCE's title bar. Each test builds a
 * processor, puts a PresetPanel at its editor place in an editor-sized content, waits for the
 * window to settle with focus, and opens the category browser from the preset box before trying
 * keys, mouse choices, presses outside the browser's panel and the window's own buttons. The
 * browser covers the whole window as a child of the window itself, and it closes on Escape, on
 * choosing a preset and on a press outside its panel.
 */
#include "ui/editor/PresetPanel.h"

#include "processor/KorvanAudioProcessor.h"

#include "PresetBarTestSupport.h"

#include <gtest/gtest.h>

using korvan::test::clickAt;
using korvan::test::clickOn;
using korvan::test::pressKey;
using korvan::test::pumpUntil;

namespace
{
// The bar at its place in an editor-sized content, framed by a window with JUCE's title bar
// as the standalone app frames the editor.
struct Content : juce::Component
{
    explicit Content (tarn::PresetManager& presets)
        : panel (presets)
    {
        // The size must be set before placeInEditor, since EditorLayout derives the bar's place
        // from these dimensions.
        setSize (1036, 665);
        addAndMakeVisible (panel);
        panel.placeInEditor (EditorLayout (getWidth(), getHeight()).presetBar());
        // Turns on the category browser, which browser() below dereferences.
        panel.setUseCategoryBrowser (true);
    }

    tarn::PresetPanel panel;
};

struct WindowFixture
{
    // Every test asserts this before its first click or key.
    bool windowHasFocus() { return korvan::test::settleWindow (*window); }

    bool openBrowser() { return korvan::test::openBrowser (*window, panel.presetList, browser()); }

    tarn::CategoryBrowser& browser() { return *panel.categoryBrowser; }

    // The first button whose text matches, or null when none does, which the tests assert against.
    juce::TextButton* button (juce::OwnedArray<juce::TextButton>& buttons, const juce::String& text)
    {
        for (auto* b : buttons)
            if (b->getButtonText() == text)
                return b;
        return nullptr;
    }

    KorvanAudioProcessor processor;
    tarn::PresetManager& presets = processor.presetManager;
    std::unique_ptr<korvan::test::TitledWindow> window = std::make_unique<korvan::test::TitledWindow> (new Content (presets));
    // Reaches the panel through the window's content, which is the Content created just above, so
    // the cast holds.
    tarn::PresetPanel& panel = dynamic_cast<Content*> (window->getContentComponent())->panel;
};
} // namespace

TEST (PresetBarInWindow, ClickOnTheBoxOpensTheBrowserOverTheWholeWindowWithTheKeys)
{
    WindowFixture f;
    ASSERT_TRUE (f.windowHasFocus());
    // Loading Calm_Pad and setting the category makes the browser open on Pad, which the next
    // checks expect.
    f.presets.loadPreset ("Calm_Pad");
    f.presets.currentCategory = "Pad";

    ASSERT_TRUE (f.openBrowser());
    auto& browser = f.browser();
    EXPECT_EQ (browser.getParentComponent(), f.window.get()) << "on the top-level component";
    EXPECT_EQ (browser.getBounds(), f.window->getLocalBounds());
    EXPECT_EQ (browser.selectedCategory, "Pad");
    EXPECT_TRUE (browser.hasKeyboardFocus (false));

    // The panel hangs below the box, wherever the window's frame puts the box.
    const auto box = f.window->getLocalArea (&f.panel, f.panel.presetList.getBounds());
    // In window coordinates, so the offset the title bar adds is part of the anchor.
    EXPECT_EQ (browser.anchorBounds, box);
    EXPECT_EQ (browser.panelBounds.getY(), box.getBottom());

    // Right steps to the next preset while the browser stays open; the box shows the name with
    // spaces for underscores.
    EXPECT_TRUE (pressKey (*f.window, juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (f.presets.currentPresetName, "Celestial_Garden");
    EXPECT_EQ (f.panel.presetList.getText(), "Celestial Garden");
    EXPECT_TRUE (browser.isVisible());

    EXPECT_TRUE (pressKey (*f.window, juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (f.presets.currentPresetName, "Calm_Pad");

    // Escape closes the browser and keeps the preset that was current.
    EXPECT_TRUE (pressKey (*f.window, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (f.presets.currentPresetName, "Calm_Pad");

    // A second click shows it again.
    ASSERT_TRUE (f.openBrowser());
}

TEST (PresetBarInWindow, MouseChoosesACategoryAndAPreset)
{
    WindowFixture f;
    ASSERT_TRUE (f.windowHasFocus());
    ASSERT_TRUE (f.openBrowser());
    auto& browser = f.browser();

    auto* bell = f.button (browser.categoryButtons, "Bell");
    ASSERT_NE (bell, nullptr);
    clickOn (*bell);
    EXPECT_EQ (browser.selectedCategory, "Bell");
    EXPECT_TRUE (browser.isVisible());

    auto* preset = f.button (browser.presetButtons, "Tubular Bell");
    ASSERT_NE (preset, nullptr);
    clickOn (*preset);

    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (f.presets.currentPresetName, "Tubular_Bell");
    EXPECT_EQ (f.presets.currentCategory, "Bell");
    EXPECT_EQ (f.panel.presetList.getText(), "Tubular Bell");

    // The next button then steps on from there, into the next category.
    clickOn (f.panel.nextButton);
    // From Tubular_Bell the next button goes to Bright_Perc, the first preset after it.
    EXPECT_EQ (f.presets.currentPresetName, "Bright_Perc");
}

TEST (PresetBarInWindow, PressOutsideThePanelClosesItAndReachesNothingBelow)
{
    WindowFixture f;
    ASSERT_TRUE (f.windowHasFocus());
    f.presets.loadPreset ("Calm_Pad");

    ASSERT_TRUE (f.openBrowser());
    auto& browser = f.browser();

    // The title inside the panel: nothing happens.
    clickAt (browser, browser.panelBounds.getTopLeft() + juce::Point<int> (30, 20));
    EXPECT_TRUE (browser.isVisible());

    // The next button lies under the browser, outside the panel: the press only closes.
    const auto next = browser.getLocalArea (&f.panel, f.panel.nextButton.getBounds());
    // Guards the test: a press inside the panel would not try the outside case.
    ASSERT_FALSE (browser.panelBounds.intersects (next));
    clickAt (browser, next.getCentre());
    EXPECT_FALSE (browser.isVisible());
    // The preset is unchanged, so the press did not reach the next button below.
    EXPECT_EQ (f.presets.currentPresetName, "Calm_Pad");
}

TEST (PresetBarInWindow, WindowsOwnButtonsStayLiveUnderTheBrowser)
{
    WindowFixture f;
    ASSERT_TRUE (f.windowHasFocus());
    auto& window = *f.window;
    auto& browser = f.browser();
    // The close and options buttons sit in the title bar, so it must have a height.
    ASSERT_GT (window.getTitleBarHeight(), 0);

    ASSERT_TRUE (f.openBrowser());
    auto* close = window.closeButton();
    ASSERT_NE (close, nullptr);
    clickOn (*close);
    EXPECT_EQ (window.closeClicks, 1);
    EXPECT_FALSE (browser.isVisible());

    ASSERT_TRUE (f.openBrowser());
    clickOn (window.optionsButton);
    EXPECT_EQ (window.optionsClicks, 1);
    EXPECT_FALSE (browser.isVisible());

    // A press on the bare title bar closes the browser too.
    ASSERT_TRUE (f.openBrowser());
    // The middle of the title bar, in window coordinates.
    clickAt (window, { window.getWidth() / 2, window.getTitleBarHeight() / 2 });
    EXPECT_FALSE (browser.isVisible());
    // The counts from before show this press reached neither button.
    EXPECT_EQ (window.closeClicks, 1);
    EXPECT_EQ (window.optionsClicks, 1);
}
