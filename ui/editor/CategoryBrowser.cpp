/*
 * Shows a pop-up preset browser over the editor: a column of category buttons beside a scrolling
 * three-column grid of preset buttons, both inside a panel placed by the preset box. resized works
 * out the scale and panel, places the category buttons and the viewport, passes scale and corner
 * size to both looks and rebuilds the grid. Choosing a category recolours the column and rebuilds
 * the grid, and clicking a preset loads it through the preset manager and hides the browser. While
 * visible, a global mouse listener hides it on presses elsewhere, and Escape, Left and Right are
 * handled here.
 */
#include "ui/editor/CategoryBrowser.h"

#include "ui/look/LookColours.h"

#include <BinaryData.h>

namespace tarn
{
namespace
{
    // The browser is drawn for a window of this size and scales with the window.
    constexpr float designWidth = 1036.0f;
    constexpr float designHeight = 665.0f;
    constexpr float designColumnWidth = 120.0f;
    constexpr float designHeaderHeight = 40.0f;
    constexpr float designPanelWidth = 600.0f;
    constexpr float designPanelHeight = 400.0f;
    // Corners are this fraction of the panel height: a 400 px panel gets 8 px corners.
    constexpr float cornerRatio = 0.02f;
    constexpr float designTitleHeight = 16.0f;
    constexpr float designTitlePadding = 12.0f;
    constexpr float designScrollBarAllowance = 10.0f;
    constexpr int gridColumns = 3;
    // A grid cell is this fraction as tall as it is wide: 150 px wide gives 34 px.
    constexpr float buttonHeightRatio = 0.225f;

    // The category given to every preset when the manager has no categoryOf function.
    const juce::String unlistedCategory { "FX" };
    const juce::String title { "PRESETS" };

    // The grid look's text.
    constexpr float designTextHeight = 14.0f;
    constexpr float designTextIndentY = 4.0f;
    constexpr float designTextIndentMin = 2.0f;
    constexpr float textIndentFontShare = 0.6f;
    // Names wrap onto at most two lines, and drawFittedText shrinks what still does not fit.
    constexpr int maxTextLines = 2;
    constexpr float disabledTextAlpha = 0.5f;

    void setColours (juce::TextButton& button, juce::Colour background, juce::Colour text)
    {
        // Only the background and off-state text are set; the on-state text colour is left unset.
        button.setColour (juce::TextButton::buttonColourId, background);
        button.setColour (juce::TextButton::textColourOffId, text);
    }

    // Buttons that a click or Tab never focuses: the browser keeps the keys.
    void neverFocus (juce::Component& component)
    {
        component.setWantsKeyboardFocus (false);
        component.setMouseClickGrabsKeyboardFocus (false);
    }
} // namespace

//==============================================================================
CategoryBrowser::GridButtonLookAndFeel::GridButtonLookAndFeel (juce::Colour lineColourToUse)
    : lineColour (lineColourToUse)
{
}

void CategoryBrowser::GridButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool isHighlighted, bool isDown)
{
    const auto& properties = button.getProperties();
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    juce::Path shape;
    // A corner rounds only when its property is set; a missing property reads as false and leaves
    // the corner square.
    shape.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize, cornerSize, (bool) properties[Properties::roundTL], (bool) properties[Properties::roundTR], (bool) properties[Properties::roundBL], (bool) properties[Properties::roundBR]);

    g.setColour (backgroundColour);
    g.fillPath (shape);

    if (isHighlighted || isDown)
    {
        // The hover shade is painted over the fill, so it darkens or lightens whatever colour the
        // button has.
        g.setColour (LookColours::Browser::hoverShade);
        g.fillPath (shape);
    }

    // One-pixel lines go on connected edges only; with no left line, each cell's right line
    // separates it from its neighbour.
    g.setColour (lineColour);
    if (button.isConnectedOnTop())
        g.fillRect (0.0f, 0.0f, w, 1.0f);
    if (button.isConnectedOnRight())
        g.fillRect (w - 1.0f, 0.0f, 1.0f, h);
    if (button.isConnectedOnBottom())
        g.fillRect (0.0f, h - 1.0f, w, 1.0f);
}

juce::Rectangle<int> CategoryBrowser::GridButtonLookAndFeel::textArea (int width, int height, bool connectedLeft, bool connectedRight) const
{
    const auto indentY = juce::roundToInt (designTextIndentY * scale);
    // Half the shorter side, taken as the corner's reach into the text.
    const auto corner = juce::jmin (width, height) / 2;
    const auto fontPart = juce::roundToInt (designTextHeight * scale * textIndentFontShare);

    const auto indent = [&] (bool connected)
    {
        const auto divisor = connected ? 4.0f : 2.0f;
        // Each side is indented by the smaller of 60% of the font height and a base plus part of
        // the corner: at scale 1 a 150×34 cell has fontPart 8 and corner 17, so a connected side
        // gets 6 and an open side 8, giving the area {8, 4, 136, 26} for a cell connected only on
        // its right.
        return juce::roundToInt (juce::jmin ((float) fontPart, designTextIndentMin * scale + (float) corner / divisor));
    };

    const auto left = indent (connectedLeft);
    const auto right = indent (connectedRight);
    return { left, indentY, width - left - right, height - 2 * indentY };
}

void CategoryBrowser::GridButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto area = textArea (button.getWidth(), button.getHeight(), button.isConnectedOnLeft(), button.isConnectedOnRight());
    if (area.getWidth() <= 0)
        return;

    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    // Disabled buttons draw their text at half the alpha.
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : disabledTextAlpha));
    g.setFont (juce::Font (designTextHeight * scale));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centredLeft, maxTextLines);
}

//==============================================================================
void CategoryBrowser::OutsidePressWatcher::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the browser are its own and its buttons' to handle.
    if (! browser.isVisible() || e.eventComponent == &browser || browser.isParentOf (e.eventComponent))
        return;

    // A press on any other component hides the browser, and visibilityChanged then unregisters
    // this watcher.
    browser.setVisible (false);
}

//==============================================================================
CategoryBrowser::CategoryBrowser (PresetManager& manager)
    : presetManager (manager)
    , presetLookAndFeel (LookColours::Browser::panel)
    , categoryLookAndFeel (LookColours::panel)
{
    // Focus lets Escape and the arrows reach keyPressed; the buttons never take it.
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);

    // The viewport does not own the grid, which is a member of this class.
    viewport.setViewedComponent (&gridContent, false);
    viewport.setScrollBarsShown (true, false, false, false);

    auto& scrollBar = viewport.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId, LookColours::accent);
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);

    addAndMakeVisible (viewport);

    // Buttons exist from the start but get bounds only in resized.
    rebuildCategoryButtons();

    // Hidden and without a parent until the owner shows it.
    setVisible (false);
}

CategoryBrowser::~CategoryBrowser()
{
    // The global listener holds a pointer to a member and must be removed before that member goes.
    if (watchingOutsidePresses)
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsidePressWatcher);

    // Detaches the grid before members are destroyed.
    viewport.setViewedComponent (nullptr, false);
}

void CategoryBrowser::visibilityChanged()
{
    const auto visible = isVisible();
    // The flag keeps adding and removing paired, so the listener is never registered twice.
    if (visible == watchingOutsidePresses)
        return;

    if (visible)
        juce::Desktop::getInstance().addGlobalMouseListener (&outsidePressWatcher);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsidePressWatcher);
    watchingOutsidePresses = visible;
}

void CategoryBrowser::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The smaller ratio keeps the design's shape: at 518×400, scale is 0.5, giving a 60 px column,
    // a 20 px header and a 300×200 panel.
    scale = juce::jmin ((float) height / designHeight, (float) width / designWidth);
    columnWidth = juce::roundToInt (designColumnWidth * scale);
    headerHeight = juce::roundToInt (designHeaderHeight * scale);
    const auto panelWidth = juce::roundToInt (designPanelWidth * scale);
    const auto panelHeight = juce::roundToInt (designPanelHeight * scale);

    // Centred on the preset box, kept inside the browser; below the box when it fits there.
    auto x = anchorBounds.getX() + (anchorBounds.getWidth() - panelWidth) / 2;
    if (x <= 0)
        x = 0;
    if (x + panelWidth > width)
        x = width - panelWidth;

    // Below the box when that fits, otherwise above it, and never above the top.
    auto y = anchorBounds.getBottom();
    if (y + panelHeight > height)
        y = juce::jmax (0, anchorBounds.getY() - panelHeight);

    panelBounds = { x, y, panelWidth, panelHeight };

    for (auto* look : { &presetLookAndFeel, &categoryLookAndFeel })
    {
        // Both looks share one scale and corner size, so the column and grid draw alike.
        look->cornerSize = cornerRatio * (float) panelHeight;
        look->scale = scale;
    }

    const auto column = juce::jmin (columnWidth, panelWidth);
    const auto header = juce::jmin (headerHeight, panelHeight);

    if (categoryButtons.isEmpty())
        rebuildCategoryButtons();

    if (const auto count = categoryButtons.size(); count > 0)
    {
        const auto available = panelHeight - header;
        // Integer share; the last button takes the remainder, so 360 px over seven categories
        // gives six of 51 px and a last one of 54 px.
        const auto share = available / count;
        auto used = 0;

        for (int i = 0; i < count; ++i)
        {
            auto* button = categoryButtons[i];
            const auto isLast = i == count - 1;
            const auto free = available - used;
            const auto buttonHeight = isLast ? free : juce::jmin (share, free);

            button->setBounds (x, y + header + used, column, buttonHeight);
            used += buttonHeight;

            // The first button also draws a line on its top edge, under the header; every button
            // draws one on its bottom edge.
            button->setConnectedEdges (i == 0 ? juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom
                                              : juce::Button::ConnectedOnBottom);
            button->getProperties().set (GridButtonLookAndFeel::Properties::roundTL, false);
            // Only the last button rounds its bottom-left corner, matching the panel's; the
            // corners against the header and grid stay square.
            button->getProperties().set (GridButtonLookAndFeel::Properties::roundBL, isLast);
        }
    }

    // The grid fills the panel to the right of the column.
    viewport.setBounds (x + column, y, panelWidth - column, panelHeight);

    rebuildPresetGrid();
}

void CategoryBrowser::rebuildCategoryButtons()
{
    categoryButtons.clear();

    for (const auto& category : presetManager.categories)
    {
        // One button per category, in the manager's order, which selectCategory relies on when it
        // recolours by index.
        auto* button = categoryButtons.add (new juce::TextButton (category));
        button->setButtonText (category);
        button->setLookAndFeel (&categoryLookAndFeel);
        button->setClickingTogglesState (false);
        neverFocus (*button);

        if (category == selectedCategory)
            setColours (*button, LookColours::accent, LookColours::Browser::selectedText);
        else
            setColours (*button, LookColours::Browser::column, LookColours::Browser::categoryText);

        // The category is captured by value, so each button keeps its own name.
        button->onClick = [this, category]
        { selectCategory (category); };
        addAndMakeVisible (button);
    }
}

void CategoryBrowser::selectCategory (const juce::String& category)
{
    selectedCategory = category;

    const auto& categories = presetManager.categories;
    // Buttons and categories are paired by index, up to the shorter list.
    for (int i = 0; i < juce::jmin (categories.size(), categoryButtons.size()); ++i)
    {
        if (categories[i] == selectedCategory)
            setColours (*categoryButtons[i], LookColours::accent, LookColours::Browser::selectedText);
        else
            setColours (*categoryButtons[i], LookColours::Browser::column, LookColours::Browser::categoryText);
    }

    rebuildPresetGrid();
    // A new category's grid starts scrolled to the top.
    viewport.setViewPosition (0, 0);
}

void CategoryBrowser::rebuildPresetGrid()
{
    presetButtons.clear();
    gridContent.removeAllChildren();

    const auto factoryPresets = presetManager.factoryPresets;
    const auto& defaultPreset = presetManager.defaultPresetName;
    const auto showsAll = selectedCategory == allCategory;

    juce::StringArray shown;
    for (const auto& name : factoryPresets)
    {
        // The default preset is left out of every category and only put first in the all view.
        if (name == defaultPreset)
            continue;

        // Without a categoryOf function every preset counts as unlisted, so the all view and that
        // category show them all.
        const auto category = presetManager.categoryOf ? presetManager.categoryOf (name) : unlistedCategory;
        if (showsAll || category == selectedCategory)
            shown.add (name);
    }

    if (showsAll && defaultPreset.isNotEmpty() && factoryPresets.contains (defaultPreset))
        shown.insert (0, defaultPreset);

    const auto allowance = juce::roundToInt (designScrollBarAllowance * scale);
    // Room is left for the scroll bar unless the viewport is narrower than that room.
    auto usableWidth = viewport.getWidth() - allowance;
    if (usableWidth <= 0)
        usableWidth = viewport.getWidth();

    const auto cellWidth = usableWidth / gridColumns;
    // At scale 1 a 480 px viewport gives 470 px to use, cells 156 px wide and 35 px tall; eight
    // presets fill three rows.
    const auto cellHeight = juce::roundToInt ((float) cellWidth * buttonHeightRatio);
    const auto rows = (shown.size() + gridColumns - 1) / gridColumns;

    // The grid is at least as tall as the viewport, so its background fills it when there are few
    // rows.
    gridContent.setBounds (gridContent.getX(), gridContent.getY(), usableWidth, juce::jmax (rows * cellHeight, viewport.getHeight()));

    for (int i = 0; i < shown.size(); ++i)
    {
        const auto& name = shown[i];
        const auto column = i % gridColumns;

        auto* button = presetButtons.add (new juce::TextButton (getDisplayName (name)));
        button->setLookAndFeel (&presetLookAndFeel);
        neverFocus (*button);

        // The current preset is the one shown in the accent colour.
        if (name == presetManager.currentPresetName)
            setColours (*button, LookColours::accent, LookColours::Browser::selectedText);
        else
            setColours (*button, LookColours::panel, LookColours::text);

        // Cells connect right except in the last column, so the grid's lines form its inner
        // separators.
        button->setConnectedEdges (column < gridColumns - 1 ? juce::Button::ConnectedOnRight | juce::Button::ConnectedOnBottom
                                                            : juce::Button::ConnectedOnBottom);
        button->setBounds (column * cellWidth, (i / gridColumns) * cellHeight, cellWidth, cellHeight);
        button->onClick = [this, name]
        { presetClicked (name); };
        gridContent.addAndMakeVisible (button);
    }
}

juce::String CategoryBrowser::getDisplayName (const juce::String& presetName) const
{
    const auto& extension = presetManager.presetExtension;
    // Forms the resource name from the preset name plus the extension with dots made underscores;
    // a preset Warm_Pad with extension .xml looks up Warm_Pad_xml.
    const auto resourceName = presetName + extension.replaceCharacter ('.', '_');

    if (const auto* fileName = BinaryData::getNamedResourceOriginalFilename (resourceName.toRawUTF8()))
    {
        const auto name = juce::String::fromUTF8 (fileName);
        // The embedded file's original name is shown without its extension; without such a
        // resource, underscores become spaces.
        return name.endsWithIgnoreCase (extension) ? name.dropLastCharacters (extension.length()) : name;
    }

    return presetName.replaceCharacter ('_', ' ');
}

void CategoryBrowser::presetClicked (const juce::String& presetName)
{
    // The all view stores an empty category; keyPressed reads this back after stepping presets.
    presetManager.currentCategory = selectedCategory == allCategory ? juce::String() : selectedCategory;
    presetManager.loadPreset (presetName);

    if (onPresetSelected)
        onPresetSelected (presetName);

    setVisible (false);
}

void CategoryBrowser::paint (juce::Graphics& g)
{
    const auto panel = panelBounds.toFloat();
    const auto radius = cornerRatio * panel.getHeight();

    juce::Path shape;
    // The panel rounds only its left corners.
    shape.addRoundedRectangle (panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight(), radius, radius, true, false, true, false);
    g.setColour (LookColours::Browser::panel);
    g.fillPath (shape);

    juce::Path outline;
    outline.addRoundedRectangle (panel.getX() + 0.5f, panel.getY() + 0.5f, juce::jmax (panel.getWidth() - 1.0f, 0.0f), juce::jmax (panel.getHeight() - 1.0f, 0.0f), radius, radius, true, false, true, false);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    juce::Path column;
    column.addRoundedRectangle (panel.getX(), panel.getY(), (float) columnWidth, panel.getHeight(), radius, radius, true, false, true, false);
    g.setColour (LookColours::Browser::column);
    g.fillPath (column);

    const auto separatorX = panel.getX() + (float) columnWidth;
    g.setColour (LookColours::panel);
    g.drawLine (separatorX, panel.getY(), separatorX, panel.getBottom(), 1.0f);

    const auto padding = juce::roundToInt (designTitlePadding * scale);
    g.setColour (LookColours::text);
    g.setFont (juce::Font (designTitleHeight * scale, juce::Font::bold));
    // The title sits in the column's header, padded on both sides, with width and height clamped
    // to zero.
    g.drawText (title, panelBounds.getX() + padding, panelBounds.getY(), juce::jmax (columnWidth - 2 * padding, 0), juce::jmax (juce::jmin (headerHeight, panelBounds.getHeight()), 0), juce::Justification::centredLeft, true);
}

bool CategoryBrowser::keyPressed (const juce::KeyPress& key)
{
    // Modified keys are left unhandled so shortcuts can pass on.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }

    if (code != juce::KeyPress::rightKey && code != juce::KeyPress::leftKey)
        return false;

    if (code == juce::KeyPress::rightKey)
        presetManager.loadNextPreset();
    else
        presetManager.loadPreviousPreset();

    // Reselecting the manager's category, or all when it has none, rebuilds the grid so the
    // highlight follows the new preset.
    selectCategory (presetManager.currentCategory.isNotEmpty() ? presetManager.currentCategory : allCategory);
    return true;
}

void CategoryBrowser::mouseDown (const juce::MouseEvent& e)
{
    // Presses inside the browser but outside the panel hide it; the outside watcher ignores these.
    if (! panelBounds.contains (e.getPosition()))
        setVisible (false);
}

juce::Rectangle<int> CategoryBrowser::coveredArea() const
{
    // Over a resizable window, the window's content area in this component's coordinates;
    // otherwise this component's own bounds.
    if (auto* window = dynamic_cast<juce::ResizableWindow*> (getParentComponent()))
        return window->getContentComponentBorder().subtractedFrom (window->getLocalBounds()) - getPosition();

    return getLocalBounds();
}

bool CategoryBrowser::hitTest (int x, int y)
{
    // Catching presses over the covered area stops them from reaching the controls beneath;
    // mouseDown then hides the browser.
    return panelBounds.contains (x, y) || coveredArea().contains (x, y);
}
} // namespace tarn
