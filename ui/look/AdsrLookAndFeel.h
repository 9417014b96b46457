#pragma once

#include "ui/look/CustomLAF.h"

/** The look of the envelope sliders: a knob area narrower and taller than JUCE's layout gives,
    with the text box left where it is. */
class AdsrLookAndFeel : public CustomLAF
{
public:
    AdsrLookAndFeel() = default;
    ~AdsrLookAndFeel() override = default;

    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override
    {
        auto layout = juce::LookAndFeel_V2::getSliderLayout (slider);

        const auto u = (float) slider.getWidth() / widthUnits;
        const auto inset = juce::roundToInt (insetUnits * u);
        auto& bounds = layout.sliderBounds;

        bounds.setX (bounds.getX() + inset);
        bounds.setWidth (juce::jmax (0, bounds.getWidth() - 2 * inset));
        bounds.setHeight (juce::jmax (0, bounds.getHeight()) + juce::roundToInt (3.0f * u));

        return layout;
    }

private:
    static constexpr float widthUnits = 55.0f;
    // One float step above 5.6f (bits 0x40B33334), as the layout was tuned with.
    static constexpr float insetUnits = 5.6000004f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdsrLookAndFeel)
};
