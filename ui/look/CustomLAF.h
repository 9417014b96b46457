#pragma once

#include "ui/look/IconHelper.h"
#include "ui/look/LookAndFeel_T1.h"
#include "ui/look/LookColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Korvan's main look: knobs from image strips, slider thumbs from an image, all text in Lato,
    sizes that follow the window through scale, and per-component switches carried as component
    properties. While it is the desktop's default look-and-feel every font without a typeface of
    its own is Lato. */
class CustomLAF : public tarn::LookAndFeel_T1
{
public:
    /** Component property keys this look reads. presetButton and fontAudio count by presence,
        knobType is text compared exactly, the others are numbers. */
    struct Properties
    {
        static inline const juce::Identifier presetButton { "presetButton" };
        static inline const juce::Identifier cornerRadius { "cornerRadius" };
        static inline const juce::Identifier cornerRadiusRatio { "cornerRadiusRatio" };
        static inline const juce::Identifier fontScale { "fontScale" };
        static inline const juce::Identifier fontAudio { "fontAudio" };
        static inline const juce::Identifier arrowSize { "arrowSize" };
        static inline const juce::Identifier knobType { "knobType" };
    };

    /** Values of knobType that pick a knob strip other than the plain one. */
    static inline const juce::String carrierKnob { "carrier" };
    static inline const juce::String modKnob { "mod" };

    /** The design width at which scale is 1. */
    static constexpr float designWidth = 1555.0f;

    CustomLAF();
    ~CustomLAF() override = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

    void drawPopupMenuBackground (juce::Graphics& g, int, int) override { g.fillAll (LookColours::panel); }
    juce::Font getPopupMenuFont() override { return juce::Font (scale * 24.0f); }

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    // A box in an alert window is an alert's field: its text is the alert's message text.
    juce::Font getComboBoxFont (juce::ComboBox& box) override { return isInAlert (box) ? getAlertWindowMessageFont() : juce::Font (24.0f); }
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** The strip that draws a rotary knob: chosen by the slider's knobType. */
    const juce::Image& knobImageFor (const juce::Slider&) const;

    /** Which frame of a strip shows a knob at a proportional position, or -1 when the strip is
        wider than tall and so holds no whole frame. */
    static int knobFrameIndex (const juce::Image& strip, float sliderPosProportional);

    static bool isOperatorButtonText (const juce::String& text);

    juce::Colour accentColour = LookColours::accent;
    juce::Colour textColour = LookColours::text;
    float scale = 1.0f;

    juce::Image knobImage;
    juce::Image knobModCarrierImage;
    juce::Image knobModModImage;
    juce::Image sliderThumbVerticalImage;
    juce::Image sliderThumbHorizontalImage;

    juce::SharedResourcePointer<fontaudio::IconHelper> iconHelper;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLAF)
};
