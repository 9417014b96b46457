#pragma once

#include "ui/look/FontAudioIcons.h"

#include <juce_graphics/juce_graphics.h>

namespace fontaudio
{
/** Holds the embedded icon typeface. Share one through juce::SharedResourcePointer<IconHelper>:
    the first holder creates it and the last one to go deletes it. */
class IconHelper
{
public:
    IconHelper();
    virtual ~IconHelper() = default;

    /** A copy of the icon font at the given height. */
    juce::Font getFont (float height);

    juce::Typeface::Ptr getTypeface() const { return typeface; }

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE (IconHelper)
};
} // namespace fontaudio
