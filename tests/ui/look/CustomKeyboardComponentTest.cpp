/*
 * Tests CustomKeyboardComponent's drawing and its key handling. Most tests draw single keys into a
 * RecordedDrawing and inspect the recorded fills (their order, colours, gradients and path shapes)
 * for white and black keys under several looks, key widths and orientations. One test paints the
 * whole keyboard into an image and compares the pixels of held and idle keys. The last shows the
 * keyboard as a real window, holds a computer key through xdotool and counts the note-ons and
 * note-offs that reach the MidiKeyboardState.
 */
#include "ui/look/CustomKeyboardComponent.h"
#include "ui/look/CustomLAF.h"
#include "ui/look/DetectableKeyRepeat.h"

#include "RecordingContext.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
using korvan::test::maxPixelDifference;
using korvan::test::RecordedDrawing;
using korvan::test::roundedCornerSize;
using korvan::test::strokeThickness;

using Orientation = juce::KeyboardComponentBase::Orientation;

// state is declared before keyboard because keyboard is built with a reference to it, so state is
// constructed first and destroyed last. The key width defaults to 25, which the scaling test takes
// as scale 1.
struct Keyboard
{
    explicit Keyboard (Orientation orientation = juce::KeyboardComponentBase::horizontalKeyboard, float keyWidth = 25.0f)
        : keyboard (state, orientation)
    {
        keyboard.setKeyWidth (keyWidth);
    }

    juce::MidiKeyboardState state;
    CustomKeyboardComponent keyboard;
};

// Draws note 61 as a black key or note 60 as a white one, passing red for every colour argument;
// the colours the tests expect are not red. Returns the fills in the order they were drawn.
std::vector<korvan::test::RecordingContext::Fill> drawKey (CustomKeyboardComponent& keyboard, bool black, juce::Rectangle<float> area, bool isDown, bool isOver)
{
    RecordedDrawing drawing (200, 200);

    if (black)
        keyboard.drawBlackNote (61, drawing.g, area, isDown, isOver, juce::Colours::red);
    else
        keyboard.drawWhiteNote (60, drawing.g, area, isDown, isOver, juce::Colours::red, juce::Colours::red);

    EXPECT_EQ (drawing.context.glyphs, 0) << "no note names";
    return drawing.context.fills;
}

// Two filled paths cover the same pixels.
bool sameShape (const juce::Path& a, const juce::Path& b)
{
    // Renders each path into a 220×220 transparent image, large enough for the areas the tests
    // use, and allows a difference of 1 so that antialiasing along the edges does not count as a
    // different shape.
    auto render = [] (const juce::Path& p)
    {
        juce::Image image (juce::Image::ARGB, 220, 220, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillPath (p);
        return image;
    };

    return maxPixelDifference (render (a), render (b)) <= 1;
}

// Builds the outline the tests expect: a rounded rectangle over the key's area, stroked with the
// given thickness centred on its edge.
juce::Path roundedOutline (juce::Rectangle<float> area, float corner, float thickness)
{
    juce::Path rectangle, outline;
    rectangle.addRoundedRectangle (area, corner);
    juce::PathStrokeType (thickness).createStrokedPath (outline, rectangle);
    return outline;
}
} // namespace

TEST (CustomKeyboardComponent, PressedAndHoveredKeysGetTheAccentOverlay)
{
    CustomLAF custom;
    CustomLAF recoloured;
    recoloured.accentColour = juce::Colour (0xff2050a0);
    juce::LookAndFeel_V4 other;

    struct Case
    {
        const char* what;
        juce::LookAndFeel* look;
        bool isDown, isOver;
        std::optional<juce::uint32> overlay;
    };

    // The pressed and hovered overlays share the accent's colour and differ only in the alpha
    // byte, 0xb2 against 0x80. The V4 look gets the same colour as CustomLAF's default, and a key
    // both pressed and hovered draws the pressed overlay alone.
    const Case cases[] = {
        { "idle", &custom, false, false, {} },
        { "pressed", &custom, true, false, 0xb2cf5c36 },
        { "hovered", &custom, false, true, 0x80cf5c36 },
        { "pressed and hovered: pressed only", &custom, true, true, 0xb2cf5c36 },
        { "the look's own accent", &recoloured, true, false, 0xb22050a0 },
        { "the look's own accent, hovered", &recoloured, false, true, 0x802050a0 },
        { "another look: pressed", &other, true, false, 0xb2cf5c36 },
        { "another look: hovered", &other, false, true, 0x80cf5c36 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Keyboard k;
        k.keyboard.setLookAndFeel (c.look);

        for (bool black : { false, true })
        {
            const auto fills = drawKey (k.keyboard, black, { 10, 10, 25, 100 }, c.isDown, c.isOver);
            // A white key draws one fill before its outline and a black key draws two, so any
            // overlay sits at base − 1, between the fills and the outline.
            const size_t base = black ? 3u : 2u; // fill(s) and outline
            ASSERT_EQ (fills.size(), base + (c.overlay ? 1u : 0u)) << (black ? "black" : "white");

            if (c.overlay)
            {
                const auto& overlay = fills[base - 1];
                EXPECT_EQ (overlay.fill.colour.getARGB(), *c.overlay);
                EXPECT_EQ (overlay.path.getBounds(), juce::Rectangle<float> (10, 10, 25, 100)) << "over the whole key";
            }

            EXPECT_EQ (fills.back().fill.colour.getARGB(), 0xff181c20u) << "outline last, over the overlay";
        }

        k.keyboard.setLookAndFeel (nullptr);
    }

    // A key under a parent's look uses that look's accent.
    juce::Component parent;
    parent.setLookAndFeel (&recoloured);
    Keyboard k;
    parent.addChildComponent (k.keyboard);
    // With no look of its own the keyboard takes its parent's, so index 1, the white key's
    // overlay, carries the recoloured accent.
    EXPECT_EQ (drawKey (k.keyboard, false, { 0, 0, 25, 100 }, true, false)[1].fill.colour.getARGB(), 0xb22050a0u);
    parent.removeChildComponent (&k.keyboard);
    parent.setLookAndFeel (nullptr);
}

TEST (CustomKeyboardComponent, KeysAreDarkGradientsWhateverTheirPlace)
{
    Keyboard k;
    const juce::Rectangle<float> area (30, 20, 25, 120);

    // The white key's gradient runs down its whole height, from (30, 20) to (30, 20 + 120), going
    // from a darker grey to a lighter one.
    const auto white = drawKey (k.keyboard, false, area, false, false);
    ASSERT_EQ (white.size(), 2u);
    const auto& whiteFill = white[0].fill;
    ASSERT_TRUE (whiteFill.isGradient());
    EXPECT_FALSE (whiteFill.gradient->isRadial);
    EXPECT_EQ (whiteFill.gradient->point1, juce::Point<float> (30, 20));
    EXPECT_EQ (whiteFill.gradient->point2, juce::Point<float> (30, 140));
    ASSERT_EQ (whiteFill.gradient->getNumColours(), 2);
    EXPECT_EQ (whiteFill.gradient->getColour (0).getARGB(), 0xffccccccu);
    EXPECT_EQ (whiteFill.gradient->getColour (1).getARGB(), 0xfff1f1f1u);

    const auto black = drawKey (k.keyboard, true, area, false, false);
    ASSERT_EQ (black.size(), 3u);
    EXPECT_EQ (black[0].fill.colour.getARGB(), 0xff23282cu);
    EXPECT_EQ (black[0].path.getBounds(), area);

    // For this 25×120 key the face is 25 − 2 × 3.125 = 18.75 wide, and its gradient spans the
    // face's height, from y 20 to 125.
    const auto& faceFill = black[1].fill;
    ASSERT_TRUE (faceFill.isGradient());
    EXPECT_FALSE (faceFill.gradient->isRadial);
    // The face of a horizontal keyboard's key: x + w/8, top 7/8 of the height.
    EXPECT_EQ (black[1].path.getBounds(), juce::Rectangle<float> (30 + 25.0f / 8, 20, 25 - 25.0f / 4, 105));
    EXPECT_EQ (faceFill.gradient->point1, juce::Point<float> (30 + 25.0f / 8, 20));
    EXPECT_EQ (faceFill.gradient->point2, juce::Point<float> (30 + 25.0f / 8, 125));
    ASSERT_EQ (faceFill.gradient->getNumColours(), 3);
    EXPECT_EQ (faceFill.gradient->getColour (0).getARGB(), 0xff272c30u);
    EXPECT_DOUBLE_EQ (faceFill.gradient->getColourPosition (1), 0.5);
    EXPECT_EQ (faceFill.gradient->getColour (1).getARGB(), 0xff272c32u);
    EXPECT_EQ (faceFill.gradient->getColour (2).getARGB(), 0xff363b41u);

    // A vertical keyboard's keys still shade from top to bottom.
    Keyboard vertical (juce::KeyboardComponentBase::verticalKeyboardFacingRight);
    // The vertical key is 120 wide and 25 high, and its gradient spans the 25 px from y 50 to 75,
    // the key's height on screen rather than its length.
    const auto sideways = drawKey (vertical.keyboard, false, { 0, 50, 120, 25 }, false, false);
    EXPECT_EQ (sideways[0].fill.gradient->point1, juce::Point<float> (0, 50));
    EXPECT_EQ (sideways[0].fill.gradient->point2, juce::Point<float> (0, 75));
}

TEST (CustomKeyboardComponent, CornersAndOutlineScaleWithKeyWidth)
{
    for (float keyWidth : { 25.0f, 50.0f, 12.5f })
    {
        SCOPED_TRACE (keyWidth);
        // k is the scale against the default width of 25. At a width of 50, the white fill's
        // corner is 4, the overlay's and outline's corners are 5, and the outline is 3 thick; at
        // 12.5, all of these halve from the base values.
        const auto k = keyWidth / 25.0f;
        Keyboard board (juce::KeyboardComponentBase::horizontalKeyboard, keyWidth);
        const juce::Rectangle<float> area (20, 20, 40, 160);

        const auto white = drawKey (board.keyboard, false, area, true, false);
        ASSERT_EQ (white.size(), 3u);
        EXPECT_NEAR (roundedCornerSize (white[0].path), 2.0f * k, 1.0e-4f) << "white fill";
        EXPECT_NEAR (roundedCornerSize (white[1].path), 2.5f * k, 1.0e-4f) << "overlay";
        EXPECT_NEAR (strokeThickness (white[2].path, area), 1.5f * k, 1.0e-3f) << "outline thickness";
        EXPECT_TRUE (sameShape (white[2].path, roundedOutline (area, 2.5f * k, 1.5f * k))) << "outline corners";

        const auto black = drawKey (board.keyboard, true, area, false, true);
        ASSERT_EQ (black.size(), 4u);
        EXPECT_NEAR (roundedCornerSize (black[0].path), 4.0f * k, 1.0e-4f) << "black body";
        EXPECT_NEAR (roundedCornerSize (black[1].path), 2.0f * k, 1.0e-4f) << "top face";
        EXPECT_NEAR (roundedCornerSize (black[2].path), 2.5f * k, 1.0e-4f) << "overlay";
        EXPECT_NEAR (strokeThickness (black[3].path, area), 1.5f * k, 1.0e-3f) << "outline thickness";
        EXPECT_TRUE (sameShape (black[3].path, roundedOutline (area, 2.5f * k, 1.5f * k))) << "outline corners";
    }
}

TEST (CustomKeyboardComponent, BlackKeyTopFaceFollowsOrientation)
{
    struct Case
    {
        Orientation orientation;
        juce::Rectangle<float> key, face;
    };

    // Facing left, the face keeps the key's right-hand part; facing right, it keeps the left-hand
    // part. For the 80×16 key, that puts x at 10 + 80/8 = 20 or at 10, with width 70, y 20 + 16/8
    // = 22 and height 12. The zero-width key facing right still gets y 20 + 40/8 = 25 and height
    // 30.
    const Case cases[] = {
        { juce::KeyboardComponentBase::horizontalKeyboard, { 10, 20, 16, 80 }, { 12, 20, 12, 70 } },
        { juce::KeyboardComponentBase::verticalKeyboardFacingLeft, { 10, 20, 80, 16 }, { 20, 22, 70, 12 } },
        { juce::KeyboardComponentBase::verticalKeyboardFacingRight, { 10, 20, 80, 16 }, { 10, 22, 70, 12 } },
        // Zero sizes clamp at zero, never negative.
        { juce::KeyboardComponentBase::horizontalKeyboard, { 10, 20, 0, 0 }, { 10, 20, 0, 0 } },
        { juce::KeyboardComponentBase::verticalKeyboardFacingLeft, { 10, 20, 0, 0 }, { 10, 20, 0, 0 } },
        { juce::KeyboardComponentBase::verticalKeyboardFacingRight, { 10, 20, 0, 40 }, { 10, 25, 0, 30 } },
    };

    for (const auto& c : cases)
    {
        Keyboard k (c.orientation);
        const auto face = k.keyboard.blackKeyTopFace (c.key);
        EXPECT_EQ (face, c.face) << "orientation " << (int) c.orientation << " key " << c.key.toString();
        EXPECT_GE (face.getWidth(), 0.0f);
        EXPECT_GE (face.getHeight(), 0.0f);

        // Drawing a degenerate key is harmless.
        drawKey (k.keyboard, true, c.key, true, true);
    }
}

TEST (CustomKeyboardComponent, PaintsHeldNotesInTheAccentAndKeepsJucesLayout)
{
    CustomLAF laf;
    Keyboard k;
    k.keyboard.setLookAndFeel (&laf);
    // The keyboard is 600×80 with keys 25 wide starting at note 48. The range and the black key
    // proportion are checked as JUCE's defaults, so the points below fall where JUCE's own layout
    // puts the keys.
    k.keyboard.setBounds (0, 0, 600, 80);
    k.keyboard.setKeyWidth (25.0f);
    k.keyboard.setLowestVisibleKey (48);

    EXPECT_EQ (k.keyboard.getRangeStart(), 0);
    EXPECT_EQ (k.keyboard.getRangeEnd(), 127);
    EXPECT_FLOAT_EQ (k.keyboard.getBlackNoteLengthProportion(), 0.7f);

    auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 600, 80, true);
        juce::Graphics g (image);
        k.keyboard.paintEntireComponent (g, false);
        return image;
    };

    const auto idle = paint();
    k.state.noteOn (1, 60, 1.0f); // white C
    k.state.noteOn (1, 61, 1.0f); // black C sharp
    const auto held = paint();
    k.state.allNotesOff (1);

    // Low on the white key, below the black keys; in the middle of the black key.
    const auto whitePoint = k.keyboard.getRectangleForKey (60).getCentre().withY (70.0f).toInt();
    // The white point is at y 70, below the black keys, which reach 0.7 × 80 = 56 px down; the
    // black point is the middle of note 61's rectangle.
    const auto blackPoint = k.keyboard.getRectangleForKey (61).getCentre().toInt();

    for (auto point : { whitePoint, blackPoint })
    {
        const auto before = idle.getPixelAt (point.x, point.y);
        const auto after = held.getPixelAt (point.x, point.y);
        // Holding a note must raise red minus blue by more than 60 at each point, a shift towards
        // the accent that an untouched grey key does not show.
        EXPECT_GT (after.getRed() - after.getBlue(), before.getRed() - before.getBlue() + 60) << point.toString();
    }

    // A white key untouched stays a light grey.
    const auto other = k.keyboard.getRectangleForKey (64).getCentre().withY (70.0f).toInt();
    const auto grey = held.getPixelAt (other.x, other.y);
    EXPECT_GT (grey.getBrightness(), 0.8f);
    EXPECT_LT (std::abs (grey.getRed() - grey.getBlue()), 4);

    k.keyboard.setLookAndFeel (nullptr);
}

namespace
{
// Counts what the keyboard sends while a key is held in a real window.
struct NoteCounter : juce::MidiKeyboardState::Listener
{
    // Records each note number in arrival order, so the test can count presses and match releases
    // to them.
    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float) override { ons.push_back (note); }
    void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override { offs.push_back (note); }

    std::vector<int> ons, offs;
};

// Local variant with an explicit timeout. It tests the condition before the clock, so a condition
// already true returns at once, and it pumps the message loop for 10 ms between checks.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        korvan::test::pump (10);
    }
    return true;
}
} // namespace

// The X server repeats a held key; before the keyboard asked for detectable auto-repeat every
// repeat arrived as a release and a press, and JUCE retriggered the note whenever the two did
// not reach it together. The key is held by the X test extension, as a person holds it.
TEST (CustomKeyboardComponentInWindow, AHeldComputerKeyPlaysOneNoteThroughTheAutoRepeat)
{
    Keyboard k;
    NoteCounter counter;
    k.state.addListener (&counter);
    k.keyboard.setWantsKeyboardFocus (true);
    k.keyboard.setSize (600, 100);
    // Makes the keyboard its own top-level window with a title bar; toFront(true) then asks the
    // window manager for the focus.
    k.keyboard.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    k.keyboard.setVisible (true);
    k.keyboard.toFront (true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return k.keyboard.getPeer() != nullptr && k.keyboard.getPeer()->isFocused(); },
                            15000))
        << "the test window never got focus from the window manager";
    // Focus on the peer alone is not component focus: the grab and the second wait ensure that key
    // events go to the keyboard.
    k.keyboard.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&]
                            { return k.keyboard.hasKeyboardFocus (false); },
                            15000));

    // The server repeats keys as presses alone on JUCE's connection.
    EXPECT_TRUE (detectableKeyRepeatIsOn());

    // Held well past the server's repeat delay (660 ms by default), so it repeats dozens of times.
    juce::ChildProcess xdotool;
    // xdotool runs as a separate process that holds 'a' for 2.5 s through the server, while this
    // thread keeps pumping the message loop so the key events are delivered.
    ASSERT_TRUE (xdotool.start ("xdotool keydown a sleep 2.5 keyup a", 0)) << "xdotool is missing";
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! xdotool.isRunning(); },
                            20000))
        << "xdotool never finished holding the key";
    // The release can still arrive after xdotool has exited, so the test waits for it separately.
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! counter.offs.empty(); },
                            10000))
        << "the key's release never reached the keyboard";

    // There must be exactly one note-on across all the repeats, and offs equal to ons means a
    // single release for that same note.
    ASSERT_EQ (counter.ons.size(), 1u);
    EXPECT_EQ (counter.ons[0] % 12, 0) << "'a' plays a C";
    EXPECT_EQ (counter.offs, counter.ons);

    k.state.removeListener (&counter);
    k.keyboard.removeFromDesktop();
}
