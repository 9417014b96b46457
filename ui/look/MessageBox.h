#pragma once

#include "ui/look/OverlayController.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A rounded in-window box: content components above a row of buttons, every size a fraction
    of the box's own, so a subclass only sets the bounds. The box owns what is added to it. */
class MessageBox : public juce::Component, public OverlayController
{
public:
    MessageBox() = default;

    ~MessageBox() override
    {
        setLookAndFeel (nullptr);

        // The owned children go before the component base: buttons, then content, each last first.
        contentBounds.clear();
        buttons.clear();
        contentItems.clear();
        boxVisibilityChanged (false);
    }

    /** Adds a content component, placed by fractions (x, y, width, height) of the content area. */
    void addContent (juce::Component* item, juce::Rectangle<float> relativeBounds = { 0.0f, 0.0f, 1.0f, 1.0f })
    {
        contentItems.add (item);
        contentBounds.add (relativeBounds);
        addAndMakeVisible (item);
    }

    /** Adds a button at the right end of the bottom row. */
    void addButton (juce::TextButton* button)
    {
        buttons.add (button);
        addAndMakeVisible (button);
    }

    /** The button at the index in the row, or null when there is none. */
    juce::TextButton* getButton (int index) const { return buttons[index]; }

    void visibilityChanged() override { boxVisibilityChanged (isVisible()); }
    void paint (juce::Graphics&) override;
    void resized() override;

    float cornerSizeRatio = 0.1f;
    float buttonAreaRatio = 0.225f;
    float buttonSpacingRatio = 0.2f;
    float marginXRatio = 0.05f;
    float marginYRatio = 0.1f;
    float contentSpacingRatio = 0.1f;

protected:
    juce::OwnedArray<juce::Component> contentItems;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<juce::Rectangle<float>> contentBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageBox)
};
} // namespace tarn
