#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using korvan::test::EditorFixture;

namespace
{
struct Size
{
    const char* what;
    int width, height;
};

// Sizes a musician's window goes through: dragged, at the limits, letterboxed (a size off the
// face's shape, as a window manager or an old settings file gives), and squeezed by a tiling
// manager beside a dialog.
const Size resizes[] = {
    { "design size", 1555, 998 },
    { "squeezed beside a dialog", 683, 665 },
    { "default", 1036, 665 },
    { "smallest", 103, 66 },
    { "largest", 10360, 6650 },
    { "small", 704, 452 },
    { "letterboxed, tall", 1036, 900 },
    { "letterboxed, wide", 1900, 700 },
    { "smallest again", 103, 66 },
    { "imposed full screen", 1366, 743 },
    { "default again", 1036, 665 },
};
} // namespace

// The on-screen keyboard keeps its lowest visible key through any sequence of sizes, so the
// computer's keys (C5 and up) always play keys that can be seen lit.
TEST (EditorKeyboardRange, TheLowestVisibleKeyStaysThroughEverySequenceOfResizes)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& keyboard = editor.getKeyboard();
    const auto first = keyboard.getLowestVisibleKey();
    EXPECT_EQ (first, 48) << "a fresh editor starts at C3";

    for (const auto& size : resizes)
    {
        SCOPED_TRACE (size.what);
        editor.setSize (size.width, size.height);
        EXPECT_EQ (keyboard.getLowestVisibleKey(), first);
    }

    // A key the musician scrolled to is kept the same way.
    keyboard.setLowestVisibleKey (36);
    for (const auto& size : resizes)
    {
        SCOPED_TRACE (juce::String ("after a scroll, ") + size.what);
        editor.setSize (size.width, size.height);
        EXPECT_EQ (keyboard.getLowestVisibleKey(), 36);
    }
}
