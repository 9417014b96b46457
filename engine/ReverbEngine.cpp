#include "engine/ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarn
{
namespace
{
    struct LineDesign
    {
        float baseTimeMs;
        float lfoRateHz;
    };

    // Prime-length lines from 13.7 ms to 103.1 ms, each with its own LFO rate.
    constexpr std::array<LineDesign, ReverbEngine::numLines> lineDesigns { {
        { 13.7f, 0.83f },
        { 21.1f, 0.97f },
        { 27.5f, 1.13f },
        { 34.3f, 0.71f },
        { 41.9f, 1.03f },
        { 49.3f, 0.89f },
        { 57.1f, 1.27f },
        { 65.3f, 0.79f },
        { 73.9f, 1.09f },
        { 83.1f, 0.93f },
        { 92.7f, 1.01f },
        { 103.1f, 1.07f },
    } };

    struct DiffuserDesign
    {
        float delayMs, feedback, rateHz, depthMs;
    };

    constexpr std::array<DiffuserDesign, ReverbEngine::numDiffusers> diffuserDesigns { {
        { 3.1f, 0.6f, 0.2f, 0.5f },
        { 4.7f, 0.6f, 0.25f, 0.5f },
        { 7.3f, 0.6f, 0.3f, 0.5f },
        { 11.5f, 0.6f, 0.35f, 0.5f },
    } };

    // The allpass in each line's feedback path: 2 ms in line 0 to 7 ms in line 11; slot 10
    // (scaled by 0.845) speeds its LFO up from 0.75 Hz and deepens it from 0 by 31.4 samples.
    constexpr float lineAllpassShortestMs = 2.0f;
    constexpr float lineAllpassSpreadMs = 5.0f;
    constexpr float lineAllpassFeedback = 0.6f;
    constexpr float lineAllpassModulationScale = 0.845f;
    constexpr float lineAllpassBaseRateHz = 0.75f;
    constexpr float lineAllpassRatePerModulation = 0.5f;
    constexpr float lineAllpassDepthPerModulation = 31.4f; // samples

    // Each line's delay swings with a blend of two sines, the second 1.37 times as fast.
    constexpr float firstLfoWeight = 0.75f;
    constexpr float secondLfoWeight = 0.25f;
    constexpr float secondLfoRatio = 1.37f;

    constexpr float householderShare = 0.16666667f; // 2 / 12
    constexpr double outputDelayBufferSeconds = 0.1;
    constexpr double inputGainRampSeconds = 0.05;
    constexpr float silenceDb = -100.0f;

    // Where updateParameters keeps each slot in its snapshot.
    enum SnapshotIndex : int
    {
        snapDecayTime = 0,
        snapHighDamping = 1,
        snapOutputDelayMs = 2,
        snapInputGainDb = 3,
        snapSlot5 = 4,
        snapSlot0 = 5,
        snapOutputLevel = 6,
        snapLineLfoRate = 7,
        snapLineLfoDepth = 8,
        snapLowCut = 9,
        snapHighCut = 10,
        snapLineAllpassModulation = 11,
        snapWidth = 12,
    };

    constexpr std::array<float, ReverbEngine::numSlots> constructorSlots { 1.0f, 0.5f, 1.5f, 0.0f, 0.0f, 0.0f, 1.0f, 12.0f, 150.0f, 20000.0f, 0.0f, 1.0f };

    // Output delay from 2 ms at a decay time of 0.1 s to 10 ms at 10 s.
    float outputDelayMsFor (float decayTime) noexcept
    {
        return (decayTime - 0.1f) * 8.0f / 9.9f + 2.0f;
    }

    bool isPrime (int n) noexcept
    {
        if (n < 2)
            return false;
        for (int d = 2; d * d <= n; ++d)
            if (n % d == 0)
                return false;
        return true;
    }

    int nextPrimeAtLeast (int n) noexcept
    {
        n = std::max (n, 2);
        while (! isPrime (n))
            ++n;
        return n;
    }

    // JUCE 7's SmoothedValue restarts its ramp for any target that differs at all; a target
    // within rounding of the current one is no change.
    bool approximatelyEqual (float a, float b) noexcept
    {
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;
        const auto difference = std::abs (a - b);
        return difference <= std::numeric_limits<float>::min()
               || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

    float advancePhase (float phase, double increment) noexcept
    {
        auto next = (float) ((double) phase + increment);
        if (next >= 1.0f)
            next -= 1.0f;
        return next;
    }
} // namespace

ReverbEngine::ReverbEngine()
{
    for (std::size_t slot = 0; slot < parameters.size(); ++slot)
        parameters[slot].store (constructorSlots[slot]);

    snapshot = { constructorSlots[decayTime],
                 constructorSlots[highDamping],
                 0.0f,
                 constructorSlots[inputGainDb],
                 constructorSlots[unusedSlot5],
                 constructorSlots[unusedSlot0],
                 constructorSlots[outputLevel],
                 constructorSlots[lineLfoRate],
                 constructorSlots[lineLfoDepth],
                 constructorSlots[lowCutHz],
                 constructorSlots[highCutHz],
                 constructorSlots[lineAllpassModulation],
                 constructorSlots[width] };
}

void ReverbEngine::prepare (double newSampleRate, int samplesPerBlock)
{
    jassert (newSampleRate > 0.0 && samplesPerBlock > 0);

    sampleRate = newSampleRate;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) samplesPerBlock, 1 };

    for (std::size_t i = 0; i < numLines; ++i)
    {
        const auto samples = (double) lineDesigns[i].baseTimeMs * (sampleRate / 1000.0);
        delayLengths[i] = nextPrimeAtLeast ((int) std::round (samples));
    }

    for (std::size_t i = 0; i < numLines; ++i)
    {
        lineLengths[i] = delayLengths[i] + lineHeadroom;
        lineBuffers[i].assign ((std::size_t) lineLengths[i], 0.0f);
        writeIndices[i] = 0;
        staleSlots[i] = 0;
        lfoPhaseA[i] = (float) i / (float) numLines;
        lfoPhaseB[i] = (float) i / (float) numLines;
        lfoRates[i] = lineDesigns[i].lfoRateHz;
        lineAllpasses[i].prepare ((float) sampleRate);
    }

    linesStale = false;

    for (auto& diffuser : diffusers)
        diffuser.prepare ((float) sampleRate);

    outputDelayBuffer.assign ((std::size_t) (sampleRate * outputDelayBufferSeconds), 0.0f);
    outputDelayWriteIndex = 0;

    inputGain.reset (sampleRate, inputGainRampSeconds);

    lowCut.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highCut.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowCut.prepare (spec);
    highCut.prepare (spec);

    parametersChanged.store (true);
    updateParameters();

    setParameter (lineAllpassModulation, 0.0f);
    setParameter (lineLfoDepth, 0.2f);
    setParameter (lineLfoRate, 0.3f);
    setParameter (lowCutHz, 200.0f);
    setParameter (highCutHz, 8000.0f);
    setParameter (inputGainDb, 0.0f); // unity
    setParameter (unusedSlot5, 1.0f);
    setParameter (highDamping, 0.4f); // 0.4 %, a faint darkening of the tail
    setParameter (unusedSlot0, 1.0f);
    setParameter (outputLevel, 1.0f);
    setParameter (width, 0.0f);
}

void ReverbEngine::setParameter (int slot, float value) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
    {
        jassertfalse;
        return;
    }

    auto& stored = parameters[(std::size_t) slot];
    if (! (stored.load() == value)) // a NaN on either side is a change
    {
        stored.store (value);
        parametersChanged.store (true);
    }
}

void ReverbEngine::updateParameters() noexcept
{
    auto slot = [this] (int index)
    { return parameters[(std::size_t) index].load(); };

    snapshot[snapDecayTime] = slot (decayTime);
    snapshot[snapHighDamping] = slot (highDamping);
    snapshot[snapInputGainDb] = slot (inputGainDb);
    snapshot[snapSlot5] = slot (unusedSlot5);
    snapshot[snapSlot0] = slot (unusedSlot0);
    snapshot[snapOutputLevel] = slot (outputLevel);
    for (int s = lineLfoRate; s <= width; ++s)
        snapshot[(std::size_t) (s + 1)] = slot (s);
    snapshot[snapOutputDelayMs] = outputDelayMsFor (snapshot[snapDecayTime]);

    lowCut.setCutoffFrequency (snapshot[snapLowCut]);
    highCut.setCutoffFrequency (snapshot[snapHighCut]);

    const auto gainTarget = juce::Decibels::decibelsToGain (snapshot[snapInputGainDb], silenceDb);
    if (! approximatelyEqual (gainTarget, inputGain.getTargetValue()))
        inputGain.setTargetValue (gainTarget);

    const auto modulation = snapshot[snapLineAllpassModulation] * lineAllpassModulationScale;
    const auto allpassRateHz = modulation * lineAllpassRatePerModulation + lineAllpassBaseRateHz;
    const auto allpassDepthMs = (float) ((double) (modulation * lineAllpassDepthPerModulation * 1000.0f) / sampleRate);
    for (std::size_t i = 0; i < numLines; ++i)
    {
        const auto delayMs = (float) i / (float) (numLines - 1) * lineAllpassSpreadMs + lineAllpassShortestMs;
        lineAllpasses[i].setParameters (delayMs, lineAllpassFeedback, allpassRateHz, allpassDepthMs);
    }

    const auto tapScale = snapshot[snapOutputLevel] * (1.0f / 12.0f);
    const auto halfPi = juce::MathConstants<float>::halfPi;
    const auto angleEven = (0.5f - 0.5f * snapshot[snapWidth]) * halfPi;
    const auto angleOdd = (0.5f + 0.5f * snapshot[snapWidth]) * halfPi;
    for (std::size_t i = 0; i < numLines; ++i)
        tapGains[i] = tapScale * std::cos (i % 2 == 0 ? angleEven : angleOdd);

    // Each line's filter loses 60 dB over the decay time at 0 Hz and over the shorter
    // damped decay time at half the sample rate.
    const auto decay = snapshot[snapDecayTime];
    const auto dampedDecay = decay * (1.0f + snapshot[snapHighDamping] * -0.9f / 100.0f);
    for (std::size_t i = 0; i < numLines; ++i)
    {
        const auto exponent = (float) delayLengths[i] / (float) sampleRate * -3.0f;
        const auto g = std::pow (10.0f, exponent / decay);
        const auto gHigh = std::pow (10.0f, exponent / dampedDecay);
        auto ratio = g > 0.0f ? gHigh / g : 1.0f;
        ratio = ratio < 0.001f ? 0.001f : std::min (ratio, 1.0f);
        auto pole = (1.0f - ratio) / (ratio + 1.0f);
        pole = pole < 0.0f ? 0.0f : std::min (pole, 0.99f);
        dampingFilters[i].setTargets (g * (1.0f - pole), 0.0f, -pole);
    }

    for (std::size_t i = 0; i < numDiffusers; ++i)
    {
        const auto& d = diffuserDesigns[i];
        diffusers[i].setParameters (d.delayMs, d.feedback, d.rateHz, d.depthMs);
    }

    // A first-order lift of the highs that makes up for the high cut's droop.
    const auto t = (float) std::tan ((double) (snapshot[snapHighCut] * juce::MathConstants<float>::pi) / sampleRate);
    const auto a = -(1.0f - t) / (t + 1.0f);
    toneFilter.setTargets (1.0f / (a + 1.0f), a / (a + 1.0f), 0.0f);

    const auto outputDelayMs = snapshot[snapOutputDelayMs];
    outputDelaySamples = 0;
    if (outputDelayMs != 0.0f)
    {
        const auto n = std::round (sampleRate * (double) (outputDelayMs * 0.001f));
        // A decay time beyond the parameter's range must not reach past the buffer.
        if (n >= 1.0)
            outputDelaySamples = (int) std::min (n - 1.0, (double) std::max ((int) outputDelayBuffer.size() - 1, 0));
    }

    for (std::size_t i = 0; i < numLines; ++i)
    {
        lfoIncrementA[i] = (double) (snapshot[snapLineLfoRate] * lfoRates[i]) / sampleRate;
        lfoIncrementB[i] = (double) (secondLfoRatio * lfoRates[i] * snapshot[snapLineLfoRate]) / sampleRate;
    }

    // A deeper swing would read outside the lines' headroom.
    const auto depth = snapshot[snapLineLfoDepth];
    lineLfoDepthInUse = std::isfinite (depth) ? juce::jlimit (-maxLineLfoDepth, maxLineLfoDepth, depth) : 0.0f;

    parametersChanged.store (false);
}

float ReverbEngine::process (float input) noexcept
{
    if (! isPrepared())
    {
        jassertfalse; // prepare first: the lines have no memory yet
        return 0.0f;
    }

    if (parametersChanged.load())
        updateParameters();

    const auto u = input * inputGain.getNextValue();

    auto diffused = u;
    for (auto& diffuser : diffusers)
        diffused = diffuser.processSample (diffused, 0.0f);

    // Every line is read before any is written: the feedback matrix mixes this sample's
    // outputs. Short passes over the twelve lines keep the independent work together.
    std::array<float, numLines> swing;
    for (std::size_t i = 0; i < numLines; ++i)
    {
        const auto sA = ModulatedAllpass::sine (ModulatedAllpass::frac (lfoPhaseA[i]));
        const auto sB = ModulatedAllpass::sine (ModulatedAllpass::frac (lfoPhaseB[i]));
        swing[i] = (firstLfoWeight * sA + secondLfoWeight * sB) * lineLfoDepthInUse;
        lfoPhaseA[i] = advancePhase (lfoPhaseA[i], lfoIncrementA[i]);
        lfoPhaseB[i] = advancePhase (lfoPhaseB[i], lfoIncrementB[i]);
    }

    if (linesStale)
        clearStaleSlotsAhead();

    // The swing is bounded by the headroom, so one step brings each position into its line.
    std::array<float, numLines> positions;
    for (std::size_t i = 0; i < numLines; ++i)
    {
        const auto length = (float) lineLengths[i];
        auto position = (float) writeIndices[i] - ((float) delayLengths[i] + swing[i]);
        if (position < 0.0f)
            position += length;
        if (position >= length)
            position -= length;
        positions[i] = position;
    }

    for (std::size_t i = 0; i < numLines; ++i)
        lineOutputs[i] = ModulatedAllpass::cubicRead (lineBuffers[i].data(), lineLengths[i], positions[i]);

    auto wet = 0.0f;
    auto sum = 0.0f;
    for (std::size_t i = 0; i < numLines; ++i)
    {
        wet += lineOutputs[i] * tapGains[i];
        sum += lineOutputs[i];
    }

    const auto feedbackShare = sum * householderShare;

    for (std::size_t i = 0; i < numLines; ++i)
    {
        const auto damped = dampingFilters[i].process (lineOutputs[i] - feedbackShare);
        auto& line = lineBuffers[i];
        line[(std::size_t) writeIndices[i]] = lineAllpasses[i].processSample (damped + diffused, 0.0f);
        if (++writeIndices[i] == lineLengths[i])
            writeIndices[i] = 0;
    }

    auto s = toneFilter.process (wet);

    if (outputDelaySamples > 0)
    {
        const auto length = (int) outputDelayBuffer.size();
        outputDelayBuffer[(std::size_t) outputDelayWriteIndex] = s;
        auto readIndex = outputDelayWriteIndex - outputDelaySamples;
        if (readIndex < 0)
            readIndex += length;
        s = outputDelayBuffer[(std::size_t) readIndex];
        if (++outputDelayWriteIndex == length)
            outputDelayWriteIndex = 0;
    }

    s = lowCut.processSample (0, s);
    return highCut.processSample (0, s);
}

// After a reset, the sample that writes a line's slot w reads its slots w to w + lineReadReach
// (around the ring) at most: the older ones are fresh, the rest still hold the old tail. The
// reset clears all but the farthest of them, and each sample clears the farthest before its
// reads, until the whole ring has been cleared or written.
void ReverbEngine::clearStaleSlotsAhead() noexcept
{
    auto anyLeft = false;
    for (std::size_t i = 0; i < numLines; ++i)
    {
        if (staleSlots[i] == 0)
            continue;

        auto slot = writeIndices[i] + lineReadReach;
        if (slot >= lineLengths[i])
            slot -= lineLengths[i];
        lineBuffers[i][(std::size_t) slot] = 0.0f;
        anyLeft = --staleSlots[i] > 0 || anyLeft;
    }
    linesStale = anyLeft;
}

void ReverbEngine::reset() noexcept
{
    linesStale = false;
    for (std::size_t i = 0; i < numLines; ++i)
    {
        auto& line = lineBuffers[i];
        const auto length = (int) line.size();
        const auto now = std::min (length, lineReadReach);
        const auto start = writeIndices[i];
        const auto beforeWrap = std::min (now, length - start);
        std::fill_n (line.begin() + start, beforeWrap, 0.0f);
        std::fill_n (line.begin(), now - beforeWrap, 0.0f);
        staleSlots[i] = length - now;
        linesStale = linesStale || staleSlots[i] > 0;

        dampingFilters[i].reset();
        lineAllpasses[i].reset();
    }

    for (auto& diffuser : diffusers)
        diffuser.reset();

    toneFilter.reset();
    lowCut.reset();
    highCut.reset();
    std::fill (outputDelayBuffer.begin(), outputDelayBuffer.end(), 0.0f);
}
} // namespace tarn
