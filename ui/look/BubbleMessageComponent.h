#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A speech bubble with formatted text that goes away at the next mouse click anywhere in the
    application, or fades out when its time is up. */
class BubbleMessageComponent : public juce::BubbleComponent, private juce::Timer
{
public:
    explicit BubbleMessageComponent (int fadeOutLengthMs = 150)
        : fadeOutLength (fadeOutLengthMs)
    {
    }

    /** Shows the text pointing at a rectangle in the parent's coordinates. With no time limit
        (0 ms) only a click removes it; a bubble that is not showing ignores clicks. */
    void showAt (juce::Rectangle<int> target, const juce::AttributedString& text, int numMillisecondsBeforeRemoving, bool removeWhenMouseClicked = true, bool deleteSelfAfterUse = false);

    void getContentSize (int& width, int& height) override
    {
        width = (int) (1.1f * textLayout.getWidth());
        height = (int) (textLayout.getHeight() + margin());
    }

    void paintContent (juce::Graphics& g, int width, int height) override
    {
        g.setColour (findColour (juce::TooltipWindow::textColourId));
        textLayout.draw (g, { margin() / 2.0f, margin() / 2.0f, (float) width - margin(), (float) height - margin() });
    }

private:
    // Clicks counted on top of this never reach the stored count.
    static constexpr int clicksIgnored = 0xfffff;
    static constexpr int timerPeriodMs = 77;
    static constexpr float maxTextWidth = 256.0f;

    // The space around the text, both sides together, is a tenth of the text's width.
    float margin() const { return 0.1f * textLayout.getWidth(); }

    void timerCallback() override;

    int fadeOutLength;
    int mouseClickCounter = 0;
    juce::TextLayout textLayout;
    juce::int64 expiryTime = 0;
    bool deleteAfterUse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BubbleMessageComponent)
};
} // namespace tarn
