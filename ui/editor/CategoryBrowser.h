#pragma once

#include "processor/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarn
{
/** The preset bar's browser of the factory presets: a panel beside the preset box with a
    column of categories and a scrolling grid of the selected category's presets, shown over
    the whole window. A click on a preset loads it and closes the browser; Escape or a press
    outside the panel closes it; the arrow keys step through the presets while it is open.
    Everything it shows and changes goes through the preset manager. Message thread only. */
class CategoryBrowser : public juce::Component
{
public:
    /** Flat buttons with corners rounded only where a button's properties ask, lines along
        the edges it shares with a neighbour and left-justified text that grows with the
        browser. */
    class GridButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        /** Component property keys that round one corner each (absent counts as false). */
        struct Properties
        {
            static inline const juce::Identifier roundTL { "roundTL" };
            static inline const juce::Identifier roundTR { "roundTR" };
            static inline const juce::Identifier roundBL { "roundBL" };
            static inline const juce::Identifier roundBR { "roundBR" };
        };

        explicit GridButtonLookAndFeel (juce::Colour lineColourToUse);
        ~GridButtonLookAndFeel() override = default;

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted, bool isDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

        /** Where drawButtonText puts the text of a button of this size and these connected
            edges, at this look's scale. */
        juce::Rectangle<int> textArea (int width, int height, bool connectedLeft, bool connectedRight) const;

        juce::Colour lineColour;
        float cornerSize = 8.0f;
        float scale = 1.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridButtonLookAndFeel)
    };

    /** The pseudo-category of every factory preset. */
    static inline const juce::String allCategory { "All" };

    explicit CategoryBrowser (PresetManager&);
    ~CategoryBrowser() override;

    void rebuildCategoryButtons();
    void selectCategory (const juce::String& category);
    void rebuildPresetGrid();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** Presses outside the panel pass through here to what lies below: the frame of a window
        (its title bar and buttons) stays usable while the browser covers it. */
    bool hitTest (int x, int y) override;

    void visibilityChanged() override;

    /** The display name of a factory preset: the file its resource was made from, without the
        preset extension; a name without a resource with spaces for underscores. */
    juce::String getDisplayName (const juce::String& presetName) const;

    std::function<void (const juce::String&)> onPresetSelected;

    PresetManager& presetManager;

    GridButtonLookAndFeel presetLookAndFeel;
    GridButtonLookAndFeel categoryLookAndFeel;

    /** The preset box in the browser's coordinates; written by the owner before showing. */
    juce::Rectangle<int> anchorBounds;

    juce::String selectedCategory { allCategory };

    float scale = 1.0f;
    int columnWidth = 120;
    int headerHeight = 40;

    juce::OwnedArray<juce::TextButton> categoryButtons;
    juce::OwnedArray<juce::TextButton> presetButtons;

    juce::Rectangle<int> panelBounds;

    juce::Viewport viewport;
    juce::Component gridContent;

private:
    // Closes the browser on a press anywhere but on the browser itself: the window's frame,
    // which the browser lets through, or another window.
    struct OutsidePressWatcher : public juce::MouseListener
    {
        explicit OutsidePressWatcher (CategoryBrowser& b)
            : browser (b)
        {
        }
        void mouseDown (const juce::MouseEvent&) override;
        CategoryBrowser& browser;
    };

    void presetClicked (const juce::String& presetName);

    // The part of the browser where presses stay with it: all of it, except the frame of a
    // window it covers.
    juce::Rectangle<int> coveredArea() const;

    OutsidePressWatcher outsidePressWatcher { *this };
    bool watchingOutsidePresses = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryBrowser)
};
} // namespace tarn
