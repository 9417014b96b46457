/*
 * Checks EditorLayout, which turns an editor size into whole-pixel rectangles for every child, and
 * EditorBoundsConstrainer, which limits the sizes a resize drag can give. The tests compare fixed
 * rectangles at the 1555 x 998 design size and the 1036 x 665 default size. They also check the
 * scale, the key width and text boxes, the split of the preset bar, the triangle of matrix knobs
 * and their index order. For other window shapes, they check that the face is centred with bars on
 * two sides and that every constrained drag size is filled whole. The last test checks that the
 * constrainer matches JUCE's plain one except for the parent window's exact size, which it passes
 * through unchanged.
 */
#include "ui/editor/EditorBoundsConstrainer.h"
#include "ui/editor/EditorLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using R = juce::Rectangle<int>;
using Single = EditorLayout::Single;

// One table row: a name for SCOPED_TRACE, a getter that picks one child's rectangle from a layout,
// and the rectangles expected at the two sizes.
struct Placement
{
    const char* child;
    std::function<R (const EditorLayout&)> of;
    R at1555, at1036;
};

// presetBar() returns a whole split of the bar, and only its outer bounds fit the table's
// single-rectangle form.
R barOf (const EditorLayout& l) { return l.presetBar().bounds; }
} // namespace

TEST (EditorLayout, PlacesEveryChildOnWholePixelsAtTheDesignAndDefaultSizes)
{
    // Expected rectangles: the design units rounded outward in single precision, worked out
    // apart from this code.
    const Placement table[] {
        { "keyboard", [] (auto& l)
          { return l.keyboard(); },
          { 24, 859, 1508, 135 },
          { 15, 571, 1007, 92 } },
        { "update box", [] (auto& l)
          { return l.updateBox(); },
          { 10, 928, 200, 60 },
          { 10, 595, 200, 60 } },
        { "mod_2_1", [] (auto& l)
          { return l.modKnob (2, 1); },
          { 271, 458, 43, 43 },
          { 180, 305, 29, 29 } },
        { "mod_6_5", [] (auto& l)
          { return l.modKnob (6, 5); },
          { 677, 219, 42, 42 },
          { 451, 145, 29, 29 } },
        { "level 1", [] (auto& l)
          { return l.levelKnob (1); },
          { 170, 518, 42, 42 },
          { 113, 345, 29, 29 } },
        { "level 6", [] (auto& l)
          { return l.levelKnob (6); },
          { 677, 518, 42, 42 },
          { 451, 345, 29, 29 } },
        { "shape 1", [] (auto& l)
          { return l.shapeBox (1); },
          { 159, 580, 65, 31 },
          { 105, 386, 44, 21 } },
        { "button 1", [] (auto& l)
          { return l.operatorButton (1); },
          { 1205, 138, 46, 32 },
          { 803, 91, 31, 22 } },
        { "button 4", [] (auto& l)
          { return l.operatorButton (4); },
          { 1338, 138, 41, 32 },
          { 891, 91, 28, 22 } },
        { "ratio slot", [] (auto& l)
          { return l.stripSlot (EditorLayout::ratioSlot); },
          { 846, 221, 87, 139 },
          { 563, 147, 58, 93 } },
        { "attack slot", [] (auto& l)
          { return l.stripSlot (EditorLayout::attackSlot); },
          { 827, 406, 67, 205 },
          { 551, 270, 45, 138 } },
        { "velocity label", [] (auto& l)
          { return l.get (Single::velocityLabel); },
          { 1354, 183, 153, 26 },
          { 902, 122, 102, 18 } },
        { "envelope", [] (auto& l)
          { return l.get (Single::envelope); },
          { 1224, 437, 224, 130 },
          { 816, 291, 149, 87 } },
        { "logo", [] (auto& l)
          { return l.get (Single::logo); },
          { 44, 36, 55, 55 },
          { 29, 24, 37, 37 } },
        { "randomize", [] (auto& l)
          { return l.get (Single::randomize); },
          { 486, 34, 61, 61 },
          { 323, 22, 42, 41 } },
        { "master", [] (auto& l)
          { return l.get (Single::master); },
          { 1441, 27, 78, 78 },
          { 960, 17, 53, 53 } },
        { "mode", [] (auto& l)
          { return l.get (Single::mode); },
          { 851, 730, 191, 40 },
          { 567, 486, 128, 28 } },
        { "preset bar", barOf, { 571, 33, 620, 63 }, { 380, 22, 414, 42 } },
    };

    // Both sizes have the layout's own proportions, so the face fills the whole area from the
    // origin with no letterbox.
    const EditorLayout design (1555, 998), standard (1036, 665);
    EXPECT_EQ (design.face(), R (0, 0, 1555, 998));
    EXPECT_EQ (standard.face(), R (0, 0, 1036, 665));

    for (const auto& p : table)
    {
        SCOPED_TRACE (p.child);
        EXPECT_EQ (p.of (design), p.at1555);
        EXPECT_EQ (p.of (standard), p.at1036);
    }
}

TEST (EditorLayout, ScaleKeyWidthAndTextBoxesFollowTheSize)
{
    const EditorLayout design (1555, 998), standard (1036, 665);

    // At the design size the scale is exactly 1 and a key is 37.5 wide. At the default size the
    // scale equals 1036 / 1555, and 37.5 times that gives about 24.984.
    EXPECT_EQ (design.scale(), 1.0f);
    EXPECT_EQ (design.keyWidth(), 37.5f);
    EXPECT_FLOAT_EQ (standard.scale(), 0.666237950f);
    EXPECT_FLOAT_EQ (standard.keyWidth(), 24.9839230f);

    // 97.5 rounds to the even 98 at the design size.
    EXPECT_EQ (design.stripTextBoxSize (EditorLayout::gainSlot), juce::Point<int> (98, 36));
    // At the default size, the text-box height 36 scaled by about 0.666 is 23.98, which becomes
    // 24.
    EXPECT_EQ (design.stripTextBoxSize (EditorLayout::releaseSlot), juce::Point<int> (82, 36));
    EXPECT_EQ (standard.stripTextBoxSize (EditorLayout::ratioSlot), juce::Point<int> (65, 24));
    EXPECT_EQ (standard.stripTextBoxSize (EditorLayout::attackSlot), juce::Point<int> (55, 24));
}

TEST (EditorLayout, PresetBarSplitsIntoSquareArrowsAListAndTwoFileButtons)
{
    // One window size and the five pieces of the preset bar expected at it, in the bar's own
    // coordinates.
    struct Case
    {
        int width, height;
        R previous, list, next, save, load;
    };

    const Case cases[] {
        { 1555, 998, { 0, 1, 60, 62 }, { 60, 1, 350, 62 }, { 410, 1, 60, 62 }, { 493, 0, 63, 63 }, { 556, 0, 64, 63 } },
        { 1036, 665, { 0, 0, 41, 42 }, { 41, 0, 231, 42 }, { 272, 0, 41, 42 }, { 329, 0, 42, 42 }, { 371, 0, 43, 42 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto bar = EditorLayout (c.width, c.height).presetBar();
        EXPECT_EQ (bar.previous, c.previous);
        EXPECT_EQ (bar.list, c.list);
        EXPECT_EQ (bar.next, c.next);
        EXPECT_EQ (bar.save, c.save);
        EXPECT_EQ (bar.load, c.load);
        // Load is the last piece, so this fails if the pieces run past the bar. At 1555 wide it
        // ends at 556 + 64 = 620, the bar's width.
        EXPECT_TRUE (bar.bounds.withZeroOrigin().contains (bar.load));
    }
}

TEST (EditorLayout, MatrixKnobsFormATriangleAboveTheirOperatorsLevel)
{
    const EditorLayout design (1555, 998);

    // Each source from 2 to 6 gets a knob for every lower operator, giving 1 + 2 + 3 + 4 + 5 = 15
    // knobs.
    for (int source = 2; source <= 6; ++source)
    {
        for (int destination = 1; destination < source; ++destination)
        {
            SCOPED_TRACE (juce::String ("mod_") + juce::String (source) + "_" + juce::String (destination));
            const auto knob = design.modKnob (source, destination);
            // Each knob sits in its source's column, within a pixel of that level knob's centre
            // and wholly above it.
            EXPECT_NEAR (knob.getCentreX(), design.levelKnob (source).getCentreX(), 1);
            EXPECT_LT (knob.getBottom(), design.levelKnob (source).getY());
            if (destination > 1)
            {
                EXPECT_LT (knob.getBottom(), design.modKnob (source, destination - 1).getY()) << "row 1 lowest";
            }
        }
    }

    // modIndex counts source by source, then by destination: mod_2_1 is 0, mod_3_1 is 1, mod_3_2
    // is 2, and so on up to mod_6_5 at 14.
    int index = 0;
    for (int source = 2; source <= 6; ++source)
        for (int destination = 1; destination < source; ++destination)
            EXPECT_EQ (EditorLayout::modIndex (source, destination), index++);
}

TEST (EditorLayout, AnyOtherShapeLetterboxesTheFaceWithoutStretchingIt)
{
    struct Case
    {
        int width, height;
        R face;
    };

    // Worked case: at 1920 x 1049 the face is 1049 tall and 1049 * 1555 / 998, about 1634.5, wide,
    // so 1635. The side bars are (1920 - 1635) / 2 = 142.5, placed at 142. At 40 x 10 the face is
    // 16 wide, from 10 * 1555 / 998 = 15.6, and 12 in.
    const Case cases[] {
        { 1920, 1049, { 142, 0, 1635, 1049 } }, // a full-screen window: bars left and right
        { 800, 800, { 0, 143, 800, 514 } }, // a square window: bars above and below
        { 1036, 700, { 0, 17, 1036, 665 } },
        { 0, 0, { 0, 0, 0, 0 } },
        { 40, 10, { 12, 0, 16, 10 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const EditorLayout layout (c.width, c.height);
        EXPECT_EQ (layout.face(), c.face);

        // Everything is placed inside the face, at the face's own scale.
        const EditorLayout alone (c.face.getWidth(), c.face.getHeight());
        // Children are placed as a layout built at exactly the face's size would place them,
        // shifted by the face's offset.
        EXPECT_EQ (layout.keyboard(), alone.keyboard() + c.face.getPosition());
        EXPECT_EQ (layout.modKnob (4, 2), alone.modKnob (4, 2) + c.face.getPosition());
        EXPECT_EQ (layout.scale(), alone.scale());
    }
}

TEST (EditorLayout, EverySizeTheResizeCornerMakesIsFilledWhole)
{
    // Drags through the window's constrainer give sizes rounded from either side; none of them
    // may leave a sliver of letterbox.
    juce::Component editor;
    editor.setSize (1036, 665);
    EditorBoundsConstrainer constrainer (editor);
    // The constrainer takes the ratio as a double.
    constrainer.setFixedAspectRatio ((double) EditorLayout::aspectRatio);
    constrainer.setSizeLimits (103, 66, 10360, 6650);

    // 600 sizes from 103 x 66 up to 4296 x 3061. Steps alternate between dragging the right edge,
    // where width leads, and the bottom edge, where height leads, so rounding comes from both
    // sides.
    for (int step = 0; step < 600; ++step)
    {
        const auto stretchRight = step % 2 == 0;
        const R wanted (0, 0, 103 + step * 7, 66 + step * 5);
        auto bounds = wanted;
        // The last two flags are stretching bottom and stretching right, so exactly one of them is
        // set each step.
        constrainer.checkBounds (bounds, editor.getBounds(), {}, false, false, ! stretchRight, stretchRight);

        SCOPED_TRACE (bounds.toString());
        // faceWithin must give back the whole constrained rectangle, so no bar of even one pixel
        // is left.
        EXPECT_EQ (EditorLayout::faceWithin (bounds.getWidth(), bounds.getHeight()), bounds.withZeroOrigin());
    }
}

TEST (EditorBoundsConstrainer, DragsKeepTheShapeAndLimitsWhileTheWindowsOwnSizeIsTaken)
{
    juce::Component window;
    window.setSize (1920, 1049);
    juce::Component editor;
    editor.setSize (1036, 665);

    EditorBoundsConstrainer constrainer (editor);
    juce::ComponentBoundsConstrainer plain;
    // Both constrainers get the same ratio and limits, so the plain one can serve as the
    // reference.
    for (auto* c : { (juce::ComponentBoundsConstrainer*) &constrainer, &plain })
    {
        c->setFixedAspectRatio ((double) EditorLayout::aspectRatio);
        c->setSizeLimits (103, 66, 10360, 6650);
    }

    struct Case
    {
        const char* what;
        bool inWindow;
        R wanted;
        bool taken; // as it is, else as JUCE's own constrainer makes it
    };

    const Case cases[] {
        { "a drag keeps the ratio", false, { 0, 0, 1555, 700 }, false },
        { "a drag below the minimum stops at it", false, { 0, 0, 20, 10 }, false },
        { "a drag past the maximum stops at it", false, { 0, 0, 20000, 20000 }, false },
        { "inside a window a drag still keeps the ratio", true, { 0, 0, 1555, 700 }, false },
        { "inside a window a size of its width only is a drag", true, { 0, 0, 1920, 700 }, false },
        { "the window's own size is taken as it is", true, { 0, 0, 1920, 1049 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Whether the editor is a child of the 1920 x 1049 window decides whether a wanted size
        // equal to that window's size can pass through.
        if (c.inWindow)
            window.addChildComponent (editor);
        else
            window.removeChildComponent (&editor);

        auto bounds = c.wanted;
        // The drag stretches the bottom and right edges, as a corner resizer does.
        constrainer.checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);

        if (c.taken)
        {
            EXPECT_EQ (bounds, c.wanted);
            continue;
        }

        auto expected = c.wanted;
        plain.checkBounds (expected, editor.getBounds(), {}, false, false, true, true);
        EXPECT_EQ (bounds, expected);
        // 1036 / 665 is about 1.558. Whole-pixel rounding may move the kept ratio slightly, so a
        // tolerance of 0.02 is allowed.
        EXPECT_NEAR ((double) bounds.getWidth() / (double) bounds.getHeight(), 1036.0 / 665.0, 0.02);
        // These two checks mean the width stays within 103 to 10360 and the height within 66 to
        // 6650.
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (bounds.getWidth() - 103, 10360 - 103));
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (bounds.getHeight() - 66, 6650 - 66));
    }

    // The last case leaves the editor inside the window, so it is taken out before the locals are
    // destroyed.
    window.removeChildComponent (&editor);
}
