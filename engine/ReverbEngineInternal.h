/*
 * Read-only accessors over a ReverbEngine's private state, each forwarding one member, plus
 * inspect() to build a probe inside an expression.
 */
#pragma once

// What tests read of a reverb engine's inner state; the product sees tarn::ReverbEngine alone.

#include "engine/ReverbEngine.h"

namespace tarn
{
// Holds only a reference, so the engine must outlive the probe; each read reflects the engine at
// the moment of the call, not a snapshot.
class ReverbEngineProbe
{
public:
    explicit ReverbEngineProbe (const ReverbEngine& engineToRead) noexcept
        : engine (engineToRead)
    {
    }

    // Every indexed accessor casts its argument to std::size_t and indexes without a check, so a
    // slot, line or index must lie within the engine's arrays.
    float getParameter (int slot) const noexcept { return engine.parameters[(std::size_t) slot].load(); }
    bool haveParametersChanged() const noexcept { return engine.parametersChanged.load(); }
    double getSampleRate() const noexcept { return engine.sampleRate; }
    int getDelayLength (int line) const noexcept { return engine.delayLengths[(std::size_t) line]; }
    int getLineBufferLength (int line) const noexcept { return (int) engine.lineBuffers[(std::size_t) line].size(); }
    int getWriteIndex (int line) const noexcept { return engine.writeIndices[(std::size_t) line]; }
    float getLfoPhaseA (int line) const noexcept { return engine.lfoPhaseA[(std::size_t) line]; }
    float getLfoPhaseB (int line) const noexcept { return engine.lfoPhaseB[(std::size_t) line]; }
    float getTapGain (int line) const noexcept { return engine.tapGains[(std::size_t) line]; }
    const FirstOrderFilter& getDampingFilter (int line) const noexcept { return engine.dampingFilters[(std::size_t) line]; }
    const FirstOrderFilter& getToneFilter() const noexcept { return engine.toneFilter; }
    const ModulatedAllpass& getLineAllpass (int line) const noexcept { return engine.lineAllpasses[(std::size_t) line]; }
    const ModulatedAllpass& getDiffuser (int index) const noexcept { return engine.diffusers[(std::size_t) index]; }
    const juce::SmoothedValue<float>& getInputGain() const noexcept { return engine.inputGain; }
    int getOutputDelayBufferLength() const noexcept { return (int) engine.outputDelayBuffer.size(); }
    int getOutputDelaySamples() const noexcept { return engine.outputDelaySamples; }
    int getOutputDelayWriteIndex() const noexcept { return engine.outputDelayWriteIndex; }
    float getLowCutFrequency() const noexcept { return engine.lowCut.getCutoffFrequency(); }
    float getHighCutFrequency() const noexcept { return engine.highCut.getCutoffFrequency(); }

private:
    const ReverbEngine& engine;
};

// Returns by value; the probe is one reference wide, and the engine passed in must stay alive for
// as long as the returned probe is used.
inline ReverbEngineProbe inspect (const ReverbEngine& engine) noexcept { return ReverbEngineProbe (engine); }
} // namespace tarn
