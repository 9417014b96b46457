#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

// Pictures of a rendered sound: a spectrogram on a log-frequency axis with the sound's level
// drawn over it, on Korvan's dark palette.
namespace Spectrogram
{
inline const juce::Colour background { 0xff181c20 };
inline const juce::Colour panel { 0xff23282c };
inline const juce::Colour text { 0xfff1f1f1 };
inline const juce::Colour dimText { 0xff9aa3ab };
inline const juce::Colour accent { 0xffcf5c36 };

struct Picture
{
    const juce::AudioBuffer<float>* audio = nullptr;
    double sampleRate = 48000.0;
    double shownSeconds = 0.0; // the time axis, which may run past the audio's end
    double noteOffSeconds = 0.0; // marked on the time axis
};

// Draws the picture into area of image; with axes, frequencies and seconds are labelled
// inside the area's margins.
void draw (juce::Image& image, juce::Rectangle<int> area, const Picture& picture, const juce::Font& labelFont, bool withAxes);
} // namespace Spectrogram
