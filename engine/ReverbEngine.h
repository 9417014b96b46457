#pragma once

#include "engine/FirstOrderFilter.h"
#include "engine/ModulatedAllpass.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace tarn
{
// Mono in, wet out: a feedback delay network of twelve modulated lines mixed through a
// Householder matrix, each with a decay and damping filter and an allpass in its feedback
// path; four modulated allpasses diffuse the input, and a tone filter, an output delay and
// a low and high cut shape the wet sum.
//
// The settings arrive through a block of atomic slots, so any thread may call setParameter;
// everything derived from them is recomputed on the audio thread at the next sample.
class ReverbEngine
{
public:
    static constexpr int numLines = 12;
    static constexpr int numDiffusers = 4;
    static constexpr int numSlots = 12;

    // What each slot of the parameter block drives.
    enum Slot : int
    {
        unusedSlot0 = 0,
        outputLevel = 1, // linear; every tap gain is outputLevel / 12
        decayTime = 2, // seconds for the low end of the tail to fall by 60 dB; sets the output delay
        highDamping = 3, // percent: the decay at half the sample rate is 0.9 x this shorter
        inputGainDb = 4,
        unusedSlot5 = 5,
        lineLfoRate = 6, // factor on each line's LFO rate
        lineLfoDepth = 7, // samples of line-delay modulation, at most maxLineLfoDepth
        lowCutHz = 8,
        highCutHz = 9, // also the tone-correction frequency
        lineAllpassModulation = 10, // 0 to 1
        width = 11 // 0 to 1: the angle of the tap gains
    };

    // Each line buffer holds this many samples beyond its delay, so a modulated read stays
    // inside the delayed signal while its depth is at most maxLineLfoDepth.
    static constexpr int lineHeadroom = 200;
    static constexpr float maxLineLfoDepth = 199.0f;

    // A sample reads a line at most this many slots past the oldest one (the swing's two ends
    // and the cubic read's four points); reset clears these at once and the rest one a sample,
    // each just before a read can reach it.
    static constexpr int lineReadReach = 2 * lineHeadroom + 1;
    static_assert (maxLineLfoDepth <= (float) (lineHeadroom - 1));

    ReverbEngine();

    // Sizes every buffer for the rate and recomputes everything. Not for the audio thread.
    void prepare (double newSampleRate, int samplesPerBlock);

    // Stores a slot and marks the settings changed, only when the value differs.
    void setParameter (int slot, float value) noexcept;

    // Recomputes every derived setting from the slots. process calls it when they changed.
    void updateParameters() noexcept;

    float process (float input) noexcept;

    // Silences the tail; write positions, LFO phases, the input ramp and the settings go on.
    // The delay lines are cleared in step with their reads: the reset itself clears only the
    // few hundred slots of each that the next sample can read, whatever the rate.
    void reset() noexcept;

    bool isPrepared() const noexcept { return ! outputDelayBuffer.empty(); }

private:
    friend class ReverbEngineProbe;

    void clearStaleSlotsAhead() noexcept;

    double sampleRate = 44100.0;
    juce::SmoothedValue<float> inputGain { 1.0f };
    std::array<float, numLines> tapGains {};
    std::array<int, numLines> delayLengths {};
    std::array<FirstOrderFilter, numLines> dampingFilters;
    FirstOrderFilter toneFilter;
    std::array<std::vector<float>, numLines> lineBuffers;
    std::array<int, numLines> writeIndices {};
    std::array<int, numLines> staleSlots {}; // slots of each line a reset has yet to clear
    bool linesStale = false;
    std::array<ModulatedAllpass, numLines> lineAllpasses;
    std::array<ModulatedAllpass, numDiffusers> diffusers;
    std::array<float, numLines> lfoPhaseA {};
    std::array<float, numLines> lfoPhaseB {};
    std::array<float, numLines> lfoRates {};
    std::vector<float> outputDelayBuffer;
    int outputDelayWriteIndex = 0;
    int outputDelaySamples = 0;
    std::array<float, numLines> lineOutputs {};
    std::array<std::atomic<float>, numSlots> parameters;
    std::array<float, numSlots + 1> snapshot {};
    juce::dsp::StateVariableTPTFilter<float> lowCut;
    juce::dsp::StateVariableTPTFilter<float> highCut;
    std::atomic<bool> parametersChanged { true };

    // Per-sample constants, derived once per change of the settings.
    std::array<double, numLines> lfoIncrementA {};
    std::array<double, numLines> lfoIncrementB {};
    std::array<int, numLines> lineLengths {};
    float lineLfoDepthInUse = 0.0f;
};
} // namespace tarn
