/*
 * Checks RoutingDiagram's static helpers against fixed numbers: the drawing order of its 42
 * arrows, which arrows light for given level and modulation amounts, the carrier and modulator
 * marks, arrow and highlight geometry for a 1555 by 998 EditorLayout, and the colours painted into
 * an image. The helpers in the anonymous namespace build Amounts from 1-based operator numbers and
 * turn the lit-arrow array into a set. That lets each case be written as a plain list of arrow
 * indices and compared as a whole.
 */
#include "ui/editor/RoutingDiagram.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using Amounts = RoutingDiagram::Amounts;
using Mark = RoutingDiagram::Mark;

// Sets every listed level and every listed (source, destination) modulation to one shared amount
// and leaves the rest at their defaults; operator numbers start at 1, so with ({ 1 }, {}) writes
// level[0].
Amounts with (std::initializer_list<int> levelsOn, std::initializer_list<std::pair<int, int>> modsOn, float amount = 1.0f)
{
    Amounts a;
    for (auto op : levelsOn)
        a.level[(size_t) op - 1] = amount;
    for (auto [s, d] : modsOn)
        a.mod[(size_t) EditorLayout::modIndex (s, d)] = amount;
    return a;
}

// Collects the indices litArrows reports as lit, so a failing case prints exactly which arrows
// differ.
std::set<int> litSet (const Amounts& a)
{
    const auto lit = RoutingDiagram::litArrows (a);
    std::set<int> result;
    for (int i = 0; i < RoutingDiagram::numArrows; ++i)
        if (lit[(size_t) i])
            result.insert (i);
    return result;
}

// All numArrows indices, the expected result when every level and every modulation is above zero.
std::set<int> everyArrow()
{
    std::set<int> all;
    for (int i = 0; i < RoutingDiagram::numArrows; ++i)
        all.insert (i);
    return all;
}
} // namespace

// Walks the numbering helpers in drawing order and requires the indices to run 0, 1, 2 and on with
// no gap or repeat. Each operator gives its entry arrow and then one column arrow per row above
// it, 6 + 15 = 21; rows 0 to 4 give 5 + 4 + 3 + 2 + 1 = 15 row arrows, 36 in all; six row-end
// arrows bring the total to 42.
TEST (RoutingDiagram, NumbersFortyTwoArrowsOnceEach)
{
    std::vector<int> seen;
    for (int op = 1; op <= 6; ++op)
    {
        seen.push_back (RoutingDiagram::entryArrow (op));
        for (int row = op - 1; row >= 1; --row)
            seen.push_back (RoutingDiagram::columnArrow (op, row));
    }
    EXPECT_EQ (seen.size(), 21u);
    for (int row = 0; row <= 4; ++row)
        for (int column = 6; column >= row + 2; --column)
            seen.push_back (RoutingDiagram::rowArrow (row, column));
    EXPECT_EQ (seen.size(), 36u);
    for (int row = 0; row <= 5; ++row)
        seen.push_back (RoutingDiagram::rowEndArrow (row));

    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ (seen[i], (int) i) << "arrows are numbered in drawing order";
}

TEST (RoutingDiagram, LightsExactlyTheArrowsSignalStillFlowsThrough)
{
    using D = RoutingDiagram;

    // Column 6 from top to bottom: its entry arrow and the column arrows of rows 5 down to 1.
    std::set<int> column6 { D::entryArrow (6) };
    for (int row = 5; row >= 1; --row)
        column6.insert (D::columnArrow (6, row));
    // Level 6 alone lights all of column 6, then row 0 from column 6 leftwards and row 0's end
    // arrow.
    std::set<int> onlyLevel6 = column6;
    for (int column = 6; column >= 2; --column)
        onlyLevel6.insert (D::rowArrow (0, column));
    onlyLevel6.insert (D::rowEndArrow (0));

    struct Case
    {
        const char* what;
        Amounts amounts;
        std::set<int> lit;
    };

    // Zero and negative amounts light nothing, while 0.01 everywhere lights every arrow, so any
    // amount above zero counts as flowing signal.
    const Case cases[] {
        { "everything off", {}, {} },
        { "level 1 with mod_3_1 at 0.5",
          []
          {
              auto a = with ({ 1 }, {});
              a.mod[(size_t) EditorLayout::modIndex (3, 1)] = 0.5f;
              return a;
          }(),
          { D::entryArrow (1), D::entryArrow (3), D::columnArrow (3, 2), D::rowArrow (1, 3), D::rowEndArrow (0), D::rowEndArrow (1) } },
        { "only level 6", with ({ 6 }, {}), onlyLevel6 },
        { "mod_6_5 alone feeds operator 5 from the top of column 6",
          with ({}, { { 6, 5 } }),
          { D::entryArrow (6), D::rowEndArrow (5) } },
        { "mod_6_1 alone runs down column 6 and along row 1",
          with ({}, { { 6, 1 } }),
          { D::entryArrow (6), D::columnArrow (6, 5), D::columnArrow (6, 4), D::columnArrow (6, 3), D::columnArrow (6, 2), D::rowArrow (1, 6), D::rowArrow (1, 5), D::rowArrow (1, 4), D::rowArrow (1, 3), D::rowEndArrow (1) } },
        { "a full matrix",
          with ({ 1, 2, 3, 4, 5, 6 }, { { 2, 1 }, { 3, 1 }, { 3, 2 }, { 4, 1 }, { 4, 2 }, { 4, 3 }, { 5, 1 }, { 5, 2 }, { 5, 3 }, { 5, 4 }, { 6, 1 }, { 6, 2 }, { 6, 3 }, { 6, 4 }, { 6, 5 } }, 0.01f),
          everyArrow() },
        { "negative amounts are off", with ({ 1, 6 }, { { 4, 2 } }, -0.5f), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (litSet (c.amounts), c.lit);
    }
}

TEST (RoutingDiagram, MarksCarriersAndModulatorsWithWhicheverImageThereIs)
{
    using M = Mark;
    using Marks = std::array<Mark, 6>;

    // Operator 1 is a carrier through its level, operator 3 a modulator through mod_3_1.
    const auto level1AndMod31 = with ({ 1 }, { { 3, 1 } }, 0.5f);
    // Operator 3 has a level and also mod_3_2, so it is both carrier and modulator; operator 5
    // only modulates.
    const auto bothOn3 = with ({ 3 }, { { 3, 2 }, { 5, 4 } });

    struct Case
    {
        const char* what;
        Amounts amounts;
        bool carrierImage, modulatorImage;
        Marks expected;
    };

    // An operator that is both gets the carrier mark when there is a carrier image, otherwise the
    // modulator mark; an operator whose only role has no image gets none.
    const Case cases[] {
        { "nothing on", {}, true, true, { M::none, M::none, M::none, M::none, M::none, M::none } },
        { "level 1 and mod_3_1", level1AndMod31, true, true, { M::carrier, M::none, M::modulator, M::none, M::none, M::none } },
        { "a carrier that also modulates shows the carrier", bothOn3, true, true, { M::none, M::none, M::carrier, M::none, M::modulator, M::none } },
        { "without the carrier image it shows the modulator", bothOn3, false, true, { M::none, M::none, M::modulator, M::none, M::modulator, M::none } },
        { "without the carrier image a pure carrier shows nothing", level1AndMod31, false, true, { M::none, M::none, M::modulator, M::none, M::none, M::none } },
        { "without the modulator image", level1AndMod31, true, false, { M::carrier, M::none, M::none, M::none, M::none, M::none } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (RoutingDiagram::marks (c.amounts, c.carrierImage, c.modulatorImage), c.expected);
    }
}

TEST (RoutingDiagram, ArrowsRunBetweenTheLaidOutKnobs)
{
    using D = RoutingDiagram;
    // The expected coordinates below hold only for this 1555 by 998 layout.
    const auto lines = D::arrowLines (EditorLayout (1555, 998));

    struct Case
    {
        const char* what;
        int arrow;
        float x0, y0, x1, y1;
    };

    const Case cases[] {
        { "operator 1's entry", D::entryArrow (1), 191.0f, 501.128f, 191.0f, 516.572f },
        { "the output", D::rowEndArrow (0), 168.0f, 539.0f, 112.425f, 539.0f },
        { "the first arrow of row 1", D::rowArrow (1, 6), 675.0f, 479.5f, 620.0f, 479.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto& line = lines[(size_t) c.arrow];
        EXPECT_NEAR (line.getStartX(), c.x0, 1.0e-3f);
        EXPECT_NEAR (line.getStartY(), c.y0, 1.0e-3f);
        EXPECT_NEAR (line.getEndX(), c.x1, 1.0e-3f);
        EXPECT_NEAR (line.getEndY(), c.y1, 1.0e-3f);
    }

    // Every column arrow points down, every row arrow left.
    for (int i = 0; i < D::numArrows; ++i)
    {
        SCOPED_TRACE (i);
        const auto& line = lines[(size_t) i];
        // Indices below 21 are entry and column arrows, which must run downward; the rest are row
        // and row-end arrows, which must run leftward.
        if (i < 21)
            EXPECT_GT (line.getEndY(), line.getStartY());
        else
            EXPECT_LT (line.getEndX(), line.getStartX());
    }
}

TEST (RoutingDiagram, HighlightFollowsTheActiveOperatorWithRoundedOuterEnds)
{
    const EditorLayout design (1555, 998);
    // Neighbouring operators' highlights sit 44 pixels apart here: from operator 0 at 1205.5 to
    // operator 5 at 1425.5 is five steps of 44.
    EXPECT_EQ (RoutingDiagram::highlightArea (design, 0), juce::Rectangle<float> (1205.5f, 138.0f, 45.0f, 31.5f));
    EXPECT_EQ (RoutingDiagram::highlightArea (design, 5), juce::Rectangle<float> (1425.5f, 138.0f, 45.0f, 31.5f));
    EXPECT_EQ (RoutingDiagram::markArea (design, 4).getX(), 1340.0f);
    EXPECT_EQ (RoutingDiagram::highlightArea (design, 3).getX(), 1338.0f);

    // Operator 1's shading is rounded on the left only: its top-left corner stays clear, its
    // top-right corner is filled.
    juce::Image image (juce::Image::ARGB, 1555, 998, true);
    {
        juce::Graphics g (image);
        RoutingDiagram::paintHighlight (g, design, 0);
    }
    // (1206, 139) lies just inside the top-left corner, so the rounding leaves it transparent;
    // (1249, 139) near the top-right corner and (1228, 153) in the middle carry the fill's alpha
    // of 0x4c.
    EXPECT_EQ (image.getPixelAt (1206, 139).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1249, 139).getAlpha(), 0x4c);
    EXPECT_EQ (image.getPixelAt (1228, 153).getAlpha(), 0x4c);
}

TEST (RoutingDiagram, PaintsLitArrowsLightAndUnlitArrowsDark)
{
    // A smaller layout than the other tests, with an image of the same size so every arrow lands
    // inside it.
    const EditorLayout layout (1036, 665);
    const auto amounts = with ({ 1 }, { { 3, 1 } }, 0.5f);
    const auto lit = RoutingDiagram::litArrows (amounts);
    const auto lines = RoutingDiagram::arrowLines (layout);

    juce::Image image (juce::Image::ARGB, 1036, 665, true);
    {
        juce::Graphics g (image);
        RoutingDiagram::paintArrows (g, layout, amounts);
    }

    for (int i = 0; i < RoutingDiagram::numArrows; ++i)
    {
        SCOPED_TRACE (i);
        // A pixel on the shaft: smoothing may thin its alpha, never change its colour.
        const auto onShaft = lines[(size_t) i].getPointAlongLineProportionally (0.3f).toInt();
        const auto pixel = image.getPixelAt (onShaft.x, onShaft.y);
        const juce::Colour expected (lit[(size_t) i] ? RoutingDiagram::litColour : RoutingDiagram::unlitColour);
        EXPECT_GT (pixel.getAlpha(), 0x60);
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 8);
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 8);
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 8);
    }
}
