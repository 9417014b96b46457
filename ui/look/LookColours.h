#pragma once

#include <juce_graphics/juce_graphics.h>

/** Korvan's house colours, named once for the look-and-feels and widgets that share them. */
struct LookColours
{
    static inline const juce::Colour accent { 0xffcf5c36 };
    static inline const juce::Colour text { 0xffcececc };
    /** Popup menus, bubbles and the update box. */
    static inline const juce::Colour panel { 0xff2d363e };
};
