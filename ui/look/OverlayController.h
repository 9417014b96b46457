#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A message box's link to a dimming layer shared by several boxes. The layer shows while
    at least one linked box is visible; a box without a layer only shows and hides itself. */
class OverlayController
{
public:
    /** The shared layer; it counts the linked boxes that are visible. */
    class Overlay : public juce::Component
    {
    public:
        Overlay() { setInterceptsMouseClicks (true, false); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black.withAlpha (0.5f)); }

        int visibleBoxes = 0;
    };

    /** Whether this box is counted on the overlay. */
    bool wasVisible = false;
    Overlay* overlay = nullptr;

protected:
    void boxVisibilityChanged (bool nowVisible)
    {
        if (overlay == nullptr)
            return;

        if (nowVisible && ! wasVisible)
        {
            ++overlay->visibleBoxes;
            overlay->setVisible (true);
        }
        else if (! nowVisible && wasVisible)
        {
            overlay->visibleBoxes = juce::jmax (0, overlay->visibleBoxes - 1);

            if (overlay->visibleBoxes == 0)
                overlay->setVisible (false);
        }

        wasVisible = nowVisible;
    }
};
} // namespace tarn
