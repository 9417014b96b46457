/*
 * Tests EditorBackground, which paints its artwork for a given editor size. paintAt draws it into
 * a fresh image the size of an EditorLayout. The tests count how often the background really
 * renders as the size changes. They compare the cached result at 1555 x 998 with a direct draw of
 * the artwork, and check that thin lines survive a threefold reduction by averaging. They also
 * check that the letterbox bars stay black and that an empty artwork gives black.
 */
#include "ui/editor/EditorBackground.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
juce::Image paintAt (EditorBackground& background, int width, int height)
{
    // The image is cleared on creation, so any pixel the background leaves alone reads black.
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    background.paint (g, EditorLayout (width, height), width, height);
    return image;
}

juce::Image artwork()
{
    return juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize);
}
} // namespace

TEST (EditorBackground, IsDrawnOncePerSizeAndOnlyCopiedAfterwards)
{
    EditorBackground background;
    background.setArtwork (artwork());

    // Two paints at the same size must share one render; the second paint only copies the cached
    // picture.
    const auto first = paintAt (background, 1036, 665);
    const auto again = paintAt (background, 1036, 665);
    EXPECT_EQ (background.getRenderCount(), 1);

    // Samples every 37th row and 41st column; the two copies must match exactly at each sampled
    // pixel.
    for (int y = 0; y < 665; y += 37)
        for (int x = 0; x < 1036; x += 41)
            ASSERT_EQ (first.getPixelAt (x, y), again.getPixelAt (x, y)) << x << ", " << y;

    // A new size renders once more, and repeating that size adds no render.
    paintAt (background, 1555, 998);
    EXPECT_EQ (background.getRenderCount(), 2);
    paintAt (background, 1555, 998);
    EXPECT_EQ (background.getRenderCount(), 2);
}

TEST (EditorBackground, AtTheDesignSizeGivesThePixelsOfDrawingTheArtworkDirectly)
{
    EditorBackground background;
    background.setArtwork (artwork());
    const auto cached = paintAt (background, 1555, 998);

    // The artwork stretched over 1555 x 1011 design units, its bottom below the edge.
    juce::Image direct (juce::Image::RGB, 1555, 998, true);
    {
        juce::Graphics g (direct);
        g.fillAll (juce::Colours::black);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (artwork(), { 0.0f, 0.0f, 1555.0f, 998.0f * 1.013026f }, juce::RectanglePlacement::stretchToFit);
    }

    // Counts every pixel that differs, so the cached picture must equal the direct draw exactly,
    // resampling included.
    int differing = 0;
    for (int y = 0; y < 998; ++y)
        for (int x = 0; x < 1555; ++x)
            differing += cached.getPixelAt (x, y) != direct.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (EditorBackground, KeepsThinLinesWhenTheArtworkIsReducedThreeTimes)
{
    // One-pixel lines every third column: read four pixels per output pixel, whole lines would
    // vanish or double; averaged, every column of the result is the same grey.
    juce::Image stripes (juce::Image::RGB, 3077, 2000, true);
    {
        juce::Graphics g (stripes);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        // White columns at 0, 3, 6 and so on: 1026 lines over 3077 columns, reduced to 1036, about
        // 2.97 source columns per output pixel.
        for (int x = 0; x < 3077; x += 3)
            g.fillRect (x, 0, 1, 2000);
    }

    EditorBackground background;
    background.setArtwork (stripes);
    const auto image = paintAt (background, 1036, 665);

    // Leaves 20 pixels at each side out of the check. Each column at row 300 must lie within 0.12
    // of a third brightness.
    for (int x = 20; x < 1016; ++x)
    {
        SCOPED_TRACE (x);
        EXPECT_NEAR (image.getPixelAt (x, 300).getBrightness(), 1.0f / 3.0f, 0.12f);
    }
}

TEST (EditorBackground, LeavesTheLetterboxBlackAndFillsTheFace)
{
    EditorBackground background;
    background.setArtwork (artwork());
    const auto image = paintAt (background, 1920, 1049);
    const auto face = EditorLayout (1920, 1049).face();

    for (int y = 0; y < 1049; y += 50)
    {
        // getRight is one past the face, so both sampled pixels lie just outside it, in the bars.
        EXPECT_EQ (image.getPixelAt (face.getX() - 1, y), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (face.getRight(), y), juce::Colours::black);
        EXPECT_NE (image.getPixelAt (face.getX() + 300, y), juce::Colours::black) << "the panels' dark grey";
    }
}

TEST (EditorBackground, WithoutArtworkIsPlainBlack)
{
    EditorBackground background;
    // A null image stands for no artwork.
    background.setArtwork ({});
    const auto image = paintAt (background, 200, 128);
    EXPECT_EQ (image.getPixelAt (100, 64), juce::Colours::black);
}
