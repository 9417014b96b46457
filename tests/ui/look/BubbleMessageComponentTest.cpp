/*
 * Tests BubbleMessageComponent on several counts: content sized from a text layout balanced at 256
 * px, text drawn inside half the margin, placement on the roomier side of the target, and hiding
 * on the next click, after a time limit or by deleting itself. The layout tests use a parent that
 * is never on the desktop. The click tests use Window, a real top-level component whose peer takes
 * synthesised mouse events, and they pump the message loop while waiting.
 */
#include "ui/look/BubbleMessageComponent.h"
#include "tests/support/MessageLoop.h"
#include "ui/look/LookAndFeel_T1.h"

#include <gtest/gtest.h>

using korvan::test::pump;
using korvan::test::pumpUntil;

namespace
{
juce::AttributedString aboutText()
{
    juce::AttributedString text;
    text.append ("Korvan 1.0.0, a six-operator FM synthesiser\nwith sixteen voices and a chorus", juce::Font (15.0f), juce::Colours::white);
    return text;
}

// Lays the text out as the bubble is expected to, so the expected sizes come from the same layout
// width and height.
juce::TextLayout balancedLayout (const juce::AttributedString& text)
{
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, 256.0f);
    return layout;
}

// A real top-level window under the test display, so that clicks go through a peer.
struct Window : juce::Component
{
    // Bounds are set first so the peer is created at 600×400; without windowHasTitleBar it has no
    // title bar.
    Window()
    {
        setBounds (100, 100, 600, 400);
        setOpaque (true);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    ~Window() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    // The window manager has mapped it: clicks reach it and a bubble inside it is showing.
    bool shown() const
    {
        return pumpUntil ([this]
                          { return getPeer() != nullptr && isShowing(); });
    }

    // Sends a left-button press to the peer and then, 5 ms later by event time, a release with no
    // buttons, at a point in window coordinates, so the click goes through the peer as a native
    // one would.
    void click (juce::Point<float> where)
    {
        auto* peer = getPeer();
        ASSERT_NE (peer, nullptr);
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now + 5);
    }
};
} // namespace

TEST (BubbleMessageComponent, SizesItsContentFromTheBalancedTextLayout)
{
    juce::Component parent;
    parent.setSize (800, 600);
    tarn::BubbleMessageComponent bubble (150);
    parent.addChildComponent (bubble);

    const auto text = aboutText();
    const auto layout = balancedLayout (text);
    const auto lw = layout.getWidth();
    const auto lh = layout.getHeight();
    ASSERT_GT (lw, 100.0f);

    // The tests treat the third argument as a time in milliseconds, with 0 for none, and the fifth
    // as asking the bubble to delete itself after use.
    bubble.showAt ({ 380, 20, 40, 20 }, text, 0, true, false);

    // Worked numbers: a layout 200 wide and 40 high would give content of 220×60 inside a 250×90
    // bubble. The width gets 5% of the layout width as margin on each side, and the height gets
    // 0.1 of the layout width added.
    int w = 0, h = 0;
    bubble.getContentSize (w, h);
    EXPECT_EQ (w, (int) (1.1f * lw));
    EXPECT_EQ (h, (int) (lh + 0.1f * lw));
    EXPECT_EQ (bubble.getWidth(), w + 30) << "15 px from the target on each side";
    EXPECT_EQ (bubble.getHeight(), h + 30);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_FLOAT_EQ (bubble.getAlpha(), 1.0f);
}

TEST (BubbleMessageComponent, DrawsTheTextInsideHalfTheMargin)
{
    tarn::LookAndFeel_T1 laf;
    juce::Component parent;
    parent.setSize (800, 600);
    tarn::BubbleMessageComponent bubble;
    bubble.setLookAndFeel (&laf);
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff2d363e));
    parent.addChildComponent (bubble);

    const auto text = aboutText();
    const auto lw = balancedLayout (text).getWidth();
    const auto lh = balancedLayout (text).getHeight();
    bubble.showAt ({ 380, 20, 40, 20 }, text, 0, true, false);

    juce::Image image (juce::Image::ARGB, bubble.getWidth(), bubble.getHeight(), true);
    {
        juce::Graphics g (image);
        bubble.paint (g);
    }

    // Content starts 15 px in; the text another 0.05 of its width.
    juce::Rectangle<int> textPixels;
    // Collects the bounding box of every pixel brighter than 0.7, taken as the white text on the
    // dark body.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.7f)
                textPixels = textPixels.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : textPixels.getUnion ({ x, y, 1, 1 });

    // With a layout 200 wide, the text would start about 15 + 10 = 25 px in.
    const auto inset = 15.0f + 0.05f * lw;
    ASSERT_FALSE (textPixels.isEmpty());
    EXPECT_GE ((float) textPixels.getX(), inset - 1.0f);
    EXPECT_LT ((float) textPixels.getX(), inset + 4.0f);
    EXPECT_GE ((float) textPixels.getY(), inset - 1.0f);
    EXPECT_LE ((float) textPixels.getRight(), inset + lw + 1.0f);
    EXPECT_LE ((float) textPixels.getBottom(), inset + lh + 1.0f);

    EXPECT_EQ (image.getPixelAt (16, image.getHeight() / 2), juce::Colour (0xff2d363e)) << "the body fills the content area";
    bubble.setLookAndFeel (nullptr);
}

TEST (BubbleMessageComponent, SitsOnTheSideWithMoreRoom)
{
    juce::Component parent;
    parent.setSize (800, 600);
    tarn::BubbleMessageComponent bubble;
    parent.addChildComponent (bubble);

    // The parent is 600 high, so a target at y 20 to 40 has more room below and one at 560 to 580
    // has more above. That gives a top of 40 − 5 = 35 in the first case and a bottom of 560 + 5 =
    // 565 in the second.
    const juce::Rectangle<int> nearTop (360, 20, 80, 20);
    bubble.showAt (nearTop, aboutText(), 0, true, false);
    EXPECT_EQ (bubble.getY(), nearTop.getBottom() - 5) << "below: arrow 10 long, 15 from the target";
    EXPECT_EQ (bubble.getBounds().getCentreX(), nearTop.getCentreX());

    const juce::Rectangle<int> nearBottom (360, 560, 80, 20);
    bubble.showAt (nearBottom, aboutText(), 0, true, false);
    EXPECT_EQ (bubble.getBottom(), nearBottom.getY() + 5) << "above";
}

TEST (BubbleMessageComponent, NextClickAnywhereHidesItWithoutTimeLimit)
{
    Window window;
    ASSERT_TRUE (window.shown()) << "the test window never appeared";
    tarn::BubbleMessageComponent bubble;
    window.addChildComponent (bubble);

    bubble.showAt ({ 20, 20, 40, 20 }, aboutText(), 0, true, false);
    ASSERT_TRUE (bubble.isShowing());

    // Nothing to wait for: it must still be there after a while without a click.
    pump (300);
    EXPECT_TRUE (bubble.isVisible()) << "no time limit: it stays until a click";

    // (550, 350) lies far from the bubble near (20, 20), so this checks that a click anywhere in
    // the window hides it.
    window.click ({ 550.0f, 350.0f });
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! bubble.isVisible(); },
                            15000))
        << "the bubble never hid after a click";

    // Shown again, it takes a fresh count and waits for the next click.
    bubble.showAt ({ 20, 20, 40, 20 }, aboutText(), 0, true, false);
    pump (200);
    EXPECT_TRUE (bubble.isVisible());
    window.click (bubble.getBounds().getCentre().toFloat()); // clicks pass through the bubble and still count
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! bubble.isVisible(); },
                            15000))
        << "the bubble never hid after a click on it";
}

TEST (BubbleMessageComponent, DeletesItselfAfterUseWhenAsked)
{
    Window window;
    ASSERT_TRUE (window.shown()) << "the test window never appeared";
    // Made with new because the bubble is to delete itself; the SafePointer turns null on
    // deletion, which is how the test sees that happen.
    juce::Component::SafePointer<tarn::BubbleMessageComponent> bubble (new tarn::BubbleMessageComponent());
    window.addChildComponent (bubble.getComponent());

    bubble->showAt ({ 20, 20, 40, 20 }, aboutText(), 0, true, true);
    window.click ({ 550.0f, 350.0f });
    EXPECT_TRUE (pumpUntil ([&]
                            { return bubble.getComponent() == nullptr; },
                            15000))
        << "the bubble never deleted itself after a click";
}

TEST (BubbleMessageComponent, BubbleOutsideAShowingWindowIgnoresClicks)
{
    Window window;
    ASSERT_TRUE (window.shown()) << "the test window never appeared";
    // Never added to the desktop, so the bubble is not showing while the click lands on the real
    // window.
    juce::Component offscreen;
    offscreen.setSize (600, 400);
    tarn::BubbleMessageComponent bubble;
    offscreen.addChildComponent (bubble);

    bubble.showAt ({ 20, 20, 40, 20 }, aboutText(), 0, true, false);
    window.click ({ 300.0f, 200.0f });
    pump (250); // a while in which a bubble that counted the click would have hidden
    EXPECT_TRUE (bubble.isVisible());
}

TEST (BubbleMessageComponent, TimeLimitFadesItOut)
{
    Window window;
    ASSERT_TRUE (window.shown()) << "the test window never appeared";
    tarn::BubbleMessageComponent bubble (0);
    window.addChildComponent (bubble);

    bubble.showAt ({ 20, 20, 40, 20 }, aboutText(), 100, true, false);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! bubble.isVisible(); },
                            15000))
        << "the bubble never faded out after its time";
}
