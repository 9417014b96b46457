/*
 * Computes and paints the routing diagram from two independent inputs. The knob values decide
 * which arrows are lit and which mark each selector button shows, and the layout decides where the
 * arrows, the selector shading and the marks go. litArrows, marks and arrowLines return arrays
 * indexed by the header's arrow and operator numbering, and the paint functions pair them up index
 * by index. Sizes are stored as fractions of the face, or as design-unit positions divided by
 * EditorLayout::designWidth, and are scaled to the layout's current size when drawn.
 */
#include "ui/editor/RoutingDiagram.h"

namespace
{
// Arrow sizes as fractions of the face: line 2, head 7.5 wide and 7.5 long in design units.
constexpr float lineThickness = 0.00128617359f;
constexpr float headWidth = 0.00482315104f;
constexpr float headLength = 0.00751502998f;

// Arrows stop 2 pixels short of a knob; column arrows reach 4% further out at each end.
constexpr float knobGap = 2.0f;
constexpr float columnOvershoot = 0.04f;
// In arrowLines, entryLength is scaled by the height and rowEndLength by the width. outputPullBack
// shortens only the row-0 end, by 5% of its span.
constexpr float entryLength = 0.0183366723f; // 18.3 units
constexpr float rowEndLength = 0.0401929244f; // 62.5 units
constexpr float outputPullBack = 0.05f;

// The selector's segments as the artwork draws them, in design units; the mark table's fourth
// entry sits 2 units right of the shading's, under the digit.
constexpr float highlightLeft[] { 1205.5f, 1250.5f, 1295.0f, 1338.0f, 1380.5f, 1425.5f };
constexpr float markLeft[] { 1205.5f, 1250.5f, 1295.0f, 1340.0f, 1380.5f, 1425.5f };
// Each table is indexed by operator, counting from 0. A segment spans segmentWidth units from its
// left value; selectorTop and selectorHeight are fractions of the height.
constexpr float segmentWidth[] { 45.0f, 44.0f, 43.0f, 42.5f, 45.0f, 45.0f };
constexpr float selectorTop = 0.138276547f; // 138
constexpr float selectorHeight = 0.0315631256f; // 31.5

// Row 0 is a column's output-level knob, and rows 1 and up are the modulation knob from the
// column's operator to the row's operator.
juce::Rectangle<float> knob (const EditorLayout& layout, int column, int row)
{
    return (row == 0 ? layout.levelKnob (column) : layout.modKnob (column, row)).toFloat();
}

juce::Line<float> columnLine (float x, float y0, float y1)
{
    // Example: y0 = 100 and y1 = 150 give e = 2, so the line runs from 98 to 152.
    const auto e = (y1 - y0) * columnOvershoot;
    return { x, y0 - e, x, y1 + e };
}

juce::Rectangle<float> selectorSegment (const EditorLayout& layout, float left, float width)
{
    const auto w = layout.width();
    const auto h = layout.height();
    const auto face = layout.face().getPosition().toFloat();
    // Horizontal values are design units taken as a share of designWidth, vertical ones are
    // fractions of the height, and adding the face's position puts the rectangle in editor
    // coordinates.
    return juce::Rectangle<float> (left / EditorLayout::designWidth * w, h * selectorTop, width / EditorLayout::designWidth * w, h * selectorHeight) + face;
}
} // namespace

RoutingDiagram::Lit RoutingDiagram::litArrows (const Amounts& a) noexcept
{
    Lit lit {};

    // What still needs operator op's signal below row `row` of its column.
    const auto usedBelow = [&a] (int op, int row)
    {
        // Below row `row` in op's column sit the modulation knobs to operators 1 to row - 1 and
        // then the level knob. If any of these is on, the arrow stays lit.
        if (a.levelOn (op))
            return true;
        for (int d = 1; d < row; ++d)
            if (a.modOn (op, d))
                return true;
        return false;
    };

    for (int op = 1; op <= numOperators; ++op)
    {
        // The entry arrow uses row op, so every knob in the column counts. Example: op 3 with only
        // the 3-to-2 knob on lights the entry arrow but not the segment leaving row 2, because the
        // knobs below it (3-to-1 and the level) are off.
        lit[(size_t) entryArrow (op)] = usedBelow (op, op);
        for (int row = op - 1; row >= 1; --row)
            lit[(size_t) columnArrow (op, row)] = usedBelow (op, row);
    }

    // A row carries a signal past column c when a knob at c or further right is on.
    const auto onInRow = [&a] (int row, int column)
    {
        return row == 0 ? a.levelOn (column) : a.modOn (column, row);
    };

    // Row 0 holds knobs in columns 1 to 6, and each row from 1 to 5 holds knobs in columns row + 1
    // to 6. Walking from the right, fromRight latches once a knob is on, so every arrow to its
    // left is lit. Row 5 has a single knob and no row arrows, hence the bound of 4.
    for (int row = 0; row <= 4; ++row)
    {
        bool fromRight = false;
        for (int column = numOperators; column >= row + 2; --column)
        {
            fromRight = fromRight || onInRow (row, column);
            lit[(size_t) rowArrow (row, column)] = fromRight;
        }
    }

    // A row's end arrow is lit when any knob in that row is on.
    for (int row = 0; row <= 5; ++row)
    {
        bool any = false;
        for (int column = row + 1; column <= numOperators; ++column)
            any = any || onInRow (row, column);
        lit[(size_t) rowEndArrow (row)] = any;
    }

    return lit;
}

std::array<RoutingDiagram::Mark, RoutingDiagram::numOperators> RoutingDiagram::marks (const Amounts& a, bool haveCarrierImage, bool haveModulatorImage) noexcept
{
    std::array<Mark, numOperators> result {};

    for (int op = 1; op <= numOperators; ++op)
    {
        // An operator that is both heard and modulating gets the carrier mark. Without a carrier
        // image it gets the modulator mark, but only if that image exists.
        const auto carrier = a.levelOn (op);
        bool modulator = false;
        for (int d = 1; d < op; ++d)
            modulator = modulator || a.modOn (op, d);

        auto& mark = result[(size_t) op - 1];
        if (carrier && haveCarrierImage)
            mark = Mark::carrier;
        else if (modulator && haveModulatorImage)
            mark = Mark::modulator;
        else
            mark = Mark::none;
    }

    return result;
}

std::array<juce::Line<float>, RoutingDiagram::numArrows> RoutingDiagram::arrowLines (const EditorLayout& layout) noexcept
{
    std::array<juce::Line<float>, numArrows> lines;
    const auto w = layout.width();
    const auto h = layout.height();

    for (int op = 1; op <= numOperators; ++op)
    {
        const auto top = knob (layout, op, op - 1);
        const auto x = top.getX() + top.getWidth() * 0.5f;
        // The entry runs from entryLength of the height above the top knob down to knobGap above
        // it, and columnLine then extends both ends by 4%.
        lines[(size_t) entryArrow (op)] = columnLine (x, top.getY() + knobGap - h * entryLength, top.getY() - knobGap);

        for (int row = op - 1; row >= 1; --row)
        {
            const auto upper = knob (layout, op, row);
            const auto lower = knob (layout, op, row - 1);
            const auto cx = upper.getX() + upper.getWidth() * 0.5f;
            // Each segment runs at the upper knob's horizontal centre, from knobGap below the
            // upper knob's bottom to knobGap above the lower knob's top.
            lines[(size_t) columnArrow (op, row)] = columnLine (cx, upper.getY() + upper.getHeight() + knobGap, lower.getY() - knobGap);
        }
    }

    for (int row = 0; row <= 4; ++row)
    {
        for (int column = numOperators; column >= row + 2; --column)
        {
            const auto from = knob (layout, column, row);
            const auto to = knob (layout, column - 1, row);
            const auto y = from.getY() + from.getHeight() * 0.5f;
            // Row arrows point left at the starting knob's vertical centre. Each starts knobGap
            // left of that knob and ends knobGap right of the next knob.
            lines[(size_t) rowArrow (row, column)] = { from.getX() - knobGap, y, to.getX() + to.getWidth() + knobGap, y };
        }
    }

    for (int row = 0; row <= 5; ++row)
    {
        // Each row end starts at the row's leftmost knob, in column row + 1, and points left for
        // rowEndLength of the width less two gaps. Row 0's output arrow is then pulled back toward
        // its start by 5% of its span; for example, x0 = 100 and x1 = 40 give an end at 43.
        const auto k = knob (layout, row + 1, row);
        const auto y = k.getY() + k.getHeight() * 0.5f;
        const auto x0 = k.getX() - knobGap;
        auto x1 = k.getX() + knobGap - w * rowEndLength;
        if (row == 0)
            x1 = x1 + (x0 - x1) * outputPullBack;
        lines[(size_t) rowEndArrow (row)] = { x0, y, x1, y };
    }

    return lines;
}

juce::Rectangle<float> RoutingDiagram::highlightArea (const EditorLayout& layout, int activeOperator) noexcept
{
    // activeOperator counts from 0 and is clamped into the table, unlike markArea's op, which
    // counts from 1.
    const auto i = (size_t) juce::jlimit (0, numOperators - 1, activeOperator);
    return selectorSegment (layout, highlightLeft[i], segmentWidth[i]);
}

juce::Rectangle<float> RoutingDiagram::markArea (const EditorLayout& layout, int op) noexcept
{
    const auto i = (size_t) juce::jlimit (0, numOperators - 1, op - 1);
    return selectorSegment (layout, markLeft[i], segmentWidth[i]);
}

void RoutingDiagram::paintArrows (juce::Graphics& g, const EditorLayout& layout, const Amounts& amounts)
{
    const auto lit = litArrows (amounts);
    const auto lines = arrowLines (layout);
    // Arrow sizes follow the editor's current scale: thickness and head width from its width, head
    // length from its height.
    const auto thickness = layout.width() * lineThickness;
    const auto head = layout.width() * headWidth;
    const auto length = layout.height() * headLength;

    // Unlit first, so a lit arrow is never covered where two meet.
    for (const auto drawLit : { false, true })
    {
        g.setColour (juce::Colour (drawLit ? litColour : unlitColour));
        for (size_t i = 0; i < lines.size(); ++i)
            if (lit[i] == drawLit)
                g.drawArrow (lines[i], thickness, head, length);
    }
}

void RoutingDiagram::paintHighlight (juce::Graphics& g, const EditorLayout& layout, int activeOperator)
{
    // An index outside 0 to 5 draws nothing, even though highlightArea would clamp it.
    if (activeOperator < 0 || activeOperator >= numOperators)
        return;

    const auto r = highlightArea (layout, activeOperator);
    // A corner radius of half the height gives round ends. Only the first segment rounds its left
    // corners and only the last rounds its right ones, so the middle segments stay square.
    const auto corner = r.getHeight() * 0.5f;
    const auto first = activeOperator == 0;
    const auto last = activeOperator == numOperators - 1;

    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, first, last, first, last);
    g.setColour (juce::Colour (highlightColour));
    g.fillPath (p);
}

void RoutingDiagram::paintMarks (juce::Graphics& g, const EditorLayout& layout, const Amounts& amounts, const juce::Image& carrier, const juce::Image& modulator)
{
    // A mark whose image is not valid is never chosen, so drawImage only receives valid images,
    // each stretched to fill its segment.
    const auto kinds = marks (amounts, carrier.isValid(), modulator.isValid());

    for (int op = 1; op <= numOperators; ++op)
    {
        const auto kind = kinds[(size_t) op - 1];
        if (kind == Mark::none)
            continue;

        g.drawImage (kind == Mark::carrier ? carrier : modulator, markArea (layout, op), juce::RectanglePlacement::stretchToFit);
    }
}
