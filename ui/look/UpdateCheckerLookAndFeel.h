/*
 * Look of the update box on top of CustomLAF. The window uses the panel colour and the buttons use
 * the update box's shades. Labels and unpressed buttons use the inherited textColour, and pressed
 * button text is white. Fonts have fixed heights for every label and button.
 */
#pragma once

#include "ui/look/CustomLAF.h"

/** The update box's look: its own dark colours and small fixed fonts that do not follow the
    window's scale. */
class UpdateCheckerLookAndFeel : public CustomLAF
{
public:
    UpdateCheckerLookAndFeel()
    {
        setColour (juce::ResizableWindow::backgroundColourId, LookColours::panel);
        setColour (juce::Label::textColourId, textColour);
        setColour (juce::TextButton::buttonColourId, LookColours::UpdateBox::button);
        setColour (juce::TextButton::buttonOnColourId, LookColours::UpdateBox::buttonOn);
        setColour (juce::TextButton::textColourOffId, textColour);
        setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }

    ~UpdateCheckerLookAndFeel() override = default;

    /* The height argument is ignored, so every button gets a 13-pixel font. */
    juce::Font getTextButtonFont (juce::TextButton&, int) override { return juce::Font (buttonFontHeight); }
    juce::Font getLabelFont (juce::Label&) override { return juce::Font (labelFontHeight); }

    static constexpr float buttonFontHeight = 13.0f;
    static constexpr float labelFontHeight = 13.5f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckerLookAndFeel)
};
