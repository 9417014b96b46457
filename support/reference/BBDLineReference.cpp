/*
 * A reference model of a bucket-brigade delay chorus: each ReferenceBBDLine runs a clocked chain
 * of stages between an input and an output filter bank whose pole gains are looked up by the
 * tick's position within the sample, and ReferenceChorus sweeps two such lines with a triangle LFO
 * to make a left and a right voice. setup must run before process_single, which reads the filters
 * it caches.
 */
#include "support/reference/BBDLineReference.h"

#include <algorithm>
#include <cmath>

namespace korvan::test
{
void ReferenceBBDLine::setup (double fs, unsigned stages, const BBD_Filter_Spec& fi, const BBD_Filter_Spec& fo)
{
    // Both filter banks use a 128-row gain table; interpolate reads across its rows.
    fin = &BBD::compute_filter_cached ((float) fs, 128, fi);
    fout = &BBD::compute_filter_cached ((float) fs, 128, fo);
    xin.assign (fin->M, 0.0);
    gin.assign (fin->M, 0.0);
    incr.assign (fout->M, 0.0);
    xout.assign (fout->M, 0.0);
    gout.assign (fout->M, 0.0);
    memory.assign (stages, 0.0f);
    clear();
}

void ReferenceBBDLine::clear()
{
    std::fill (memory.begin(), memory.end(), 0.0f);
    write_index = 0;
    phase = 0.0;
    ticks = 0;
    last = 0.0;
    std::fill (xin.begin(), xin.end(), 0.0);
    std::fill (incr.begin(), incr.end(), 0.0);
    std::fill (xout.begin(), xout.end(), 0.0);
}

// Row position is d scaled to N-1 rows, blended linearly between neighbouring rows, with both rows
// clamped to the last.
void ReferenceBBDLine::interpolate (const BBD_Filter_Coef& coef, double d, std::vector<std::complex<double>>& g)
{
    const double pos = d * (double) (coef.N - 1);
    unsigned i0 = (unsigned) std::trunc (pos);
    const double mu = pos - (double) i0;
    i0 = std::min (i0, coef.N - 1);
    const unsigned i1 = std::min (i0 + 1, coef.N - 1);

    for (unsigned m = 0; m < coef.M; ++m)
        g[m] = (1.0 - mu) * coef.G[i0 * coef.M + m] + mu * coef.G[i1 * coef.M + m];
}

float ReferenceBBDLine::process_single (float input, float clock)
{
    std::fill (incr.begin(), incr.end(), 0.0);

    if (clock > 0)
    {
        const double phi0 = phase;
        // Phase carries the fractional tick across samples. With phase 0.7 and clock 0.5, t is
        // 1.2, so one tick falls in this sample and phase becomes 0.2.
        const double t = phi0 + (double) clock;
        const auto k = (unsigned) std::trunc (t);
        phase = t - k;
        const double q = (double) (1.0f / clock);

        // Ticks beyond maxTicksPerSample are skipped, but ticks still counts them so the even/odd
        // alternation stays in step.
        const unsigned first = maxTicksPerSample != 0 && k > maxTicksPerSample ? k - maxTicksPerSample : 0;
        ticks += first;

        for (unsigned j = first; j < k; ++j)
        {
            // The tick's fractional place inside the sample. In the example above it is (1 - 0.7 +
            // 0) × 2 = 0.6.
            double d = (1.0 - phi0 + j) * q;
            d = d - std::trunc (d);

            // Even ticks store the input filter's output into the chain; odd ticks read the oldest
            // stage and feed its change since the last read into the output filters.
            if (ticks % 2 == 0)
            {
                interpolate (*fin, d, gin);
                double s = 0.0;
                for (unsigned m = 0; m < fin->M; ++m)
                    s += (gin[m] * xin[m]).real();
                memory[write_index] = (float) s;
                write_index = (write_index + 1) % (unsigned) memory.size();
            }
            else
            {
                interpolate (*fout, d, gout);
                const float v = memory[write_index];
                const double delta = v - last;
                for (unsigned m = 0; m < fout->M; ++m)
                    incr[m] += gout[m] * delta;
                last = v;
            }
            ++ticks;
        }
    }

    for (unsigned m = 0; m < fin->M; ++m)
        xin[m] = fin->P[m] * xin[m] + (double) input;

    // The output is the held stage value scaled by H plus every output pole's state.
    double y = fout->H * last;
    for (unsigned m = 0; m < fout->M; ++m)
    {
        xout[m] = fout->P[m] * xout[m] + incr[m];
        y += xout[m].real();
    }
    return (float) y;
}

//==========================================================================
ReferenceChorus::ReferenceChorus (int newSampleRate)
    : sampleRate (newSampleRate)
{
    // The smoothing and LFO coefficients use a rate clamped between 1 and 192000 Hz. c1 is a
    // one-pole smoother with a time constant of about 0.1 s.
    const float fs = std::min (192000.0f, (float) std::max (1, newSampleRate));
    c1 = std::exp (-10.0f / fs);
    c2 = 1.0f - c1;
    k3 = 1.0f / fs;
    for (auto& line : lines)
        line.setup ((double) newSampleRate, 256, bbd_fin_j60, bbd_fout_j60);
}

void ReferenceChorus::setType (float newRate, float newDepth, float newDelay, float newPhase)
{
    rate = newRate;
    depth = newDepth;
    delay = newDelay;
    stereoPhase = newPhase;
}

void ReferenceChorus::process (const float* input, float* left, float* right, int count)
{
    const double reciprocal = (double) (1.0f / (float) sampleRate);

    for (int i = 0; i < count; ++i)
    {
        const float x = input[i];
        // ramp rises from 0 towards 1, fading the wet signal in from dry.
        ramp = c1 * ramp + c2;
        lo = c1 * lo + c2 * (delay / 1000.0f);
        hi = c1 * hi + c2 * ((depth + delay) / 1000.0f);
        const float p = phaseValue + k3 * oscRate;
        phaseValue = p - std::floor (p);
        oscRate = c1 * oscRate + c2 * rate;
        const float tri = 1.0f - std::fabs (2.0f * phaseValue - 1.0f);

        const float dL = lo + (hi - lo) * tri;
        // A 256-stage line takes 512 ticks to pass a sample through, so the ticks per sample are
        // 512 / (delay × rate). A 5 ms delay at 48 kHz gives about 2.13 ticks per sample.
        const float wL = lines[0].process_single (x, (float) ((512.0 / (double) dL) * reciprocal));
        left[i] = (wL + 0.83f * x) * ramp + (1.0f - ramp) * x;

        blend = c1 * blend + c2 * (stereoPhase / 180.0f);
        // With stereoPhase at 180 the right voice follows the inverted triangle; at 0 it matches
        // the left.
        const float triR = (1.0f - blend) * tri + blend * (1.0f - tri);
        const float dR = lo + (hi - lo) * triR;
        const float wR = lines[1].process_single (x, (float) ((512.0 / (double) dR) * reciprocal));
        right[i] = (wR + 0.83f * x) * ramp + (1.0f - ramp) * x;
    }
}
} // namespace korvan::test
