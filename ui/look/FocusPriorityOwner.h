#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** Mixed into a component that names where keyboard focus belongs once a slider's text box
    closes. FocusDelegatingSlider looks for the nearest such owner among its parents. */
class FocusPriorityOwner
{
public:
    virtual ~FocusPriorityOwner() = default;

    /** Not owned; left null until the owner sets it. */
    juce::Component* focusTarget = nullptr;
};
} // namespace tarn
