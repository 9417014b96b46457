/*
 * Tests the CategoryBrowser preset panel against a real KorvanAudioProcessor's preset manager.
 * BrowserFixture places the browser over a window-sized parent, sets its anchor box and calls
 * resized() to lay it out, then reads the browser's members directly. Each test selects
 * categories, loads presets, clicks buttons or sends keys, then compares the preset manager's
 * state with what the grid shows. Laying out must come before anything reads panelBounds, the
 * viewport or the grid, so the fixture's constructor does it first.
 */
#include "ui/editor/CategoryBrowser.h"

#include "processor/KorvanAudioProcessor.h"

#include "PresetBarTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using tarn::CategoryBrowser;

namespace
{
// The colours the browser is expected to use. Tests compare findColour results and snapshot pixels
// exactly against these values, so a change of palette in the browser must be made here too.
const juce::Colour accent { 0xffcf5c36 };
const juce::Colour categoryFill { 0xff252d33 };
const juce::Colour categoryText { 0xff8a9199 };
const juce::Colour presetFill { 0xff2d363e };
const juce::Colour presetText { 0xffcececc };

// Where the preset box sits in an editor of the default size.
const juce::Rectangle<int> boxAtDefaultSize { 421, 22, 231, 42 };

// A real processor's preset manager and a browser laid out over a window-sized component.
struct BrowserFixture
{
    // The parent is never put on the desktop and the browser is added as a hidden child, so layout
    // and painting are tested without a native window.
    BrowserFixture()
    {
        top.setSize (1036, 665);
        top.addChildComponent (browser);
        browser.setBounds (top.getLocalBounds());
        layOut (boxAtDefaultSize);
    }

    // Setting the bounds above has already run resized() once, before the anchor was set, so
    // layout is run again by hand so that the new anchor takes effect.
    void layOut (juce::Rectangle<int> anchor)
    {
        browser.anchorBounds = anchor;
        browser.resized();
    }

    // The grid's button texts in display order; tests compare them with getDisplayName results,
    // not with preset names.
    juce::StringArray gridTexts() const
    {
        juce::StringArray texts;
        for (auto* button : browser.presetButtons)
            texts.add (button->getButtonText());
        return texts;
    }

    juce::TextButton* presetButton (const juce::String& text) const
    {
        for (auto* button : browser.presetButtons)
            if (button->getButtonText() == text)
                return button;
        return nullptr;
    }

    // A preset counts as highlighted only when its fill is exactly the accent colour. A second
    // match fails the calling test, so this also checks that at most one preset is highlighted.
    juce::TextButton* highlightedPreset() const
    {
        juce::TextButton* found = nullptr;
        for (auto* button : browser.presetButtons)
            if (button->findColour (juce::TextButton::buttonColourId) == accent)
            {
                EXPECT_EQ (found, nullptr) << "one preset is highlighted at most";
                found = button;
            }
        return found;
    }

    // A click the way JUCE delivers it to a button, without a window.
    static void click (juce::Button& button)
    {
        // triggerClick delivers the click asynchronously, so the button's handler runs only during
        // the pump that follows.
        button.triggerClick();
        korvan::test::pump (20);
    }

    // Members are built in declaration order, so the processor and its preset manager exist before
    // the browser takes them. They are destroyed in reverse order, so the browser goes before the
    // manager it refers to.
    KorvanAudioProcessor processor;
    tarn::PresetManager& presets = processor.presetManager;
    juce::Component top;
    CategoryBrowser browser { presets };
};

// A key press with no text character, as arrow and Escape keys arrive.
juce::KeyPress key (int code, juce::ModifierKeys modifiers = {}) { return juce::KeyPress (code, modifiers, 0); }
} // namespace

TEST (CategoryBrowser, IsBuiltHiddenWithoutParentWithOneButtonPerCategory)
{
    KorvanAudioProcessor processor;
    CategoryBrowser browser (processor.presetManager);

    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (browser.getParentComponent(), nullptr);
    // The browser keeps keyboard focus for itself, while every category button refuses focus and
    // click focus (checked below), so arrow keys and Escape always reach the browser's keyPressed.
    EXPECT_TRUE (browser.getWantsKeyboardFocus());
    EXPECT_TRUE (browser.isAlwaysOnTop());
    EXPECT_EQ (browser.selectedCategory, "All");
    EXPECT_TRUE (browser.presetButtons.isEmpty());

    // One button per preset-manager category, in the manager's order, with "All" first. Only index
    // 0 starts in the accent colour because selectedCategory starts as "All".
    const juce::StringArray expected { "All", "Bass", "Pad", "Lead", "Keys", "Pluck", "Bell", "Percussion", "Other" };
    ASSERT_EQ (browser.categoryButtons.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i]);
        auto& button = *browser.categoryButtons[i];
        EXPECT_EQ (button.getButtonText(), expected[i]);
        EXPECT_EQ (button.getName(), expected[i]);
        EXPECT_EQ (button.getParentComponent(), &browser);
        EXPECT_EQ (&button.getLookAndFeel(), &browser.categoryLookAndFeel);
        EXPECT_FALSE (button.getWantsKeyboardFocus());
        EXPECT_FALSE (button.getMouseClickGrabsKeyboardFocus());
        EXPECT_FALSE (button.getClickingTogglesState());
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), i == 0 ? accent : categoryFill);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), i == 0 ? juce::Colours::white : categoryText);
    }

    EXPECT_EQ (browser.viewport.getViewedComponent(), &browser.gridContent);
    // The grid and the viewport's viewed component share one parent, which confirms that the grid
    // is what the viewport scrolls.
    EXPECT_EQ (browser.gridContent.getParentComponent(), browser.viewport.getViewedComponent()->getParentComponent());
    EXPECT_FALSE (browser.viewport.canScrollHorizontally());
    auto& scrollBar = browser.viewport.getVerticalScrollBar();
    EXPECT_EQ (scrollBar.findColour (juce::ScrollBar::thumbColourId), accent);
    EXPECT_EQ (scrollBar.findColour (juce::ScrollBar::trackColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (browser.presetLookAndFeel.lineColour, juce::Colour (0xff1e252b));
    EXPECT_EQ (browser.categoryLookAndFeel.lineColour, juce::Colour (0xff2d363e));
}

TEST (CategoryBrowser, LaysOutTheDesignPanelBelowTheBoxAtTheDefaultWindowSize)
{
    BrowserFixture f;
    auto& b = f.browser;

    EXPECT_FLOAT_EQ (b.scale, 1.0f);
    EXPECT_EQ (b.columnWidth, 120);
    EXPECT_EQ (b.headerHeight, 40);
    // Worked numbers: the box's centre is 421 + 231 / 2 = 536.5, and 536.5 - 300 gives x 237 for a
    // 600-wide panel. Its bottom, 22 + 42 = 64, gives the panel's top.
    EXPECT_EQ (b.panelBounds, juce::Rectangle<int> (237, 64, 600, 400)) << "centred on the box, just below it";

    for (auto* look : { &b.presetLookAndFeel, &b.categoryLookAndFeel })
    {
        EXPECT_FLOAT_EQ (look->cornerSize, 8.0f);
        EXPECT_FLOAT_EQ (look->scale, 1.0f);
    }

    ASSERT_EQ (b.categoryButtons.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (i);
        auto& button = *b.categoryButtons[i];
        // Below a 40-pixel header at 64, the nine 40-high category rows run from 104 down to 104 +
        // 9 * 40 = 464, which is exactly the panel's bottom.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (237, 104 + 40 * i, 120, 40));
        EXPECT_EQ (button.isConnectedOnTop(), i == 0);
        EXPECT_TRUE (button.isConnectedOnBottom());
        EXPECT_FALSE (button.isConnectedOnLeft() || button.isConnectedOnRight());
        // Only the last category rounds its bottom-left corner. The top corners are never rounded
        // because the header sits above the column.
        EXPECT_FALSE ((bool) button.getProperties()[CategoryBrowser::GridButtonLookAndFeel::Properties::roundTL]);
        EXPECT_EQ ((bool) button.getProperties()[CategoryBrowser::GridButtonLookAndFeel::Properties::roundBL], i == 8);
        EXPECT_FALSE (button.getProperties().contains (CategoryBrowser::GridButtonLookAndFeel::Properties::roundTR));
    }

    // The viewport fills the rest of the panel right of the 120-wide column: x 237 + 120 = 357,
    // width 600 - 120 = 480.
    EXPECT_EQ (b.viewport.getBounds(), juce::Rectangle<int> (357, 64, 480, 400));

    // 102 presets in rows of three 156 x 35 buttons that touch, 10 pixels kept for the scroll bar.
    ASSERT_EQ (b.presetButtons.size(), 102);
    // 480 minus the 10 pixels left for the scroll bar is 470, and three columns of 156 fill 468 of
    // that. 102 presets make 34 rows of 35 pixels.
    EXPECT_EQ (b.gridContent.getWidth(), 470);
    EXPECT_EQ (b.gridContent.getHeight(), 34 * 35);
    const std::pair<int, juce::Rectangle<int>> cells[] = {
        { 0, { 0, 0, 156, 35 } },
        { 1, { 156, 0, 156, 35 } },
        { 2, { 312, 0, 156, 35 } },
        { 3, { 0, 35, 156, 35 } },
        { 101, { 312, 33 * 35, 156, 35 } },
    };
    for (const auto& [index, bounds] : cells)
    {
        SCOPED_TRACE (index);
        auto& button = *b.presetButtons[index];
        EXPECT_EQ (button.getBounds(), bounds);
        EXPECT_EQ (button.getParentComponent(), &b.gridContent);
        EXPECT_EQ (&button.getLookAndFeel(), &b.presetLookAndFeel);
        EXPECT_FALSE (button.getWantsKeyboardFocus());
        EXPECT_FALSE (button.getMouseClickGrabsKeyboardFocus());
        // Only the third button in each row has no right-hand neighbour, so it alone is not
        // connected on the right.
        EXPECT_EQ (button.isConnectedOnRight(), index % 3 != 2);
        EXPECT_TRUE (button.isConnectedOnBottom());
        EXPECT_FALSE (button.isConnectedOnTop() || button.isConnectedOnLeft());
        EXPECT_FALSE (button.getProperties().contains (CategoryBrowser::GridButtonLookAndFeel::Properties::roundBL));
    }
}

TEST (CategoryBrowser, PanelStaysInsideTheWindowAndScalesWithIt)
{
    struct Case
    {
        const char* what;
        int width, height;
        juce::Rectangle<int> anchor;
        juce::Rectangle<int> panel;
        int column;
    };

    // Worked traces: a right-edge box centred at 950 would put the panel at 650..1250, so it is
    // shifted to 1036 - 600 = 436. A box ending at 640 leaves no room for 400 below in 665, so the
    // panel opens above at 600 - 400 = 200. With no room above either (300 - 400 < 0), y becomes
    // 0, and x, which would be 50 - 300, becomes 0. For the doubled window the column becomes 240
    // and the panel 1200 x 800. Doubling only the width leaves the design size.
    const Case cases[] = {
        { "box near the right edge: shifted left to end at the edge", 1036, 665, { 900, 100, 100, 40 }, { 436, 140, 600, 400 }, 120 },
        { "box near the bottom: the panel opens above it", 1036, 665, { 300, 600, 200, 40 }, { 100, 200, 600, 400 }, 120 },
        { "no room above either: the panel starts at the top", 1036, 665, { 0, 300, 100, 40 }, { 0, 0, 600, 400 }, 120 },
        { "a panel exactly fitting below", 1036, 665, { 300, 225, 200, 40 }, { 100, 265, 600, 400 }, 120 },
        { "twice the design size", 2072, 1330, { 842, 44, 462, 84 }, { 473, 128, 1200, 800 }, 240 },
        { "a wide window scales by its height", 2072, 665, { 421, 22, 231, 42 }, { 237, 64, 600, 400 }, 120 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BrowserFixture f;
        f.top.setSize (c.width, c.height);
        f.browser.setBounds (f.top.getLocalBounds());
        f.layOut (c.anchor);

        EXPECT_EQ (f.browser.panelBounds, c.panel);
        EXPECT_EQ (f.browser.columnWidth, c.column);
        // Whatever the scale, the viewport takes the panel minus the category column, and the last
        // category still ends at the panel's bottom.
        EXPECT_EQ (f.browser.viewport.getBounds(), c.panel.withTrimmedLeft (c.column));
        EXPECT_EQ (f.browser.categoryButtons.getLast()->getBottom(), c.panel.getBottom());
    }
}

TEST (CategoryBrowser, AllListsTheDefaultPresetFirstAndEveryPresetOnce)
{
    BrowserFixture f;
    const auto texts = f.gridTexts();

    ASSERT_EQ (texts.size(), 102);
    EXPECT_EQ (texts[0], "Initial Preset");

    // Then the factory list in its order, without the default preset.
    juce::StringArray rest;
    // The factory list holds file-style names, so each one goes through getDisplayName before
    // comparing. "Initial_Preset" is skipped because the grid has already shown it first.
    for (const auto& name : f.presets.factoryPresets)
        if (name != "Initial_Preset")
            rest.add (f.browser.getDisplayName (name));
    EXPECT_EQ (juce::StringArray (texts.begin() + 1, texts.size() - 1), rest);
}

TEST (CategoryBrowser, EachCategoryShowsItsOwnPresetsAndUnlistedOnesShowOnlyUnderAll)
{
    BrowserFixture f;

    std::map<juce::String, juce::String> categoryOfText;
    for (const auto& category : f.presets.categories)
    {
        if (category == "All")
            continue;

        f.browser.selectCategory (category);
        for (const auto& text : f.gridTexts())
        {
            // emplace fails on a text it has already seen, so a preset listed under two categories
            // fails here.
            EXPECT_TRUE (categoryOfText.emplace (text, category).second) << text << " shows under two categories";
            EXPECT_NE (text, "Initial Preset") << "the default preset shows under All only";
        }
    }

    f.browser.selectCategory ("Bell");
    EXPECT_EQ (f.gridTexts().size(), 11);
    EXPECT_TRUE (f.gridTexts().contains ("Mistery Bell"));

    f.browser.selectCategory ("Other");
    EXPECT_EQ (f.gridTexts(), juce::StringArray ({ "Organic Saw", "Organic White Noise", "Pew" }));

    // Under All there are exactly the categorised presets, the default and the unlisted ones.
    f.browser.selectCategory ("All");
    // Texts that appear under All but under no single category are the unlisted ones. The default
    // preset must be among them, together with exactly the two factory presets that no category
    // claims.
    std::set<juce::String> unlisted;
    for (const auto& text : f.gridTexts())
        if (categoryOfText.count (text) == 0)
            unlisted.insert (text);
    EXPECT_EQ (unlisted, (std::set<juce::String> { "Initial Preset", "Destroyed Bass", "Dire Depths" }));
}

TEST (CategoryBrowser, DisplayNamesComeFromThePresetsFileNames)
{
    BrowserFixture f;

    // Pairs of preset name and the text its button shows, covering a leading underscore, a
    // lower-case word and a name outside the factory list.
    const std::pair<const char*, const char*> cases[] = {
        { "Initial_Preset", "Initial Preset" },
        { "_888_Organ", "888 Organ" },
        { "pluck_exe", "pluck.exe" },
        { "Wobble_bass", "Wobble bass" },
        { "Pad_of_the_Giant", "Pad of the Giant" },
        { "Not_A_Factory_Sound", "Not A Factory Sound" },
        { "Lato", "Lato" },
    };

    for (const auto& [name, display] : cases)
        EXPECT_EQ (f.browser.getDisplayName (name), display) << name;
}

TEST (CategoryBrowser, HighlightsTheCurrentPresetAndColoursTheOthersPlain)
{
    BrowserFixture f;
    f.presets.loadPreset ("Calm_Pad");
    f.browser.selectCategory ("Pad");

    auto* current = f.highlightedPreset();
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->getButtonText(), "Calm Pad");
    EXPECT_EQ (current->findColour (juce::TextButton::textColourOffId), juce::Colours::white);

    for (auto* button : f.browser.presetButtons)
        if (button != current)
        {
            EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), presetFill);
            EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId), presetText);
        }

    EXPECT_EQ (f.browser.categoryButtons[2]->findColour (juce::TextButton::buttonColourId), accent);
    EXPECT_EQ (f.browser.categoryButtons[0]->findColour (juce::TextButton::buttonColourId), categoryFill);
}

TEST (CategoryBrowser, PresetClickStoresTheCategoryLoadsAndCloses)
{
    struct Case
    {
        juce::String category, presetText, presetName, storedCategory;
    };

    const Case cases[] = {
        { "All", "Mistery Bell", "Mistery_Bell", "" },
        { "Pad", "Ice Pad", "Ice_Pad", "Pad" },
        { "Keys", "888 Organ", "_888_Organ", "Keys" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        BrowserFixture f;
        f.presets.currentCategory = "Bass";
        // Changing a parameter makes the manager dirty. The test then checks that loading through
        // a click clears it again.
        f.processor.apvts.getParameter ("master_out")->setValueNotifyingHost (0.2f);
        f.processor.apvts.copyState(); // the value reaches the tree now, not on the state's timer
        ASSERT_TRUE (f.presets.dirty);

        juce::StringArray selected;
        f.browser.onPresetSelected = [&] (const juce::String& name)
        { selected.add (name); };
        f.browser.setVisible (true);
        f.browser.selectCategory (c.category);

        auto* button = f.presetButton (c.presetText);
        ASSERT_NE (button, nullptr);
        const auto buttonsBefore = f.browser.presetButtons.size();
        f.click (*button);

        // Under "All" the stored category is empty, so later arrow keys step through the whole
        // list. Under a named category, that name is stored.
        EXPECT_EQ (f.presets.currentCategory, c.storedCategory);
        EXPECT_EQ (f.presets.currentPresetName, c.presetName);
        EXPECT_FALSE (f.presets.dirty);
        EXPECT_EQ (selected, juce::StringArray (c.presetName)) << "told the preset's name, not its display name";
        EXPECT_FALSE (f.browser.isVisible());
        EXPECT_EQ (f.browser.presetButtons.size(), buttonsBefore);
        // The grid's colours are not refreshed on a click, so the clicked button never becomes the
        // highlighted one.
        EXPECT_NE (f.highlightedPreset(), button) << "the grid is not rebuilt on a click";
    }
}

TEST (CategoryBrowser, CategoryClickChangesTheGridAndScrollsToTheTopOnly)
{
    BrowserFixture f;
    f.presets.currentCategory = "Bass";
    f.presets.loadPreset ("Classic_Bass");

    // Scrolling down first shows that a category click resets the view to the top.
    f.browser.viewport.setViewPosition (0, 300);
    ASSERT_EQ (f.browser.viewport.getViewPositionY(), 300);

    // Looking at another category changes only what the grid shows. The manager's category and
    // preset stay as they were until a preset is chosen.
    f.click (*f.browser.categoryButtons[3]); // "Lead"

    EXPECT_EQ (f.browser.selectedCategory, "Lead");
    EXPECT_EQ (f.browser.viewport.getViewPositionY(), 0);
    EXPECT_TRUE (f.gridTexts().contains ("SuperSaw"));
    EXPECT_FALSE (f.gridTexts().contains ("Classic Bass"));
    EXPECT_EQ (f.browser.categoryButtons[3]->findColour (juce::TextButton::buttonColourId), accent);
    EXPECT_EQ (f.browser.categoryButtons[1]->findColour (juce::TextButton::buttonColourId), categoryFill);
    EXPECT_EQ (f.presets.currentCategory, "Bass") << "choosing a category to look at loads nothing";
    EXPECT_EQ (f.presets.currentPresetName, "Classic_Bass");

    // The arrows still step within the manager's category, and the browser follows it there.
    EXPECT_TRUE (f.browser.keyPressed (key (juce::KeyPress::rightKey)));
    // The right arrow steps within the manager's "Bass" category rather than the viewed "Lead".
    // The browser then switches its view to the new preset's category.
    EXPECT_EQ (f.presets.currentPresetName, "Crushing_Bass");
    EXPECT_EQ (f.browser.selectedCategory, "Bass");
}

TEST (CategoryBrowser, ArrowKeysStepAcrossCategoriesAndKeepTheGridInStep)
{
    struct Case
    {
        const char* what;
        juce::String category, from;
        int keyCode;
        juce::String to, shownCategory;
    };

    // Stepping past a category's end moves into the next category in the manager's order, and
    // stepping back from the first Bass wraps to the last preset of "Other". With an empty
    // category the whole list is used. A current name not in the factory list steps back to the
    // list's last preset.
    const Case cases[] = {
        { "next within a category", "Pad", "Calm_Pad", juce::KeyPress::rightKey, "Celestial_Garden", "Pad" },
        { "next past the last Bell goes to the first Percussion", "Bell", "Tubular_Bell", juce::KeyPress::rightKey, "Bright_Perc", "Percussion" },
        { "previous before the first Bass goes to the last Other", "Bass", "Aggressive_Bass", juce::KeyPress::leftKey, "Pew", "Other" },
        { "without a category: the whole list", "", "Aerial_Strings", juce::KeyPress::rightKey, "Aggression", "All" },
        { "previous from a preset file's name: the last preset", "", "My Sound", juce::KeyPress::leftKey, "_888_Organ", "All" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BrowserFixture f;
        f.presets.currentCategory = c.category;
        // A name outside the factory list cannot be loaded, so it is written straight into the
        // manager as the current name.
        if (f.presets.factoryPresets.contains (c.from))
            f.presets.loadPreset (c.from);
        else
            f.presets.currentPresetName = c.from;

        f.browser.setVisible (true);
        f.browser.selectCategory ("Keys");
        // The browser is made to look at a different category, scrolled away from the top, so that
        // each case can check it follows the new preset and scrolls back to the top.
        f.browser.viewport.setViewPosition (0, 40);

        EXPECT_TRUE (f.browser.keyPressed (key (c.keyCode)));

        EXPECT_EQ (f.presets.currentPresetName, c.to);
        EXPECT_EQ (f.browser.selectedCategory, c.shownCategory);
        EXPECT_TRUE (f.browser.isVisible());
        EXPECT_EQ (f.browser.viewport.getViewPositionY(), 0);
        auto* highlighted = f.highlightedPreset();
        ASSERT_NE (highlighted, nullptr);
        EXPECT_EQ (highlighted->getButtonText(), f.browser.getDisplayName (c.to));
    }
}

TEST (CategoryBrowser, KeysWithAModifierAndOtherKeysAreNotConsumed)
{
    BrowserFixture f;
    f.presets.loadPreset ("Calm_Pad");
    f.browser.setVisible (true);

    const juce::ModifierKeys modifiers[] = {
        juce::ModifierKeys::shiftModifier,
        juce::ModifierKeys::ctrlModifier,
        juce::ModifierKeys::altModifier,
        juce::ModifierKeys::commandModifier,
    };

    // Escape and both arrows held with any single modifier are passed on, so the host or editor
    // can still handle those shortcuts.
    for (auto code : { juce::KeyPress::escapeKey, juce::KeyPress::rightKey, juce::KeyPress::leftKey })
        for (auto modifier : modifiers)
        {
            SCOPED_TRACE (key (code, modifier).getTextDescription());
            EXPECT_FALSE (f.browser.keyPressed (key (code, modifier)));
        }

    // Keys the browser does not handle return false, so they can travel up to its parents.
    for (auto code : { juce::KeyPress::upKey, juce::KeyPress::returnKey, (int) 'a' })
        EXPECT_FALSE (f.browser.keyPressed (key (code))) << code;

    EXPECT_TRUE (f.browser.isVisible());
    EXPECT_EQ (f.presets.currentPresetName, "Calm_Pad");

    // Escape without modifiers is consumed. It only hides the browser and changes neither the
    // preset nor the category.
    EXPECT_TRUE (f.browser.keyPressed (key (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.browser.isVisible());
    EXPECT_EQ (f.presets.currentPresetName, "Calm_Pad");
}

TEST (CategoryBrowser, WithoutCategoriesEveryPresetIsUnlisted)
{
    BrowserFixture f;
    // With no categories and no category lookup, every preset is unlisted and no category buttons
    // are built.
    f.presets.categories.clear();
    f.presets.categoryOf = nullptr;
    f.browser.rebuildCategoryButtons();
    f.layOut (boxAtDefaultSize);

    EXPECT_TRUE (f.browser.categoryButtons.isEmpty());
    // The viewport keeps its place right of the column even though the column is now empty.
    EXPECT_EQ (f.browser.viewport.getBounds(), juce::Rectangle<int> (357, 64, 480, 400));
    EXPECT_EQ (f.gridTexts().size(), 102);

    // A category with no presets: an empty grid exactly as high as the viewport, no scroll bar.
    f.browser.selectCategory ("Pad");
    EXPECT_TRUE (f.browser.presetButtons.isEmpty());
    // An empty grid is still made as high as the viewport, so nothing is left to scroll and the
    // scroll bar stays hidden.
    EXPECT_EQ (f.browser.gridContent.getHeight(), f.browser.viewport.getHeight());
    EXPECT_FALSE (f.browser.viewport.getVerticalScrollBar().isVisible());
}

TEST (CategoryBrowser, OneCategoryFillsTheColumnWithARoundedBottomCorner)
{
    BrowserFixture f;
    f.presets.categories = juce::StringArray ("All");
    f.browser.rebuildCategoryButtons();
    f.layOut (boxAtDefaultSize);

    ASSERT_EQ (f.browser.categoryButtons.size(), 1);
    auto& only = *f.browser.categoryButtons[0];
    // A single category stretches over all of the column below the header, 104 to 464. Because it
    // is also the last category, it rounds its bottom-left corner.
    EXPECT_EQ (only.getBounds(), juce::Rectangle<int> (237, 104, 120, 360));
    EXPECT_TRUE ((bool) only.getProperties()[CategoryBrowser::GridButtonLookAndFeel::Properties::roundBL]);
    EXPECT_TRUE (only.isConnectedOnTop());
}

TEST (CategoryBrowser, PaintsOnlyThePanel)
{
    BrowserFixture f;
    f.browser.setVisible (true);
    const auto image = f.browser.createComponentSnapshot (f.browser.getLocalBounds(), false);

    // Outside the panel the browser draws nothing, leaving the window beneath visible. Inside, at
    // a point near the panel's bottom, it paints opaque pixels.
    EXPECT_EQ (image.getPixelAt (100, 300).getAlpha(), 0) << "the window shows through outside the panel";
    EXPECT_EQ (image.getPixelAt (237 + 300, 64 + 390).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (237 + 60, 64 + 2), categoryFill) << "the column behind the title";

    // The title sits in the header, left of the column's middle.
    bool titleInk = false;
    // The title is looked for within the header, from 12 pixels in up to the column's middle at
    // 60. Any pixel there that differs from the column fill counts as ink.
    for (int x = 237 + 12; x < 237 + 60; ++x)
        for (int y = 64 + 10; y < 64 + 30; ++y)
            titleInk = titleInk || image.getPixelAt (x, y) != categoryFill;
    EXPECT_TRUE (titleInk);
}
