#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** Mixed into a component that names where keyboard focus belongs once a slider's text box or
    the preset browser closes. Both look for the nearest such owner among their parents. */
class FocusPriorityOwner
{
public:
    virtual ~FocusPriorityOwner() = default;

    /** Not owned; left null until the owner sets it. */
    juce::Component* focusTarget = nullptr;

    /** Gives keyboard focus to the target of the nearest owner above the component whose
        target is set and showing; returns false, leaving focus alone, when there is none. */
    static bool giveFocusToNearestTarget (const juce::Component& component)
    {
        for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        {
            if (auto* owner = dynamic_cast<FocusPriorityOwner*> (c))
            {
                if (owner->focusTarget != nullptr && owner->focusTarget->isShowing())
                {
                    owner->focusTarget->grabKeyboardFocus();
                    return true;
                }
            }
        }
        return false;
    }
};
} // namespace tarn
