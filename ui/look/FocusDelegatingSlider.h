#pragma once

#include "ui/look/FocusPriorityOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A slider that never takes keyboard focus and, when its text box's editor closes, hands focus
    to the target of the nearest FocusPriorityOwner above it whose target is set and showing, so
    key presses reach that target (the on-screen keyboard) again. */
class FocusDelegatingSlider : public juce::Slider, private juce::Label::Listener
{
public:
    FocusDelegatingSlider()
    {
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }

    /** The slider rebuilds its text box on a look-and-feel change; listen to every one it gets.
        Adding a listener twice has no effect. An editable box wants the focus (JUCE's label does),
        but a click on it does not take it. */
    void childrenChanged() override
    {
        for (auto* child : getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                label->addListener (this);
                // A click or drag on the value keeps the keys where they are; only the text
                // editor it opens takes them, and editorHidden gives them back.
                label->setMouseClickGrabsKeyboardFocus (false);
            }
        }
    }

private:
    // Turning the typed text into a value is the slider's own work.
    void labelTextChanged (juce::Label*) override {}

    void editorHidden (juce::Label*, juce::TextEditor&) override
    {
        FocusPriorityOwner::giveFocusToNearestTarget (*this);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusDelegatingSlider)
};
} // namespace tarn
