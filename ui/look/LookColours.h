#pragma once

#include <juce_graphics/juce_graphics.h>

/** Korvan's colours, each named once, grouped by the widget that shows it. */
struct LookColours
{
    /** Shared by the main look-and-feels and widgets. */
    static inline const juce::Colour accent { 0xffcf5c36 };
    static inline const juce::Colour text { 0xffcececc };
    /** Popup menus, bubbles and the update box. */
    static inline const juce::Colour panel { 0xff2d363e };

    /** The operator and preset buttons: shades laid over the face under the mouse and pressed. */
    struct Button
    {
        static inline const juce::Colour hoverShade { 0x14ffffff };
        static inline const juce::Colour pressShade { 0x26ffffff };
    };

    /** The editor's page behind every panel. */
    struct Editor
    {
        static inline const juce::Colour background { 0xff181c20 };
    };

    /** The on-screen keyboard. */
    struct Keyboard
    {
        static inline const juce::Colour whiteKeyTop { 0xffcccccc };
        static inline const juce::Colour whiteKeyBottom { 0xfff1f1f1 };
        static inline const juce::Colour blackKeyBody { 0xff23282c };
        static inline const juce::Colour blackFaceTop { 0xff272c30 };
        static inline const juce::Colour blackFaceMiddle { 0xff272c32 };
        static inline const juce::Colour blackFaceBottom { 0xff363b41 };
        static inline const juce::Colour keyOutline { 0xff181c20 };
    };

    /** The update box's buttons. */
    struct UpdateBox
    {
        static inline const juce::Colour button { 0xff3a444e };
        static inline const juce::Colour buttonOn { 0xff4a5663 };
    };

    /** The base look-and-feel's windows and panels (alert windows, message boxes). */
    struct BaseLook
    {
        static inline const juce::Colour windowBackground { 0xff333030 };
        static inline const juce::Colour panel { 0xff4a4a4a };
        static inline const juce::Colour panelAlt { 0xff3d3d3d };
    };

    /** Fields that alert windows carry (text editors, combo boxes): set off from the box. */
    struct AlertField
    {
        static inline const juce::Colour fill { 0xff1f1d1d };
        static inline const juce::Colour outline { 0xff8c8686 };
    };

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
