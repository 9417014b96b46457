/*
 * Calls LookAndFeel_T1's drawing and factory methods directly, paints into off-screen ARGB images
 * and checks chosen pixels, colours and bounds against V4, V2 or fixed values. Helpers at the top
 * build a cleared image, read alpha and compare colours channel by channel within a tolerance.
 * Later groups add a builder for matching alert windows, a bounding-box search over matching
 * pixels, an alert box painter and a combo box painter. Tests that attach the look-and-feel to a
 * component clear it again at the end. The alert button colour test sets the Desktop's default
 * look-and-feel and puts it back to null before returning.
 */
#include "ui/look/LookAndFeel_T1.h"

#include <gtest/gtest.h>

namespace
{
using tarn::LookAndFeel_T1;

// Cleared to transparent, so any alpha read back was put there by the drawing under test.
juce::Image blankImage (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true); }

int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

// Each of the four channels is compared on its own within the tolerance, and both colours are
// printed on failure; the default of 1 absorbs rounding in fills and blends.
void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toString() << " vs " << expected.toString();
}

// Calls drawButtonBackground straight into an image the size of the button, bypassing the button's
// own paint, so the image holds only the background and its outline.
juce::Image drawButton (LookAndFeel_T1& laf, juce::TextButton& button, juce::Colour background, bool highlighted = false, bool down = false)
{
    auto image = blankImage (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    laf.drawButtonBackground (g, button, background, highlighted, down);
    return image;
}
} // namespace

TEST (LookAndFeel_T1, ColourTableOverDarkV4)
{
    LookAndFeel_T1 laf;

    // Each row maps a colour identifier to its expected ARGB value; the bare hexadecimal
    // identifiers are checked by value alone.
    const std::pair<int, juce::uint32> table[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff333030 },
        { 0x1003300, 0xff333030 },
        { 0x1001, 0xff4a4a4a },
        { 0x1002, 0xff3d3d3d },
        { juce::AlertWindow::textColourId, 0xffffffff },
        { juce::TextButton::buttonColourId, 0xff525252 },
        { juce::TextButton::buttonOnColourId, 0xff5a5a5a },
        { juce::ComboBox::outlineColourId, 0x00000000 },
    };

    // The identifier is printed in hex so that a failing row can be found in the table.
    for (const auto& [id, argb] : table)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);

    // Untouched identifiers keep the dark V4 scheme's values.
    juce::LookAndFeel_V4 v4;
    // A fresh LookAndFeel_V4 carries the default scheme, so equality shows T1 does not override
    // these identifiers.
    EXPECT_EQ (laf.findColour (juce::ComboBox::backgroundColourId), v4.findColour (juce::ComboBox::backgroundColourId));
    EXPECT_EQ (laf.findColour (juce::Label::textColourId), v4.findColour (juce::Label::textColourId));

    // The title and alert button identifiers start unset, so each takes effect only once a colour
    // is set for it.
    for (int id : { LookAndFeel_T1::alertTitleColourId, LookAndFeel_T1::alertButton1ColourId, LookAndFeel_T1::alertButton2ColourId, LookAndFeel_T1::alertButton3ColourId })
        EXPECT_FALSE (laf.isColourSpecified (id));
}

TEST (LookAndFeel_T1, ButtonCornersFollowHeightAndSquareOffConnectedEdges)
{
    LookAndFeel_T1 laf;
    const auto red = juce::Colour (0xffff0000);

    juce::TextButton button;
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 240, 120); // corner size 20

    // (5, 5) lies outside a corner of 20 but inside V4's corner of 6; (9, 9) inside both.
    auto free = drawButton (laf, button, red);
    EXPECT_LT (alphaAt (free, 5, 5), 40) << "corner size is a sixth of the height";
    EXPECT_GT (alphaAt (free, 9, 9), 230);
    // The mirror of (5, 5) from the opposite corner: 240 - 6 and 120 - 6.
    EXPECT_LT (alphaAt (free, 234, 114), 40);

    // A left connection squares both left corners, so the points one pixel in from them must be
    // nearly opaque.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    auto left = drawButton (laf, button, red);
    EXPECT_GT (alphaAt (left, 1, 1), 200) << "top-left corner square";
    EXPECT_GT (alphaAt (left, 1, 118), 200) << "bottom-left corner square";
    EXPECT_LT (alphaAt (left, 234, 5), 40) << "top-right corner still curved";
    EXPECT_LT (alphaAt (left, 234, 114), 40) << "bottom-right corner still curved";

    // Top and right together square three corners, leaving curved only the one that touches
    // neither edge.
    button.setConnectedEdges (juce::Button::ConnectedOnTop | juce::Button::ConnectedOnRight);
    auto topRight = drawButton (laf, button, red);
    EXPECT_GT (alphaAt (topRight, 1, 1), 200);
    EXPECT_GT (alphaAt (topRight, 238, 1), 200);
    EXPECT_GT (alphaAt (topRight, 238, 118), 200);
    EXPECT_LT (alphaAt (topRight, 5, 114), 40) << "only the bottom-left corner stays curved";

    // A 7 px button still gets a (small) rounded corner and no negative area.
    button.setConnectedEdges (0);
    // At 7 px the corner is 7 / 6, just over 1 px: the middle is solid and only the very corner
    // pixel is partly clear.
    button.setBounds (0, 0, 40, 7);
    auto small = drawButton (laf, button, red);
    EXPECT_GT (alphaAt (small, 20, 3), 250);
    EXPECT_LT (alphaAt (small, 0, 0), 200);

    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeel_T1, ButtonFillKeepsSaturationHalvesAlphaWhenDisabledAndContrastsWhenPressed)
{
    LookAndFeel_T1 laf;
    const auto background = juce::Colour (0xff3366cc);

    struct Case
    {
        bool enabled, highlighted, down;
        juce::Colour expected;
    };

    // A disabled button halves alpha to 128, hover contrasts by 0.05, and pressing contrasts by
    // 0.2 whether or not the button is also hovered, so pressed wins over hover.
    const Case cases[] = {
        { true, false, false, background },
        { false, false, false, background.withAlpha ((juce::uint8) 128) },
        { true, true, false, background.contrasting (0.05f) },
        { true, false, true, background.contrasting (0.2f) },
        { true, true, true, background.contrasting (0.2f) },
    };

    for (const auto& c : cases)
    {
        // A fresh parent and button for each case, so no enabled state or look-and-feel carries
        // over from the case before.
        juce::Component parent;
        juce::TextButton button;
        button.setLookAndFeel (&laf);
        parent.addAndMakeVisible (button);
        parent.setEnabled (c.enabled); // a disabled parent disables the button too
        button.setBounds (0, 0, 80, 30);
        button.setWantsKeyboardFocus (true);

        // The pixel checked is the button's centre, well away from its outline and corners.
        auto image = drawButton (laf, button, background, c.highlighted, c.down);
        expectColourNear (image.getPixelAt (40, 15), c.expected, c.enabled ? 1 : 3); // premultiplied at half alpha
        button.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeel_T1, ButtonOutlineUsesTheButtonsComboOutlineColour)
{
    LookAndFeel_T1 laf;
    juce::TextButton button;
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 80, 30);

    // With T1's outline colour transparent (see the colour table), the top edge shows only the
    // black fill at about half alpha; a tolerance of 8 allows for antialiasing.
    auto plain = drawButton (laf, button, juce::Colours::black);
    expectColourNear (plain.getPixelAt (40, 0), juce::Colours::black.withAlpha ((juce::uint8) 128), 8);

    // An outline colour set on the button under the combo identifier must show on the edge but not
    // in the centre, so the outline is a stroke, not a fill.
    button.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff00ff00));
    auto outlined = drawButton (laf, button, juce::Colours::black);
    EXPECT_GT (outlined.getPixelAt (40, 0).getGreen(), 100);
    EXPECT_EQ (outlined.getPixelAt (40, 15).getGreen(), 0);
    button.setLookAndFeel (nullptr);
}

namespace
{
// Our alert and a LookAndFeel_V2 alert built from the same arguments, so any difference between
// them comes from T1's createAlertWindow.
struct AlertPair
{
    std::unique_ptr<juce::AlertWindow> ours, plain;
};

// Both alerts get the same title, message, labels and icon; numButtons sets how many of One, Two
// and Three become buttons.
AlertPair makeAlerts (LookAndFeel_T1& laf, int numButtons)
{
    juce::LookAndFeel_V2 v2;
    AlertPair pair;
    pair.ours.reset (laf.createAlertWindow ("Title", "A message that says something.", "One", "Two", "Three", juce::MessageBoxIconType::InfoIcon, numButtons, nullptr));
    pair.plain.reset (v2.createAlertWindow ("Title", "A message that says something.", "One", "Two", "Three", juce::MessageBoxIconType::InfoIcon, numButtons, nullptr));
    return pair;
}

// Searches direct children only, in child order; the tests compare the two lists index by index.
juce::Array<juce::TextButton*> textButtonsOf (juce::Component& c)
{
    juce::Array<juce::TextButton*> result;

    for (auto* child : c.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            result.add (b);

    return result;
}
} // namespace

TEST (LookAndFeel_T1, AlertWindowGrowsBy25AndMovesButtons25Right40Down)
{
    LookAndFeel_T1 laf;

    for (int numButtons : { 1, 2, 3 })
    {
        auto alerts = makeAlerts (laf, numButtons);
        // expanded (25) grows each side by 25, so our window is 50 wider and 50 taller than V2's.
        EXPECT_EQ (alerts.ours->getBounds(), alerts.plain->getBounds().expanded (25));

        auto ours = textButtonsOf (*alerts.ours);
        auto plain = textButtonsOf (*alerts.plain);
        ASSERT_EQ (ours.size(), numButtons);
        ASSERT_EQ (plain.size(), numButtons);

        for (int i = 0; i < numButtons; ++i)
        {
            // Each button keeps V2's size but moves 25 right, the same as the left edge grew, and
            // 40 down.
            EXPECT_EQ (ours[i]->getBounds(), plain[i]->getBounds() + juce::Point<int> (25, 40));
            EXPECT_FALSE (ours[i]->isColourSpecified (juce::TextButton::buttonColourId)) << "no alert button colour is set anywhere";
        }
    }
}

TEST (LookAndFeel_T1, AlertButtonColoursComeFromThisOrTheDefaultLookAndFeel)
{
    LookAndFeel_T1 laf;
    // Set on T1 only, and only for the second button.
    laf.setColour (LookAndFeel_T1::alertButton2ColourId, juce::Colour (0xff112233));

    juce::LookAndFeel_V4 defaultLaf;
    // The default look-and-feel supplies a colour for the first button and a competing one for the
    // second.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&defaultLaf);
    defaultLaf.setColour (LookAndFeel_T1::alertButton1ColourId, juce::Colour (0xff445566));
    defaultLaf.setColour (LookAndFeel_T1::alertButton2ColourId, juce::Colour (0xff778899));

    auto alerts = makeAlerts (laf, 3);
    auto buttons = textButtonsOf (*alerts.ours);
    ASSERT_EQ (buttons.size(), 3);

    EXPECT_EQ (buttons[0]->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff445566));
    EXPECT_EQ (buttons[1]->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff112233)) << "its own colour wins";
    // Neither source sets the third identifier, so that button gets no colour of its own.
    EXPECT_FALSE (buttons[2]->isColourSpecified (juce::TextButton::buttonColourId));

    // defaultLaf is a local that dies when the test ends, so the Desktop must stop pointing at it
    // here.
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

namespace
{
// Returns the smallest rectangle that holds every matching pixel, or an empty rectangle when none
// matches.
juce::Rectangle<int> boundsOfPixels (const juce::Image& image, std::function<bool (juce::Colour)> matches)
{
    juce::Rectangle<int> box;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (matches (image.getPixelAt (x, y)))
            {
                // The first match seeds the box, and each later match widens it.
                box = any ? box.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }

    return box;
}

// Paints the alert box into a 300 by 200 image with the top 120 px as the text area; the
// AlertWindow only supplies the icon type and the size.
juce::Image drawAlertBox (LookAndFeel_T1& laf, juce::MessageBoxIconType icon, juce::TextLayout& layout)
{
    juce::AlertWindow alert ("", "", icon);
    alert.setSize (300, 200);

    auto image = blankImage (300, 200);
    juce::Graphics g (image);
    laf.drawAlertBox (g, alert, { 0, 0, 300, 120 }, layout);
    return image;
}

// Two lines, a 20 px title and then 14 px body text, laid out 200 wide; drawAlertBox takes the
// layout by non-const reference, so each drawing gets a layout of its own.
juce::TextLayout titleLayout (juce::Colour colour)
{
    juce::AttributedString text;
    text.append ("Title", juce::Font (20.0f), colour);
    text.append ("\nbody text", juce::Font (14.0f), colour);
    juce::TextLayout layout;
    layout.createLayout (text, 200.0f);
    return layout;
}

// Requires near-white in all three channels, which matches the white text but not the dark
// gradient or the coloured icons.
bool isWhite (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
} // namespace

TEST (LookAndFeel_T1, AlertBoxIsAVerticalGradientWithRoundedCorners)
{
    LookAndFeel_T1 laf;
    juce::TextLayout empty;
    auto image = drawAlertBox (laf, juce::MessageBoxIconType::NoIcon, empty);

    // The top row is the first gradient colour, the bottom row the second, and the middle row
    // their halfway blend within 2.
    expectColourNear (image.getPixelAt (150, 0), juce::Colour (0xff333030));
    expectColourNear (image.getPixelAt (150, 199), juce::Colour (0xff2a2828));
    expectColourNear (image.getPixelAt (150, 100), juce::Colour (0xff333030).interpolatedWith (juce::Colour (0xff2a2828), 0.5f), 2);
    EXPECT_LT (alphaAt (image, 0, 0), 200) << "corners are rounded";
    EXPECT_LT (alphaAt (image, 299, 199), 200);
    // Two pixels in from the corner, the top row is already opaque, so the rounding is small.
    EXPECT_EQ (alphaAt (image, 2, 0), 255);

    // The static outline path spans exactly the given width and height, starting at the origin.
    const auto outline = LookAndFeel_T1::createAlertBoxOutline (300.0f, 200.0f);
    EXPECT_EQ (outline.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 300.0f, 200.0f));
}

TEST (LookAndFeel_T1, AlertBoxPlacesIconAndTextAfterIconSpace)
{
    LookAndFeel_T1 laf;

    auto layout = titleLayout (juce::Colours::white);
    auto warning = drawAlertBox (laf, juce::MessageBoxIconType::WarningIcon, layout);

    // Icon rectangle (-13, -13, 130, 130): the triangle reaches y 117 and is reddish.
    const auto insideTriangle = warning.getPixelAt (100, 110);
    // Red well above green inside the triangle sets the warning icon apart from the text and the
    // background.
    EXPECT_GT (insideTriangle.getRed(), insideTriangle.getGreen() + 30);
    EXPECT_EQ (warning.getPixelAt (100, 122), warning.getPixelAt (200, 122)) << "nothing of the icon below y 117";

    // The white pixels are the text, which must start between x 80 and 90 and between y 30 and 40,
    // past the icon's space.
    const auto text = boundsOfPixels (warning, isWhite);
    EXPECT_GE (text.getX(), 80);
    EXPECT_LT (text.getX(), 90);
    EXPECT_GE (text.getY(), 30);
    EXPECT_LT (text.getY(), 40);

    auto infoLayout = titleLayout (juce::Colours::white);
    auto info = drawAlertBox (laf, juce::MessageBoxIconType::InfoIcon, infoLayout);
    // A point inside the information icon's circle.
    const auto insideCircle = info.getPixelAt (10, 52);
    EXPECT_GT (insideCircle.getBlue(), insideCircle.getRed() + 20) << "information icons are cyan";

    auto plainLayout = titleLayout (juce::Colours::white);
    auto plain = drawAlertBox (laf, juce::MessageBoxIconType::NoIcon, plainLayout);
    EXPECT_LT (boundsOfPixels (plain, isWhite).getX(), 10) << "no icon, no icon space";
}

TEST (LookAndFeel_T1, AlertTitleColourRecoloursOnlyTheFirstLine)
{
    LookAndFeel_T1 laf;
    // The predicate below accepts this colour (red 207, green 92, blue 54) and rejects white.
    laf.setColour (LookAndFeel_T1::alertTitleColourId, juce::Colour (0xffcf5c36));

    auto layout = titleLayout (juce::Colours::white);
    auto image = drawAlertBox (laf, juce::MessageBoxIconType::NoIcon, layout);

    const auto title = boundsOfPixels (image, [] (juce::Colour c)
                                       { return c.getRed() > 180 && c.getGreen() < 120 && c.getBlue() < 90; });
    const auto body = boundsOfPixels (image, isWhite);
    ASSERT_FALSE (title.isEmpty());
    ASSERT_FALSE (body.isEmpty());
    // Every accented pixel must lie above the white body text, allowing 2 px for antialiased
    // edges.
    EXPECT_LT (title.getBottom(), body.getY() + 2) << "the title line is accented, the rest stays white";
}

TEST (LookAndFeel_T1, BubbleIsARoundedBodyWithoutArrow)
{
    LookAndFeel_T1 laf;
    // A minimal bubble with fixed 10 by 10 content and no painting, so only drawBubble's body
    // shows.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff2d363e));

    auto image = blankImage (120, 100);
    juce::Graphics g (image);
    laf.drawBubble (g, bubble, { 50.0f, 90.0f }, { 0.0f, 0.0f, 120.0f, 60.0f }); // corner size 2

    // The centre of the body shows the bubble's background colour.
    expectColourNear (image.getPixelAt (60, 30), juce::Colour (0xff2d363e));
    EXPECT_GT (alphaAt (image, 1, 1), 200) << "a 60 px body has corners of 2";
    // The exact corner pixel is partly clear, so the body is rounded, though only slightly.
    EXPECT_LT (alphaAt (image, 0, 0), 250);
    EXPECT_EQ (alphaAt (image, 50, 75), 0) << "no arrow towards the tip";
}

TEST (LookAndFeel_T1, PopupMenuBackgroundUsesTheComboColours)
{
    LookAndFeel_T1 laf;
    // The two identifiers get different colours, so the pixel shows which one
    // drawPopupMenuBackground reads.
    laf.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff102030));
    laf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffff0000));

    auto image = blankImage (50, 40);
    juce::Graphics g (image);
    laf.drawPopupMenuBackground (g, 50, 40);
    EXPECT_EQ (image.getPixelAt (25, 20), juce::Colour (0xff102030));
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff102030)) << "the outline is transparent";
}

namespace
{
// Paints with the button up and a zero-sized button area, so only the box, its corners and its
// arrow are left to inspect.
juce::Image drawCombo (LookAndFeel_T1& laf, juce::ComboBox& box, int w, int h)
{
    auto image = blankImage (w, h);
    juce::Graphics g (image);
    laf.drawComboBox (g, w, h, false, 0, 0, 0, 0, box);
    return image;
}
} // namespace

TEST (LookAndFeel_T1, ComboCornersSquareOnlyWhenAskedOrInAChoiceProperty)
{
    LookAndFeel_T1 laf;

    juce::ComboBox box;
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    // The very corner pixel tells the shape: partly clear means rounded, and 255 means square.
    EXPECT_LT (alphaAt (drawCombo (laf, box, 100, 30), 0, 0), 200) << "corner size 3 by default";

    // A false property behaves the same as no property at all.
    box.getProperties().set ("squareCombo", false);
    EXPECT_LT (alphaAt (drawCombo (laf, box, 100, 30), 0, 0), 200);

    box.getProperties().set ("squareCombo", true);
    EXPECT_EQ (alphaAt (drawCombo (laf, box, 100, 30), 0, 0), 255);

    juce::Value value;
    // A combo inside a ChoicePropertyComponent is drawn square without any property set on it.
    juce::ChoicePropertyComponent property (value, "choice", { "a", "b" }, { 1, 2 });
    // The property component's first child is its combo box.
    auto* inner = dynamic_cast<juce::ComboBox*> (property.getChildComponent (0));
    ASSERT_NE (inner, nullptr);
    inner->setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    EXPECT_EQ (alphaAt (drawCombo (laf, *inner, 100, 30), 0, 0), 255);
}

TEST (LookAndFeel_T1, ComboArrowSitsAroundTheIntegerMiddleAndFadesWhenDisabled)
{
    LookAndFeel_T1 laf;
    juce::ComboBox box;
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);

    auto image = drawCombo (laf, box, 120, 101); // m = 50: the arrow runs from y 48 down to 53 at x 100

    // With a white arrow on black, the red channel alone measures how much of a pixel the arrow
    // covers.
    auto brightness = [&image] (int x, int y)
    { return (int) image.getPixelAt (x, y).getRed(); };
    // (100, 53) is the arrow's tip, y 57 is below it and y 49 lies between the arms, while (94,
    // 48) and (106, 48) sit on the two arms 6 px to either side.
    EXPECT_GT (brightness (100, 53), 150);
    EXPECT_LT (brightness (100, 57), 20);
    EXPECT_LT (brightness (100, 49), 20);
    EXPECT_GT (brightness (94, 48), 100);
    EXPECT_GT (brightness (106, 48), 100);

    // The brightest pixel in the column through the tip gives the arrow's colour after
    // antialiasing.
    int enabledPeak = 0;
    for (int y = 45; y < 57; ++y)
        enabledPeak = std::max (enabledPeak, brightness (100, y));
    // Enabled, the peak is about 230, a little under full white.
    EXPECT_NEAR (enabledPeak, 230, 12);

    box.setEnabled (false);
    image = drawCombo (laf, box, 120, 101);
    int disabledPeak = 0;
    for (int y = 45; y < 57; ++y)
        disabledPeak = std::max (disabledPeak, brightness (100, y));
    // Disabled, the peak drops to about 51, roughly a fifth of full white, so the arrow fades but
    // is still drawn.
    EXPECT_NEAR (disabledPeak, 51, 8);
}
