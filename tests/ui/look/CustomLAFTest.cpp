/*
 * Checks the custom look-and-feel by drawing with it and comparing the result against expected
 * colours, font heights, path shapes, thumb placement and knob frames. Most drawing goes into a
 * RecordedDrawing, whose context keeps each fill's path and colour and each drawn image with its
 * transform, so the tests can read geometry back without comparing pixels. The knob tests swap in
 * StripLook, whose strips code the strip and frame number into each frame's colour, and drawKnob
 * reads those two numbers back from the centre pixel. The typeface test installs the look as the
 * desktop default and removes it again before it ends.
 */
#include "ui/look/CustomLAF.h"
#include "ui/look/MessageBox.h"
#include "ui/look/TransparentLabel.h"

#include "RecordingContext.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using korvan::test::hasInk;
using korvan::test::maxPixelDifference;
using korvan::test::RecordedDrawing;
using korvan::test::roundedCornerSize;
using Props = CustomLAF::Properties;

// 63 frames is as many as the green channel can number: frame 62 gets green 4 × 62 = 248, and one
// more frame would need 252, then 256, which no longer fits a byte.
constexpr int stripFrames = 63;
// Frames are square by default, 8 × 8, so a strip is 8 wide and 8 × 63 = 504 high.
constexpr int stripSide = 8;

// A knob strip whose frame i is one flat colour: red names the strip, green is 4 * i.
juce::Image colourStrip (juce::uint8 kind, int frames = stripFrames, int width = stripSide, int frameHeight = stripSide)
{
    // Frames are stacked top to bottom, so frame i covers rows i × frameHeight up to (i + 1) ×
    // frameHeight. The image starts cleared, which matters for the size tests that use it.
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true);
    juce::Graphics g (strip);

    for (int i = 0; i < frames; ++i)
    {
        // Blue is fixed at 200, and the colour is opaque, so a drawn frame never leaves the centre
        // pixel transparent.
        g.setColour (juce::Colour (kind, (juce::uint8) (4 * i), (juce::uint8) 200));
        g.fillRect (0, i * frameHeight, width, frameHeight);
    }

    return strip;
}

// Three well-separated red values, so a blended or misread pixel cannot be taken for another kind.
constexpr juce::uint8 plainKind = 40, carrierKind = 120, modKind = 200;

// The look with colour-coded strips in place of the artwork.
struct StripLook : CustomLAF
{
    StripLook()
    {
        // These three members are the look's own strip images. Replacing them here means every
        // knob drawn with StripLook shows a colour code in place of artwork.
        knobImage = colourStrip (plainKind);
        knobModCarrierImage = colourStrip (carrierKind);
        knobModModImage = colourStrip (modKind);
    }
};

// Stays at -1 / -1 when nothing was drawn, so a test can check frame >= 0 to tell whether a knob
// appeared.
struct ShownFrame
{
    int kind = -1, frame = -1;
};

// Draws into a cleared 120 × 80 image, where the knob is an 80 × 80 square, then reads the centre
// pixel at (60, 40). Each frame is one flat colour, so any pixel of the frame identifies it.
ShownFrame drawKnob (CustomLAF& laf, juce::Slider& slider, float position, int width = 120, int height = 80)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // The start and end angles 0 and 6 are passed through, but the expected frames depend only on
    // position.
    laf.drawRotarySlider (g, 0, 0, width, height, position, 0.0f, 6.0f, slider);

    const auto centre = image.getPixelAt (width / 2, height / 2);

    // A transparent centre means the look drew no frame at all.
    if (centre.getAlpha() == 0)
        return {};

    // Green 124 reads back as frame 31, because the strip wrote green as 4 × frame.
    return { centre.getRed(), centre.getGreen() / 4 };
}

// Tells the icon font apart from text fonts by typeface name alone, so any non-icon face counts as
// plain.
bool isPlainFont (const juce::Font& f) { return f.getTypefaceName() != "fontaudio"; }
} // namespace

TEST (CustomLAF, ColoursOverTheBaseTable)
{
    // A default-constructed look, so the table shows the colours set at construction.
    CustomLAF laf;

    const std::pair<int, juce::uint32> table[] = {
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::TextEditor::backgroundColourId, 0x00000000 },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::ComboBox::backgroundColourId, 0x00000000 },
        { juce::ComboBox::outlineColourId, 0x00000000 },
        { juce::ComboBox::textColourId, 0xffcececc },
        { juce::ComboBox::arrowColourId, 0xffcececc },
        { juce::PopupMenu::textColourId, 0xffcececc },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffcf5c36 },
        { juce::Slider::textBoxTextColourId, 0xffcececc },
        { juce::Label::textColourId, 0xffcececc },
        { juce::TextEditor::textColourId, 0xffcececc },
        { juce::BubbleComponent::backgroundColourId, 0xff2d363e },
        // The base's table still stands underneath.
        { juce::ResizableWindow::backgroundColourId, 0xff333030 },
        { juce::TextButton::buttonColourId, 0xff525252 },
    };

    // Every id is printed in hex on failure, because the table holds numbers and not names.
    for (const auto& [id, argb] : table)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);

    EXPECT_EQ (laf.accentColour.getARGB(), 0xffcf5c36u);
    EXPECT_EQ (laf.textColour.getARGB(), 0xffcececcu);
    // Scale 1 is the neutral value that the font and geometry cases below multiply by.
    EXPECT_EQ (laf.scale, 1.0f);
}

TEST (CustomLAF, ButtonFontsFollowScaleFontScaleAndMessageBoxes)
{
    // height is the expected font height, and icon is whether the icon font is expected.
    struct Case
    {
        const char* what;
        float scale;
        std::optional<juce::var> fontScale, fontAudio;
        bool inMessageBox;
        float height;
        bool icon;
    };

    // At scale 1 a button font is 19.8 high. Scale and fontScale multiply it: 0.5 × 1.5 × 19.8 =
    // 14.85, and 2.0 × 1.8 × 19.8 = 71.28. Inside a message box the height is 13 whatever the
    // scale, fontScale or fontAudio, and the font is plain.
    const Case cases[] = {
        { "no properties", 1.0f, {}, {}, false, 19.8f, false },
        { "fontScale 1.5 at half scale", 0.5f, 1.5, {}, false, 14.85f, false },
        { "randomize button", 2.0f, 1.8, true, false, 71.28f, true },
        { "fontAudio without fontScale", 0.666f, {}, true, false, 0.666f * 19.8f, true },
        { "fontAudio set to false still counts", 1.0f, {}, false, false, 19.8f, true },
        // Text that is no number gives 0, which JUCE's font raises to its smallest height.
        { "fontScale that is not a number", 1.0f, juce::var ("big"), {}, false, 0.1f, false },
        { "inside a message box", 2.0f, 1.5, true, true, 13.0f, false },
    };

    // Each case builds a new look, so the scale set for one case cannot leak into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CustomLAF laf;
        laf.scale = c.scale;

        // A raw new, because who owns the button depends on the case: the message box or the
        // unique_ptr below.
        auto* button = new juce::TextButton ("x");
        if (c.fontScale)
            button->getProperties().set (Props::fontScale, *c.fontScale);
        if (c.fontAudio)
            button->getProperties().set (Props::fontAudio, *c.fontAudio);

        // box is declared before outside, so outside is destroyed first. In either branch the
        // button is freed exactly once and stays alive for the font call.
        tarn::MessageBox box; // owns the button when it is added
        std::unique_ptr<juce::TextButton> outside;
        if (c.inMessageBox)
            box.addButton (button);
        else
            outside.reset (button);

        // The height argument 99 does not change any expected height, so the font comes from scale
        // and properties, not from the height passed in.
        const auto font = laf.getTextButtonFont (*button, 99);
        EXPECT_NEAR (font.getHeight(), c.height, 1.0e-4f);
        // Prints the face that was found, so a wrong icon result shows which font came back.
        EXPECT_EQ (! isPlainFont (font), c.icon) << font.getTypefaceName();
    }
}

TEST (CustomLAF, LabelPopupAndComboFonts)
{
    CustomLAF laf;

    // A label added as content of a message box gets the message-box font: 13.5 at scale 2,
    // ignoring its own 30 px font.
    tarn::MessageBox box;
    auto* boxLabel = new juce::Label();
    boxLabel->setFont (juce::Font (30.0f));
    box.addContent (boxLabel);

    // A TransparentLabel's font is 20.25 at scale 1 and grows with scale, 2 × 20.25 = 40.5.
    TransparentLabel textBox;
    juce::Label plain;
    // The bold style is checked separately below.
    plain.setFont (juce::Font (15.0f, juce::Font::bold));

    struct Case
    {
        juce::Label& label;
        float scale, height;
    };

    // The plain label scales its own height: 15 × 0.8 = 12.
    const Case cases[] = {
        { *boxLabel, 2.0f, 13.5f },
        { textBox, 2.0f, 40.5f },
        { textBox, 1.0f, 20.25f },
        { plain, 0.8f, 12.0f },
        { plain, 1.0f, 15.0f },
    };

    // One look is reused here and scale is set before each check, so the order of the cases does
    // not matter.
    for (const auto& c : cases)
    {
        laf.scale = c.scale;
        EXPECT_NEAR (laf.getLabelFont (c.label).getHeight(), c.height, 1.0e-4f);
    }

    // A plain label keeps its own font apart from the height.
    laf.scale = 0.8f;
    // Only the height of a plain label's font changes; its bold style survives.
    EXPECT_TRUE (laf.getLabelFont (plain).isBold());

    juce::ComboBox combo;
    for (float scale : { 0.5f, 1.0f, 2.0f })
    {
        laf.scale = scale;
        // Popup menus scale from 24 (12, 24 and 48 here), while the combo box text stays at 24 at
        // every scale.
        EXPECT_FLOAT_EQ (laf.getPopupMenuFont().getHeight(), 24.0f * scale);
        EXPECT_FLOAT_EQ (laf.getComboBoxFont (combo).getHeight(), 24.0f) << "combo text does not scale";
    }
}

TEST (CustomLAF, OperatorButtonsFormOneSegmentedBar)
{
    CustomLAF laf;
    // The colour passed in does not appear in any expected fill: the operator shades are fixed
    // white overlays.
    const auto grey = juce::Colour (0xff808080);

    struct Case
    {
        const char* text;
        bool highlighted, down;
        std::optional<juce::uint32> shade; // none: nothing drawn
        bool leftCurved, rightCurved;
    };

    // The operator buttons are the texts "1" to "6", joined into one bar: "1" is rounded on the
    // left, "6" on the right, and the ones between stay square. Hover gives 0x14ffffff and pressed
    // gives 0x26ffffff, with pressed winning when both are set. An idle operator button draws
    // nothing.
    const Case cases[] = {
        { "1", false, false, {}, false, false },
        { "1", true, false, 0x14ffffff, true, false },
        { "1", false, true, 0x26ffffff, true, false },
        { "6", true, true, 0x26ffffff, false, true },
        { "3", true, false, 0x14ffffff, false, false },
        { "4", false, false, {}, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + (c.highlighted ? " hovered" : "") + (c.down ? " down" : ""));
        juce::TextButton button (c.text);
        // 80 × 40, so a radius of half the height is 20.
        button.setBounds (0, 0, 80, 40);

        RecordedDrawing drawing (80, 40);
        laf.drawButtonBackground (drawing.g, button, grey, c.highlighted, c.down);
        auto& fills = drawing.context.fills;

        if (! c.shade)
        {
            EXPECT_TRUE (fills.empty());
            continue;
        }

        // One fill and no outline stroke, unlike the base look's buttons below.
        ASSERT_EQ (fills.size(), 1u);
        EXPECT_EQ (fills[0].fill.colour.getARGB(), *c.shade);

        const auto& path = fills[0].path;
        // The shape always spans the full button, whichever corners are curved.
        EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0, 0, 80, 40));
        // The corner radius is half the height: (3, 3) lies outside a curved corner.
        EXPECT_EQ (path.contains (3.0f, 3.0f), ! c.leftCurved);
        EXPECT_EQ (path.contains (3.0f, 37.0f), ! c.leftCurved);
        EXPECT_EQ (path.contains (77.0f, 3.0f), ! c.rightCurved);
        EXPECT_EQ (path.contains (77.0f, 37.0f), ! c.rightCurved);
    }

    // Near misses are ordinary buttons: the base draws them, with its outline, even when idle.
    for (const char* text : { " 1", "1 ", "7", "0", "10" })
    {
        juce::TextButton button (text);
        button.setBounds (0, 0, 80, 40);
        RecordedDrawing drawing (80, 40);
        laf.drawButtonBackground (drawing.g, button, grey, false, false);
        // Two fills: the base's background and its outline.
        EXPECT_EQ (drawing.context.fills.size(), 2u) << "'" << text << "' is drawn by the base";
    }
}

TEST (CustomLAF, PresetButtonsCountByPresenceWithRadiusFromProperties)
{
    CustomLAF laf;
    // Scale 0.5 halves cornerRadius: 16 × 0.5 = 8.
    laf.scale = 0.5f;
    const auto opaque = juce::Colour (0xff405060);

    struct Case
    {
        const char* what;
        juce::NamedValueSet extra;
        int connected;
        juce::Colour background;
        bool highlighted, down;
        std::optional<juce::uint32> colour; // none: nothing drawn
        float radius;
        bool leftCurved, rightCurved;
    };

    auto props = [] (std::initializer_list<juce::NamedValueSet::NamedValue> values)
    { return juce::NamedValueSet (values); };

    // Without properties the radius is 12. cornerRadius, when present, wins over
    // cornerRadiusRatio. The ratio multiplies the height: 0.1 × 40 = 4. A cornerRadius that is not
    // a number gives square corners. Connected edges flatten the corners on that side. A
    // transparent idle button draws nothing, but hovering it still draws the white overlay.
    const Case cases[] = {
        { "idle and transparent", {}, 0, juce::Colours::transparentBlack, false, false, {}, 0, true, true },
        { "idle and opaque", {}, 0, opaque, false, false, opaque.getARGB(), 12.0f, true, true },
        { "hovered while transparent", {}, 0, juce::Colours::transparentBlack, true, false, 0x14ffffff, 12.0f, true, true },
        { "pressed", {}, 0, opaque, true, true, 0x26ffffff, 12.0f, true, true },
        { "connected on the right", {}, juce::Button::ConnectedOnRight, opaque, false, false, opaque.getARGB(), 12.0f, true, false },
        { "connected left, top and bottom", {}, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom, opaque, false, false, opaque.getARGB(), 12.0f, false, true },
        { "cornerRadius times scale", props ({ { Props::cornerRadius, 16.0 } }), 0, opaque, false, false, opaque.getARGB(), 8.0f, true, true },
        { "cornerRadius before the ratio", props ({ { Props::cornerRadius, 16.0 }, { Props::cornerRadiusRatio, 0.5 } }), 0, opaque, false, false, opaque.getARGB(), 8.0f, true, true },
        { "cornerRadiusRatio times height", props ({ { Props::cornerRadiusRatio, 0.1 } }), 0, opaque, false, false, opaque.getARGB(), 4.0f, true, true },
        { "cornerRadius that is not a number", props ({ { Props::cornerRadius, "round" } }), 0, opaque, false, false, opaque.getARGB(), 0.0f, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::TextButton button ("Next");
        button.setBounds (0, 0, 100, 40);
        // Assigning replaces the whole property set, so no key from an earlier case survives.
        button.getProperties() = c.extra;
        button.getProperties().set (Props::presetButton, false); // presence is what counts
        // The flags are combined with |, so several edges can be connected at once.
        button.setConnectedEdges (c.connected);

        RecordedDrawing drawing (100, 40);
        laf.drawButtonBackground (drawing.g, button, c.background, c.highlighted, c.down);
        auto& fills = drawing.context.fills;

        if (! c.colour)
        {
            EXPECT_TRUE (fills.empty());
            continue;
        }

        // A preset button draws no outline even when it is opaque.
        ASSERT_EQ (fills.size(), 1u) << "a fill and no outline";
        EXPECT_EQ (fills[0].fill.colour.getARGB(), *c.colour);

        const auto& path = fills[0].path;
        EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0, 0, 100, 40));

        // The rounded corner size can only be measured when every corner is curved and there is a
        // radius to find.
        if (c.leftCurved && c.rightCurved && c.radius > 0.0f)
        {
            EXPECT_NEAR (roundedCornerSize (path), c.radius, 1.0e-3f);
        }

        // The probe sits at 0.25 × r from both edges. Its distance from the corner circle's centre
        // is 0.75 × r × √2 ≈ 1.06 × r, so it lies just outside a curve of radius r. For r = 12 the
        // probe is at (3, 3), about 12.7 from (12, 12). The jmax keeps the probe at least 1 px in
        // when r is 0, where the point must be inside.
        const auto probe = 0.25f * juce::jmax (c.radius, 4.0f);
        EXPECT_EQ (path.contains (probe, probe), ! c.leftCurved);
        EXPECT_EQ (path.contains (probe, 40.0f - probe), ! c.leftCurved);
        EXPECT_EQ (path.contains (100.0f - probe, probe), ! c.rightCurved);
        EXPECT_EQ (path.contains (100.0f - probe, 40.0f - probe), ! c.rightCurved);
    }
}

TEST (CustomLAF, OperatorAndIconButtonTextPlacement)
{
    CustomLAF laf;
    const auto colourOff = juce::Colour (0xffa0b0c0);
    const auto colourOn = juce::Colour (0xff10ff20);

    // Builds the expected image: the button's own font and colour, fitted into the given area on
    // one line, centred.
    auto reference = [&] (juce::TextButton& button, juce::Rectangle<int> area, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        g.setFont (laf.getTextButtonFont (button, button.getHeight()));
        g.setColour (colour);
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1);
        return image;
    };

    // Draws with the look under test, not highlighted and not pressed.
    auto drawn = [&] (juce::TextButton& button)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        laf.drawButtonText (g, button, false, false);
        return image;
    };

    {
        // Operator button 60 x 40: its number is fitted into (0, -1, 49, 40).
        juce::TextButton button ("1");
        button.setColour (juce::TextButton::textColourOffId, colourOff);
        button.setColour (juce::TextButton::textColourOnId, colourOn);
        // For a 60 × 40 operator button the text area is 49 wide and starts 1 px higher. The right
        // 11 columns must stay empty.
        button.setBounds (0, 0, 60, 40);

        EXPECT_EQ (maxPixelDifference (drawn (button), reference (button, { 0, -1, 49, 40 }, colourOff)), 0);
        EXPECT_FALSE (hasInk (drawn (button), { 49, 0, 11, 40 }));

        // A toggled-on button uses textColourOnId.
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (maxPixelDifference (drawn (button), reference (button, { 0, -1, 49, 40 }, colourOn)), 0);

        juce::Component parent;
        // Disabling the parent makes the button count as disabled too, which halves the on
        // colour's alpha to 128.
        parent.addAndMakeVisible (button);
        parent.setEnabled (false);
        EXPECT_EQ (maxPixelDifference (drawn (button), reference (button, { 0, -1, 49, 40 }, colourOn.withAlpha ((juce::uint8) 128))), 0);
        // Takes the button out of the parent before either object leaves the block.
        parent.removeChildComponent (&button);
    }

    {
        // An icon button is fitted over the whole button in the icon font.
        juce::TextButton button (fontaudio::Random1dice);
        // With fontAudio set, the button text is drawn in the icon font and fitted into the whole
        // 60 × 40 button, not the operator area.
        button.getProperties().set (Props::fontAudio, true);
        button.getProperties().set (Props::fontScale, 1.8);
        button.setColour (juce::TextButton::textColourOffId, colourOff);
        button.setBounds (0, 0, 60, 40);

        const auto image = drawn (button);
        EXPECT_EQ (maxPixelDifference (image, reference (button, { 0, 0, 60, 40 }, colourOff)), 0);
        // Checks that something was actually drawn, so an empty glyph cannot pass by matching an
        // empty reference.
        EXPECT_TRUE (hasInk (image, { 0, 0, 60, 40 }));
    }
}

TEST (CustomLAF, ComboArrowAndTextGeometry)
{
    CustomLAF laf;

    struct Case
    {
        const char* what;
        std::optional<double> arrowSize;
        float scale;
        bool enabled;
        float a;
    };

    // a is the arrow size. Without arrowSize it is 0.35 × 30 = 10.5. With arrowSize it is the
    // property times scale: 10.745 × 0.5 = 5.3725. Disabling changes only the arrow's alpha.
    const Case cases[] = {
        { "no arrowSize: 0.35 of the height", {}, 1.0f, true, 10.5f },
        { "arrowSize times scale", 10.745, 0.5f, true, 5.3725f },
        { "disabled", {}, 1.0f, false, 10.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        laf.scale = c.scale;
        juce::ComboBox box;
        // The box looks its colours up through this look, so the arrow gets the look's text colour
        // and the background is transparent.
        box.setLookAndFeel (&laf);
        box.setBounds (0, 0, 200, 30);
        box.setEnabled (c.enabled);
        if (c.arrowSize)
            box.getProperties().set (Props::arrowSize, *c.arrowSize);

        RecordedDrawing drawing (200, 30);
        // The button position arguments are all 0, because the arrow placement comes from the
        // width and height.
        laf.drawComboBox (drawing.g, 200, 30, false, 0, 0, 0, 0, box);
        auto& fills = drawing.context.fills;

        ASSERT_EQ (fills.size(), 1u) << "the transparent background leaves nothing; no frame";

        // Centre (185, 15): the middle of the 30 px square at the right end.
        const auto bounds = fills[0].path.getBounds();
        // The arrow spans 1.2 × a across and 0.7 × a down, from 0.3 × a above the centre to 0.4 ×
        // a below it. For a = 10.5 that is x 178.7 to 191.3 and y 11.85 to 19.2.
        EXPECT_NEAR (bounds.getX(), 185.0f - 0.6f * c.a, 1.0e-3f);
        EXPECT_NEAR (bounds.getRight(), 185.0f + 0.6f * c.a, 1.0e-3f);
        EXPECT_NEAR (bounds.getY(), 15.0f - 0.3f * c.a, 1.0e-3f);
        EXPECT_NEAR (bounds.getBottom(), 15.0f + 0.4f * c.a, 1.0e-3f);
        EXPECT_TRUE (fills[0].path.contains (185.0f, 15.0f + 0.35f * c.a)) << "the tip points down";

        const auto arrow = fills[0].fill.colour;
        // Setting alpha to 1 compares only the RGB part, because disabling changes the alpha
        // alone.
        EXPECT_EQ (arrow.withAlpha (1.0f).getARGB(), 0xffcececcu);
        EXPECT_EQ (arrow.getAlpha(), c.enabled ? 255 : 76) << "0.3 x 255 = 76.5, rounded to even as JUCE does";
        // Detaches the look before the box goes out of scope, so nothing keeps a reference to the
        // look.
        box.setLookAndFeel (nullptr);
    }

    // A box that sets its own background gets it filled over the whole area.
    {
        juce::ComboBox box;
        box.setLookAndFeel (&laf);
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff102030));
        RecordedDrawing drawing (200, 30);
        laf.drawComboBox (drawing.g, 200, 30, false, 0, 0, 0, 0, box);
        // The filled background comes first, then the arrow.
        ASSERT_EQ (drawing.context.fills.size(), 2u);
        EXPECT_EQ (drawing.context.fills[0].path.getBounds(), juce::Rectangle<float> (0, 0, 200, 30));
        EXPECT_EQ (drawing.context.fills[0].fill.colour.getARGB(), 0xff102030u);
        box.setLookAndFeel (nullptr);
    }

    juce::ComboBox box;
    box.setBounds (0, 0, 200, 30);
    juce::Label label;
    // Text placement does not need the look to be attached: it depends only on the box bounds.
    laf.positionComboBoxText (box, label);
    // 20 px is left clear on the left and 30 px on the right, for the arrow's 30 px square in a
    // 200 × 30 box.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (20, 0, 150, 30));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 24.0f);
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
}

TEST (CustomLAF, SliderThumbRadiusByStyle)
{
    CustomLAF laf;

    struct Case
    {
        juce::Slider::SliderStyle style;
        int width, height, radius;
    };

    // Horizontal styles give 17 for a height of 40 or 41, and vertical styles give 9 for a width
    // of 30 or 31, so one extra pixel does not change the radius. The rotary and inc/dec cases
    // check styles outside both groups.
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 300, 40, 17 },
        { juce::Slider::LinearBar, 300, 40, 17 },
        { juce::Slider::TwoValueHorizontal, 300, 40, 17 },
        { juce::Slider::ThreeValueHorizontal, 300, 41, 17 },
        { juce::Slider::LinearVertical, 30, 200, 9 },
        { juce::Slider::LinearBarVertical, 31, 200, 9 },
        { juce::Slider::RotaryHorizontalVerticalDrag, 100, 50, 30 },
        { juce::Slider::IncDecButtons, 10, 50, 3 },
    };

    for (const auto& c : cases)
    {
        // NoTextBox, so the slider's size is the whole area the radius is worked out from.
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setSize (c.width, c.height);
        EXPECT_EQ (laf.getSliderThumbRadius (slider), c.radius) << "style " << (int) c.style;
    }
}

TEST (CustomLAF, LinearSliderDrawsAccentTrackAndThumbImage)
{
    CustomLAF laf;
    // A plain white 256 × 256 image, so only where it is mapped to matters.
    laf.sliderThumbVerticalImage = juce::Image (juce::Image::ARGB, 256, 256, true);
    laf.sliderThumbVerticalImage.clear (laf.sliderThumbVerticalImage.getBounds(), juce::Colours::white);
    laf.sliderThumbHorizontalImage = laf.sliderThumbVerticalImage;

    {
        // Vertical 20 x 200 at position 50: r = 6, track (10, 200) to (10, 50), 1.92 wide.
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        slider.setSize (20, 200);

        RecordedDrawing drawing (20, 200);
        // Both the minimum and maximum passed in are 0. Only the position, 50, is used by the
        // single-value style.
        laf.drawLinearSlider (drawing.g, 0, 0, 20, 200, 50.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);

        ASSERT_EQ (drawing.context.fills.size(), 1u) << "only the value track: no background track";
        const auto& track = drawing.context.fills[0];
        // The value track uses the accent colour.
        EXPECT_EQ (track.fill.colour, laf.accentColour);
        // A 1 px segment stroked 1.92 wide with round caps.
        const auto bounds = track.path.getBounds();
        EXPECT_NEAR (bounds.getCentreX(), 10.0f, 1.0e-3f);
        // The stroke is 0.32 × r wide, 0.32 × 6 = 1.92. The round caps add 0.96 at each end, hence
        // the Y limits.
        EXPECT_NEAR (bounds.getWidth(), 1.0f + 1.92f, 0.02f);
        EXPECT_NEAR (bounds.getY(), 50.0f - 0.96f, 0.02f);
        EXPECT_NEAR (bounds.getBottom(), 200.0f + 0.96f, 0.02f);

        ASSERT_EQ (drawing.context.images.size(), 1u);
        const auto& thumb = drawing.context.images[0];
        EXPECT_TRUE (thumb.image.getPixelData() == laf.sliderThumbVerticalImage.getPixelData());
        // The corners of the image are mapped through the recorded transform: (0, 0) to (4, 44)
        // and (256, 256) to (16, 56). That is a 12 px square, 2 × r, centred on (10, 50), the
        // value point on the track.
        const auto topLeft = juce::Point<float> (0, 0).transformedBy (thumb.transform);
        const auto bottomRight = juce::Point<float> (256, 256).transformedBy (thumb.transform);
        EXPECT_NEAR (topLeft.x, 4.0f, 1.0e-3f);
        EXPECT_NEAR (topLeft.y, 44.0f, 1.0e-3f);
        EXPECT_NEAR (bottomRight.x, 16.0f, 1.0e-3f);
        EXPECT_NEAR (bottomRight.y, 56.0f, 1.0e-3f);
    }

    {
        // Horizontal 200 x 40 at (10, 5) with position 110: r = 17, the track runs along the middle.
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setSize (220, 40);
        // An empty image means the thumb is drawn as a filled ellipse in the slider's
        // thumbColourId.
        laf.sliderThumbHorizontalImage = juce::Image(); // no image: a thumb-coloured ellipse
        slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff00ff00));

        RecordedDrawing drawing (220, 50);
        laf.drawLinearSlider (drawing.g, 10, 5, 200, 40, 110.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);

        ASSERT_EQ (drawing.context.fills.size(), 2u);
        const auto track = drawing.context.fills[0].path.getBounds();
        // The track runs from x 10 to the value at 110. The round caps extend it by 0.16 × 17 =
        // 2.72 at each end.
        EXPECT_NEAR (track.getX(), 10.0f - 17.0f * 0.16f, 0.02f);
        EXPECT_NEAR (track.getRight(), 110.0f + 17.0f * 0.16f, 0.02f);
        // The track sits at 5 + 40 / 2 = 25, the vertical middle of the passed area.
        EXPECT_NEAR (track.getCentreY(), 25.0f, 1.0e-3f);

        const auto& thumb = drawing.context.fills[1];
        EXPECT_EQ (thumb.fill.colour.getARGB(), 0xff00ff00u);
        const auto ellipse = thumb.path.getBounds();
        // The ellipse is 34 = 2 × 17 wide, centred at (110, 25): x 110 − 17 = 93 and y 25 − 17 =
        // 8.
        EXPECT_NEAR (ellipse.getX(), 93.0f, 1.0e-3f);
        EXPECT_NEAR (ellipse.getY(), 8.0f, 1.0e-3f);
        EXPECT_NEAR (ellipse.getWidth(), 34.0f, 1.0e-3f);
        EXPECT_TRUE (drawing.context.images.empty());
    }
}

TEST (CustomLAF, TwoValueSlidersAreLeftToV4)
{
    CustomLAF laf;
    juce::Slider slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 40);

    RecordedDrawing drawing (200, 40);
    // Gives 50 and 150 as the two thumb values around the position 100.
    laf.drawLinearSlider (drawing.g, 0, 0, 200, 40, 100.0f, 50.0f, 150.0f, juce::Slider::TwoValueHorizontal, slider);

    EXPECT_TRUE (drawing.context.images.empty());
    // No thumb image and more than two fills show that the base V4 drawing was used, not this
    // look's own.
    EXPECT_GT (drawing.context.fills.size(), 2u) << "V4's background track, value track and two thumbs";
}

TEST (CustomLAF, KnobFrameFromColourCodedStrips)
{
    StripLook laf;

    struct Case
    {
        std::optional<juce::var> knobType;
        float position;
        int kind, frame;
    };

    // A 63-frame strip shows frame 0 at position 0, frame 31 at 0.5 and frame 62 at 1. Position
    // 0.51 shows frame 32 where 0.51 × 62 = 31.62, which fits rounding to the nearest frame rather
    // than truncation. knobType "carrier" and "mod" pick the other two strips.
    const Case cases[] = {
        { {}, 0.0f, plainKind, 0 },
        { {}, 0.5f, plainKind, 31 },
        { {}, 1.0f, plainKind, 62 },
        { {}, 0.51f, plainKind, 32 },
        { juce::var ("carrier"), 0.0f, carrierKind, 0 },
        { juce::var ("carrier"), 0.5f, carrierKind, 31 },
        { juce::var ("carrier"), 1.0f, carrierKind, 62 },
        { juce::var ("mod"), 0.0f, modKind, 0 },
        { juce::var ("mod"), 0.5f, modKind, 31 },
        { juce::var ("mod"), 1.0f, modKind, 62 },
        // Compared exactly: any other text keeps the plain strip.
        { juce::var ("Mod"), 1.0f, plainKind, 62 },
        { juce::var ("MOD"), 1.0f, plainKind, 62 },
        { juce::var ("carrier "), 1.0f, plainKind, 62 },
        { juce::var (""), 1.0f, plainKind, 62 },
        { juce::var (1), 1.0f, plainKind, 62 },
        // Out-of-range positions show the end frames instead of reading past the strip.
        { juce::var ("mod"), 1.5f, modKind, 62 },
        { juce::var ("mod"), -0.25f, modKind, 0 },
    };

    for (const auto& c : cases)
    {
        // A new slider per case, so a knobType set in one case never carries over.
        juce::Slider slider;
        if (c.knobType)
            slider.getProperties().set (Props::knobType, *c.knobType);

        const auto shown = drawKnob (laf, slider, c.position);
        // Failure messages name the knobType and position, because the cases have no labels.
        EXPECT_EQ (shown.kind, c.kind) << (c.knobType ? c.knobType->toString() : "(none)") << " at " << c.position;
        EXPECT_EQ (shown.frame, c.frame) << (c.knobType ? c.knobType->toString() : "(none)") << " at " << c.position;
    }
}

TEST (CustomLAF, KnobIsCentredSquareOfTheShorterSide)
{
    StripLook laf;
    juce::Slider slider;

    juce::Image image (juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g (image);
        // Graphics is scoped so that drawing finishes before the image is read.
        laf.drawRotarySlider (g, 0, 0, 120, 80, 0.5f, 0.0f, 6.0f, slider);
    }

    // Drawn into (20, 0, 80, 80).
    EXPECT_FALSE (hasInk (image, { 0, 0, 20, 80 }));
    EXPECT_FALSE (hasInk (image, { 100, 0, 20, 80 }));
    // Opaque pixels at (20, 0) and (99, 79) mark the two opposite corners of the 80 × 80 square.
    EXPECT_EQ (image.getPixelAt (20, 0).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (99, 79).getAlpha(), 255);

    // An odd margin rounds down: 81 wide, 40 high at (5, 7) is drawn into (25, 7, 40, 40).
    juce::Image odd (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (odd);
        // (81 − 40) / 2 = 20.5, which rounds down to 20. Added to x 5 that gives 25, and the 40 px
        // square ends at column 64 and row 46.
        laf.drawRotarySlider (g, 5, 7, 81, 40, 0.5f, 0.0f, 6.0f, slider);
    }
    EXPECT_FALSE (hasInk (odd, { 0, 0, 25, 60 }));
    EXPECT_EQ (odd.getPixelAt (25, 7).getAlpha(), 255);
    EXPECT_EQ (odd.getPixelAt (64, 46).getAlpha(), 255);
    EXPECT_FALSE (hasInk (odd, { 65, 0, 35, 60 }));
    // Rows 47 and below are empty, so the knob height follows the 40 px area, not the image.
    EXPECT_FALSE (hasInk (odd, { 0, 47, 100, 13 }));
}

TEST (CustomLAF, StripWiderThanTallOrMissingDrawsNothing)
{
    StripLook laf;
    juce::Slider slider;

    struct Case
    {
        const char* what;
        juce::Image strip;
        bool drawn;
    };

    // A strip is drawn only if it is at least as tall as it is wide. An 8 × 11 strip holds one
    // whole frame, and the leftover 3 rows do not make a second frame.
    const Case cases[] = {
        { "wider than tall", juce::Image (juce::Image::ARGB, 16, 8, true), false },
        { "one pixel high", juce::Image (juce::Image::ARGB, 16, 1, true), false },
        { "invalid", juce::Image(), false },
        { "one square frame", colourStrip (plainKind, 1), true },
        { "a frame and a bit", colourStrip (plainKind, 1, 8, 11), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the plain strip is replaced, because the slider has no knobType.
        laf.knobImage = c.strip;

        // With a single frame, every position must show frame 0.
        for (float position : { 0.0f, 0.5f, 1.0f })
        {
            const auto shown = drawKnob (laf, slider, position);
            // frame is -1 when the centre stayed transparent, as drawKnob returns for an undrawn
            // knob.
            EXPECT_EQ (shown.frame >= 0, c.drawn);
            if (c.drawn)
            {
                EXPECT_EQ (shown.frame, 0);
            }
        }
    }
}

TEST (CustomLAF, SliderTextBoxIsATransparentLabelInTheSlidersTextColour)
{
    CustomLAF laf;
    juce::Slider slider;
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff112233));

    // The caller owns the returned label, so it is held in a unique_ptr.
    std::unique_ptr<juce::Label> label (laf.createSliderTextBox (slider));
    // The label must be a TransparentLabel, not just any Label.
    ASSERT_NE (dynamic_cast<TransparentLabel*> (label.get()), nullptr);

    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));

    // The text colours copy the slider's textBoxTextColourId. Backgrounds and outlines are
    // transparent. The highlight and caret use the accent colour, with the highlight at a lower
    // alpha.
    const std::pair<int, juce::uint32> table[] = {
        { juce::Label::textColourId, 0xff112233 },
        { juce::TextEditor::textColourId, 0xff112233 },
        { juce::Label::backgroundColourId, 0x00000000 },
        { juce::Label::outlineColourId, 0x00000000 },
        { juce::TextEditor::backgroundColourId, 0x00000000 },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0x66cf5c36 },
        { juce::CaretComponent::caretColourId, 0xffcf5c36 },
    };

    for (const auto& [id, argb] : table)
    {
        // Each colour must be set on the label itself, not only found through a look-and-feel.
        EXPECT_TRUE (label->isColourSpecified (id)) << "colour id 0x" << juce::String::toHexString (id);
        EXPECT_EQ (label->findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
    }
}

TEST (CustomLAF, PlainFontsAreLatoWhileItIsTheDefaultLook)
{
    auto typefaceName = [] (const juce::Font& f)
    { return f.getTypefacePtr()->getName(); };

    // Checks the starting state, so that the Lato checks below prove a change.
    EXPECT_NE (typefaceName (juce::Font (14.0f)), "Lato") << "the system font before";

    {
        CustomLAF laf;
        // Installs the look as the desktop default, which is what makes plain fonts resolve
        // through it.
        juce::Desktop::getInstance().setDefaultLookAndFeel (&laf);
        // Clears JUCE's typeface cache, so fonts made earlier cannot keep the system face after
        // the switch. The same is done after removal below.
        juce::Typeface::clearTypefaceCache();

        EXPECT_EQ (typefaceName (juce::Font (14.0f)), "Lato");
        EXPECT_EQ (typefaceName (juce::Font (20.0f, juce::Font::bold)), "Lato");
        // Even a font that asks for another face name by name resolves to Lato.
        EXPECT_EQ (typefaceName (juce::Font ("Some Other Face", 12.0f, juce::Font::italic)), "Lato");
        // The icon font names its own typeface, so it is not replaced.
        EXPECT_EQ (typefaceName (laf.iconHelper->getFont (20.0f)), "fontaudio") << "an explicit typeface stays";

        // Text drawn in a plain font matches text drawn in Lato itself.
        auto render = [] (const juce::Font& font)
        {
            juce::Image image (juce::Image::ARGB, 120, 30, true);
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            // Draws at baseline 24 in a 30 px high image, so the 20 px text stays inside the
            // image.
            g.drawSingleLineText ("Korvan", 2, 24);
            return image;
        };
        // The reference font is built from the look's own typeface and then set to the same
        // height, so any pixel difference would come from a different face.
        EXPECT_EQ (maxPixelDifference (render (juce::Font (20.0f)), render (juce::Font (laf.getTypefaceForFont (juce::Font())).withHeight (20.0f))), 0);

        // Removing the default before laf is destroyed keeps the desktop from pointing at a dead
        // look.
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    // Confirms that removal, together with the cache clear, restores the system font for later
    // tests.
    EXPECT_NE (typefaceName (juce::Font (14.0f)), "Lato") << "the system font again after removal";
}
