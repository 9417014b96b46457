/*
 * Paints the box and places its children, taking every length from the ratio fields as a fraction
 * of the box's own size. The content gets the area above a split and the buttons get an
 * equal-width row below it, separated by a gap. For a 400 by 200 box the margins are 20, the inner
 * area is 360 by 160, the split falls at 124 and the gap is 20.
 */
#include "ui/look/MessageBox.h"

namespace tarn
{
void MessageBox::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The corner is a fraction of the height: 20 for a 200-pixel box.
    const auto cs = cornerSizeRatio * h;
    const auto pi = juce::MathConstants<float>::pi;

    juce::Path outline;
    outline.startNewSubPath (cs, 0.0f);
    outline.lineTo (w - cs, 0.0f);
    outline.addArc (w - cs, 0.0f, cs, cs, 0.0f, pi * 0.5f);
    outline.lineTo (w, h - cs);
    outline.addArc (w - cs, h - cs, cs, cs, pi * 0.5f, pi);
    outline.lineTo (cs, h);
    outline.addArc (0.0f, h - cs, cs, cs, pi, pi * 1.5f);
    outline.lineTo (0.0f, cs);
    outline.addArc (0.0f, 0.0f, cs, cs, pi * 1.5f, pi * 2.0f);
    outline.closeSubPath();

    const auto top = findColour (juce::ResizableWindow::backgroundColourId);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, top.darker (0.2f), 0.0f, h, false));
    g.fillPath (outline);
}

void MessageBox::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto marginX = (int) ((float) w * marginXRatio);
    const auto marginY = (int) ((float) h * marginYRatio);
    const auto innerW = juce::jmax (w - 2 * marginX, 0);
    const auto innerH = juce::jmax (h - 2 * marginY, 0);
    // With the default ratios the content takes 77.5% of the inner height: 124 of 160.
    const auto split = (1.0f - buttonAreaRatio) * (float) innerH;
    const auto gap = contentSpacingRatio * (float) h;

    // A box too small for its parts lays them out at zero size rather than negative sizes.
    const auto contentH = juce::jmax (split - gap / 2.0f, 0.0f);

    for (int i = 0; i < contentItems.size(); ++i)
    {
        // An item added without bounds of its own sits at the margin with zero size.
        if (i >= contentBounds.size())
        {
            contentItems[i]->setBounds (marginX, marginY, 0, 0);
            continue;
        }

        const auto r = contentBounds[i];
        contentItems[i]->setBounds ((int) (r.getX() * (float) innerW) + marginX,
                                    (int) (r.getY() * contentH) + marginY,
                                    juce::jmax (0, (int) (r.getWidth() * (float) innerW)),
                                    juce::jmax (0, (int) (r.getHeight() * contentH)));
    }

    const auto n = buttons.size();

    if (n == 0)
        return;

    // The buttons start half a gap below the split: at 154 in the example, which leaves them 26
    // pixels tall.
    const auto offset = (int) (split + gap / 2.0f);
    const auto top = marginY + offset;
    const auto height = juce::jmax (innerH - offset, 0);
    const auto spacing = buttonSpacingRatio * (float) h;
    // Two buttons in the example share 360 less one 40-pixel space, so each is 160 wide.
    const auto buttonW = juce::jmax (((float) innerW - (float) (n - 1) * spacing) / (float) n, 0.0f);

    auto x = marginX;

    for (auto* button : buttons)
    {
        button->setBounds (x, top, (int) buttonW, height);
        x += (int) (spacing + buttonW);
    }
}
} // namespace tarn
