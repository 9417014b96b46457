// The real editor's face: where its children go, what it paints around and over them, the
// About bubble.
#include "EditorTestSupport.h"
#include "OnScreen.h"

#include "ui/editor/EditorLayout.h"
#include "ui/editor/RoutingDiagram.h"

#include <BinaryData.h>

#include <cstdlib>

using korvan::test::clickInWindow;
using korvan::test::EditorFixture;
using korvan::test::OnScreen;
using korvan::test::pumpUntil;

namespace
{
using R = juce::Rectangle<int>;

// Draws the editor with its children at scale 1, as it would paint now.
juce::Image snapshotOf (KorvanAudioProcessorEditor& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

// Mean brightness over the area, and 0 for an empty area.
float brightnessAround (const juce::Image& image, R area)
{
    float sum = 0.0f;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++count)
            sum += image.getPixelAt (x, y).getBrightness();
    return count > 0 ? sum / (float) count : 0.0f;
}
} // namespace

TEST (EditorFace, PlacesTheEditorsChildrenByTheLayoutAtTheDefaultSize)
{
    EditorFixture f;
    auto& e = *f.editor;
    // A new editor opens at 1036 x 665, the size the expected bounds below are for.
    ASSERT_EQ (e.getBounds(), R (0, 0, 1036, 665));

    struct Case
    {
        const char* child;
        juce::Component& component;
        R bounds;
    };

    const Case cases[] {
        { "keyboard", e.keyboardComponent, { 15, 571, 1007, 92 } },
        { "update box", e.updateChecker, { 10, 595, 200, 60 } },
        { "mod_2_1", e.modKnobs[0], { 180, 305, 29, 29 } },
        { "mod_6_5", e.modKnobs[14], { 451, 145, 29, 29 } },
        { "level 6", e.levelKnobs[5], { 451, 345, 29, 29 } },
        { "button 1", e.operatorButtons[0], { 803, 91, 31, 22 } },
        { "ratio of operator 3", e.stripSliders[2][0], { 563, 147, 58, 93 } },
        { "attack of operator 6", e.stripSliders[5][4], { 551, 270, 45, 138 } },
        { "feedback in operator 6's velocity slot", e.feedbackKnob, e.stripSliders[0][3].getBounds() },
        { "velocity label", e.velocityLabel, { 902, 122, 102, 18 } },
        { "envelope display", e.adsrVisualizer, { 816, 291, 149, 87 } },
        { "preset bar", e.presetPanel, { 380, 22, 414, 42 } },
        { "logo", e.logoButton, { 29, 24, 37, 37 } },
        { "mode", e.modeBox, { 567, 486, 128, 28 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.child);
        EXPECT_EQ (c.component.getBounds(), c.bounds);
    }

    EXPECT_EQ (e.stripSliders[0][0].getTextBoxWidth(), 65);
    EXPECT_EQ (e.stripSliders[0][0].getTextBoxHeight(), 24);
    EXPECT_EQ (e.stripSliders[3][6].getTextBoxWidth(), 55);
    EXPECT_EQ (e.feedbackKnob.getTextBoxWidth(), 65);
    EXPECT_EQ (e.modKnobs[7].getTextBoxPosition(), juce::Slider::NoTextBox);

    // Widths 1555, 1554 and 1553 at height 998. After each layout the master label stays hidden.
    for (int pass = 0; pass < 3; ++pass)
    {
        e.setSize (1555 - pass, 998);
        EXPECT_FALSE (e.masterLabel.isVisible());
    }
}

TEST (EditorFace, ALetterboxedEditorKeepsItsChildrenInsideTheFace)
{
    EditorFixture f;
    auto& e = *f.editor;
    // 1920 / 1049, about 1.83, is wider than 1555 / 998, about 1.56, so the face is narrower than
    // the editor with bars at each side.
    e.setSize (1920, 1049);
    const EditorLayout layout (1920, 1049);
    const auto face = layout.face();

    EXPECT_EQ (e.keyboardComponent.getBounds(), layout.keyboard());
    EXPECT_TRUE (face.contains (e.keyboardComponent.getBounds()));
    EXPECT_TRUE (face.contains (e.masterKnob.getBounds()));
    EXPECT_TRUE (face.contains (e.updateChecker.getBounds()));
    // The look's scale is the face width over the design width of 1555.
    EXPECT_FLOAT_EQ (e.customLAF.scale, (float) face.getWidth() / 1555.0f);

    const auto shot = snapshotOf (e);
    // Half of the face's left offset lies in the middle of the left bar.
    EXPECT_EQ (shot.getPixelAt (face.getX() / 2, 500), juce::Colours::black) << "the bars stay black";
    EXPECT_NE (shot.getPixelAt (face.getX() + 400, 300), juce::Colours::black);
}

TEST (EditorFace, TheDiagramFollowsTheKnobsAsTheyMove)
{
    EditorFixture f;
    auto& e = *f.editor;
    // Every output level and matrix amount at 0, so no arrow starts lit.
    for (const auto* id : { "op_1_level", "op_2_level", "op_3_level", "op_4_level", "op_5_level", "op_6_level" })
        f.setParameter (id, 0.0f);
    for (auto& knob : e.modKnobs)
        knob.setValue (0.0, juce::sendNotificationSync);

    const auto lines = RoutingDiagram::arrowLines (EditorLayout (e.getWidth(), e.getHeight()));
    const auto colourOn = [&] (const juce::Image& shot, int arrow)
    {
        // The point 30% along the arrow's line, on its shaft.
        const auto p = lines[(size_t) arrow].getPointAlongLineProportionally (0.3f).toInt();
        return shot.getPixelAt (p.x, p.y);
    };
    const auto isLit = [] (juce::Colour c)
    { return c.getBrightness() > 0.6f; };

    const auto row1 = RoutingDiagram::rowArrow (1, 3);
    const auto entry3 = RoutingDiagram::entryArrow (3);
    auto shot = snapshotOf (e);
    EXPECT_FALSE (isLit (colourOn (shot, row1)));
    EXPECT_FALSE (isLit (colourOn (shot, entry3)));

    // mod_3_1 moved from the parameter side, as a preset or the host would.
    f.setParameter ("mod_3_1", 0.5f);
    shot = snapshotOf (e);
    EXPECT_TRUE (isLit (colourOn (shot, row1)));
    EXPECT_TRUE (isLit (colourOn (shot, entry3)));
    // Row end arrows stay dark while every output level is 0.
    EXPECT_FALSE (isLit (colourOn (shot, RoutingDiagram::rowEndArrow (0)))) << "no output level is on";

    // Operator 3 now modulates: its button wears the modulator mark, operator 1's none.
    const auto markOf = [&] (int op)
    { return RoutingDiagram::markArea (EditorLayout (e.getWidth(), e.getHeight()), op).getSmallestIntegerContainer(); };
    // Mean brightness of the bottom four rows of operator 1's mark area, before its level is
    // raised. Afterwards it must gain more than 0.05.
    const auto before1 = brightnessAround (shot, markOf (1).removeFromBottom (4));
    f.setParameter ("op_1_level", 1.0f);
    shot = snapshotOf (e);
    EXPECT_GT (brightnessAround (shot, markOf (1).removeFromBottom (4)), before1 + 0.05f) << "operator 1 is heard: the carrier mark";
    EXPECT_TRUE (isLit (colourOn (shot, RoutingDiagram::rowEndArrow (0))));
}

TEST (EditorFace, GlideIsShadedWhilePolyphonicAndFollowsTheKnobsShape)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto knob = e.glideKnob.getBounds();

    f.setParameter ("mode", 1.0f);
    // The enabled state changes only after messages run, so the test waits for it.
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.glideKnob.isEnabled(); }));
    const auto mono = snapshotOf (e);

    f.setParameter ("mode", 0.0f);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! e.glideKnob.isEnabled(); }));
    const auto poly = snapshotOf (e);

    // Over the central half of the knob, the Polyphonic picture must be below 80% of the
    // Monophonic brightness.
    EXPECT_LT (brightnessAround (poly, knob.withSizeKeepingCentre (knob.getWidth() / 2, knob.getHeight() / 2)),
               0.8f * brightnessAround (mono, knob.withSizeKeepingCentre (knob.getWidth() / 2, knob.getHeight() / 2)));
    // The knob's corner, outside its round body, is left as it was.
    EXPECT_EQ (poly.getPixelAt (knob.getX() + 1, knob.getY() + 1), mono.getPixelAt (knob.getX() + 1, knob.getY() + 1));
}

TEST (EditorFace, LogoShowsTheAboutBubbleToTheRightOfTheLeftEdge)
{
    EditorFixture f;
    auto& e = *f.editor;
    ASSERT_FALSE (e.aboutBubble.isVisible());

    // The bubble shows only after pending messages run.
    e.logoButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.aboutBubble.isVisible(); }))
        << "the logo's click never showed the About bubble";

    const auto bubble = e.aboutBubble.getBounds();
    // Its body opens to the right of the point (0, 156); only its empty arrow margin reaches
    // past the edge.
    EXPECT_GT (bubble.getX(), -15);
    // Its centre lies right of x = 100 and within 20 of y = 156.
    EXPECT_GT (bubble.getCentreX(), 100);
    EXPECT_NEAR (bubble.getCentreY(), 156, 20);
    EXPECT_LE (bubble.getRight(), e.getWidth());

    // After a resize the next click shows larger text in a taller bubble.
    e.setSize (1555, 998);
    // A click after the resize shows a bubble taller than the first one.
    e.logoButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&]
                            { return e.aboutBubble.getHeight() > bubble.getHeight(); }))
        << "the bubble shown after the resize is " << e.aboutBubble.getHeight() << " high, no taller than before";
}

namespace
{
// Every output level and matrix amount at 0: nothing is heard, no arrow is lit, no mark shown.
void silenceEveryOperator (EditorFixture& f)
{
    // Six output levels and 15 matrix amounts, source above destination.
    for (int op = 1; op <= 6; ++op)
        f.setParameter ("op_" + juce::String (op) + "_level", 0.0f);
    for (int source = 2; source <= 6; ++source)
        for (int destination = 1; destination < source; ++destination)
            f.setParameter ("mod_" + juce::String (source) + "_" + juce::String (destination), 0.0f);
}

// How far two pictures lie apart inside an area: the mean difference of their channels.
float differenceInside (const juce::Image& a, const juce::Image& b, R area)
{
    float sum = 0.0f;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x, ++count)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            // Sum of absolute channel differences. Dividing by 3 * count gives the mean per
            // channel, on the 0 to 255 scale.
            sum += (float) (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()));
        }
    }
    return count > 0 ? sum / (3.0f * (float) count) : 0.0f;
}
} // namespace

TEST (EditorFace, CarriersAndModulatorsWearTheirOwnMarks)
{
    EditorFixture f;
    auto& e = *f.editor;
    silenceEveryOperator (f);
    const auto bare = snapshotOf (e);

    // Operator 1 is heard, operator 3 modulates it.
    f.setParameter ("op_1_level", 1.0f);
    f.setParameter ("mod_3_1", 0.5f);
    const auto shot = snapshotOf (e);

    const auto carrierImage = juce::ImageCache::getFromMemory (BinaryData::ModButtonCarrier_png, BinaryData::ModButtonCarrier_pngSize);
    const auto modulatorImage = juce::ImageCache::getFromMemory (BinaryData::ModButtonOverlay_png, BinaryData::ModButtonOverlay_pngSize);
    ASSERT_TRUE (carrierImage.isValid() && modulatorImage.isValid());

    const EditorLayout layout (e.getWidth(), e.getHeight());
    // The bare button with one of the two marks laid over it.
    const auto wearing = [&] (const juce::Image& mark, int op)
    {
        // A copy of the bare face with the mark stretched into the operator's mark area.
        auto picture = bare.createCopy();
        juce::Graphics g (picture);
        g.drawImage (mark, RoutingDiagram::markArea (layout, op), juce::RectanglePlacement::stretchToFit);
        return picture;
    };

    struct Case
    {
        const char* what;
        int op;
        const juce::Image& mark;
        const juce::Image& otherMark;
    };
    const Case cases[] {
        { "operator 1, heard: the carrier mark", 1, carrierImage, modulatorImage },
        { "operator 3, modulating: the modulator mark", 3, modulatorImage, carrierImage },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto area = RoutingDiagram::markArea (layout, c.op).getSmallestIntegerContainer();
        const auto toOwn = differenceInside (shot, wearing (c.mark, c.op), area);
        const auto toOther = differenceInside (shot, wearing (c.otherMark, c.op), area);
        // The marks must differ by more than 4 on average, else the two checks after it would
        // prove nothing.
        ASSERT_GT (differenceInside (wearing (c.mark, c.op), wearing (c.otherMark, c.op), area), 4.0f) << "the two marks look alike";
        EXPECT_LT (toOwn, 2.0f) << "the button does not show its mark";
        // The own mark must be within 2, and the other mark at least four times farther away.
        EXPECT_LT (toOwn * 4.0f, toOther) << "the button shows the other mark";
    }

    // The operators that are neither show their bare buttons.
    for (const int op : { 2, 4, 5, 6 })
        EXPECT_LT (differenceInside (shot, bare, RoutingDiagram::markArea (layout, op).getSmallestIntegerContainer()), 0.5f) << "operator " << op;
}

namespace
{
// Paints the editor afresh; what the screen shows is read through OnScreen instead.
juce::Colour freshPaintAt (KorvanAudioProcessorEditor& e, juce::Point<int> p)
{
    return snapshotOf (e).getPixelAt (p.x, p.y);
}

// Difference of brightness, 0 to 1.
float contrast (juce::Colour a, juce::Colour b) { return std::abs (a.getBrightness() - b.getBrightness()); }
} // namespace

// A knob moved from outside (a preset, the host, an automation) must redraw the diagram on screen,
// not only the knob.
TEST (EditorFaceInWindow, TheDiagramOnScreenFollowsTheKnobsAsTheyMove)
{
    struct Case
    {
        const char* what;
        const char* parameter;
        float value;
        int arrow;
    };
    const Case cases[] {
        { "a matrix amount lights its row", "mod_3_1", 0.5f, RoutingDiagram::rowArrow (1, 3) },
        { "an output level lights the way out", "op_1_level", 1.0f, RoutingDiagram::rowEndArrow (0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new editor each time, silenced before it is shown: no repaint left over from an
        // earlier change can paint the arrow.
        EditorFixture f;
        auto& e = *f.editor;
        silenceEveryOperator (f);
        OnScreen screen (e);

        // A point on the arrow's shaft, between the knobs, which repaint only themselves.
        const auto lines = RoutingDiagram::arrowLines (EditorLayout (e.getWidth(), e.getHeight()));
        // 30% along the arrow, on the shaft between the knobs.
        const auto onArrow = lines[(size_t) c.arrow].getPointAlongLineProportionally (0.3f).toInt();
        ASSERT_TRUE (screen.waitUntilShowingFreshPaintAt ({ onArrow })) << "the editor never reached the screen";
        const auto unlit = screen.colourAt (onArrow);

        f.setParameter (c.parameter, c.value);
        // First proves a fresh paint really changes that point by more than 0.2, so the screen
        // check after it tests the repaint.
        ASSERT_GT (contrast (freshPaintAt (e, onArrow), unlit), 0.2f) << "a fresh paint lights the arrow";
        EXPECT_TRUE (screen.waitUntilShowingFreshPaintAt ({ onArrow })) << "the arrow on screen stayed as it was after " << c.parameter << " moved";
    }
}

TEST (EditorFaceInWindow, TheHighlightOnScreenFollowsTheSelectedOperatorAndGlideFollowsTheMode)
{
    EditorFixture f;
    auto& e = *f.editor;
    f.setParameter ("mode", 1.0f);
    OnScreen screen (e);
    const EditorLayout layout (e.getWidth(), e.getHeight());

    // A point of an operator's highlight left of the button's number.
    const auto inHighlight = [&] (int op)
    {
        const auto area = RoutingDiagram::highlightArea (layout, op - 1);
        // 20% across the highlight and at its vertical centre, left of the button's number.
        return juce::Point<int> ((int) (area.getX() + area.getWidth() * 0.2f), (int) area.getCentreY());
    };
    const auto one = inHighlight (1);
    const auto three = inHighlight (3);
    ASSERT_TRUE (screen.waitUntilShowingFreshPaintAt ({ one, three })) << "the editor never reached the screen";
    const auto highlighted = screen.colourAt (one);

    // A click on the real window, after which selection must reach operator index 2.
    clickInWindow (e.operatorButtons[2], e.operatorButtons[2].getLocalBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.activeOperator == 2; }))
        << "a click on button 3 never selected operator 3";
    // The fresh paint at operator 1 must move off the highlighted colour by more than 0.02.
    ASSERT_GT (contrast (freshPaintAt (e, one), highlighted), 0.02f) << "a fresh paint moves the highlight off operator 1";
    EXPECT_TRUE (screen.waitUntilShowingFreshPaintAt ({ one, three })) << "the highlight on screen stayed where it was after a click on button 3";

    // Polyphonic play: the glide knob, which works only in monophonic play, is shaded on screen.
    const auto glide = e.glideKnob.getBounds().getCentre();
    ASSERT_TRUE (screen.waitUntilShowingFreshPaintAt ({ glide }));
    const auto monophonic = screen.colourAt (glide);
    f.setParameter ("mode", 0.0f);
    // More than 0.05 of brightness change at the glide knob's centre once play is polyphonic.
    ASSERT_GT (contrast (freshPaintAt (e, glide), monophonic), 0.05f) << "a fresh paint shades the glide knob";
    EXPECT_TRUE (screen.waitUntilShowingFreshPaintAt ({ glide })) << "the glide knob on screen did not follow the change of play mode";
}

TEST (EditorFaceInWindow, TheAboutBubbleHidesAtTheNextClick)
{
    EditorFixture f;
    auto& e = *f.editor;
    OnScreen screen (e);
    const auto logo = e.logoButton.getBounds().getCentre();
    ASSERT_TRUE (screen.waitUntilShowingFreshPaintAt ({ logo })) << "the editor never reached the screen";

    clickInWindow (e.logoButton, e.logoButton.getLocalBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.aboutBubble.isVisible(); }))
        << "a click on the logo never showed the About bubble";
    const auto inBubble = e.aboutBubble.getBounds().getCentre();
    ASSERT_TRUE (screen.waitUntilShowingFreshPaintAt ({ inBubble })) << "the bubble never reached the screen";

    // The next click, on the bare face away from the bubble, takes it away.
    juce::Point<int> bareFace;
    // Scans the right half from y = 80 in steps of 20 and takes the first point where the editor
    // itself, not a child, is hit. The origin stands for not found, which a real hit cannot be
    // since x starts at half the width.
    for (int y = 80; y < e.getHeight() && bareFace.isOrigin(); y += 20)
        for (int x = e.getWidth() / 2; x < e.getWidth() && bareFace.isOrigin(); x += 20)
            if (e.getComponentAt (x, y) == &e)
                bareFace = { x, y };
    ASSERT_FALSE (bareFace.isOrigin()) << "no bare spot on the face";

    // Clicks on that bare spot, away from the bubble.
    clickInWindow (e, bareFace);
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! e.aboutBubble.isVisible(); }))
        << "the About bubble stayed after the next click";
    // The point that was inside the bubble must repaint on screen once it is gone.
    EXPECT_TRUE (screen.waitUntilShowingFreshPaintAt ({ inBubble })) << "the bubble stayed on the screen";
}
