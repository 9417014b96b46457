#pragma once

#include <juce_graphics/juce_graphics.h>

/** Korvan's house colours, named once for the look-and-feels and widgets that share them. */
struct LookColours
{
    static inline const juce::Colour accent { 0xffcf5c36 };
    static inline const juce::Colour text { 0xffcececc };
    /** Popup menus, bubbles and the update box. */
    static inline const juce::Colour panel { 0xff2d363e };

    /** The category browser: its panel, its category column and their buttons. */
    struct Browser
    {
        static inline const juce::Colour panel { 0xff1e252b };
        static inline const juce::Colour column { 0xff252d33 };
        static inline const juce::Colour categoryText { 0xff8a9199 };
        static inline const juce::Colour selectedText { 0xffffffff };
        static inline const juce::Colour hoverShade { 0x1affffff };
    };
};
