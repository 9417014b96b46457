/*
 * Tests for three look-and-feel classes: how FontAudioComboBoxLAF draws, sizes and picks fonts for
 * waveform menu items, plus UpdateCheckerLookAndFeel's fixed colours and fonts and
 * AdsrLookAndFeel's slider layout. Drawings go either into a plain image, compared pixel for pixel
 * with text drawn the ordinary way, or into a RecordedDrawing, whose context also records each
 * fill, the glyph count and the glyph fonts. Each test sets the look's public scale before
 * drawing, because the expected sizes are worked out from it.
 */
#include "ui/look/AdsrLookAndFeel.h"
#include "ui/look/FontAudioComboBoxLAF.h"
#include "ui/look/UpdateCheckerLookAndFeel.h"

#include "RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
using korvan::test::hasInk;
using korvan::test::maxPixelDifference;
using korvan::test::RecordedDrawing;

// The image is cleared to transparent and reaches 10 px past the item's right and bottom edges, so
// any ink outside the item shows up as a difference. The item is active, unticked, has no
// sub-menu, shortcut, icon or colour override.
juce::Image drawItem (FontAudioComboBoxLAF& laf, juce::Rectangle<int> area, const juce::String& text, bool highlighted = false, bool separator = false)
{
    juce::Image image (juce::Image::ARGB, area.getRight() + 10, area.getBottom() + 10, true);
    juce::Graphics g (image);
    laf.drawPopupMenuItem (g, area, separator, true, highlighted, false, false, text, {}, nullptr, nullptr);
    return image;
}

// Text drawn the plain way, for comparing layouts pixel for pixel.
void drawText (juce::Graphics& g, const juce::Font& font, juce::Colour colour, const juce::String& text, juce::Rectangle<int> area)
{
    g.setFont (font);
    g.setColour (colour);
    // Centred-left with ellipses, so the expected image lays text out exactly as the look is
    // expected to.
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

TEST (FontAudioComboBoxLAF, ShapeNamesForTheFiveWaveformIcons)
{
    // Only an exact icon string has a name: another icon, the word itself, a trailing space or an
    // empty string all give the empty name.
    const std::pair<juce::String, juce::String> table[] = {
        { fontaudio::Modsine, "Sine" },
        { fontaudio::Modtri, "Triangle" },
        { fontaudio::Modsawdown, "Saw" },
        { fontaudio::Modsquare, "Square" },
        { fontaudio::Modrandom, "Noise" },
        { fontaudio::Modsawup, "" },
        { "Sine", "" },
        { fontaudio::Modsine + " ", "" },
        { "", "" },
    };

    for (const auto& [text, name] : table)
        EXPECT_EQ (FontAudioComboBoxLAF::shapeNameFor (text), name) << text;
}

TEST (FontAudioComboBoxLAF, IconItemIsTheIconThenTheName)
{
    FontAudioComboBoxLAF laf;
    juce::SharedResourcePointer<fontaudio::IconHelper> icons;
    const auto text = laf.findColour (juce::PopupMenu::textColourId);

    struct Case
    {
        float scale;
        juce::Rectangle<int> area;
        juce::Rectangle<int> icon, name;
    };

    // The text area starts 10 px inside each side. The name therefore gets what is left after the
    // icon column, e.g. 200 − 10 − 35 − 10 = 145 px at scale 1, and 120 − 20 − 17 = 83 px at scale
    // 0.5.
    const Case cases[] = {
        // At scale 1 a 200 px item: icon into (10, y, 35, h), name into (45, y, 145, h).
        { 1.0f, { 0, 0, 200, 30 }, { 10, 0, 35, 30 }, { 45, 0, 145, 30 } },
        { 1.0f, { 5, 40, 200, 30 }, { 15, 40, 35, 30 }, { 50, 40, 145, 30 } },
        // At scale 0.5 the icon column is 17 px (17.5 truncated).
        { 0.5f, { 0, 0, 120, 16 }, { 10, 0, 17, 16 }, { 27, 0, 83, 16 } },
        // An item narrower than the icon column: the icon gets what there is, the name nothing.
        { 1.0f, { 0, 0, 40, 30 }, { 10, 0, 20, 30 }, { 30, 0, 0, 30 } },
    };

    for (const auto& c : cases)
    {
        // Both the icon font and the name font are 20 × scale, so the scale must be set before
        // each draw.
        laf.scale = c.scale;
        const auto drawn = drawItem (laf, c.area, fontaudio::Modtri);

        juce::Image expected (juce::Image::ARGB, drawn.getWidth(), drawn.getHeight(), true);
        {
            juce::Graphics g (expected);
            drawText (g, icons->getFont (20.0f * c.scale), text, fontaudio::Modtri, c.icon);
            drawText (g, juce::Font (20.0f * c.scale), text, "Triangle", c.name);
        }

        // A blank drawing would match a blank expectation, so hasInk checks that the icon column
        // really has ink.
        EXPECT_EQ (maxPixelDifference (drawn, expected), 0) << "scale " << c.scale << " area " << c.area.toString();
        EXPECT_TRUE (hasInk (drawn, c.icon));
    }
}

TEST (FontAudioComboBoxLAF, OtherItemsArePlainTextInTheWholeTextArea)
{
    FontAudioComboBoxLAF laf;
    laf.scale = 0.8f;
    const juce::Rectangle<int> area (0, 0, 160, 24);

    // At scale 0.8 the font is 20 × 0.8 = 16, and the 160 px item keeps 10 px margins, which
    // leaves the text rectangle {10, 0, 140, 24}.
    const auto drawn = drawItem (laf, area, "Ordinary words");

    juce::Image expected (juce::Image::ARGB, drawn.getWidth(), drawn.getHeight(), true);
    {
        juce::Graphics g (expected);
        drawText (g, juce::Font (16.0f), laf.findColour (juce::PopupMenu::textColourId), "Ordinary words", { 10, 0, 140, 24 });
    }

    EXPECT_EQ (maxPixelDifference (drawn, expected), 0);
}

TEST (FontAudioComboBoxLAF, HighlightedItemIsWhiteOnTheAccent)
{
    FontAudioComboBoxLAF laf;
    const juce::Rectangle<int> area (0, 0, 200, 30);

    RecordedDrawing drawing (210, 40);
    laf.drawPopupMenuItem (drawing.g, area, false, true, true, false, false, fontaudio::Modsine, {}, nullptr, nullptr);

    ASSERT_FALSE (drawing.context.fills.empty());
    // The first fill is the highlight, covering the whole item rather than only the text area.
    EXPECT_EQ (drawing.context.fills[0].path.getBounds(), area.toFloat());
    EXPECT_EQ (drawing.context.fills[0].fill.colour.getARGB(), 0xffcf5c36u);
    EXPECT_EQ (drawing.image.getPixelAt (2, 2).getARGB(), 0xffcf5c36u) << "filled outside the text too";

    // The glyphs are white: every pixel is a blend of the accent and white.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto p = drawing.image.getPixelAt (x, y);
            // Mixing the accent with white only raises green and blue from the accent's 0x5c and
            // 0x36. The check on the next line requires both to rise together, so a pixel tinted
            // any other way fails.
            ASSERT_GE (p.getGreen(), 0x5c);
            ASSERT_GE (p.getBlue(), 0x36);
            ASSERT_EQ (p.getGreen() - 0x5c > 0, p.getBlue() - 0x36 > 0);
        }
    // More than one glyph means both the icon and the name were drawn.
    EXPECT_GT (drawing.context.glyphs, 1);

    // Inactive, ticked and sub-menu items look the same as plain ones.
    const auto plain = drawItem (laf, area, fontaudio::Modsine);
    juce::Image flagged (juce::Image::ARGB, plain.getWidth(), plain.getHeight(), true);
    {
        juce::Graphics g (flagged);
        const auto red = juce::Colours::red;
        // Inactive, ticked, with a sub-menu, a shortcut and a red text colour. Matching the plain
        // image shows that all these arguments are ignored.
        laf.drawPopupMenuItem (g, area, false, false, false, true, true, fontaudio::Modsine, "Ctrl+S", nullptr, &red);
    }
    EXPECT_EQ (maxPixelDifference (plain, flagged), 0);
}

TEST (FontAudioComboBoxLAF, SeparatorIsOneFaintRowAcrossTheMiddle)
{
    FontAudioComboBoxLAF laf;

    struct Case
    {
        juce::Rectangle<int> area;
        juce::Rectangle<float> row; // empty: nothing drawn
    };

    // Each row starts 5 px in and is the width minus 10, at the top plus half the height, 1 px
    // high. For example, a 9 px item gives y = 4 by integer halving, and an 8 px wide item gives 8
    // − 10, clamped to 0.
    const Case cases[] = {
        { { 0, 0, 100, 9 }, { 5, 4, 90, 1 } },
        { { 20, 30, 100, 9 }, { 25, 34, 90, 1 } },
        { { 0, 0, 100, 1 }, { 5, 0, 90, 1 } },
        { { 0, 0, 8, 9 }, { 5, 4, 0, 1 } }, // narrower than the margins: no width left
    };

    for (const auto& c : cases)
    {
        RecordedDrawing drawing (140, 50);
        laf.drawPopupMenuItem (drawing.g, c.area, true, true, false, false, false, {}, {}, nullptr, nullptr);

        // Exactly one fill, so no background is painted behind the separator.
        ASSERT_EQ (drawing.context.fills.size(), 1u) << c.area.toString();
        EXPECT_EQ (drawing.context.fills[0].path.getBounds(), c.row) << c.area.toString();
        EXPECT_EQ (drawing.context.fills[0].fill.colour.getARGB(), 0x4ccececcu);
    }

    // An item with no height draws nothing at all.
    RecordedDrawing empty (140, 50);
    laf.drawPopupMenuItem (empty.g, { 0, 0, 100, 0 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    // Fills may still be recorded, but each must cover no area.
    for (const auto& fill : empty.context.fills)
        EXPECT_TRUE (fill.path.getBounds().isEmpty());
}

TEST (FontAudioComboBoxLAF, IdealItemWidthMakesRoomForIconAndName)
{
    FontAudioComboBoxLAF laf;
    juce::SharedResourcePointer<fontaudio::IconHelper> icons;

    auto nameWidth = [] (const juce::String& name, float height)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (height), name, 0.0f, 0.0f);
        // The width includes whitespace and stays a float; the tests round it where they compare.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };

    for (float scale : { 0.5f, 1.0f, 1.3f })
    {
        laf.scale = scale;

        int w = 0, h = 0;
        laf.getIdealPopupMenuItemSize (fontaudio::Modsquare, false, 0, w, h);
        // An icon item is 80 × scale px, truncated, plus its rounded name width at the scaled font
        // height. At scale 0.5 that is 40 plus the name at height 10.
        EXPECT_EQ (w, (int) (80.0f * scale) + juce::roundToInt (nameWidth ("Square", 20.0f * scale))) << scale;
        EXPECT_EQ (h, juce::roundToInt (20.0f * scale * 1.3f)) << "height from JUCE's computation with the icon font";

        // Other items keep JUCE's computation, which measures them in the icon font.
        laf.getIdealPopupMenuItemSize ("Plain", false, 0, w, h);
        const auto iconFont = icons->getFont (20.0f * scale);
        EXPECT_EQ (h, juce::roundToInt (iconFont.getHeight() * 1.3f));
        // JUCE's own rule for non-icon items: the height is the font height × 1.3, rounded, and
        // the width is the string width plus twice that height.
        EXPECT_EQ (w, iconFont.getStringWidth ("Plain") + 2 * h);

        laf.getIdealPopupMenuItemSize (fontaudio::Modsine, true, 0, w, h);
        // Separators keep JUCE's fixed width of 50 whatever the text.
        EXPECT_EQ (w, 50) << "a separator stays JUCE's";
    }

    // At scale 0.5 an icon item is 40 plus its name at height 10.
    laf.scale = 0.5f;
    int w = 0, h = 0;
    // A non-zero standard item height (24) replaces the computed height, while the width still
    // follows the icon rule.
    laf.getIdealPopupMenuItemSize (fontaudio::Modtri, false, 24, w, h);
    EXPECT_EQ (w, 40 + juce::roundToInt (nameWidth ("Triangle", 10.0f)));
    EXPECT_EQ (h, 24);
}

TEST (FontAudioComboBoxLAF, FontsAreTheIconFontAndTheClosedBoxDoesNotScale)
{
    FontAudioComboBoxLAF laf;
    juce::ComboBox box;
    box.setBounds (0, 0, 120, 40);

    for (float scale : { 0.5f, 1.0f, 2.0f })
    {
        laf.scale = scale;
        EXPECT_EQ (laf.getComboBoxFont (box).getTypefaceName(), "fontaudio");
        // The closed box's font stays at 20 while the popup font below scales.
        EXPECT_FLOAT_EQ (laf.getComboBoxFont (box).getHeight(), 20.0f);
        EXPECT_EQ (laf.getPopupMenuFont().getTypefaceName(), "fontaudio");
        EXPECT_FLOAT_EQ (laf.getPopupMenuFont().getHeight(), 20.0f * scale);

        // The closed box's label gets that font through the main look's text placement.
        juce::Label label;
        // The label takes its font from the look's text placement, so the closed box shows the
        // unscaled icon font.
        laf.positionComboBoxText (box, label);
        EXPECT_EQ (label.getFont().getTypefaceName(), "fontaudio");
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 20.0f);
    }

    // Both of its holders reach the one shared icon font.
    EXPECT_EQ (laf.iconHelper.get().getTypeface(), static_cast<CustomLAF&> (laf).iconHelper.get().getTypeface());
}

// What a closed waveform box draws: its selected icon at height 20 whatever the editor's scale,
// so the box looks the same at every window size.
TEST (FontAudioComboBoxLAF, TheClosedBoxDrawsItsIconAtHeightTwentyAtEveryScale)
{
    FontAudioComboBoxLAF laf;
    juce::ComboBox box;
    box.setLookAndFeel (&laf);
    box.addItem (fontaudio::Modtri, 1);
    box.addItem (fontaudio::Modsquare, 2);
    box.setSelectedId (2, juce::dontSendNotification);
    box.setBounds (0, 0, 120, 40);

    // Setting the scale on the look the box uses, then repainting the whole box, shows whether the
    // closed box depends on the scale.
    const auto drawBox = [&box] (float scale, CustomLAF& look)
    {
        look.scale = scale;
        auto drawing = std::make_unique<RecordedDrawing> (box.getWidth(), box.getHeight());
        box.paintEntireComponent (drawing->g, false);
        return drawing;
    };

    const auto atOne = drawBox (1.0f, laf);
    // Guards the comparisons below against two equal blank images.
    ASSERT_TRUE (hasInk (atOne->image, { 0, 0, 80, 40 })) << "the icon is drawn";

    for (float scale : { 0.5f, 0.6666667f, 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        const auto drawn = drawBox (scale, laf);
        ASSERT_EQ (drawn->context.glyphFonts.size(), 1u) << "one glyph: the selected icon";
        EXPECT_EQ (drawn->context.glyphFonts[0].getTypefaceName(), "fontaudio");
        EXPECT_FLOAT_EQ (drawn->context.glyphFonts[0].getHeight(), 20.0f);
        // Identical pixels at every scale, including fractional ones like 0.6666667.
        EXPECT_EQ (maxPixelDifference (drawn->image, atOne->image), 0);
    }

    // Detaches the box from laf before either is destroyed.
    box.setLookAndFeel (nullptr);
}

TEST (UpdateCheckerLookAndFeel, FixedFontsAndItsOwnColours)
{
    UpdateCheckerLookAndFeel laf;

    const std::pair<int, juce::uint32> table[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff2d363e },
        { juce::Label::textColourId, 0xffcececc },
        { juce::TextButton::buttonColourId, 0xff3a444e },
        { juce::TextButton::buttonOnColourId, 0xff4a5663 },
        { juce::TextButton::textColourOffId, 0xffcececc },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffcf5c36 }, // the main look's table beneath
    };

    for (const auto& [id, argb] : table)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);

    juce::TextButton plain ("Cancel"), icon ("x");
    // Even a button flagged for the icon font with a font scale of 3 gets the fixed 13 px non-icon
    // font.
    icon.getProperties().set (CustomLAF::Properties::fontAudio, true);
    icon.getProperties().set (CustomLAF::Properties::fontScale, 3.0);
    juce::Label label;
    label.setFont (juce::Font (40.0f, juce::Font::bold));

    for (float scale : { 0.5f, 1.0f, 3.0f })
    {
        laf.scale = scale;
        for (auto* button : { &plain, &icon })
        {
            const auto font = laf.getTextButtonFont (*button, 60);
            EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
            EXPECT_NE (font.getTypefaceName(), "fontaudio");
        }

        const auto labelFont = laf.getLabelFont (label);
        EXPECT_FLOAT_EQ (labelFont.getHeight(), 13.5f);
        // The label was given a bold 40 px font, so a result that is not bold and is 13.5 px shows
        // the look builds a new font.
        EXPECT_FALSE (labelFont.isBold()) << "a new plain font, not the label's own";
    }

    // Its buttons are ordinary buttons: the base draws them in its colours.
    juce::TextButton button ("Download");
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 90, 30);
    RecordedDrawing drawing (90, 30);
    // The base class draws the background in the colour it is passed. Here that is the button
    // colour, 0xff3a444e.
    laf.drawButtonBackground (drawing.g, button, button.findColour (juce::TextButton::buttonColourId), false, false);
    ASSERT_EQ (drawing.context.fills.size(), 2u) << "fill and outline";
    EXPECT_EQ (drawing.context.fills[0].fill.colour.getARGB(), 0xff3a444eu);
    button.setLookAndFeel (nullptr);
}

TEST (AdsrLookAndFeel, KnobAreaNarrowerAndTallerTextBoxUnchanged)
{
    AdsrLookAndFeel laf;
    CustomLAF plain;

    struct Case
    {
        int width, height;
        int inset, extraHeight;
    };

    // Each row's inset and extra height equal 5.6 × u and 3 × u rounded, with u the width over 55.
    // For example, 82 / 55 ≈ 1.49 gives 8.35 → 8 and 4.47 → 4.
    const Case cases[] = {
        { 110, 120, 11, 6 }, // u = 2
        { 55, 100, 6, 3 }, // u = 1: 5.6 rounds to 6
        { 82, 100, 8, 4 }, // u = 1.49: 8.35 and 4.47
        { 25, 40, 3, 1 },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
        slider.setSize (c.width, c.height);

        // The qualified call runs JUCE's V2 layout directly, skipping any override, to give the
        // baseline the derived look changes.
        const auto base = plain.juce::LookAndFeel_V2::getSliderLayout (slider);
        const auto layout = laf.getSliderLayout (slider);

        EXPECT_EQ (layout.textBoxBounds, base.textBoxBounds);
        // The knob area is moved in by the inset on each side, keeps its top, and grows downward
        // by the extra height.
        EXPECT_EQ (layout.sliderBounds.getX(), base.sliderBounds.getX() + c.inset) << c.width;
        EXPECT_EQ (layout.sliderBounds.getWidth(), juce::jmax (0, base.sliderBounds.getWidth() - 2 * c.inset)) << c.width;
        EXPECT_EQ (layout.sliderBounds.getY(), base.sliderBounds.getY()) << c.width;
        EXPECT_EQ (layout.sliderBounds.getHeight(), base.sliderBounds.getHeight() + c.extraHeight) << c.width;
    }

    // JUCE's slider bounds narrower than twice the inset: the width stops at 0. A 200 px slider
    // with a 170 px text box on its right keeps 30 px; the inset is 20.
    juce::Slider narrow (juce::Slider::LinearVertical, juce::Slider::TextBoxRight);
    narrow.setTextBoxStyle (juce::Slider::TextBoxRight, false, 170, 20);
    narrow.setSize (200, 100);
    // This precondition makes sure the 30 px slider area really is narrower than twice the 20 px
    // inset, so the clamp below is exercised.
    ASSERT_EQ (plain.juce::LookAndFeel_V2::getSliderLayout (narrow).sliderBounds.getWidth(), 30);
    const auto layout = laf.getSliderLayout (narrow);
    EXPECT_EQ (layout.sliderBounds.getX(), 20);
    // 30 − 2 × 20 would be negative, so the width stops at 0 while x still moves in by the inset.
    EXPECT_EQ (layout.sliderBounds.getWidth(), 0);
}
