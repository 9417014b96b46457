/*
 * Draws the operator-shape combo boxes. shapeNameFor decides each item's path: icon items are
 * drawn as a glyph in the icon font in a fixed-width column, followed by the shape's name in the
 * plain font, and get a width that holds both. Any other text is drawn plainly at the same scaled
 * height. The closed box's label uses the unscaled icon font, shrunk by fittedIconFont only as far
 * as the box needs.
 */
#include "ui/look/FontAudioComboBoxLAF.h"

juce::String FontAudioComboBoxLAF::shapeNameFor (const juce::String& itemText)
{
    if (itemText == fontaudio::Modsine)
        return "Sine";
    if (itemText == fontaudio::Modtri)
        return "Triangle";
    if (itemText == fontaudio::Modsawdown)
        return "Saw";
    if (itemText == fontaudio::Modsquare)
        return "Square";
    if (itemText == fontaudio::Modrandom)
        return "Noise";

    // An empty result is what sends both drawPopupMenuItem and getIdealPopupMenuItemSize down
    // their plain-text path.
    return {};
}

void FontAudioComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool, bool isHighlighted, bool, bool, const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Puts the one-pixel line at about mid-height, clamped so it stays inside the row.
        r.removeFromTop (juce::jlimit (0, r.getHeight(), juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f)));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
    }

    g.setColour (findColour (isHighlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId));

    // Insets the text 10 px on each side, clamped so a narrow item gives a zero-width area, not a
    // negative one.
    const juce::Rectangle<int> textArea (area.getX() + 10, area.getY(), juce::jmax (0, area.getWidth() - 20), juce::jmax (0, area.getHeight()));
    const auto name = shapeNameFor (text);
    const auto height = scale * itemFontHeight;

    if (name.isEmpty())
    {
        g.setFont (juce::Font (height));
        g.drawText (text, textArea, juce::Justification::centredLeft, true);
        return;
    }

    // The icon column is scale times 35 px, capped at the text area; at scale 0.5 it is 17 px, and
    // the name starts right after it.
    const auto w = juce::jmin (textArea.getWidth(), (int) (scale * iconWidth));

    g.setFont (iconHelper->getFont (height));
    g.drawText (text, textArea.withWidth (w), juce::Justification::centredLeft, true);

    g.setFont (juce::Font (height));
    g.drawText (name, textArea.withTrimmedLeft (w), juce::Justification::centredLeft, true);
}

void FontAudioComboBoxLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // Only the width of an icon item is replaced below; the base height stays.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);

    if (isSeparator)
        return;

    const auto name = shapeNameFor (text);

    if (name.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (scale * itemFontHeight), name, 0.0f, 0.0f);
    const auto nameWidth = glyphs.getBoundingBox (0, -1, true).getWidth();

    // At scale 1, a name 50 px wide gives 80 + 50 = 130 px.
    idealWidth = (int) (scale * iconItemExtraWidth) + juce::roundToInt (nameWidth);
}

juce::Font FontAudioComboBoxLAF::getLabelFont (juce::Label& label)
{
    // A label whose parent is a combo box is that box's own text display.
    if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent()))
        return fittedIconFont (getComboBoxFont (*box), label.getText(), (float) label.getWidth(), (float) label.getHeight(), label.getMinimumHorizontalScale());

    return CustomLAF::getLabelFont (label);
}

juce::Font FontAudioComboBoxLAF::fittedIconFont (const juce::Font& font, const juce::String& icon, float width, float height, float minimumHorizontalScale)
{
    // JUCE's fitted text squeezes a line down to the minimum scale and past that ends it with
    // an ellipsis, which the icon font cannot draw: a smaller glyph is what a narrow box shows.
    const auto lineWidth = font.getStringWidthFloat (icon.trim());
    auto fitted = font.getHeight();

    // Height 20, icon width 40, minimum scale 0.5, label width 15: 20 >= 14.7, so the height
    // becomes 20 × 14.7 / 20 = 14.7.
    if (lineWidth > 0.0f && lineWidth * minimumHorizontalScale >= width * fitMargin)
        fitted *= width * fitMargin / (lineWidth * minimumHorizontalScale);

    // The result never exceeds the font's own height or the label's height.
    return font.withHeight (juce::jlimit (0.0f, font.getHeight(), juce::jmin (fitted, height)));
}
