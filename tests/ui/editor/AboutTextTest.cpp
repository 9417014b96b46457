/*
 * Checks the About text the editor builds: its whole string, its split into runs of font height,
 * weight and colour, and the 1 x 1 rectangle AboutText::target derives from the editor's bounds.
 * Each run is verified by position, reading the attribute that covers its first and last
 * character.
 */
#include "ui/editor/AboutText.h"

#include "ui/look/LookColours.h"

#include <gtest/gtest.h>

namespace
{
// JUCE merges neighbouring runs that look alike, so runs are found by where their text starts.
const juce::AttributedString::Attribute* attributeAt (const juce::AttributedString& text, int index)
{
    // The first attribute whose range holds the index, or null when none does.
    for (int i = 0; i < text.getNumAttributes(); ++i)
        if (text.getAttribute (i).range.contains (index))
            return &text.getAttribute (i);
    return nullptr;
}
} // namespace

TEST (AboutText, NamesTheProductVersionMakerAndFontInSevenRuns)
{
    const auto text = AboutText::build (665.0f, LookColours::text, LookColours::accent);

    EXPECT_EQ (text.getText(), "Korvan\nv1.0.0\n" + AboutText::makerLine + "\nwww.tarnwick.invalid\n\nFont used: Lato\n" + AboutText::fontNotice + "\n");
    EXPECT_TRUE (AboutText::makerLine.contains ("Tarnwick"));
    EXPECT_TRUE (AboutText::fontNotice.contains ("2010-2014") && AboutText::fontNotice.contains ("Dziedzic") && AboutText::fontNotice.contains ("Open Font License"));

    // The dim colour marks the version line and the font notice.
    const auto dim = juce::Colour (0x99cececc);
    struct Run
    {
        juce::String text;
        float height;
        bool bold;
        juce::Colour colour;
    };

    // At the default height of 665: body 15.11, title 27.71, small 12.31.
    const Run runs[] {
        { "Korva", 27.708f, true, LookColours::text },
        { "n", 27.708f, true, LookColours::accent },
        { "\nv1.0.0\n", 12.315f, false, dim },
        { AboutText::makerLine + "\n", 15.114f, false, LookColours::text },
        { AboutText::webAddress + "\n\n", 15.114f, false, LookColours::text },
        { "Font used: Lato\n", 15.114f, false, LookColours::text },
        { AboutText::fontNotice + "\n", 12.315f, false, dim },
    };

    // start advances by each run's length, so the runs must cover the text in order. The check
    // after the loop makes sure nothing follows the last one.
    int start = 0;
    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.text);
        EXPECT_EQ (text.getText().substring (start, start + run.text.length()), run.text);
        // Both ends of the run are checked, since a merged attribute may reach past either one.
        for (const auto index : { start, start + run.text.length() - 1 })
        {
            const auto* attribute = attributeAt (text, index);
            ASSERT_NE (attribute, nullptr);
            EXPECT_NEAR (attribute->font.getHeight(), run.height, 0.005f);
            EXPECT_EQ (attribute->font.isBold(), run.bold);
            EXPECT_EQ (attribute->colour, run.colour);
        }
        start += run.text.length();
    }
    EXPECT_EQ (start, text.getText().length());
}

TEST (AboutText, FollowsTheEditorsHeightAndPointsAtItsLeftEdge)
{
    // x is the area's left edge and y follows its height: 156 at 665, 235 at 998.
    EXPECT_EQ (AboutText::target ({ 0, 0, 1036, 665 }), juce::Rectangle<int> (0, 156, 1, 1));
    EXPECT_EQ (AboutText::target ({ 0, 0, 1555, 998 }), juce::Rectangle<int> (0, 235, 1, 1));
    EXPECT_EQ (AboutText::target ({ 142, 0, 1635, 1049 }), juce::Rectangle<int> (142, 247, 1, 1)) << "the face's edge when letterboxed";

    const auto small = AboutText::build (665.0f, LookColours::text, LookColours::accent);
    const auto large = AboutText::build (998.0f, LookColours::text, LookColours::accent);
    // Index 20 lies in the maker line, because the title and version take the first 14 characters.
    // It therefore has the body height, 998 / 44, about 22.68.
    EXPECT_NEAR (attributeAt (large, 20)->font.getHeight(), 998.0f / 44.0f, 1.0e-4f);
    EXPECT_GT (attributeAt (large, 0)->font.getHeight(), attributeAt (small, 0)->font.getHeight());
}
