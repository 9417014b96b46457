#pragma once

#include "engine/VintageChorusInternal.h"

#include <complex>
#include <vector>

namespace korvan::test
{
// The delay line written plainly on std::complex, one step of the model per line, with
// the gains interpolated into scratch arrays. The engine's line must give the same samples
// bit for bit; tests and the benchmark compare the two.
class ReferenceBBDLine
{
public:
    void setup (double fs, unsigned stages, const BBD_Filter_Spec& fi, const BBD_Filter_Spec& fo);
    void clear();
    float process_single (float input, float clock);

    unsigned tick_count() const { return ticks; }

    // 0 runs every tick of a sample; otherwise only the last this many run, and the ones
    // before them still count, as in the engine's bounded start-up.
    unsigned maxTicksPerSample = 0;

private:
    void interpolate (const BBD_Filter_Coef& coef, double d, std::vector<std::complex<double>>& g);

    std::vector<float> memory;
    unsigned write_index = 0;
    double phase = 0.0;
    unsigned ticks = 0;
    double last = 0.0;
    const BBD_Filter_Coef* fin = nullptr;
    const BBD_Filter_Coef* fout = nullptr;
    std::vector<std::complex<double>> xin, incr, xout, gin, gout;
};

// The chorus signal processor on two reference lines, for comparing whole chorus outputs.
// The one-pole values and the mixing are the engine's own faustChorusImpl arithmetic.
class ReferenceChorus
{
public:
    explicit ReferenceChorus (int sampleRate);
    void setType (float rate, float depth, float delay, float phase);
    void process (const float* input, float* left, float* right, int count);

private:
    int sampleRate;
    float c1, c2, k3;
    float ramp = 0, lo = 0, hi = 0, phaseValue = 0, oscRate = 0, blend = 0;
    float rate = 0.513f, depth = 3.61f, delay = 1.54f, stereoPhase = 180.0f;
    ReferenceBBDLine lines[2];
};
} // namespace korvan::test
