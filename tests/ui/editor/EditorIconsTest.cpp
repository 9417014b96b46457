#include "EditorTestSupport.h"
#include "ui/look/RecordingContext.h"

#include <gtest/gtest.h>

using korvan::test::EditorFixture;

namespace
{
struct Ink
{
    int inked = 0; // pixels the glyph touches at all
    int solid = 0; // pixels it covers fully
};

// How a glyph lands on pixels: a stroke under a pixel wide covers few pixels fully; one of two
// pixels covers over a third of those it touches.
Ink inkOf (const juce::Image& image)
{
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = image.getPixelAt (x, y).getAlpha();
            ink.inked += alpha >= 0x20 ? 1 : 0;
            ink.solid += alpha >= 0xe0 ? 1 : 0;
        }
    }
    return ink;
}

juce::Image drawnGlyph (const juce::String& icon, const juce::Font& font)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (icon, image.getBounds(), juce::Justification::centred, false);
    return image;
}

// The glyph a closed waveform box shows, as the editor draws it at its size.
juce::Image shownShape (KorvanAudioProcessorEditor& editor, int item)
{
    auto& box = editor.shapeBoxes[0];
    box.setSelectedItemIndex (item, juce::dontSendNotification);
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    return label->createComponentSnapshot (label->getLocalBounds(), false);
}
} // namespace

TEST (EditorIcons, WaveformsAndTheDiceAreBoldEnoughToReadAtTheDefaultSize)
{
    EditorFixture f;
    auto& editor = *f.editor;
    ASSERT_EQ (editor.getWidth(), 1036);

    // In the closed box, and in its menu at the window's scale.
    const char* names[] = { "Sine", "Triangle", "Saw", "Square", "Noise" };
    const auto menuFont = editor.fontAudioComboBoxLAF.getPopupMenuFont();
    for (int item = 0; item < 5; ++item)
    {
        SCOPED_TRACE (names[item]);
        for (const auto& image : { shownShape (editor, item), drawnGlyph (editor.shapeBoxes[0].getItemText (item), menuFont) })
        {
            const auto ink = inkOf (image);
            EXPECT_GT (ink.inked, 20);
            EXPECT_GE (ink.solid * 20, ink.inked * 7) << ink.solid << " of " << ink.inked << " pixels fully covered";
        }
    }

    auto& dice = editor.randomizeButton;
    const auto diceInk = inkOf (dice.createComponentSnapshot (dice.getLocalBounds(), false));
    EXPECT_GE (diceInk.solid * 20, diceInk.inked * 7) << "dice";

    // The preset bar's file buttons draw their icons at 1.5 times the button font.
    juce::SharedResourcePointer<fontaudio::IconHelper> icons;
    const auto height = 1.5f * editor.customLAF.scale * 19.8f;
    for (const auto& [name, icon] : { std::pair<const char*, juce::String> { "Save", fontaudio::Save }, { "Open", fontaudio::Open } })
    {
        SCOPED_TRACE (name);
        const auto ink = inkOf (drawnGlyph (icon, icons->getFont (height)));
        EXPECT_GT (ink.inked, 40);
        EXPECT_GE (ink.solid * 20, ink.inked * 7) << ink.solid << " of " << ink.inked << " pixels fully covered";
    }
}

// A closed waveform box shows its shape's glyph at every window size: at height 20 where that
// fits, smaller where the box is too narrow or too low, and never an ellipsis, which the icon
// font draws as nothing or as empty boxes.
TEST (EditorIcons, ClosedWaveformBoxesShowTheirGlyphAtEveryWindowSize)
{
    EditorFixture f;
    auto& editor = *f.editor;
    juce::SharedResourcePointer<fontaudio::IconHelper> icons;

    const auto glyphOf = [&] (const juce::String& icon)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        icons->getFont (20.0f).getTypefacePtr()->getGlyphPositions (icon, glyphs, offsets);
        return glyphs.size() == 1 ? glyphs[0] : -1;
    };

    // The default size, the width where the icons began to break, and the smaller ones a tiling
    // manager or a small screen gives.
    for (const int width : { 1036, 790, 750, 704, 683, 500 })
    {
        const auto height = juce::roundToInt ((float) width / EditorLayout::aspectRatio);
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        editor.setSize (width, height);

        for (int op = 0; op < KorvanAudioProcessorEditor::numOperators; ++op)
        {
            auto& box = editor.shapeBoxes[(size_t) op];
            auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
            ASSERT_NE (label, nullptr);
            ASSERT_GT (label->getWidth(), 0);

            for (int item = 0; item < box.getNumItems(); ++item)
            {
                SCOPED_TRACE ("operator " + std::to_string (op + 1) + ", item " + std::to_string (item));
                box.setSelectedItemIndex (item, juce::dontSendNotification);

                korvan::test::RecordedDrawing drawing (label->getWidth(), label->getHeight());
                label->paintEntireComponent (drawing.g, false);

                const auto& drawn = drawing.context.glyphNumbers;
                ASSERT_EQ (drawn.size(), 1u) << "one glyph, not an ellipsis";
                EXPECT_EQ (drawn[0], glyphOf (box.getItemText (item)));
                EXPECT_TRUE (korvan::test::hasInk (drawing.image, drawing.image.getBounds())) << "the glyph shows";

                const auto fontHeight = drawing.context.glyphFonts[0].getHeight();
                EXPECT_LE (fontHeight, 20.0f);
                if (width == 1036)
                {
                    EXPECT_FLOAT_EQ (fontHeight, 20.0f) << "full height where it fits";
                }
            }
        }
    }
}
