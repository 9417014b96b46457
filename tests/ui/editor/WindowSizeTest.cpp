/*
 * Checks WindowSize::fit, which takes a stored size, the screen's area and the window's chrome and
 * returns the editor's size. One test expects sizes that already fit to come back unchanged or
 * clamped to the limits. The other feeds empty, negative, huge and off-ratio sizes on screens of
 * several shapes, and checks the exact result, the ratio, the limits and the fit on the screen.
 */
#include "ui/editor/WindowSize.h"

#include <gtest/gtest.h>

namespace
{
// The checks below read these three points as the preferred, minimum and maximum sizes; the
// minimum is a tenth of the preferred size and the maximum ten times it.
const WindowSize::Limits limits { { 1036, 665 }, { 103, 66 }, { 10360, 6650 } };
const juce::Rectangle<int> fullHd { 0, 0, 1920, 1080 };
const juce::Point<int> noChrome { 0, 0 };
// Chrome is added to the editor's size before it is compared with the screen: here 26 px of height
// and none of width.
const juce::Point<int> titleBar { 0, 26 };

// With the ratio 1036/665, a width of 800 gives 513.51, so the expected 514 is within half a
// pixel; the 1e-9 lets an exact half pass despite floating-point rounding.
void expectAspectKept (juce::Point<int> size)
{
    const auto ratio = (double) limits.preferred.x / limits.preferred.y;
    // Whole pixels: the height is the nearest one to the width over the ratio.
    EXPECT_NEAR (size.y, size.x / ratio, 0.5 + 1e-9);
}
} // namespace

TEST (WindowSize, OpensAtTheStoredSizeWhenItFitsTheScreenAndLimits)
{
    struct Case
    {
        const char* what;
        juce::Point<int> stored;
        juce::Point<int> expected;
    };
    const Case cases[] {
        { "preferred", { 1036, 665 }, { 1036, 665 } },
        { "smaller", { 518, 333 }, { 518, 333 } },
        { "height rounded down when stored", { 700, 449 }, { 700, 449 } },
        { "smallest", { 103, 66 }, { 103, 66 } },
        { "largest that fits", { 1640, 1053 }, { 1640, 1053 } },
        { "beyond a limit but fitting once clamped", { 50, 50 }, { 103, 66 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto size = WindowSize::fit (c.stored, fullHd, titleBar, limits);
        EXPECT_EQ (size, c.expected);
    }
}

TEST (WindowSize, DamagedOrAbsurdStoredSizesOpenAFittingWindowAtTheRatio)
{
    struct Case
    {
        const char* what;
        juce::Point<int> stored;
        juce::Rectangle<int> screen;
        juce::Point<int> chrome;
        juce::Point<int> expected;
    };
    // Worked case: on 1920×1080 less the 26 px title bar, the height can be at most 1054, and 1054
    // × 1036/665 ≈ 1642.02 gives a width of 1642. With no screen known, 1200×500 keeps its height
    // and narrows to 500 × 1036/665 ≈ 779.
    const Case cases[] {
        { "nothing stored", { 0, 0 }, fullHd, titleBar, { 1036, 665 } },
        { "width only", { 1500, 0 }, fullHd, titleBar, { 1036, 665 } },
        { "negative", { -5000, -3000 }, fullHd, titleBar, { 1036, 665 } },
        { "larger than the screen", { 4000, 2568 }, fullHd, titleBar, { 1642, 1054 } },
        { "larger than the limits", { 2000000000, 2000000000 }, { 0, 0, 20000, 20000 }, noChrome, { 10360, 6650 } },
        { "wider than the ratio", { 3000, 665 }, fullHd, titleBar, { 1036, 665 } },
        { "taller than the ratio", { 1036, 3000 }, fullHd, titleBar, { 1036, 665 } },
        { "below the limits", { 10, 6 }, fullHd, titleBar, { 103, 66 } },
        { "default on a small laptop", { 0, 0 }, { 0, 0, 1024, 600 }, titleBar, { 894, 574 } },
        { "screen narrower than the ratio", { 1036, 665 }, { 0, 0, 800, 1280 }, titleBar, { 800, 514 } },
        { "second screen off the origin", { 4000, 2568 }, { 1920, 0, 1280, 1024 }, titleBar, { 1280, 822 } },
        { "screen smaller than the smallest editor", { 1036, 665 }, { 0, 0, 80, 50 }, titleBar, { 103, 66 } },
        { "screen not known", { 4000, 2568 }, {}, titleBar, { 4000, 2568 } },
        { "off the ratio but fitting", { 800, 800 }, fullHd, titleBar, { 800, 514 } },
        { "squeezed by a tiling manager beside a dialog", { 683, 745 }, { 0, 0, 1366, 768 }, titleBar, { 683, 438 } },
        { "a tiled column, tall", { 960, 1054 }, fullHd, titleBar, { 960, 616 } },
        { "off the ratio with the screen not known", { 1200, 500 }, {}, titleBar, { 779, 500 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto size = WindowSize::fit (c.stored, c.screen, c.chrome, limits);
        EXPECT_EQ (size, c.expected);
        expectAspectKept (size);
        EXPECT_GE (size.x, limits.minimum.x);
        EXPECT_GE (size.y, limits.minimum.y);
        EXPECT_LE (size.x, limits.maximum.x);
        EXPECT_LE (size.y, limits.maximum.y);
        // Skips the screen check for the empty, unknown screen and for the 80×50 one, where the
        // minimum of 103×66 wins over fitting.
        if (c.screen.getWidth() >= 200)
        {
            EXPECT_LE (size.x + c.chrome.x, c.screen.getWidth());
            EXPECT_LE (size.y + c.chrome.y, c.screen.getHeight());
        }
    }
}
