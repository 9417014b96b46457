/*
 * Draws a time–frequency picture of an audio buffer into one area of an image. The channels are
 * averaged to mono, and each pixel column takes a Hann-windowed 4096-point FFT centred on that
 * column's time. Rows are spaced logarithmically from 30 Hz at the bottom to 20 kHz at the top and
 * coloured through a 256-entry map covering -100 to 0 dB. draw then overlays a peak-level line, a
 * dashed line at the note-off time and a tick each second, and when asked it adds time and
 * frequency labels outside the area.
 */
#include "Spectrogram.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace Spectrogram
{
namespace
{
    // 4096 points; at 48 kHz the bins are about 11.7 Hz apart.
    constexpr int fftOrder = 12;
    constexpr int fftSize = 1 << fftOrder;
    constexpr float lowestHz = 30.0f;
    constexpr float highestHz = 20000.0f;
    constexpr float floorDb = -100.0f; // black
    constexpr float levelFloorDb = -72.0f; // the level line's bottom
    constexpr double levelWindowSeconds = 0.03;

    // Black through Korvan's deep blue and its accent to a pale top.
    std::array<juce::PixelARGB, 256> makeColourMap()
    {
        juce::ColourGradient gradient (juce::Colour (0xff0b0d10), 0.0f, 0.0f, juce::Colour (0xfffff3d6), 1.0f, 0.0f, false);
        gradient.addColour (0.3, juce::Colour (0xff1d2f4a));
        gradient.addColour (0.55, juce::Colour (0xff7a2f5a));
        gradient.addColour (0.78, accent);
        gradient.addColour (0.92, juce::Colour (0xfff2b45a));

        std::array<juce::PixelARGB, 256> map;
        for (int i = 0; i < 256; ++i)
            map[(size_t) i] = gradient.getColourAtPosition (i / 255.0).getPixelARGB();
        return map;
    }

    float frequencyAtRow (int row, int rows)
    {
        // Uses the row's centre, with row 0 at the top nearest 20 kHz and the last row nearest 30
        // Hz.
        const auto fromTop = (row + 0.5f) / (float) rows;
        return lowestHz * std::pow (highestHz / lowestHz, 1.0f - fromTop);
    }

    float yOfFrequency (float hz, juce::Rectangle<int> area)
    {
        // Inverse of frequencyAtRow: 1000 Hz gives ln(33.3) / ln(666.7) ≈ 0.54 of the height above
        // the bottom.
        const auto fromBottom = std::log (hz / lowestHz) / std::log (highestHz / lowestHz);
        return (float) area.getBottom() - fromBottom * (float) area.getHeight();
    }

    // The two channels' mean, the way a listener hears a centred sound.
    std::vector<float> monoOf (const juce::AudioBuffer<float>& audio)
    {
        std::vector<float> mono ((size_t) audio.getNumSamples(), 0.0f);
        // The max guards the division when there are no channels; an empty buffer gives an empty
        // vector.
        const auto scale = 1.0f / (float) std::max (1, audio.getNumChannels());
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                mono[(size_t) i] += scale * audio.getSample (ch, i);
        return mono;
    }

    void drawSpectrum (juce::Image& image, juce::Rectangle<int> area, const Picture& picture, const std::vector<float>& mono)
    {
        static const auto colours = makeColourMap();

        juce::dsp::FFT fft (fftOrder);
        // Twice fftSize because the frequency-only transform works in place over 2 × fftSize
        // floats; the upper half is zeroed for each column because the previous transform wrote
        // into it.
        std::vector<float> frame ((size_t) fftSize * 2);
        std::vector<float> window ((size_t) fftSize, 1.0f);
        juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false);
        float windowSum = 0.0f;
        for (auto w : window)
            windowSum += w;
        // A full-scale sine reads 0 dB.
        const auto scale = 2.0f / windowSum;

        const auto binHz = (float) picture.sampleRate / (float) fftSize;
        const auto rows = area.getHeight();
        const auto columns = area.getWidth();

        juce::Image::BitmapData pixels (image, area.getX(), area.getY(), columns, rows, juce::Image::BitmapData::writeOnly);

        for (int column = 0; column < columns; ++column)
        {
            // The column's centre time in samples; frame positions before the start or past the
            // end of the audio are filled with zeros.
            const auto centre = (column + 0.5) / columns * picture.shownSeconds * picture.sampleRate;
            const auto first = (long) centre - fftSize / 2;
            for (int i = 0; i < fftSize; ++i)
            {
                const auto at = first + i;
                frame[(size_t) i] = at >= 0 && at < (long) mono.size() ? mono[(size_t) at] * window[(size_t) i] : 0.0f;
            }
            std::fill (frame.begin() + fftSize, frame.end(), 0.0f);
            // Only the magnitudes of bins 0 to fftSize / 2, the ones read below, are needed.
            fft.performFrequencyOnlyForwardTransform (frame.data(), true);

            for (int row = 0; row < rows; ++row)
            {
                // The strongest bin under the row, or the nearest one where rows are finer than bins.
                const auto lowBin = frequencyAtRow (row + 1, rows) / binHz;
                const auto highBin = frequencyAtRow (row, rows) / binHz;
                auto from = (int) std::floor (lowBin);
                // Where rows are narrower than bins, as at low frequencies, from and to meet and
                // the row takes a single bin.
                auto to = std::max (from, (int) std::ceil (highBin));
                from = std::clamp (from, 0, fftSize / 2);
                to = std::clamp (to, 0, fftSize / 2);
                float magnitude = 0.0f;
                for (int bin = from; bin <= to; ++bin)
                    magnitude = std::max (magnitude, frame[(size_t) bin]);

                // A zero magnitude has no logarithm, so it is drawn as floorDb, which is black.
                const auto db = magnitude > 0.0f ? 20.0f * std::log10 (magnitude * scale) : floorDb;
                // Maps -100 to 0 dB onto indices 0 to 255: -40 dB gives 60 / 100 × 255 = 153;
                // louder or quieter values are clamped.
                const auto index = juce::jlimit (0, 255, (int) std::lround ((db - floorDb) / -floorDb * 255.0f));
                pixels.setPixelColour (column, row, juce::Colour (colours[(size_t) index]));
            }
        }
    }

    void drawLevel (juce::Graphics& g, juce::Rectangle<int> area, const Picture& picture, const std::vector<float>& mono)
    {
        juce::Path level;
        for (int column = 0; column < area.getWidth(); ++column)
        {
            // At least a low note's few cycles, so the line follows the level, not the wave.
            const auto centre = (column + 0.5) * picture.shownSeconds * picture.sampleRate / area.getWidth();
            // The window is at least half a column and at least 15 ms each side: 8 s over 300 px
            // at 48 kHz gives 640 samples per half column, so the 720-sample floor wins.
            const auto halfSpan = std::max (0.5 * picture.shownSeconds * picture.sampleRate / area.getWidth(), levelWindowSeconds * 0.5 * picture.sampleRate);
            const auto from = (long) (centre - halfSpan);
            const auto to = (long) (centre + halfSpan);
            float peak = 0.0f;
            for (auto i = std::max (0L, from); i < std::min (to, (long) mono.size()); ++i)
                peak = std::max (peak, std::abs (mono[(size_t) i]));
            const auto db = std::max (levelFloorDb, peak > 0.0f ? 20.0f * std::log10 (peak) : levelFloorDb);
            // -72 dBFS sits at the bottom of the area and 0 dBFS at the top.
            const auto y = (float) area.getBottom() - (db - levelFloorDb) / -levelFloorDb * (float) area.getHeight();
            const auto x = (float) (area.getX() + column) + 0.5f;
            if (column == 0)
                level.startNewSubPath (x, y);
            else
                level.lineTo (x, y);
        }
        g.setColour (juce::Colours::white.withAlpha (0.75f));
        g.strokePath (level, juce::PathStrokeType (1.2f));
    }

    float xOfSeconds (double seconds, juce::Rectangle<int> area, const Picture& picture)
    {
        return (float) area.getX() + (float) (seconds / picture.shownSeconds) * (float) area.getWidth();
    }
} // namespace

void draw (juce::Image& image, juce::Rectangle<int> area, const Picture& picture, const juce::Font& labelFont, bool withAxes)
{
    const auto mono = monoOf (*picture.audio);
    drawSpectrum (image, area, picture, mono);

    juce::Graphics g (image);
    // With axes, the clip extends 60 px left and 30 px below so the labels outside the area can be
    // drawn; without axes, nothing spills onto neighbouring tiles.
    g.reduceClipRegion (withAxes ? area.expanded (60, 30) : area);
    drawLevel (g, area, picture, mono);

    // The release, and a tick each second.
    const auto noteOffX = xOfSeconds (picture.noteOffSeconds, area, picture);
    g.setColour (accent.withAlpha (0.9f));
    const float dashes[] { 4.0f, 3.0f };
    g.drawDashedLine ({ noteOffX, (float) area.getY(), noteOffX, (float) area.getBottom() }, dashes, 2, 1.0f);

    g.setColour (text.withAlpha (0.6f));
    // Ticks go only at whole seconds strictly inside the span, never at its edges.
    for (int second = 1; second < picture.shownSeconds; ++second)
    {
        const auto x = xOfSeconds (second, area, picture);
        g.drawLine (x, (float) area.getBottom() - 4.0f, x, (float) area.getBottom(), 1.0f);
    }

    if (! withAxes)
        return;

    g.setFont (labelFont);
    for (int second = 0; second <= picture.shownSeconds; ++second)
    {
        const auto x = (int) xOfSeconds (second, area, picture);
        g.setColour (dimText);
        g.drawText (juce::String (second) + " s", x - 20, area.getBottom() + 4, 40, 16, juce::Justification::centred);
    }
    for (const auto hz : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
    {
        const auto y = yOfFrequency (hz, area);
        g.setColour (text.withAlpha (0.25f));
        g.drawHorizontalLine ((int) y, (float) area.getX() - 4.0f, (float) area.getX());
        g.setColour (dimText);
        // Values of 1000 Hz and above are shown in kHz with no decimals, e.g. 2000 becomes "2
        // kHz".
        const auto label = hz >= 1000.0f ? juce::String (hz / 1000.0f, 0) + " kHz" : juce::String ((int) hz) + " Hz";
        g.drawText (label, area.getX() - 60, (int) y - 8, 54, 16, juce::Justification::centredRight);
    }
}
} // namespace Spectrogram
