/*
 * Tests the category browser's grid button look by drawing into images and reading their pixels.
 * It covers the text area's indents, where the text ink lands, corners rounded only by button
 * properties, hover shading, and edge lines that follow the connected edges. GridButton pairs a
 * TextButton with its own Look, and each draw gets a new RecordedDrawing sized to the button.
 * looksLike allows one step of difference per channel. inkBounds returns the box around every
 * pixel that is not fully transparent.
 */
#include "ui/editor/CategoryBrowser.h"

#include "ui/look/RecordingContext.h"

#include <gtest/gtest.h>

using Look = tarn::CategoryBrowser::GridButtonLookAndFeel;
using korvan::test::RecordedDrawing;

namespace
{
// line is the look's edge-line colour and fill is the button background; the pixel checks compare
// against both.
const juce::Colour line { 0xff1e252b };
const juce::Colour fill { 0xff2d363e };

struct GridButton
{
    // edges is a set of Button connected-edge flags. The fill colour is set on the button and is
    // also passed to drawButtonBackground.
    GridButton (int width, int height, int edges)
    {
        button.setLookAndFeel (&look);
        button.setSize (width, height);
        button.setConnectedEdges (edges);
        button.setColour (juce::TextButton::buttonColourId, fill);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    }

    ~GridButton() { button.setLookAndFeel (nullptr); }

    juce::Image drawBackground (bool highlighted, bool down)
    {
        // A new recording per call keeps each returned image independent of earlier draws.
        RecordedDrawing d (button.getWidth(), button.getHeight());
        look.drawButtonBackground (d.g, button, fill, highlighted, down);
        return d.image;
    }

    juce::Image drawText()
    {
        RecordedDrawing d (button.getWidth(), button.getHeight());
        look.drawButtonText (d.g, button, false, false);
        return d.image;
    }

    Look look { line };
    juce::TextButton button { "Ethereal Keys" };
};

// Blending in the renderer may round a channel differently from Colour's own arithmetic.
testing::AssertionResult looksLike (juce::Colour actual, juce::Colour expected)
{
    // The tolerance is one step in each ARGB channel: a channel of 45 against 46 passes, 45
    // against 47 fails.
    const auto close = [] (int a, int b)
    { return std::abs (a - b) <= 1; };
    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
        && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // The rectangle starts empty. The first inked pixel seeds a 1 x 1 rectangle and later ones
    // widen it by union, so an image without ink returns an empty rectangle.
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    return ink;
}
} // namespace

TEST (GridButtonLookAndFeel, StartsWithItsLineColourAndDesignCornerAndScale)
{
    Look look (line);
    EXPECT_EQ (look.lineColour, line);
    EXPECT_FLOAT_EQ (look.cornerSize, 8.0f);
    EXPECT_FLOAT_EQ (look.scale, 1.0f);
}

TEST (GridButtonLookAndFeel, TextIndentsFollowConnectedEdgesAndScale)
{
    struct Case
    {
        const char* what;
        int width, height;
        bool left, right;
        float scale;
        juce::Rectangle<int> area;
    };

    // At scale 1 an unconnected side indents 8, a connected side 6, and top and bottom 4 each:
    // column 0 gives 156 - 8 - 6 = 142 wide, 35 - 8 = 27 high. At scale 2 the sides become 17 and
    // 13, not exactly double. Small buttons fall to 4 per side, and the width is returned as it
    // comes, down to 0 or even -2.
    const Case cases[] = {
        { "preset button in grid column 0", 156, 35, false, true, 1.0f, { 8, 4, 142, 27 } },
        { "category button", 120, 40, false, false, 1.0f, { 8, 4, 104, 32 } },
        { "connected on both sides", 156, 35, true, true, 1.0f, { 6, 4, 144, 27 } },
        { "twice the size", 312, 70, false, true, 2.0f, { 17, 8, 282, 54 } },
        { "small corner wins over the font", 20, 8, false, false, 1.0f, { 4, 4, 12, 0 } },
        { "no width left for text", 8, 35, false, false, 1.0f, { 4, 4, 0, 27 } },
        { "indents wider than the button", 6, 35, false, false, 1.0f, { 4, 4, -2, 27 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Look look (line);
        look.scale = c.scale;
        // A new Look per case keeps one case's scale out of the next.
        EXPECT_EQ (look.textArea (c.width, c.height, c.left, c.right), c.area);
    }
}

TEST (GridButtonLookAndFeel, TextIsDrawnInsideItsAreaAndNotAtAllWhenNoRoomIsLeft)
{
    GridButton wide (156, 35, juce::Button::ConnectedOnRight | juce::Button::ConnectedOnBottom);
    const auto ink = inkBounds (wide.drawText());
    ASSERT_FALSE (ink.isEmpty());
    // The ink must stay inside the area that textArea gives this size, and it must start within 3
    // pixels of the left indent.
    EXPECT_TRUE (juce::Rectangle<int> (8, 4, 142, 27).contains (ink)) << ink.toString();
    EXPECT_LT (ink.getX(), 8 + 3) << "left-justified";

    GridButton narrow (8, 35, 0);
    // The 8-wide button leaves a zero-width area, so not one pixel may be inked.
    EXPECT_TRUE (inkBounds (narrow.drawText()).isEmpty());

    // A disabled button's text is half as opaque.
    GridButton disabled (156, 35, 0);
    // A single "I" in opaque white gives a clear peak alpha. Each image is read by its highest
    // alpha: over 150 when enabled, and within 2 of half when disabled, e.g. 255 gives 125 to 129.
    disabled.button.setButtonText ("I");
    disabled.button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
    const auto enabledImage = disabled.drawText();
    disabled.button.setEnabled (false);
    const auto disabledImage = disabled.drawText();

    int enabledMax = 0, disabledMax = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 156; ++x)
        {
            enabledMax = std::max (enabledMax, (int) enabledImage.getPixelAt (x, y).getAlpha());
            disabledMax = std::max (disabledMax, (int) disabledImage.getPixelAt (x, y).getAlpha());
        }
    EXPECT_GT (enabledMax, 150);
    EXPECT_NEAR (disabledMax, enabledMax / 2, 2);
}

TEST (GridButtonLookAndFeel, CornersAreRoundedOnlyWhereThePropertiesAsk)
{
    GridButton button (120, 40, 0);
    button.look.cornerSize = 8.0f;

    const auto isCut = [] (const juce::Image& image, int x, int y)
    { return image.getPixelAt (x, y).getAlpha() == 0; };

    // Corners are read at the image's outermost pixels, 0,0 to 119,39. An alpha of 0 there means
    // rounding cut the corner.
    auto plain = button.drawBackground (false, false);
    for (auto [x, y] : { std::pair { 0, 0 }, { 119, 0 }, { 0, 39 }, { 119, 39 } })
        EXPECT_FALSE (isCut (plain, x, y)) << "a button without the keys is a plain rectangle";

    button.button.getProperties().set (Look::Properties::roundTL, true);
    button.button.getProperties().set (Look::Properties::roundBL, true);
    // roundTR set to false acts like an absent key: the top-right corner stays square.
    button.button.getProperties().set (Look::Properties::roundTR, false);
    auto left = button.drawBackground (false, false);
    EXPECT_TRUE (isCut (left, 0, 0));
    EXPECT_TRUE (isCut (left, 0, 39));
    EXPECT_FALSE (isCut (left, 119, 0));
    EXPECT_FALSE (isCut (left, 119, 39));

    // clear() drops every key, so only roundBR applies to the next drawing.
    button.button.getProperties().clear();
    button.button.getProperties().set (Look::Properties::roundBR, true);
    auto bottomRight = button.drawBackground (false, false);
    EXPECT_TRUE (isCut (bottomRight, 119, 39));
    EXPECT_FALSE (isCut (bottomRight, 0, 0));
}

TEST (GridButtonLookAndFeel, HoverShadesOnceAndEdgeLinesFollowTheConnections)
{
    GridButton button (156, 35, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight | juce::Button::ConnectedOnBottom);

    // Highlighted, down, or both give the same shade: fill with a faint white laid over it. Only
    // the plain state shows the bare fill.
    const auto shaded = fill.overlaidWith (juce::Colour (0x1affffff));
    // 78,17 is the middle of the 156 x 35 button, away from every edge line.
    const juce::Point<int> centre { 78, 17 };

    struct Case
    {
        bool highlighted, down;
        juce::Colour centreColour;
    };

    const Case cases[] = {
        { false, false, fill },
        { true, false, shaded },
        { false, true, shaded },
        { true, true, shaded },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("highlighted ") + (c.highlighted ? "yes" : "no") + ", down " + (c.down ? "yes" : "no"));
        const auto image = button.drawBackground (c.highlighted, c.down);

        EXPECT_TRUE (looksLike (image.getPixelAt (centre.x, centre.y), c.centreColour));
        // Lines appear on the right and bottom edges because the button is connected there. The
        // left edge stays unlined although it is connected too, and the top is not connected.
        EXPECT_TRUE (looksLike (image.getPixelAt (155, 17), line)) << "right edge";
        EXPECT_TRUE (looksLike (image.getPixelAt (78, 34), line)) << "bottom edge";
        EXPECT_TRUE (looksLike (image.getPixelAt (78, 0), c.centreColour)) << "no top line without a top connection";
        EXPECT_TRUE (looksLike (image.getPixelAt (0, 17), c.centreColour)) << "the left edge never gets a line";
    }

    // A button connected on top and bottom gets lines at rows 0 and 39. Its right side,
    // unconnected, is read one pixel in from the edge and must show plain fill.
    GridButton first (120, 40, juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    const auto image = first.drawBackground (false, false);
    EXPECT_TRUE (looksLike (image.getPixelAt (60, 0), line));
    EXPECT_TRUE (looksLike (image.getPixelAt (60, 39), line));
    EXPECT_TRUE (looksLike (image.getPixelAt (118, 20), fill)) << "no line on the right";
}
