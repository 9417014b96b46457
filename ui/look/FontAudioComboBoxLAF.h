#pragma once

#include "ui/look/CustomLAF.h"

/** The look of the operator-shape combo boxes: the closed box shows the shape's icon, and each
    menu item is the icon followed by the shape's name. */
class FontAudioComboBoxLAF : public CustomLAF
{
public:
    FontAudioComboBoxLAF() = default;
    ~FontAudioComboBoxLAF() override = default;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return iconHelper->getFont (scale * itemFontHeight); }
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return iconHelper->getFont (itemFontHeight); }

    /** The closed box's own label keeps the box's icon font as it is (the main look would scale
        it with the editor), made only as small as a narrow or low box needs to hold its glyph. */
    juce::Font getLabelFont (juce::Label&) override;

    /** The font, no taller than it is, in which the icon fits a label's area in one line:
        squeezed at most to the label's minimum horizontal scale, never cut to an ellipsis. */
    static juce::Font fittedIconFont (const juce::Font&, const juce::String& icon, float width, float height, float minimumHorizontalScale);

    /** The shape's name for an icon item's text, or an empty string for any other text. */
    static juce::String shapeNameFor (const juce::String& itemText);

    /** A second holder beside the inherited one; both reach the same shared icon font. */
    juce::SharedResourcePointer<fontaudio::IconHelper> iconHelper;

private:
    static constexpr float itemFontHeight = 20.0f;
    static constexpr float iconWidth = 35.0f;
    static constexpr float iconItemExtraWidth = 80.0f;
    // Strictly inside the label, whatever the rounding of the glyph's advance.
    static constexpr float fitMargin = 0.98f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontAudioComboBoxLAF)
};
