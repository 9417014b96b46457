#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** The library's dark base look-and-feel: a colour table over LookAndFeel_V4 and its own
    buttons, alert windows, bubbles, popup-menu background and combo boxes. */
class LookAndFeel_T1 : public juce::LookAndFeel_V4
{
public:
    enum ColourIds
    {
        panelColourId = 0x1001,
        panelAltColourId = 0x1002,
        alertTitleColourId = 0x1100,
        alertButton1ColourId = 0x1101,
        alertButton2ColourId = 0x1102,
        alertButton3ColourId = 0x1103,
        // Set to the window background for look-and-feels that pick it up; nothing here reads it.
        windowBackgroundAltColourId = 0x1003300
    };

    LookAndFeel_T1();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted, bool isDown) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title,
                                          const juce::String& message,
                                          const juce::String& button1,
                                          const juce::String& button2,
                                          const juce::String& button3,
                                          juce::MessageBoxIconType iconType,
                                          int numButtons,
                                          juce::Component* associatedComponent) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

    void drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&, const juce::Rectangle<float>& body) override
    {
        g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
        g.fillRoundedRectangle (body, body.getHeight() / 30.0f);
    }

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override
    {
        g.fillAll (findColour (juce::ComboBox::backgroundColourId));
        g.setColour (findColour (juce::ComboBox::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** The rounded outline of an alert box: corners of radius 2 drawn as short straight steps. */
    static juce::Path createAlertBoxOutline (float width, float height);

    static float buttonCornerSize (int buttonHeight) { return (float) buttonHeight / 6.0f; }
    static float comboCornerSize (const juce::ComboBox&);
};
} // namespace tarn
