#pragma once

#include "ui/editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The modulation matrix drawn as signal flow: each operator's signal runs down its column of
    the knob triangle to its output level, and along each row to the operator that row
    modulates. An arrow is lit exactly when something further along still uses the signal.

    Which arrows are lit and which mark each operator button wears depend only on the knob
    values; where they are drawn depends only on the layout. */
class RoutingDiagram
{
public:
    static constexpr int numOperators = EditorLayout::numOperators;
    static constexpr int numArrows = 42;

    /** The knob values the diagram reads, each in its parameter's own range; on means > 0. */
    struct Amounts
    {
        std::array<float, numOperators> level {};
        std::array<float, EditorLayout::numModKnobs> mod {};

        bool levelOn (int op) const noexcept { return level[(size_t) op - 1] > 0.0f; }
        bool modOn (int source, int destination) const noexcept
        {
            return mod[(size_t) EditorLayout::modIndex (source, destination)] > 0.0f;
        }
    };

    using Lit = std::array<bool, numArrows>;

    // Arrow numbering: the 21 column arrows operator by operator (the entry above the column,
    // then the segments from the top down), the 15 row arrows row by row from the right, then
    // the 6 row ends.
    /** The arrow entering operator op's column from above. */
    static constexpr int entryArrow (int op) noexcept { return (op - 1) * op / 2; }
    /** The segment of op's column leaving the knob of row `row` (1 to op - 1) downward. */
    static constexpr int columnArrow (int op, int row) noexcept { return entryArrow (op) + op - row; }
    /** In row `row` (0: the output levels), the arrow from column `column` to column - 1. */
    static constexpr int rowArrow (int row, int column) noexcept
    {
        return 21 + rowStart (row) + (numOperators - column);
    }
    /** The arrow leaving row `row` on the left: into operator `row`, or out of the synth for 0. */
    static constexpr int rowEndArrow (int row) noexcept { return 36 + row; }

    static Lit litArrows (const Amounts&) noexcept;

    /** The mark on an operator button: carrier (heard) wins over modulator; a mark whose image
        is missing falls back to the other kind when that applies, else none. */
    enum class Mark
    {
        none,
        carrier,
        modulator
    };

    static std::array<Mark, numOperators> marks (const Amounts&, bool haveCarrierImage, bool haveModulatorImage) noexcept;

    /** Start and end of every arrow (head at the end), in the editor's coordinates. */
    static std::array<juce::Line<float>, numArrows> arrowLines (const EditorLayout&) noexcept;

    /** Where the active operator's selector segment is shaded, and where each button's mark goes. */
    static juce::Rectangle<float> highlightArea (const EditorLayout&, int activeOperator) noexcept;
    static juce::Rectangle<float> markArea (const EditorLayout&, int op) noexcept;

    static constexpr juce::uint32 litColour = 0xffcececc;
    static constexpr juce::uint32 unlitColour = 0xff1b232d;
    static constexpr juce::uint32 highlightColour = 0x4c000000;

    /** Behind the children: the arrows, then the active operator's shading. */
    static void paintArrows (juce::Graphics&, const EditorLayout&, const Amounts&);
    static void paintHighlight (juce::Graphics&, const EditorLayout&, int activeOperator);
    /** Over the children: the carrier and modulator marks on the selector buttons. */
    static void paintMarks (juce::Graphics&, const EditorLayout&, const Amounts&, const juce::Image& carrier, const juce::Image& modulator);

private:
    static constexpr int rowStart (int row) noexcept
    {
        // Row r holds 5 - r arrows.
        return 5 * row - row * (row - 1) / 2;
    }
};
