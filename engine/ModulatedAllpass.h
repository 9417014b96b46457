#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace tarn
{
// A Schroeder allpass whose delay is read at a fractional position that a slow two-wave LFO
// moves back and forth. The reverb diffuses its input through these and puts one in the
// feedback path of each of its delay lines.
class ModulatedAllpass
{
public:
    void prepare (float newSampleRate)
    {
        sampleRate = newSampleRate;
        buffer.assign ((std::size_t) bufferLengthFor (newSampleRate), 0.0f);
        writeIndex = 0;
        phase = 0.0f;
        phaseIncrement = rateHz / sampleRate;
    }

    void setParameters (float delayMs, float newFeedback, float newRateHz, float depthMs) noexcept
    {
        delaySamples = delayMs * sampleRate / 1000.0f;
        feedback = newFeedback;
        rateHz = newRateHz;
        depthSamples = sampleRate * depthMs / 1000.0f;
        phaseIncrement = rateHz / sampleRate;
    }

    // phaseOffset (in cycles) shifts the LFO for this call only.
    float processSample (float input, float phaseOffset) noexcept
    {
        const auto length = (int) buffer.size();

        if (length == 0)
        {
            jassertfalse; // not prepared: nothing to read from
            return 0.0f;
        }

        // With no depth the LFO adds nothing to the delay, so it is not computed.
        auto delay = delaySamples;
        if (depthSamples != 0.0f)
        {
            const auto a = sine (frac (phase + phaseOffset));
            const auto b = sine (frac (1.23f * phase + phaseOffset));
            const auto lfo = 0.7f * a + 0.3f * b;
            delay = delaySamples + depthSamples * lfo;
        }

        phase += phaseIncrement;
        if (phase >= 1.0f)
            phase -= 1.0f;

        auto position = (float) writeIndex - delay;
        if (position < 0.0f)
            position += (float) length;
        if (position >= (float) length)
            position -= (float) length;
        if (! (position >= 0.0f && position < (float) length))
            position = wrapFarPosition (position, length);

        const auto y = cubicRead (buffer.data(), length, position);

        const auto w = input + feedback * y;
        buffer[(std::size_t) writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;

        return y - feedback * w;
    }

    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
        phase = 0.0f;
    }

    int getBufferLength() const noexcept { return (int) buffer.size(); }
    float getDelaySamples() const noexcept { return delaySamples; }
    float getFeedback() const noexcept { return feedback; }
    float getRateHz() const noexcept { return rateHz; }
    float getDepthSamples() const noexcept { return depthSamples; }
    float getPhase() const noexcept { return phase; }
    int getWriteIndex() const noexcept { return writeIndex; }

    // Room for 20 ms plus 100 samples.
    static int bufferLengthFor (float rate) noexcept
    {
        return (int) std::ceil (rate * 20.0f / 1000.0f) + 100;
    }

    // Parabolic sine of one cycle with one refinement step: sine (x) ~ sin (2 pi x) for x in [0, 1).
    static float sine (float x) noexcept
    {
        const auto t = 2.0f * x - 1.0f;
        const auto y = -4.0f * t * (1.0f - std::abs (t));
        return 0.225f * (y * std::abs (y) - y) + y;
    }

    // The fractional part, in [0, 1) also for negative x.
    static float frac (float x) noexcept
    {
        // LFO phases live in [0, 2); the shortcuts give the same bits as the general form.
        if (x >= 0.0f && x < 1.0f)
            return x;
        if (x >= 1.0f && x < 2.0f)
            return x - 1.0f;

        const auto f = x - truncate (x);
        return f < 0.0f ? f + 1.0f : f;
    }

    // Four-point Catmull-Rom read of a circular buffer at position p, 0 <= p < length.
    static float cubicRead (const float* data, int length, float p) noexcept
    {
        const auto i = (int) p;
        const auto f = p - (float) i;

        const auto iPrevious = i == 0 ? length - 1 : i - 1;
        const auto iNext = i + 1 == length ? 0 : i + 1;
        auto iAfterNext = i + 2;
        if (iAfterNext >= length)
            iAfterNext -= length;

        const auto xm1 = data[iPrevious];
        const auto x0 = data[i];
        const auto x1 = data[iNext];
        const auto x2 = data[iAfterNext];

        const auto c1 = 0.5f * (x1 - xm1);
        const auto c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const auto c3 = 1.5f * (x0 - x1) + 0.5f * (x2 - xm1);
        return ((c3 * f + c2) * f + c1) * f + x0;
    }

private:
    // A delay longer than the buffer reads recent samples instead of the delayed signal, but
    // still reads inside the buffer; one that is not finite reads at the start.
    static float wrapFarPosition (float position, int length) noexcept
    {
        if (! std::isfinite (position))
            return 0.0f;
        position = std::fmod (position, (float) length);
        if (position < 0.0f)
            position += (float) length;
        return position < (float) length ? position : 0.0f;
    }

    // std::trunc without the library call; floats of 2^23 and more are whole already.
    static float truncate (float x) noexcept
    {
        return std::abs (x) < 8388608.0f ? (float) (int) x : x;
    }

    std::vector<float> buffer;
    int writeIndex = 0;
    float sampleRate = 44100.0f;
    float delaySamples = 0.0f;
    float feedback = 0.6f;
    float rateHz = 0.0f;
    float depthSamples = 0.0f;
    float phase = 0.0f;
    float phaseIncrement = 0.0f; // rateHz / sampleRate, kept from the last change
};
} // namespace tarn
