#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarn
{
/** A combo box whose click can open something else in place of its own list. */
class CustomPopupComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;
    ~CustomPopupComboBox() override = default;

    /** When set, called instead of opening the list. */
    std::function<void()> onShowPopup;

    void showPopup() override
    {
        if (! onShowPopup)
        {
            juce::ComboBox::showPopup();
            return;
        }

        onShowPopup();

        // The box counts its list as open from the click on; without this the next click
        // would find it still open and do nothing.
        hidePopup();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomPopupComboBox)
};
} // namespace tarn
