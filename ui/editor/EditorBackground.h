#pragma once

#include "ui/editor/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

/** The face's artwork, drawn once for each editor size and then only copied, so a repaint
    costs a copy of pixels instead of a resampling of the 3077 x 2000 picture.

    The artwork's canvas is 1555 x 1011 design units: its last 13 units lie below the editor's
    edge. JUCE's software renderer reads four source pixels per output pixel, which drops most
    of a picture reduced three times (thin captions break up); from a reduction of two on, each
    pixel is instead the average of the whole area of the artwork it covers. */
class EditorBackground
{
public:
    static constexpr float canvasHeightRatio = 1.013026f; // 1011 / 998
    static constexpr juce::uint32 fillColour = 0xff000000;
    static constexpr float maxResampledReduction = 2.0f;

    void setArtwork (const juce::Image&);

    /** Black, with the artwork stretched over the face; the letterbox around the face stays black. */
    void paint (juce::Graphics&, const EditorLayout&, int editorWidth, int editorHeight);

    /** The picture paint copies for a size, drawn now if the size is new. */
    const juce::Image& imageFor (const EditorLayout&, int pixelWidth, int pixelHeight, float pixelScale);

    /** How many times the picture has been drawn: once per size, never per repaint. */
    int getRenderCount() const noexcept { return renders; }

private:
    juce::Image artwork;
    juce::Image cached;
    juce::Rectangle<int> cachedFace;
    float cachedScale = 0.0f;
    int renders = 0;
};
