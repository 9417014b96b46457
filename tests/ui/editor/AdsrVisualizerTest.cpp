/*
 * Tests the editor's envelope display for operator 1: its computed layout, what it paints, and the
 * parameter values that handle drags write. DisplayFixture sets the four op_1 parameters and
 * paints into a RecordedDrawing; fillsOf filters its recorded fills by exact colour, and its image
 * allows pixel checks. Mouse input is built by mouseAt and replayed through drag. Handles are
 * found where the last paint put them, so each test paints before it presses. The expected numbers
 * follow from an inner area of 210 x 120 at scale 1 and a time axis of attack plus decay plus
 * release.
 */
#include "EditorTestSupport.h"

#include "ui/look/RecordingContext.h"

#include <gtest/gtest.h>

#include <cmath>

using korvan::test::EditorFixture;
using korvan::test::pumpMessages;
using korvan::test::RecordedDrawing;

namespace
{
// At 222 x 132 the scale is 1: inset 6, inner area 210 x 120.
constexpr int designWidth = 222;
// 132 less twice the inset gives the inner height of 120, just as 222 gives the inner width of
// 210.
constexpr int exampleHeight = 132;
constexpr float inset = 6.0f;
constexpr float innerWidth = 210.0f;
constexpr float innerHeight = 120.0f;

// Compared exactly against recorded fill colours, so gradient fills never match.
const juce::Colour accent { 0xffcf5c36 };
const juce::Colour grid { 0x0dffffff };

// The event's component and originator are both c, so positions are in c's own coordinates. The
// event and the press share one time and a click count of 1. dragged sets both the left-button
// modifier and the was-dragged flag.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             dragged ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &c,
                             &c,
                             now,
                             downPosition,
                             now,
                             1,
                             dragged);
}

// A press at one point, a drag to another and the release, as JUCE delivers them.
void drag (AdsrVisualizer& display, juce::Point<float> from, juce::Point<float> to)
{
    // Every event carries the press point as its down position.
    display.mouseDown (mouseAt (display, from, from, false));
    display.mouseDrag (mouseAt (display, to, from, true));
    display.mouseUp (mouseAt (display, to, from, true));
}

// The editor's own envelope display, showing operator 1, at a size of the test's choosing.
struct DisplayFixture : EditorFixture
{
    DisplayFixture (int width = designWidth, int height = exampleHeight)
        : display (editor->adsrVisualizer)
    {
        display.setSize (width, height);
    }

    void setEnvelope (float a, float d, float s, float r)
    {
        setParameter ("op_1_attack", a);
        setParameter ("op_1_decay", d);
        setParameter ("op_1_sustain", s);
        setParameter ("op_1_release", r);
    }

    std::unique_ptr<RecordedDrawing> paint()
    {
        // At least 1 x 1, so a drawing can still be made when a test shrinks the display to no
        // width or height.
        auto drawing = std::make_unique<RecordedDrawing> (juce::jmax (1, display.getWidth()), juce::jmax (1, display.getHeight()));
        display.paintEntireComponent (drawing->g, false);
        return drawing;
    }

    AdsrVisualizer& display;
};

// Fills of exactly this colour, as their bounds.
std::vector<juce::Rectangle<float>> fillsOf (const RecordedDrawing& d, juce::Colour colour)
{
    // Kept in paint order, so the accent fills begin with the stroke, followed by the handles.
    std::vector<juce::Rectangle<float>> found;
    for (const auto& f : d.context.fills)
        if (f.fill.isColour() && f.fill.colour == colour)
            found.push_back (f.path.getBounds());
    return found;
}
} // namespace

TEST (AdsrVisualizer, DrawsTheEnvelopeOnATimeAxisOfTheirSum)
{
    DisplayFixture f;
    f.setEnvelope (0.5f, 1.0f, 0.5f, 1.0f);
    const auto drawing = f.paint();
    const auto& d = f.display;

    // Sustain is a level, not a time. The axis is 0.5 + 1 + 1 = 2.5 s over 210 px, or 84 px a
    // second, so attack ends at 42, decay at 126 and release at 210. Sustain 0.5 sits 120 x 0.5 =
    // 60 from the top.
    EXPECT_FLOAT_EQ (d.timeSpan, 2.5f);
    EXPECT_FLOAT_EQ (d.attackX, 42.0f);
    EXPECT_FLOAT_EQ (d.decayX, 126.0f);
    EXPECT_FLOAT_EQ (d.sustainY, 60.0f);
    EXPECT_FLOAT_EQ (d.releaseX, innerWidth);

    // One grid line a second, 1.5 wide, across the inner height.
    const auto lines = fillsOf (*drawing, grid);
    ASSERT_EQ (lines.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const auto x = innerWidth * (float) (i + 1) / 2.5f;
        EXPECT_NEAR (lines[(size_t) i].getCentreX(), x, 1.0e-3f);
        EXPECT_NEAR (lines[(size_t) i].getWidth(), 1.5f, 1.0e-3f);
        EXPECT_NEAR (lines[(size_t) i].getHeight(), innerHeight, 1.0e-3f);
    }

    // The stroke, then the four handles of radius 6 in the accent colour, start to release.
    const auto accentFills = fillsOf (*drawing, accent);
    ASSERT_EQ (accentFills.size(), 5u);
    const juce::Point<float> handles[] = { { 0.0f, innerHeight }, { 42.0f, 0.0f }, { 126.0f, 60.0f }, { innerWidth, innerHeight } };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        const auto& circle = accentFills[(size_t) i + 1];
        EXPECT_NEAR (circle.getCentreX(), handles[i].x, 1.0e-3f);
        EXPECT_NEAR (circle.getCentreY(), handles[i].y, 1.0e-3f);
        EXPECT_NEAR (circle.getWidth(), 12.0f, 1.0e-3f);

        // And in pixels: the handle's middle is the accent colour.
        EXPECT_EQ (drawing->image.getPixelAt (juce::roundToInt (handles[i].x + inset), juce::jmin (exampleHeight - 1, juce::roundToInt (handles[i].y + inset))).getARGB(), accent.getARGB());
    }

    // The area under the curve fades downwards; above the curve there is only the grid.
    const auto under = drawing->image.getPixelAt ((int) inset + 63, (int) inset + 100);
    EXPECT_GT (under.getAlpha(), 0);
    EXPECT_LT (under.getAlpha(), 0x57);
    EXPECT_EQ (drawing->image.getPixelAt ((int) inset + 180, (int) inset + 20).getAlpha(), 0);
}

TEST (AdsrVisualizer, ShortEnvelopesFillTheWidthWithoutGrid)
{
    DisplayFixture f;
    // 0.1 + 0.2 + 0.3 = 0.6 s is shorter than the one second between grid lines, so no line is
    // drawn.
    f.setEnvelope (0.1f, 0.2f, 0.8f, 0.3f);
    const auto drawing = f.paint();

    EXPECT_TRUE (fillsOf (*drawing, grid).empty());
    EXPECT_NEAR (f.display.timeSpan, 0.6f, 1.0e-6f);
    EXPECT_FLOAT_EQ (f.display.releaseX, innerWidth);
}

TEST (AdsrVisualizer, ScalesWithItsWidth)
{
    DisplayFixture f (444, 264);
    f.setEnvelope (0.5f, 1.0f, 0.5f, 1.0f);
    const auto drawing = f.paint();

    const auto lines = fillsOf (*drawing, grid);
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_NEAR (lines[0].getWidth(), 3.0f, 1.0e-3f);
    const auto accentFills = fillsOf (*drawing, accent);
    ASSERT_EQ (accentFills.size(), 5u);
    EXPECT_NEAR (accentFills[1].getWidth(), 24.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (f.display.releaseX, 420.0f);
}

TEST (AdsrVisualizer, DragsMoveTheirHandlesTimeAndClampAtTheEdges)
{
    // Envelope 0.5 / 1 / 0.5 / 1 s drawn on 2.5 s: handles at (42, 0), (126, 60), (210, 120).
    const auto at = [] (float x, float y)
    { return juce::Point<float> (x + inset, y + inset); };

    struct Case
    {
        const char* what;
        juce::Point<float> from, to;
        float attack, decay, sustain, release;
    };

    // At 84 px a second on the press's 2.5 s axis: attack to 84 is 1 s, and the start moved 21
    // right is 0.25 s. Decay's end to 168 is (168 - 42) / 84 = 1.5 s, with sustain 1 - 30 / 120 =
    // 0.75. Release to 294 is (294 - 126) / 84 = 2 s. Drags past an edge clamp times to 0.001 or 5
    // s and sustain to 0 or 1.
    const Case cases[] = {
        { "attack to one second", at (42, 0), at (84, 0), 1.0f, 1.0f, 0.5f, 1.0f },
        { "attack past the right edge", at (42, 0), at (1000, 0), 5.0f, 1.0f, 0.5f, 1.0f },
        { "attack left of the start", at (42, 0), at (-50, 0), 0.001f, 1.0f, 0.5f, 1.0f },
        { "start handle sets the attack too", at (0, 120), at (21, 120), 0.25f, 1.0f, 0.5f, 1.0f },
        { "decay and sustain", at (126, 60), at (168, 30), 0.5f, 1.5f, 0.75f, 1.0f },
        { "decay left of the attack, sustain above the top", at (126, 60), at (10, -40), 0.5f, 0.001f, 1.0f, 1.0f },
        { "sustain below the bottom", at (126, 60), at (126, 500), 0.5f, 1.0f, 0.0f, 1.0f },
        { "release", at (210, 120), at (294, 120), 0.5f, 1.0f, 0.5f, 2.0f },
        { "release past every edge", at (210, 120), at (5000, 5000), 0.5f, 1.0f, 0.5f, 5.0f },
        { "release left of the decay", at (210, 120), at (0, 120), 0.5f, 1.0f, 0.5f, 0.001f },
        { "a press away from every handle", at (100, 100), at (150, 10), 0.5f, 1.0f, 0.5f, 1.0f },
    };

    // One fixture serves all cases. Each case starts from the same envelope and a fresh paint, so
    // its from point finds the handle it expects.
    DisplayFixture f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        f.setEnvelope (0.5f, 1.0f, 0.5f, 1.0f);
        f.paint();
        drag (f.display, c.from, c.to);

        EXPECT_NEAR (f.value ("op_1_attack"), c.attack, 1.0e-3f);
        EXPECT_NEAR (f.value ("op_1_decay"), c.decay, 1.0e-3f);
        EXPECT_NEAR (f.value ("op_1_sustain"), c.sustain, 1.0e-6f);
        EXPECT_NEAR (f.value ("op_1_release"), c.release, 1.0e-3f);
    }
}

TEST (AdsrVisualizer, TheTimeAxisHoldsStillWhileTheMouseIsDown)
{
    DisplayFixture f;
    f.setEnvelope (0.5f, 1.0f, 0.5f, 1.0f);
    f.paint();
    auto& d = f.display;

    const juce::Point<float> release (inset + 210.0f, inset + 120.0f);
    d.mouseDown (mouseAt (d, release, release, false));
    EXPECT_EQ (d.dragHandle, AdsrVisualizer::releaseHandle);

    // Each step of the drag reads the pointer against the axis of the press.
    for (const auto x : { 252.0f, 294.0f, 336.0f })
    {
        d.mouseDrag (mouseAt (d, { inset + x, release.y }, release, true));
        f.paint();
        EXPECT_FLOAT_EQ (d.timeSpan, 2.5f);
        // The axis stays at 2.5 s, so x of 252, 294 and 336 give releases of 1.5, 2 and 2.5 s.
        EXPECT_NEAR (f.value ("op_1_release"), 2.5f * (x - 126.0f) / 210.0f, 1.0e-3f);
    }

    d.mouseUp (mouseAt (d, { inset + 336.0f, release.y }, release, true));
    EXPECT_FALSE (d.isDragging);
    // After the release an update is pending, and the next paint lays out 0.5 + 1 + 2.5 = 4 s.
    EXPECT_TRUE (d.isUpdatePending());
    f.paint();
    EXPECT_NEAR (d.timeSpan, 0.5f + 1.0f + 2.5f, 1.0e-3f) << "the axis fits the envelope again";
}

TEST (AdsrVisualizer, TheLowerNumberedHandleWinsWhenTwoAreInReach)
{
    // Squeezed flat: the start and the attack peak lie 18 pixels apart, the pointer 9 from each.
    DisplayFixture f (designWidth, 30);
    // Height 30 leaves an inner height of 18. An attack of 0.001 on a 5.001 s axis puts the peak
    // about 0.04 px right of the start, so a pointer 9 down is equally near both handles.
    f.setEnvelope (0.001f, 2.5f, 0.5f, 2.5f);
    f.paint();

    const juce::Point<float> between (inset + 0.0f, inset + 9.0f);
    f.display.mouseDown (mouseAt (f.display, between, between, false));
    EXPECT_EQ (f.display.dragHandle, AdsrVisualizer::startHandle);
    f.display.mouseUp (mouseAt (f.display, between, between, false));
}

TEST (AdsrVisualizer, AnEmptyInnerAreaNeitherPaintsNorWritesWhatItCannotMeasure)
{
    struct Case
    {
        const char* what;
        int width, height;
        bool timesMove, sustainMoves;
    };

    // At width 0 nothing is in reach: the handles were placed by an earlier, larger paint.
    const Case cases[] = {
        { "no width", 0, 132, false, false },
        { "no height", designWidth, 12, true, false },
        { "neither", 0, 0, false, false },
        { "shorter than its insets", designWidth, 5, true, false },
    };

    // Height 12 equals the two insets, so the inner height is 0: sustain cannot be read, but times
    // still can. Height 5 makes the inner height negative. Width 0 also makes the scale, and with
    // it the inset, 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DisplayFixture f;
        f.setEnvelope (0.5f, 1.0f, 0.5f, 1.0f);
        f.paint();

        f.display.setSize (c.width, c.height);
        const auto drawing = f.paint();
        EXPECT_TRUE (drawing->context.fills.empty()) << "nothing drawn";

        // Press right on the end of decay as last drawn, drag it, and every value stays a number.
        const auto scale = (float) c.width / 222.0f;
        const juce::Point<float> handle (6.0f * scale + f.display.decayX, 6.0f * scale + f.display.sustainY);
        drag (f.display, handle, handle + juce::Point<float> (30.0f, 20.0f));

        for (const char* stage : { "attack", "decay", "sustain", "release" })
            EXPECT_TRUE (std::isfinite (f.value (juce::String ("op_1_") + stage))) << stage;

        // An exact comparison, because an untouched sustain keeps exactly the 0.5 it was set to.
        EXPECT_EQ (f.value ("op_1_sustain") != 0.5f, c.sustainMoves);
        EXPECT_EQ (std::abs (f.value ("op_1_decay") - 1.0f) > 1.0e-3f, c.timesMove);
    }
}

TEST (AdsrVisualizer, ShowsNothingAndIgnoresTheMouseWithoutAnOperator)
{
    EditorFixture f;
    // Built directly and never given setOperator, so no operator is shown.
    AdsrVisualizer display (f.processor->apvts);
    display.setSize (designWidth, exampleHeight);

    RecordedDrawing drawing (designWidth, exampleHeight);
    display.paintEntireComponent (drawing.g, false);
    EXPECT_TRUE (drawing.context.fills.empty());

    // The whole parameter state as XML, so any write by the drag would show.
    const auto before = f.processor->apvts.copyState().toXmlString();
    drag (display, { 6.0f, 126.0f }, { 100.0f, 50.0f });
    EXPECT_EQ (f.processor->apvts.copyState().toXmlString(), before);
}

TEST (AdsrVisualizer, DrawsInTheAccentOfItsLookAndFeel)
{
    EditorFixture f;
    AdsrVisualizer display (f.processor->apvts);
    display.setSize (designWidth, exampleHeight);
    display.setOperator (1);

    CustomLAF look;
    look.accentColour = juce::Colours::limegreen;
    display.setLookAndFeel (&look);

    RecordedDrawing drawing (designWidth, exampleHeight);
    display.paintEntireComponent (drawing.g, false);
    EXPECT_EQ (fillsOf (drawing, juce::Colours::limegreen).size(), 5u);
    // Reset before look, declared after display, is destroyed, so the display never keeps a
    // pointer to a dead look.
    display.setLookAndFeel (nullptr);

    // Any other look: the house accent.
    juce::LookAndFeel_V4 other;
    display.setLookAndFeel (&other);
    RecordedDrawing plain (designWidth, exampleHeight);
    display.paintEntireComponent (plain.g, false);
    EXPECT_EQ (fillsOf (plain, accent).size(), 5u);
    display.setLookAndFeel (nullptr);
}
