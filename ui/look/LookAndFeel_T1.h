#pragma once

#include "ui/look/FloatingDialogs.h"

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

    // Whatever the look gives text editors elsewhere (a transparent value box, say), one that an
    // alert carries is a field that can be seen, outlined in the accent while it has the keys.
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // JUCE asks these while it builds an alert window or a file dialog, before the window shows:
    // the window is handed to dialogs, which keeps it floating over its owner's window.
    juce::Array<int> getWidthsForTextButtons (juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*, juce::FilePreviewComponent*, juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    /** Popup menus open inside the window of what opened them, not as windows of their own: on
        X11 a click on a menu window takes the keyboard focus to it, and when the menu closes the
        focus goes to no window at all, so the computer keyboard stops playing. */
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    /** The dialog windows drawn in this look float over the window of dialogs' owner. */
    FloatingDialogs dialogs;

    /** Whether a component sits in an alert window. */
    static bool isInAlert (const juce::Component&);
    /** The field behind a text editor or combo box in an alert window. */
    static void drawAlertField (juce::Graphics&, juce::Rectangle<float> area, bool hasFocus);

    /** The rounded outline of an alert box: corners of radius 2 drawn as short straight steps. */
    static juce::Path createAlertBoxOutline (float width, float height);

    static float buttonCornerSize (int buttonHeight) { return (float) buttonHeight / 6.0f; }
    static float comboCornerSize (const juce::ComboBox&);
};
} // namespace tarn
