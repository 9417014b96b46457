#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

// The reverb written the plain way, step by step, with no work moved out of the sample loop:
// divisions per sample, `%` wraps, library truncation. The engine's faster form must give the
// same samples bit for bit; tests and the benchmark compare the two.
namespace literal
{
class Allpass
{
public:
    void prepare (float sampleRate);
    void setParameters (float delayMs, float feedback, float rateHz, float depthMs);
    float processSample (float input, float phaseOffset);
    void reset();

    std::vector<float> buffer;
    int writeIndex = 0;
    float sampleRate = 44100.0f;
    float delaySamples = 0.0f;
    float feedback = 0.6f;
    float rateHz = 0.0f;
    float depthSamples = 0.0f;
    float phase = 0.0f;
};

struct FirstOrderFilter
{
    void setTargets (float b0, float b1, float a1);
    float process (float x);
    void reset();

    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;
    float targetB0 = 1.0f, targetB1 = 0.0f, targetA1 = 0.0f;
    float state = 0.0f;
    float smoothing = 0.005f;
};

float sine (float x);
float frac (float x);
float cubicRead (const std::vector<float>& buffer, float position);

class Reverb
{
public:
    Reverb();
    void prepare (double sampleRate, int samplesPerBlock);
    void setParameter (int slot, float value);
    void updateParameters();
    float process (float input);
    void reset();

    double sampleRate = 44100.0;
    juce::SmoothedValue<float> inputGain { 1.0f };
    std::array<float, 12> tapGains {};
    std::array<int, 12> delayLengths {};
    std::array<FirstOrderFilter, 12> dampingFilters;
    FirstOrderFilter toneFilter;
    std::array<std::vector<float>, 12> lineBuffers;
    std::array<int, 12> writeIndices {};
    std::array<Allpass, 12> lineAllpasses;
    std::array<Allpass, 4> diffusers;
    std::array<float, 12> lfoPhaseA {};
    std::array<float, 12> lfoPhaseB {};
    std::array<float, 12> lfoRates {};
    std::vector<float> outputDelayBuffer;
    int outputDelayWriteIndex = 0;
    int outputDelaySamples = 0;
    std::array<float, 12> lineOutputs {};
    std::array<std::atomic<float>, 12> parameters;
    std::array<float, 13> snapshot {};
    juce::dsp::StateVariableTPTFilter<float> lowCut;
    juce::dsp::StateVariableTPTFilter<float> highCut;
    std::atomic<bool> parametersChanged { true };
};
} // namespace literal
