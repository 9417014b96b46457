#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// The editor's size when it opens: the stored size where it makes sense, else the preferred one,
// always at the fixed aspect ratio, inside the editor's limits and inside the screen it opens on
// (a window larger than the screen opens partly off it on every start).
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

    // A half-read pair is not a size the user chose. A stored pair is whole pixels, so its height
    // may be half a pixel off the ratio.
    const auto usable = stored.x > 0 && stored.y > 0;
    auto width = usable ? std::min ((double) stored.x, ((double) stored.y + 0.5) * ratio) : (double) limits.preferred.x;

    width = std::min (width, (double) limits.maximum.x);
    width = std::min (width, (double) limits.maximum.y * ratio);

    const auto screenWidth = (double) (userArea.getWidth() - chrome.x);
    const auto screenHeight = (double) (userArea.getHeight() - chrome.y);
    if (! userArea.isEmpty())
        width = std::min ({ width, screenWidth, screenHeight * ratio });

    // On a screen smaller than the smallest editor the smallest editor is still the least bad.
    width = std::max ({ width, (double) limits.minimum.x, (double) limits.minimum.y * ratio });

    const auto w = (int) std::floor (width);
    return { w, std::max (limits.minimum.y, (int) std::lround (w / ratio)) };
}
} // namespace WindowSize
