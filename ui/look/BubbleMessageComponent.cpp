/*
 * Shows a bubble of laid-out text pointing at a target, then hides it from a timer poll: showAt
 * records the click count and expiry time, and each timerCallback tick compares the desktop's
 * counters against them.
 */
#include "ui/look/BubbleMessageComponent.h"

namespace tarn
{
void BubbleMessageComponent::showAt (juce::Rectangle<int> target, const juce::AttributedString& text, int numMillisecondsBeforeRemoving, bool removeWhenMouseClicked, bool deleteSelfAfterUse)
{
    textLayout.createLayoutWithBalancedLineLengths (text, maxTextWidth);
    setPosition (target);

    setAlpha (1.0f);
    setVisible (true);

    deleteAfterUse = deleteSelfAfterUse;
    // Zero stands for no time limit; with 2000 ms asked at a counter of 10000 the bubble expires
    // once the counter passes 12000.
    expiryTime = numMillisecondsBeforeRemoving > 0 ? (juce::int64) juce::Time::getMillisecondCounter() + numMillisecondsBeforeRemoving : 0;

    mouseClickCounter = juce::Desktop::getInstance().getMouseButtonClickCounter();

    // Raising the stored count by clicksIgnored keeps later clicks below it, so only expiry can
    // remove the bubble.
    if (! (removeWhenMouseClicked && isShowing()))
        mouseClickCounter += clicksIgnored;

    startTimer (timerPeriodMs);
    repaint();
}

void BubbleMessageComponent::timerCallback()
{
    if (juce::Desktop::getInstance().getMouseButtonClickCounter() > mouseClickCounter)
    {
        stopTimer();
        setVisible (false);

        if (deleteAfterUse)
            delete this;
    }
    else if (expiryTime != 0 && (juce::int64) juce::Time::getMillisecondCounter() > expiryTime)
    {
        stopTimer();
        juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeOutLength);

        if (deleteAfterUse)
            delete this;
    }
}
} // namespace tarn
