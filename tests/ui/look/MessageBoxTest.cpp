/*
 * Exercises tarn::MessageBox. It places content components by fractional rectangles inside a
 * margin, above a row of equal-width buttons. The tests also cover button lookup, painting, the
 * order in which the box deletes the children it owns, and its count on a shared overlay. Each
 * layout case gives the box size, the button-area ratio and the fractional content rectangles,
 * plus the pixel bounds expected for each content item and button.
 */
#include "ui/look/MessageBox.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;
using RelRect = juce::Rectangle<float>;

struct LayoutCase
{
    const char* name;
    int width, height;
    float buttonAreaRatio;
    std::vector<RelRect> content;
    int numButtons;
    std::vector<Rect> expectedContent, expectedButtons;
};

// Adds one Label per fractional rectangle and the given number of buttons. The box takes ownership
// through addContent and addButton; items only keeps the label pointers so the test can read their
// bounds.
struct Box : tarn::MessageBox
{
    juce::Array<juce::Component*> items;

    explicit Box (const LayoutCase& c)
    {
        buttonAreaRatio = c.buttonAreaRatio;

        for (auto r : c.content)
        {
            auto* label = new juce::Label();
            items.add (label);
            addContent (label, r);
        }

        for (int i = 0; i < c.numButtons; ++i)
            addButton (new juce::TextButton ("b" + juce::String (i)));
    }
};
} // namespace

TEST (MessageBox, LaysOutContentAndButtonRowByFractions)
{
    // Worked example from "default ratios": the content area is (15, 10, 270, 57). The fraction
    // (0.5, 0.25, 0.5, 0.5) therefore maps to x 15 + 135 = 150, y 10 + 14.25 = 24, width 135 and
    // height 28.5 = 28. In "update box", the two 84-wide buttons sit 12 pixels apart and span the
    // same 180 pixels as the content.
    const LayoutCase cases[] = {
        { "update box", 200, 60, 0.475f, { { 0, 0, 1, 1 } }, 2, { { 10, 6, 180, 22 } }, { { 10, 34, 84, 20 }, { 106, 34, 84, 20 } } },
        { "default ratios", 300, 100, 0.225f, { { 0, 0, 1, 1 }, { 0.5f, 0.25f, 0.5f, 0.5f } }, 3, { { 15, 10, 270, 57 }, { 150, 24, 135, 28 } }, { { 15, 77, 76, 13 }, { 111, 77, 76, 13 }, { 207, 77, 76, 13 } } },
        { "no buttons", 200, 60, 0.475f, { { 0, 0, 1, 1 } }, 0, { { 10, 6, 180, 22 } }, {} },
        { "no content", 200, 60, 0.475f, {}, 2, {}, { { 10, 34, 84, 20 }, { 106, 34, 84, 20 } } },
        { "one button", 200, 60, 0.475f, {}, 1, {}, { { 10, 34, 180, 20 } } },
        // Mended: parts that do not fit get zero size, never negative sizes or a content area above the margin.
        { "too narrow for the buttons", 10, 60, 0.475f, {}, 2, {}, { { 0, 34, 0, 20 }, { 12, 34, 0, 20 } } },
        { "no room for content", 200, 60, 1.0f, { { 0, 0.5f, 1, 0.5f } }, 1, { { 10, 6, 180, 0 } }, { { 10, 9, 180, 45 } } },
        { "empty box", 0, 0, 0.225f, { { 0, 0, 1, 1 } }, 2, { { 0, 0, 0, 0 } }, { { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Box box (c);
        box.setSize (c.width, c.height);
        // A new component is 0 by 0, so setSize (0, 0) in the "empty box" case changes nothing and
        // triggers no layout. Calling resized directly makes every case lay out.
        box.resized();

        for (size_t i = 0; i < c.expectedContent.size(); ++i)
            EXPECT_EQ (box.items[(int) i]->getBounds(), c.expectedContent[i]) << "content " << i;

        for (size_t i = 0; i < c.expectedButtons.size(); ++i)
            EXPECT_EQ (box.getButton ((int) i)->getBounds(), c.expectedButtons[i]) << "button " << i;
    }
}

TEST (MessageBox, ContentWithoutARectangleSitsAtTheMarginWithNoSize)
{
    struct Partial : tarn::MessageBox
    {
        // The box owns this label after addContent; the pointer is kept only to read its bounds.
        juce::Label* second = new juce::Label();

        Partial()
        {
            addContent (new juce::Label());
            addContent (second);
            // Dropping the last rectangle leaves the second label with no fraction to place it by.
            // It therefore gets the content area's top-left corner at 10, 6 with no size.
            contentBounds.removeLast();
        }
    } box;

    box.setSize (200, 60);
    EXPECT_EQ (box.second->getBounds(), Rect (10, 6, 0, 0));
}

TEST (MessageBox, GetButtonFindsButtonsByIndexOrNothing)
{
    tarn::MessageBox box;
    auto* cancel = new juce::TextButton ("Cancel");
    auto* download = new juce::TextButton ("Download");
    box.addButton (cancel);
    box.addButton (download);

    EXPECT_EQ (box.getButton (0), cancel);
    EXPECT_EQ (box.getButton (1), download);
    // Indices outside 0..count-1, on either side, give nullptr.
    EXPECT_EQ (box.getButton (2), nullptr);
    EXPECT_EQ (box.getButton (-1), nullptr);
    EXPECT_EQ (cancel->getParentComponent(), &box);
    EXPECT_TRUE (cancel->isVisible());
    EXPECT_FALSE (box.isVisible()) << "a new box is hidden until its owner shows it";
}

TEST (MessageBox, PaintsARoundedVerticalGradientFromTheWindowBackground)
{
    tarn::MessageBox box;
    box.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff2d363e));
    box.setSize (200, 60);

    juce::Image image (juce::Image::ARGB, 200, 60, true);
    {
        juce::Graphics g (image);
        box.paint (g);
    }

    // A tolerance of one step per colour channel absorbs rounding in the gradient.
    auto near = [] (juce::Colour a, juce::Colour b)
    { return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1 && std::abs (a.getBlue() - b.getBlue()) <= 1; };
    EXPECT_TRUE (near (image.getPixelAt (100, 0), juce::Colour (0xff2d363e))) << image.getPixelAt (100, 0).toString();
    EXPECT_TRUE (near (image.getPixelAt (100, 59), juce::Colour (0xff252d33))) << image.getPixelAt (100, 59).toString();
    // The rounded corner cuts the top-left pixel, leaving it mostly transparent, while four pixels
    // along the top edge is fully opaque.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128) << "corner radius 3";
    EXPECT_EQ (image.getPixelAt (4, 0).getAlpha(), 255);

    box.cornerSizeRatio = 0.0f;
    // Clearing first makes the corner pixel reflect only the second paint, not the rounded one
    // underneath.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        box.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255) << "no corners, a plain rectangle";
}

TEST (MessageBox, DeletesButtonsThenContentEachFromLastToFirst)
{
    std::vector<juce::String> deleted;

    // Records its text when destroyed. It is a TextButton, so it can be added either as content or
    // as a button. The log outlives the box because it is declared outside the inner scope.
    struct Recorder : juce::TextButton
    {
        Recorder (juce::String n, std::vector<juce::String>& deletedLog)
            : juce::TextButton (n)
            , log (deletedLog)
        {
        }
        ~Recorder() override { log.push_back (getButtonText()); }
        std::vector<juce::String>& log;
    };

    {
        tarn::MessageBox box;
        box.addContent (new Recorder ("content 1", deleted));
        box.addContent (new Recorder ("content 2", deleted));
        box.addButton (new Recorder ("button 1", deleted));
        box.addButton (new Recorder ("button 2", deleted));
    }

    const std::vector<juce::String> expected { "button 2", "button 1", "content 2", "content 1" };
    EXPECT_EQ (deleted, expected);
}

// With no overlay set, showing and hiding must not create one, leave wasVisible set, or add
// anything to the parent.
TEST (MessageBox, ShowingWithoutOverlayChangesNothingElse)
{
    juce::Component parent;
    tarn::MessageBox box;
    parent.addChildComponent (box);

    box.setVisible (true);
    box.setVisible (false);
    EXPECT_EQ (box.overlay, nullptr);
    EXPECT_FALSE (box.wasVisible);
    EXPECT_EQ (parent.getNumChildComponents(), 1);
}

// The overlay counts its visible linked boxes and stays visible while that count is above 0. first
// lives in a unique_ptr so it can be destroyed while still shown. second is declared after
// overlay, so it is destroyed before it.
TEST (MessageBox, LinkedBoxesCountOnTheSharedOverlay)
{
    tarn::OverlayController::Overlay overlay;
    auto first = std::make_unique<tarn::MessageBox>();
    tarn::MessageBox second;
    first->overlay = &overlay;
    second.overlay = &overlay;

    first->setVisible (true);
    second.setVisible (true);
    EXPECT_EQ (overlay.visibleBoxes, 2);
    EXPECT_TRUE (overlay.isVisible());

    second.setVisible (false);
    EXPECT_EQ (overlay.visibleBoxes, 1);
    EXPECT_TRUE (overlay.isVisible());

    first.reset(); // a visible box that goes away is no longer counted
    EXPECT_EQ (overlay.visibleBoxes, 0);
    EXPECT_FALSE (overlay.isVisible());
}
