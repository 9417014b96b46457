#pragma once

#include "ui/look/FocusDelegatingSlider.h"

/** A knob of the modulation matrix and of the operator output levels: a plain click, without a
    drag, switches it between off (0) and full (1). */
class MatrixSlider : public tarn::FocusDelegatingSlider
{
public:
    MatrixSlider() = default;

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mouseWasDraggedSinceMouseDown() && ! e.mods.isPopupMenu())
        {
            // Only exactly 0 counts as off: any other amount switches off.
            const auto newValue = getValue() == 0.0 ? 1.0 : 0.0;

            // Synchronously, so an attached parameter follows before the slider ends its gesture.
            setValue (newValue, juce::sendNotificationSync);
        }

        tarn::FocusDelegatingSlider::mouseUp (e);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixSlider)
};
