/*
 * Reverb built from twelve modulated delay lines in a feedback network. The input is scaled by a
 * smoothed gain and passed through four allpass diffusers in series, then added into every line.
 * Each line's cubic-interpolated output goes to a weighted tap sum and, after a Householder mix
 * and damping, through the line's own allpass and back into its buffer. The tap sum then runs
 * through a tone filter, an optional output delay and JUCE high-pass and low-pass filters.
 * setParameter only stores a slot value and raises a flag, and process calls updateParameters
 * before its next sample; prepare must run first, as it sizes every buffer.
 */
#include "support/reference/LiteralReverb.h"

#include <cmath>
#include <limits>

namespace literal
{
// Approximates sin(2πx) for x in [0, 1) with a parabola plus a correction term: x = 0.25 gives t =
// -0.5, y = 1 and a result of exactly 1, and x = 0.75 gives -1.
float sine (float x)
{
    float t = 2.0f * x - 1.0f;
    float y = -4.0f * t * (1.0f - std::fabs (t));
    return 0.225f * (y * std::fabs (y) - y) + y;
}

// Gives a fractional part in [0, 1) even for negative input: frac(-0.25) is -0.25, lifted to 0.75.
float frac (float x)
{
    float f = x - std::trunc (x);
    if (f < 0.0f)
        f += 1.0f;
    return f;
}

// Four-point cubic Hermite interpolation around the truncated position, for p ≥ 0. Every neighbour
// index wraps modulo the buffer size, so reads near either end cross the seam, and f = 0 returns
// x0 exactly.
float cubicRead (const std::vector<float>& buffer, float p)
{
    int n = (int) buffer.size();
    int i = (int) p;
    float f = p - (float) i;
    float xm1 = buffer[(size_t) (((i - 1) % n + n) % n)];
    float x0 = buffer[(size_t) ((i % n + n) % n)];
    float x1 = buffer[(size_t) (((i + 1) % n + n) % n)];
    float x2 = buffer[(size_t) (((i + 2) % n + n) % n)];
    float c1 = 0.5f * (x1 - xm1);
    float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    float c3 = 1.5f * (x0 - x1) + 0.5f * (x2 - xm1);
    return ((c3 * f + c2) * f + c1) * f + x0;
}

//==========================================================================
void Allpass::prepare (float sr)
{
    sampleRate = sr;
    // The buffer holds 20 ms plus 100 samples, which bounds delay plus modulation depth; at 48 kHz
    // that is 960 + 100 = 1060 samples.
    int n = (int) std::ceil (sampleRate * 20.0f / 1000.0f) + 100;
    buffer.assign ((size_t) n, 0.0f);
    writeIndex = 0;
    phase = 0.0f;
}

void Allpass::setParameters (float delayMs, float fb, float rate, float depthMs)
{
    delaySamples = delayMs * sampleRate / 1000.0f;
    feedback = fb;
    rateHz = rate;
    depthSamples = sampleRate * depthMs / 1000.0f;
}

float Allpass::processSample (float input, float phaseOffset)
{
    int n = (int) buffer.size();
    // The LFO mixes 0.7 and 0.3 of two approximated sines, the second at 1.23 times the phase, so
    // it stays within [-1, 1].
    float a = sine (frac (phase + phaseOffset));
    float b = sine (frac (1.23f * phase + phaseOffset));
    float lfo = 0.7f * a + 0.3f * b;

    phase += rateHz / sampleRate;
    if (phase >= 1.0f)
        phase -= 1.0f;

    float d = delaySamples + depthSamples * lfo;
    // Reads d samples behind the slot about to be written; the loops bring p into [0, n).
    float p = (float) writeIndex - d;
    while (p < 0.0f)
        p += (float) n;
    while (p >= (float) n)
        p -= (float) n;

    // Feedback allpass: the delayed value plus feedback times the input is stored, and the output
    // is the delayed value minus feedback times what was stored.
    float y = cubicRead (buffer, p);
    float w = input + feedback * y;
    buffer[(size_t) writeIndex] = w;
    writeIndex = (writeIndex + 1) % n;
    return y - feedback * w;
}

void Allpass::reset()
{
    for (auto& s : buffer)
        s = 0.0f;
    writeIndex = 0;
    phase = 0.0f;
}

//==========================================================================
void FirstOrderFilter::setTargets (float nb0, float nb1, float na1)
{
    targetB0 = nb0;
    targetB1 = nb1;
    targetA1 = na1;
}

// Each coefficient moves 0.5 % of the way to its target per sample, about a 200-sample time
// constant. The filter is in transposed direct form: y = b0·x + state, then state = b1·x − a1·y.
float FirstOrderFilter::process (float x)
{
    b0 += smoothing * (targetB0 - b0);
    b1 += smoothing * (targetB1 - b1);
    a1 += smoothing * (targetA1 - a1);
    float y = b0 * x + state;
    state = b1 * x - a1 * y;
    return y;
}

void FirstOrderFilter::reset()
{
    state = 0.0f;
    b0 = targetB0;
    b1 = targetB1;
    a1 = targetA1;
}

//==========================================================================
static const float baseTimes[12] = { 13.7f, 21.1f, 27.5f, 34.3f, 41.9f, 49.3f, 57.1f, 65.3f, 73.9f, 83.1f, 92.7f, 103.1f };
static const float rates[12] = { 0.83f, 0.97f, 1.13f, 0.71f, 1.03f, 0.89f, 1.27f, 0.79f, 1.09f, 0.93f, 1.01f, 1.07f };
static const float diffuserTable[4][4] = { { 3.1f, 0.6f, 0.2f, 0.5f }, { 4.7f, 0.6f, 0.25f, 0.5f }, { 7.3f, 0.6f, 0.3f, 0.5f }, { 11.5f, 0.6f, 0.35f, 0.5f } };

Reverb::Reverb()
{
    const float initial[12] = { 1.0f, 0.5f, 1.5f, 0.0f, 0.0f, 0.0f, 1.0f, 12.0f, 150.0f, 20000.0f, 0.0f, 1.0f };
    for (int s = 0; s < 12; ++s)
        parameters[(size_t) s].store (initial[s]);
    // The snapshot has its own order (slots 2, 3, output delay, 4, 5, 0, 1, 6 to 11); its third
    // entry stays 0 until updateParameters computes it.
    snapshot = { initial[2], initial[3], 0.0f, initial[4], initial[5], initial[0], initial[1], initial[6], initial[7], initial[8], initial[9], initial[10], initial[11] };
}

static bool prime (int n)
{
    if (n < 2)
        return false;
    for (int d = 2; d < n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

void Reverb::prepare (double sr, int samplesPerBlock)
{
    sampleRate = sr;
    juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) samplesPerBlock, 1 };

    for (int i = 0; i < 12; ++i)
    {
        // Each length is the base time in samples, at least 2, raised to the next prime: 13.7 ms
        // at 48 kHz is 657.6, rounded to 658, then 659.
        int n = (int) std::round ((double) baseTimes[i] * (sampleRate / 1000.0));
        if (n < 2)
            n = 2;
        while (! prime (n))
            ++n;
        delayLengths[(size_t) i] = n;
    }

    for (int i = 0; i < 12; ++i)
    {
        // 200 spare samples past each line length leave room for the modulated read point.
        lineBuffers[(size_t) i] = std::vector<float> ((size_t) (delayLengths[(size_t) i] + 200), 0.0f);
        writeIndices[(size_t) i] = 0;
        lfoPhaseA[(size_t) i] = (float) i / 12.0f;
        lfoPhaseB[(size_t) i] = (float) i / 12.0f;
        lfoRates[(size_t) i] = rates[i];
        lineAllpasses[(size_t) i].prepare ((float) sampleRate);
    }

    for (auto& d : diffusers)
        d.prepare ((float) sampleRate);

    outputDelayBuffer = std::vector<float> ((size_t) (int) (sampleRate * 0.1), 0.0f);
    outputDelayWriteIndex = 0;

    inputGain.reset (sampleRate, 0.05);

    lowCut.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highCut.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowCut.prepare (spec);
    highCut.prepare (spec);

    // Applies the constructor's values now. The setParameter calls that follow raise the flag
    // again, so their values take effect on process's first sample.
    parametersChanged = true;
    updateParameters();

    setParameter (10, 0.0f);
    setParameter (7, 0.2f);
    setParameter (6, 0.3f);
    setParameter (8, 200.0f);
    setParameter (9, 8000.0f);
    setParameter (4, 0.0f);
    setParameter (5, 1.0f);
    setParameter (3, 0.4f);
    setParameter (0, 1.0f);
    setParameter (1, 1.0f);
    setParameter (11, 0.0f);
}

void Reverb::setParameter (int slot, float value)
{
    float old = parameters[(size_t) slot].load();
    if (old != value || std::isnan (old) || std::isnan (value))
    {
        parameters[(size_t) slot].store (value);
        parametersChanged.store (true);
    }
}

void Reverb::updateParameters()
{
    float s[12];
    for (int i = 0; i < 12; ++i)
        s[i] = parameters[(size_t) i].load();

    // The output delay in ms follows slot 2 linearly: 0.1 gives 2, 10 gives 10, and the
    // constructor's 1.5 gives about 3.13.
    float m = (s[2] - 0.1f) * 8.0f / 9.9f + 2.0f;
    snapshot = { s[2], s[3], m, s[4], s[5], s[0], s[1], s[6], s[7], s[8], s[9], s[10], s[11] };

    lowCut.setCutoffFrequency (s[8]);
    highCut.setCutoffFrequency (s[9]);

    float target = s[4] > -100.0f ? std::pow (10.0f, s[4] * 0.05f) : 0.0f;
    float current = inputGain.getTargetValue();
    float diff = std::fabs (target - current);
    // The target changes only when it differs by more than a float epsilon relative to the larger
    // magnitude, so an unchanged setting leaves the running ramp alone.
    bool same = diff <= std::numeric_limits<float>::min()
                || diff <= std::numeric_limits<float>::epsilon() * std::max (std::fabs (target), std::fabs (current));
    if (! same)
        inputGain.setTargetValue (target);

    float x = s[10] * 0.845f;
    for (int i = 0; i < 12; ++i)
        lineAllpasses[(size_t) i].setParameters ((float) i / 11.0f * 5.0f + 2.0f, 0.6f, x * 0.5f + 0.75f, (float) ((double) (x * 31.4f * 1000.0f) / sampleRate));

    // With slot 11 at 0 both angles are π/4, giving every line a gain of 0.707·slot1/12. With slot
    // 11 at 1 the even lines get full weight and the odd ones about zero.
    float k = s[1] * (1.0f / 12.0f);
    float thetaA = (0.5f - 0.5f * s[11]) * (juce::MathConstants<float>::pi / 2.0f);
    float thetaB = (0.5f + 0.5f * s[11]) * (juce::MathConstants<float>::pi / 2.0f);
    for (int i = 0; i < 12; ++i)
        tapGains[(size_t) i] = i % 2 == 0 ? k * std::cos (thetaA) : k * std::cos (thetaB);

    float T = s[2];
    float Th = T * (1.0f + s[3] * (-0.9f) / 100.0f);
    for (int i = 0; i < 12; ++i)
    {
        // g is the gain per pass that makes line i fall 60 dB in T seconds. Th, shorter as slot 3
        // rises, sets the high-frequency gain gh. The ratio r is clamped to [0.001, 1] and sets
        // the pole c = (1 − r)/(1 + r), clamped to [0, 0.99]. b0 = g(1 − c) keeps the DC gain at
        // g, and r = 1 leaves a plain gain.
        float e = (float) delayLengths[(size_t) i] / (float) sampleRate * (-3.0f);
        float g = std::pow (10.0f, e / T);
        float gh = std::pow (10.0f, e / Th);
        float r = g > 0.0f ? gh / g : 1.0f;
        if (r < 0.001f)
            r = 0.001f;
        else
            r = std::min (r, 1.0f);
        float c = (1.0f - r) / (r + 1.0f);
        if (c < 0.0f)
            c = 0.0f;
        else
            c = std::min (c, 0.99f);
        dampingFilters[(size_t) i].setTargets (g * (1.0f - c), 0.0f, -c);
    }

    for (int i = 0; i < 4; ++i)
        diffusers[(size_t) i].setParameters (diffuserTable[i][0], diffuserTable[i][1], diffuserTable[i][2], diffuserTable[i][3]);

    // With a1 = 0 the tone stage is y = (x + a·x_prev)/(1 + a), with t = tan(π·fc/fs) and fc from
    // slot 9; its DC gain is 1.
    float t = (float) std::tan ((double) (s[9] * juce::MathConstants<float>::pi) / sampleRate);
    float a = -(1.0f - t) / (t + 1.0f);
    toneFilter.setTargets (1.0f / (a + 1.0f), a / (a + 1.0f), 0.0f);

    if (m != 0.0f)
    {
        // Rounds, then subtracts one: 3.13 ms at 48 kHz is 150.3, rounded to 150, giving 149.
        int n = (int) std::round (sampleRate * (double) (m * 0.001f));
        outputDelaySamples = n >= 1 ? n - 1 : 0;
    }
    else
    {
        outputDelaySamples = 0;
    }

    parametersChanged.store (false);
}

float Reverb::process (float input)
{
    if (parametersChanged.load())
        updateParameters();

    float u = input * inputGain.getNextValue();

    float d = u;
    for (int k = 0; k < 4; ++k)
        d = diffusers[(size_t) k].processSample (d, 0.0f);

    float acc = 0.0f;
    for (int i = 0; i < 12; ++i)
    {
        size_t li = (size_t) i;
        float sA = sine (frac (lfoPhaseA[li]));
        float sB = sine (frac (lfoPhaseB[li]));
        // Each line's read point swings by snapshot[8] (slot 7) samples, at the line's rate times
        // snapshot[7] (slot 6) and at 1.37 times that.
        float q = (0.75f * sA + 0.25f * sB) * snapshot[8];

        lfoPhaseA[li] = (float) ((double) lfoPhaseA[li] + (double) (snapshot[7] * lfoRates[li]) / sampleRate);
        if (lfoPhaseA[li] >= 1.0f)
            lfoPhaseA[li] -= 1.0f;
        lfoPhaseB[li] = (float) ((double) lfoPhaseB[li] + (double) (1.37f * lfoRates[li] * snapshot[7]) / sampleRate);
        if (lfoPhaseB[li] >= 1.0f)
            lfoPhaseB[li] -= 1.0f;

        // All twelve outputs are read before any line is written, since every write depends on
        // their sum.
        float L = (float) lineBuffers[li].size();
        float p = (float) writeIndices[li] - ((float) delayLengths[li] + q);
        while (p < 0.0f)
            p += L;
        while (p >= L)
            p -= L;
        lineOutputs[li] = cubicRead (lineBuffers[li], p);
        acc += lineOutputs[li] * tapGains[li];
    }

    float sum = 0.0f;
    for (int i = 0; i < 12; ++i)
        sum += lineOutputs[(size_t) i];
    // Subtracting 2/12 of the sum from each output is the Householder reflection I − (2/N)·11ᵀ,
    // which mixes every line into every other.
    float f = sum * 0.16666667f;

    for (int i = 0; i < 12; ++i)
    {
        size_t li = (size_t) i;
        float v = lineOutputs[li] - f;
        float y = dampingFilters[li].process (v);
        float w = lineAllpasses[li].processSample (y + d, 0.0f);
        lineBuffers[li][(size_t) writeIndices[li]] = w;
        writeIndices[li] = (writeIndices[li] + 1) % (int) lineBuffers[li].size();
    }

    float s = toneFilter.process (acc);

    // The sample is written before the read; the read sits outputDelaySamples behind and wraps
    // once, which holds while that delay is below the buffer size.
    if (outputDelaySamples > 0)
    {
        int n = (int) outputDelayBuffer.size();
        outputDelayBuffer[(size_t) outputDelayWriteIndex] = s;
        int r = outputDelayWriteIndex - outputDelaySamples;
        if (r < 0)
            r += n;
        s = outputDelayBuffer[(size_t) r];
        outputDelayWriteIndex = (outputDelayWriteIndex + 1) % n;
    }

    s = lowCut.processSample (0, s);
    s = highCut.processSample (0, s);
    return s;
}

void Reverb::reset()
{
    // Silences lines, filters and the output delay; write positions, LFO phases and the input gain
    // ramp keep their state.
    for (int i = 0; i < 12; ++i)
    {
        for (auto& x : lineBuffers[(size_t) i])
            x = 0.0f;
        dampingFilters[(size_t) i].reset();
        lineAllpasses[(size_t) i].reset();
    }
    for (auto& d : diffusers)
        d.reset();
    toneFilter.reset();
    lowCut.reset();
    highCut.reset();
    for (auto& x : outputDelayBuffer)
        x = 0.0f;
}
} // namespace literal
