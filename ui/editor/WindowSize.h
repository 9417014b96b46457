#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// The editor's size when it opens: the stored size where it is at the editor's ratio and fits the
// editor's limits and the screen it opens on; else a size at the fixed aspect ratio that does (a window larger than the
// screen would open partly off it on every start).
namespace WindowSize
{
struct Limits
{
    juce::Point<int> preferred; // also sets the aspect ratio
    juce::Point<int> minimum;
    juce::Point<int> maximum;
};

// stored: the width and height read from the settings file, 0 where a value is missing or
// unreadable. userArea: the user area of the screen the window opens on. chrome: what the
// window adds around the editor (title bar, borders).
inline juce::Point<int> fit (juce::Point<int> stored, juce::Rectangle<int> userArea, juce::Point<int> chrome, const Limits& limits)
{
    const auto ratio = (double) limits.preferred.x / (double) limits.preferred.y;

    const auto screenWidth = (double) (userArea.getWidth() - chrome.x);
    const auto screenHeight = (double) (userArea.getHeight() - chrome.y);

    // A half-read pair is not a size the user chose. A whole pair inside the limits, at the ratio
    // to the pixel, that fits the screen opens as stored. One off the ratio is a size a window
    // manager imposed (a tiling manager squeezing the window beside a dialog): it opens at the
    // ratio size that fits inside it, never letterboxed with black bars.
    const auto usable = stored.x > 0 && stored.y > 0;
    if (usable)
    {
        const juce::Point<int> clamped { std::clamp (stored.x, limits.minimum.x, limits.maximum.x),
                                         std::clamp (stored.y, limits.minimum.y, limits.maximum.y) };
        const auto atRatio = std::abs ((double) clamped.y - (double) clamped.x / ratio) <= 1.0;
        if (atRatio && (userArea.isEmpty() || (clamped.x <= screenWidth && clamped.y <= screenHeight)))
            return clamped;
    }

    // Anything else opens at the ratio. A stored pair is whole pixels, so its height may be half a
    // pixel off the ratio.
    auto width = usable ? std::min ((double) stored.x, ((double) stored.y + 0.5) * ratio) : (double) limits.preferred.x;

    width = std::min (width, (double) limits.maximum.x);
    width = std::min (width, (double) limits.maximum.y * ratio);

    if (! userArea.isEmpty())
        width = std::min ({ width, screenWidth, screenHeight * ratio });

    // On a screen smaller than the smallest editor the smallest editor is still the least bad.
    width = std::max ({ width, (double) limits.minimum.x, (double) limits.minimum.y * ratio });

    const auto w = (int) std::floor (width);
    return { w, std::max (limits.minimum.y, (int) std::lround (w / ratio)) };
}
} // namespace WindowSize
