// The real editor's face: where its children go, what it paints around and over them, the
// About bubble.
#include "EditorTestSupport.h"

#include "ui/editor/EditorLayout.h"
#include "ui/editor/RoutingDiagram.h"

using korvan::test::EditorFixture;

namespace
{
using R = juce::Rectangle<int>;

juce::Image snapshotOf (KorvanAudioProcessorEditor& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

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
    e.setSize (1920, 1049);
    const EditorLayout layout (1920, 1049);
    const auto face = layout.face();

    EXPECT_EQ (e.keyboardComponent.getBounds(), layout.keyboard());
    EXPECT_TRUE (face.contains (e.keyboardComponent.getBounds()));
    EXPECT_TRUE (face.contains (e.masterKnob.getBounds()));
    EXPECT_TRUE (face.contains (e.updateChecker.getBounds()));
    EXPECT_FLOAT_EQ (e.customLAF.scale, (float) face.getWidth() / 1555.0f);

    const auto shot = snapshotOf (e);
    EXPECT_EQ (shot.getPixelAt (face.getX() / 2, 500), juce::Colours::black) << "the bars stay black";
    EXPECT_NE (shot.getPixelAt (face.getX() + 400, 300), juce::Colours::black);
}

TEST (EditorFace, TheDiagramFollowsTheKnobsAsTheyMove)
{
    EditorFixture f;
    auto& e = *f.editor;
    for (const auto* id : { "op_1_level", "op_2_level", "op_3_level", "op_4_level", "op_5_level", "op_6_level" })
        f.setParameter (id, 0.0f);
    for (auto& knob : e.modKnobs)
        knob.setValue (0.0, juce::sendNotificationSync);

    const auto lines = RoutingDiagram::arrowLines (EditorLayout (e.getWidth(), e.getHeight()));
    const auto colourOn = [&] (const juce::Image& shot, int arrow)
    {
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
    EXPECT_FALSE (isLit (colourOn (shot, RoutingDiagram::rowEndArrow (0)))) << "no output level is on";

    // Operator 3 now modulates: its button wears the modulator mark, operator 1's none.
    const auto markOf = [&] (int op)
    { return RoutingDiagram::markArea (EditorLayout (e.getWidth(), e.getHeight()), op).getSmallestIntegerContainer(); };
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
    korvan::test::pumpMessages();
    ASSERT_TRUE (e.glideKnob.isEnabled());
    const auto mono = snapshotOf (e);

    f.setParameter ("mode", 0.0f);
    korvan::test::pumpMessages();
    ASSERT_FALSE (e.glideKnob.isEnabled());
    const auto poly = snapshotOf (e);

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

    e.logoButton.triggerClick();
    korvan::test::pumpMessages();
    ASSERT_TRUE (e.aboutBubble.isVisible());

    const auto bubble = e.aboutBubble.getBounds();
    // Its body opens to the right of the point (0, 156); only its empty arrow margin reaches
    // past the edge.
    EXPECT_GT (bubble.getX(), -15);
    EXPECT_GT (bubble.getCentreX(), 100);
    EXPECT_NEAR (bubble.getCentreY(), 156, 20);
    EXPECT_LE (bubble.getRight(), e.getWidth());

    // After a resize the next click shows larger text in a taller bubble.
    e.setSize (1555, 998);
    e.logoButton.triggerClick();
    korvan::test::pumpMessages();
    EXPECT_GT (e.aboutBubble.getHeight(), bubble.getHeight());
}
