#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the logo's bubble says: the product and its version, the maker, the maker's address and
    the credit for the text font, sized from the editor's height. */
struct AboutText
{
    static inline const juce::String productName { JucePlugin_Name };
    static inline const juce::String version { JucePlugin_VersionString };
    static inline const juce::String makerLine { juce::String::fromUTF8 ("\xc2\xa9 2026 Tarnwick") };
    static inline const juce::String webAddress { "www.tarnwick.invalid" };
    static inline const juce::String fontCredit { "Font used: Lato" };
    // The notice of the Lato that resources/ ships, with its years and author.
    static inline const juce::String fontNotice { "Copyright (c) 2010-2014 by tyPoland Lukasz Dziedzic, SIL Open Font License 1.1" };

    /** Font heights are fractions of the editor's height. */
    static constexpr float bodyDivisor = 44.0f;
    static constexpr float titleDivisor = 24.0f;
    static constexpr float smallDivisor = 54.0f;
    static constexpr float dimAlpha = 0.6f;

    static juce::AttributedString build (float editorHeight, juce::Colour text, juce::Colour accent);

    /** The point on the face's left edge the bubble opens beside, a quarter of the way down. */
    static juce::Rectangle<int> target (juce::Rectangle<int> face);
};
