/*
 * Computes each child's pixel rectangle from one face rectangle. faceWithin fits the 1036 : 665
 * ratio into the editor and centres it; place turns a fraction of that face into the smallest
 * enclosing whole-pixel rectangle, offset by the face's corner. The Geometry table holds those
 * fractions, and the operator matrix, shape boxes, operator buttons, strip slots and preset bar
 * derive theirs from it with small formulas. Only the update box keeps fixed pixel sizes. A layout
 * is a value built for one editor size and holds no other state.
 */
#include "ui/editor/EditorLayout.h"

#include <cmath>

namespace
{
using Fraction = EditorLayout::Fraction;
using Single = EditorLayout::Single;

// The face's geometry, as fractions of the 1555 x 998 design canvas (design units in comments).
namespace Geometry
{
    constexpr Fraction keyboard { 0.0128617361f, 0.856713414f, 0.974919617f, 0.143286571f }; // 20, 855, 1516, 143
    // keyboard() insets the keyboard by the face width divided by this, truncated, on every side:
    // 2 pixels at width 1036.
    constexpr float keyboardInsetDivisor = 350.0f;
    constexpr float keyWidthReference = 1036.66663f;
    constexpr float keyWidthAtReference = 25.0f;

    // Pixel sizes of the update box; they are not scaled with the face.
    constexpr int updateBoxLeft = 10;
    constexpr int updateBoxAboveBottom = 70;
    constexpr int updateBoxWidth = 200;
    constexpr int updateBoxHeight = 60;

    // Pairs a Single with its fraction. get searches singles for the entry with that child, and
    // each of the twelve enumerators appears once.
    struct Placed
    {
        Single child;
        Fraction where;
    };

    constexpr Placed singles[] {
        { Single::logo, { 0.0288102888f, 0.0369739495f, 0.0344694518f, 0.0537074134f } }, // 44.8, 36.9, 53.6, 53.6
        { Single::randomize, { 0.312540203f, 0.0345190391f, 0.039228294f, 0.0601202399f } }, // 486, 34.45, 61, 60
        { Single::master, { 0.926688075f, 0.0270541087f, 0.0501607731f, 0.0781563148f } }, // 1441, 27, 78, 78
        { Single::chorusMix, { 0.162700966f, 0.708517015f, 0.0553054661f, 0.0861723423f } }, // 253, 707.1, 86, 86
        { Single::chorusType, { 0.0456591658f, 0.731462955f, 0.088102892f, 0.0400801599f } }, // 71, 730, 137, 40
        { Single::reverbMix, { 0.398713827f, 0.708517015f, 0.0553054661f, 0.0861723423f } }, // 620, 707.1, 86, 86
        { Single::reverbSize, { 0.291318327f, 0.708517015f, 0.0553054661f, 0.0861723423f } }, // 453, 707.1, 86, 86
        { Single::glide, { 0.716784537f, 0.708517015f, 0.0553054661f, 0.0861723423f } }, // 1114.6, 707.1, 86, 86
        { Single::drift, { 0.85318327f, 0.708517015f, 0.0553054661f, 0.0861723423f } }, // 1326.7, 707.1, 86, 86
        { Single::mode, { 0.547524154f, 0.731462955f, 0.122443728f, 0.0400801599f } }, // 851.4, 730, 190.4, 40
        { Single::velocityLabel, { 0.871044993f, 0.184238479f, 0.097974278f, 0.0249098204f } }, // 1354.47, 183.87, 152.35, 24.86
        { Single::envelope, { 0.787717044f, 0.437875748f, 0.142958194f, 0.130160317f } }, // 1224.9, 437, 222.3, 129.9
    };

    // The matrix triangle: one column per modulating operator, one row per modulated one, and
    // the output levels in the row below; columns 101.4 units apart, rows 59.8.
    constexpr float columnStep = 101.4f;
    // Design-unit constants for modKnob and levelKnob. The column of operator n is at 170 + (n -
    // 1) * 101.4, and the row of destination d is at 518 - d * 59.8, so destination 1 sits one row
    // above the levels and each higher destination one row further up.
    constexpr float firstColumn = 170.0f;
    constexpr float rowStep = -59.8f;
    constexpr float levelRow = 518.0f;
    constexpr float matrixKnobWidth = 0.0270096455f; // 42
    constexpr float matrixKnobHeight = 0.0420841686f; // 42
    constexpr float levelY = 0.519038081f; // 518

    // Left edges in design units of the six shape boxes, indexed by operator - 1; shapeBox divides
    // them by designWidth.
    constexpr float shapeLeft[] { 159.0f, 262.4f, 361.6f, 463.8f, 565.9f, 667.5f };
    constexpr float shapeY = 0.581262529f; // 580.1
    constexpr float shapeWidth = 0.0414790995f; // 64.5
    constexpr float shapeHeight = 0.0307615232f; // 30.7

    constexpr float operatorButtonY = 0.138276547f; // 138
    constexpr float operatorButtonHeight = 0.0315631256f; // 31.5
    // Per-operator x and width fractions of the six operator buttons, indexed by operator - 1.
    constexpr float operatorButtonX[] { 0.775241137f, 0.80482316f, 0.832797408f, 0.860450149f, 0.887781322f, 0.916720271f };
    constexpr float operatorButtonWidth[] { 0.0289389063f, 0.027652733f, 0.027652733f, 0.0260450169f, 0.0289389063f, 0.0289389063f };

    // Indexed by EditorLayout::StripSlot in the same order: four knobs in the upper row, then four
    // envelope sliders below.
    constexpr Fraction strip[] {
        { 0.544051468f, 0.221843675f, 0.0553054661f, 0.138877764f }, // ratio: 846, 221.4, 86, 138.6
        { 0.65987134f, 0.221843675f, 0.0553054661f, 0.138877764f }, // fine: 1026.1
        { 0.774726629f, 0.221843675f, 0.0553054661f, 0.138877764f }, // gain: 1204.7
        { 0.890675247f, 0.221843675f, 0.0553054661f, 0.138877764f }, // vel: 1385
        { 0.532154322f, 0.406813622f, 0.0424437299f, 0.205410823f }, // attack: 827.5, 406, 66, 205
        { 0.583601296f, 0.406813622f, 0.0424437299f, 0.205410823f }, // decay: 907.5
        { 0.635048211f, 0.406813622f, 0.0424437299f, 0.205410823f }, // sustain: 987.5
        { 0.686495185f, 0.406813622f, 0.0424437299f, 0.205410823f }, // release: 1067.5
    };
    // stripTextBoxSize scales these pixel sizes by the face's width and height over the two
    // reference sizes.
    constexpr float knobTextBoxWidth = 65.0f;
    constexpr float envelopeTextBoxWidth = 55.0f;
    constexpr float textBoxHeight = 24.0f;
    constexpr float textBoxWidthReference = 1036.66663f;
    constexpr float textBoxHeightReference = 665.333313f;

    constexpr Fraction presetListGroup { 0.367234707f, 0.0340681374f, 0.301607728f, 0.0620240495f }; // 571.05, 34, 469, 61.9
    constexpr Fraction presetFileGroup { 0.684469461f, 0.0335170366f, 0.0810289383f, 0.0620240495f }; // 1064.35, 33.45, 126, 61.9
    // The previous and next buttons are the list group's height divided by this, rounded.
    constexpr float presetButtonAspect = 1.03f;
} // namespace Geometry

// Halves go to the even neighbour, as the default rounding mode does.
int nearestEven (float v) { return (int) std::nearbyint (v); }
} // namespace

EditorLayout::EditorLayout (int editorWidth, int editorHeight)
    : faceArea (faceWithin (editorWidth, editorHeight))
{
}

// Example: 1200 x 665 gives a fittedWidth of 1036 and a fittedHeight of 771, so the face is 1036 x
// 665 at (82, 0). Negative sizes count as 0, which yields an empty face at the origin.
juce::Rectangle<int> EditorLayout::faceWithin (int editorWidth, int editorHeight) noexcept
{
    const auto w = juce::jmax (0, editorWidth);
    const auto h = juce::jmax (0, editorHeight);

    // Whole-number arithmetic on the exact ratio 1036 : 665, rounding the fitted side up, so a
    // size the window's constrainer made from either side comes back whole.
    const auto fittedWidth = (int) (((juce::int64) h * defaultWidth + defaultHeight - 1) / defaultHeight);
    // Rounding up matters. For 1500 x 963 the exact fits are 1500.27 and 962.84, which round up to
    // 1501 and 963, so the minima keep 1500 x 963; rounding down would give a face 962 high and a
    // 1-pixel band. The int64 products keep large sizes from overflowing.
    const auto fittedHeight = (int) (((juce::int64) w * defaultHeight + defaultWidth - 1) / defaultWidth);
    const auto faceWidth = juce::jmin (w, fittedWidth);
    const auto faceHeight = juce::jmin (h, fittedHeight);
    // Integer halving puts any odd letterbox pixel on the right or bottom.
    return { (w - faceWidth) / 2, (h - faceHeight) / 2, faceWidth, faceHeight };
}

float EditorLayout::scale() const noexcept { return width() / designWidth; }

// At a face width of 1036 this is 1036 / 1036.66663 * 25, about 24.98.
float EditorLayout::keyWidth() const noexcept
{
    return width() / Geometry::keyWidthReference * Geometry::keyWidthAtReference;
}

// Example with a 1036 x 665 face at (0, 0): the logo's fraction gives left 29.85, right 65.56, top
// 24.59 and bottom 60.30, so the rectangle is (29, 24, 37, 37). Because the edges, not the sizes,
// are rounded outward, two children that meet at the same fractional edge overlap by at most a
// pixel and never leave a gap.
juce::Rectangle<int> EditorLayout::place (Fraction f) const noexcept
{
    const auto w = width();
    const auto h = height();
    const float left = w * f.x;
    const float top = h * f.y;
    const float widthPart = w * f.w;
    const float heightPart = h * f.h;
    const float right = left + widthPart;
    const float bottom = top + heightPart;

    const auto x = (int) std::floor (left);
    const auto y = (int) std::floor (top);
    return juce::Rectangle<int> (x, y, (int) std::ceil (right) - x, (int) std::ceil (bottom) - y) + faceArea.getPosition();
}

juce::Rectangle<int> EditorLayout::get (Single child) const noexcept
{
    for (const auto& placed : Geometry::singles)
        if (placed.child == child)
            return place (placed.where);

    // Reached only by a Single that has no entry in the table.
    jassertfalse;
    return {};
}

juce::Rectangle<int> EditorLayout::keyboard() const noexcept
{
    const auto r = place (Geometry::keyboard);
    const auto d = (int) (width() / Geometry::keyboardInsetDivisor);
    // jmax keeps the size non-negative when the inset exceeds half of a tiny face.
    return { r.getX() + d, r.getY() + d, juce::jmax (0, r.getWidth() - 2 * d), juce::jmax (0, r.getHeight() - 2 * d) };
}

juce::Rectangle<int> EditorLayout::updateBox() const noexcept
{
    return { faceArea.getX() + Geometry::updateBoxLeft,
             faceArea.getBottom() - Geometry::updateBoxAboveBottom,
             Geometry::updateBoxWidth,
             Geometry::updateBoxHeight };
}

// Example: source 2 and destination 1 give x = 271.4 / 1555 and y = 458.2 / 998; source 6 and
// destination 5 give column 677 and row 219 in design units.
juce::Rectangle<int> EditorLayout::modKnob (int source, int destination) const noexcept
{
    jassert (source > destination && destination >= 1 && source <= numOperators);
    const auto x = ((float) (source - 1) * Geometry::columnStep + Geometry::firstColumn) / designWidth;
    const auto y = ((float) destination * Geometry::rowStep + Geometry::levelRow) / designHeight;
    return place ({ x, y, Geometry::matrixKnobWidth, Geometry::matrixKnobHeight });
}

// Same column as the operator's matrix knobs, on the level row.
juce::Rectangle<int> EditorLayout::levelKnob (int op) const noexcept
{
    const auto x = ((float) (op - 1) * Geometry::columnStep + Geometry::firstColumn) / designWidth;
    return place ({ x, Geometry::levelY, Geometry::matrixKnobWidth, Geometry::matrixKnobHeight });
}

// op must be 1 to 6, because it indexes the six-entry tables at op - 1; operatorButton follows the
// same rule.
juce::Rectangle<int> EditorLayout::shapeBox (int op) const noexcept
{
    return place ({ Geometry::shapeLeft[op - 1] / designWidth, Geometry::shapeY, Geometry::shapeWidth, Geometry::shapeHeight });
}

juce::Rectangle<int> EditorLayout::operatorButton (int op) const noexcept
{
    return place ({ Geometry::operatorButtonX[op - 1], Geometry::operatorButtonY, Geometry::operatorButtonWidth[op - 1], Geometry::operatorButtonHeight });
}

juce::Rectangle<int> EditorLayout::stripSlot (StripSlot slot) const noexcept
{
    return place (Geometry::strip[slot]);
}

// Example at 1036 x 665: a knob slot gives 65 * 1036 / 1036.66663 = 64.96, rounded to 65, and a
// height of 24 * 665 / 665.333313 = 23.99, rounded to 24. An envelope slot comes out 55 wide.
juce::Point<int> EditorLayout::stripTextBoxSize (StripSlot slot) const noexcept
{
    const auto boxWidth = slot < attackSlot ? Geometry::knobTextBoxWidth : Geometry::envelopeTextBoxWidth;
    return { nearestEven (boxWidth * width() / Geometry::textBoxWidthReference),
             nearestEven (Geometry::textBoxHeight * height() / Geometry::textBoxHeightReference) };
}

// Example at 1036 x 665: the list group a is (380, 22, 313, 42) and the file group b is (709, 22,
// 85, 42), so the bar is (380, 22, 414, 42). side is 42 / 1.03 = 40.8, rounded to 41, which makes
// previous and next 41 wide and the list 231. Save is 42 wide at x 329, and load is 43 wide.
EditorLayout::PresetBar EditorLayout::presetBar() const noexcept
{
    const auto a = place (Geometry::presetListGroup);
    const auto b = place (Geometry::presetFileGroup);

    PresetBar bar;
    if (a.getWidth() <= 0 || a.getHeight() <= 0)
        bar.bounds = b;
    else if (b.getWidth() <= 0 || b.getHeight() <= 0)
        bar.bounds = a;
    else
        bar.bounds = a.getUnion (b);

    const auto side = nearestEven ((float) a.getHeight() / Geometry::presetButtonAspect);
    const auto ax = a.getX() - bar.bounds.getX();
    const auto ay = a.getY() - bar.bounds.getY();
    // w1 and w2 are capped so the two step buttons never take more than a's width; a list group
    // that is too narrow leaves the list 0 wide.
    const auto w1 = juce::jmin (a.getWidth(), side);
    const auto w2 = juce::jmin (side, a.getWidth() - w1);
    bar.previous = { ax, ay, w1, a.getHeight() };
    bar.next = { ax + a.getWidth() - w2, ay, w2, a.getHeight() };
    bar.list = { ax + w1, ay, a.getWidth() - w1 - w2, a.getHeight() };

    const auto bx = b.getX() - bar.bounds.getX();
    const auto by = b.getY() - bar.bounds.getY();
    // With an odd width, the extra pixel goes to load.
    const auto half = b.getWidth() / 2;
    bar.save = { bx, by, half, b.getHeight() };
    bar.load = { bx + half, by, b.getWidth() - half, b.getHeight() };
    return bar;
}
