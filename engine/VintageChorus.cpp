/*
 * Models a stereo chorus in which each line is a ring of samples written and read at clock ticks:
 * an input filter bank supplies the value each input tick writes, and an output filter bank turns
 * the steps between values read by output ticks back into audio. compute_filter turns a spec's R
 * and P tables into per-row gain tables, cached per rate, row count and spec. BBD_Line runs one
 * line per audio sample, choosing between a tick-by-tick path and a path that gathers ticks per
 * table row. faustChorusImpl drives two lines from one mono input with a triangle LFO whose
 * right-channel sweep can be offset, and tarn::VintageChorus blends the result with a dry copy
 * chunk by chunk.
 */
#include "engine/VintageChorus.h"
#include "engine/VintageChorusInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

//==============================================================================
namespace j60
{
const std::complex<double> R_in[5] = {
    { 251589.0, 0.0 },
    { -130428.0, -4165.0 },
    { -130428.0, 4165.0 },
    { 4634.0, -22873.0 },
    { 4634.0, 22873.0 },
};
const std::complex<double> P_in[5] = {
    { -46580.0, 0.0 },
    { -55482.0, 25082.0 },
    { -55482.0, -25082.0 },
    { -26292.0, -59437.0 },
    { -26292.0, 59437.0 },
};
const std::complex<double> R_out[5] = {
    { 5092.0, 0.0 },
    { 11256.0, -99566.0 },
    { 11256.0, 99566.0 },
    { -13802.0, -24606.0 },
    { -13802.0, 24606.0 },
};
const std::complex<double> P_out[5] = {
    { -176261.0, 0.0 },
    { -51468.0, 21437.0 },
    { -51468.0, -21437.0 },
    { -26276.0, -59699.0 },
    { -26276.0, 59699.0 },
};
} // namespace j60

// The first field selects compute_filter's formula (0 for the input bank, 1 for the output bank)
// and the second is the section count; the cache compares specs by address, so each must stay one
// object for the program's life.
const BBD_Filter_Spec bbd_fin_j60 = { 0, 5, j60::R_in, j60::P_in };
const BBD_Filter_Spec bbd_fout_j60 = { 1, 5, j60::R_out, j60::P_out };

//==============================================================================
namespace BBD
{
// Entries are owned through unique_ptr and never removed here, so references handed out by
// compute_filter_cached stay valid while the vector reallocates.
std::vector<std::unique_ptr<Filter_Cache_Entry>> filter_cache;
std::mutex filter_cache_mutex;

// z^y for a real y, as exp (y log z) with the principal logarithm. A pole that underflowed
// to zero (sample rates below a few hundred hertz) has no logarithm: 0^0 is 1, else 0.
static std::complex<double> complex_power (std::complex<double> z, double y)
{
    if (z == 0.0)
        return y == 0.0 ? 1.0 : 0.0;

    const double log_magnitude = std::log (std::hypot (z.real(), z.imag()));
    const double angle = std::atan2 (z.imag(), z.real());
    const double magnitude = std::exp (y * log_magnitude);
    return { magnitude * std::cos (y * angle), magnitude * std::sin (y * angle) };
}

void compute_filter (BBD_Filter_Coef& coef, float fs, uint32_t steps, const BBD_Filter_Spec& spec)
{
    const uint32_t M = spec.M;
    const uint32_t N = steps;
    const double ts = (double) (1.0f / fs);

    coef.M = M;
    coef.N = N;
    coef.G.reset (new std::complex<double>[(size_t) N * M]);
    coef.P.reset (new std::complex<double>[M]);

    for (uint32_t m = 0; m < M; ++m)
        coef.P[m] = std::exp (spec.P[m] * ts);

    for (uint32_t s = 0; s < N; ++s)
    {
        // d is the row's place within one sample: 0 at the first row and 1 at the last; with a
        // single row it is 0.
        const double d = N > 1 ? (double) s / (double) (N - 1) : 0.0;
        std::complex<double>* row = &coef.G[(size_t) s * M];

        for (uint32_t m = 0; m < M; ++m)
        {
            // Input rows scale by ts·R and P^d; output rows use R/P and P^(1 − d), so the two
            // banks weigh a tick at fraction d of the sample in opposite directions.
            if (spec.kind == 0)
                row[m] = (ts * spec.R[m]) * complex_power (coef.P[m], d);
            else
                row[m] = (spec.R[m] / spec.P[m]) * complex_power (coef.P[m], 1.0 - d);
        }
    }

    // A section-major copy (section m, row s at m·N + s), split into real and imaginary arrays, so
    // that run_ticks_by_rows can load two neighbouring rows in one lane pair.
    coef.G_re.reset (new double[(size_t) N * M]);
    coef.G_im.reset (new double[(size_t) N * M]);
    for (uint32_t s = 0; s < N; ++s)
        for (uint32_t m = 0; m < M; ++m)
        {
            coef.G_re[(size_t) m * N + s] = coef.G[(size_t) s * M + m].real();
            coef.G_im[(size_t) m * N + s] = coef.G[(size_t) s * M + m].imag();
        }

    // process_single multiplies H by the value the line's last output tick read and adds the
    // output bank's state to it.
    double h = 0.0;
    for (uint32_t m = 0; m < M; ++m)
        h += (spec.R[m] / spec.P[m]).real();
    coef.H = -h;
}

const BBD_Filter_Coef& compute_filter_cached (float fs, uint32_t steps, const BBD_Filter_Spec& spec)
{
    {
        // The search holds the lock; because spec is compared by pointer, two specs with equal
        // contents are cached separately.
        std::lock_guard<std::mutex> lock (filter_cache_mutex);
        for (const auto& entry : filter_cache)
            if (entry->fs == fs && entry->steps == steps && entry->spec == &spec)
                return entry->coef;
    }

    // Computed outside the lock; a racing miss appends a twin, and look-ups find the first.
    auto entry = std::make_unique<Filter_Cache_Entry>();
    entry->fs = fs;
    entry->steps = steps;
    entry->spec = &spec;
    // Computing allocates and evaluates exp, log and trig per section and row, so it runs outside
    // the lock; the second lock guards only the append.
    compute_filter (entry->coef, fs, steps, spec);

    std::lock_guard<std::mutex> lock (filter_cache_mutex);
    filter_cache.push_back (std::move (entry));
    return filter_cache.back()->coef;
}
} // namespace BBD

//==============================================================================
void BBD_Line::setup (double fs, uint32_t ns, const BBD_Filter_Spec& fi, const BBD_Filter_Spec& fo)
{
    // max_sections sizes the fixed lane arrays in both tick paths, so each spec's section count
    // must stay within it.
    jassert (fi.M <= max_sections && fo.M <= max_sections);

    // Reserving stage_capacity once lets later setups with no more stages than that reassign the
    // ring without a new allocation.
    if (memory.capacity() < stage_capacity)
        memory.reserve (stage_capacity);

    // Both banks get filter_steps rows, which run_ticks relies on when it takes the input bank's
    // row count for both.
    fin = &BBD::compute_filter_cached ((float) fs, BBD::filter_steps, fi);
    fout = &BBD::compute_filter_cached ((float) fs, BBD::filter_steps, fo);

    const auto zeros = [] (uint32_t n)
    { return std::make_unique<std::complex<double>[]> (n); };
    // One complex state per section, value-initialised to zero by make_unique and zeroed again by
    // clear().
    xin = zeros (fin->M);
    out_incr = zeros (fout->M);
    xout = zeros (fout->M);

    stages = ns;
    memory.assign (ns, 0.0f);
    clear();
}

void BBD_Line::clear()
{
    std::fill (memory.begin(), memory.end(), 0.0f);
    // tick_counter restarts at zero, so tick 0 of the next sample is an input tick again.
    write_index = 0;
    clock_phase = 0.0;
    tick_counter = 0;
    last_stage = 0.0;

    // Skipped before the first setup, when neither coefficient tables nor state arrays exist.
    if (fin != nullptr && fout != nullptr)
    {
        std::fill_n (xin.get(), fin->M, 0.0);
        std::fill_n (out_incr.get(), fout->M, 0.0);
        std::fill_n (xout.get(), fout->M, 0.0);
    }
}

// The clock ticks of one sample. The complex arithmetic is written out by hand on [re, im] lane
// pairs: the same operations in the same order as the complex type performs them, without its
// checks for infinities, which cost more than the arithmetic here. Ticks run in batches so that
// neighbouring ticks need not wait for one another; each value is still computed exactly as in
// tick order, so the samples are those of the plain model. The section count is a template
// argument for the model's filters (0: read it from the coefficients).
namespace
{
using lanes = double __attribute__ ((vector_size (16))); // [re, im]

// Bounds the weights arrays and v[] on the stack; a batch also never exceeds stages − 1 pairs.
constexpr uint32_t tick_batch = 64; // input-output pairs

// memcpy moves a complex<double>'s two doubles into one [re, im] lane pair without reading through
// a cast pointer.
inline lanes load_lanes (const std::complex<double>* p)
{
    lanes v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline void store_lanes (std::complex<double>* p, lanes v)
{
    std::memcpy (static_cast<void*> (p), &v, sizeof (v));
}
} // namespace

template <uint32_t Min, uint32_t Mout>
void BBD_Line::run_ticks (uint32_t first, uint32_t count, double phi0, double q)
{
    // With template counts the loops have fixed bounds; with 0 the counts come from the
    // coefficients and the arrays are sized for max_sections.
    const uint32_t min_ = Min != 0 ? Min : fin->M;
    const uint32_t mout = Mout != 0 ? Mout : fout->M;
    constexpr uint32_t nin = Min != 0 ? Min : BBD_Line::max_sections;
    constexpr uint32_t nout = Mout != 0 ? Mout : BBD_Line::max_sections;

    lanes x[nin];
    lanes incr[nout];
    for (uint32_t m = 0; m < min_; ++m)
        x[m] = load_lanes (&xin[m]);
    for (uint32_t m = 0; m < mout; ++m)
        incr[m] = load_lanes (&out_incr[m]);

    float* const mem = memory.data();
    const std::complex<double>* const g_in = fin->G.get();
    const std::complex<double>* const g_out = fout->G.get();
    const auto last_row = (int32_t) fin->N - 1; // both filters have the same step count
    const double span = (double) last_row;
    // Tick j falls at fraction (1 − phi0 + j)·q of the sample, because the clock phase reaches j +
    // 1 after (j + 1 − phi0) clock periods of q samples each.
    const double base = 1.0 - phi0;
    uint32_t w = write_index;
    double last = last_stage;

    // Gain interpolation at tick j: the two rows and their weights. d - trunc (d) is written as
    // a conversion: d lies in [0, 1], so the fractional part and the row index fit an int32.
    struct weights
    {
        int32_t i0[2 * tick_batch], i1[2 * tick_batch];
        double nu[2 * tick_batch], mu[2 * tick_batch];
    } k;

    const auto weigh = [&] (double j0, uint32_t n)
    {
        for (uint32_t t = 0; t < n; ++t)
        {
            double d = (base + (j0 + (double) t)) * q;
            // Only the last tick can give d = 1, which this turns into 0, the first row; the min
            // below keeps the row index from passing the last row.
            d -= (double) (int32_t) d;
            const double pos = d * span;
            int32_t i0 = (int32_t) pos;
            const double mu = pos - (double) i0;
            i0 = std::min (i0, last_row);
            k.i0[t] = i0;
            k.i1[t] = std::min (i0 + 1, last_row);
            k.nu[t] = 1.0 - mu;
            k.mu[t] = mu;
        }
    };

    const auto input_value = [&] (uint32_t t)
    {
        const lanes nu { k.nu[t], k.nu[t] };
        const lanes mu { k.mu[t], k.mu[t] };
        const std::complex<double>* r0 = g_in + (size_t) k.i0[t] * min_;
        const std::complex<double>* r1 = g_in + (size_t) k.i1[t] * min_;
        double s = 0.0;
        for (uint32_t m = 0; m < min_; ++m)
        {
            // The lane-wise multiply gives [re·re, im·im] of gain and state, so p[0] − p[1] is the
            // real part of their complex product; only that real part enters the ring.
            const lanes p = (nu * load_lanes (r0 + m) + mu * load_lanes (r1 + m)) * x[m];
            s += p[0] - p[1];
        }
        return (float) s;
    };

    const auto output_step = [&] (uint32_t t, double delta)
    {
        const lanes nu { k.nu[t], k.nu[t] };
        const lanes mu { k.mu[t], k.mu[t] };
        const lanes dl { delta, delta };
        const std::complex<double>* r0 = g_out + (size_t) k.i0[t] * mout;
        const std::complex<double>* r1 = g_out + (size_t) k.i1[t] * mout;
        for (uint32_t m = 0; m < mout; ++m)
            incr[m] += (nu * load_lanes (r0 + m) + mu * load_lanes (r1 + m)) * dl;
    };

    uint32_t j = first;
    // Even ticks (counted from tick_counter) write into the ring and odd ticks read mem[w], the
    // oldest slot; a sample that begins on an odd tick handles that lone output tick first so the
    // loop below starts on a pair.
    if (j < count && ((tick_counter + j) & 1u) != 0)
    {
        weigh ((double) j, 1);
        const double v = (double) mem[w];
        output_step (0, v - last);
        last = v;
        ++j;
    }

    // Whole input-output pairs, in batches. A batch writes fewer slots than the chain has, so
    // its output ticks read values written before it: read those first, then run the input
    // ticks, then the output ticks. Each value is computed exactly as in tick order.
    const uint32_t batch = std::min (tick_batch, stages - 1);
    double v[tick_batch];

    while (j + 1 < count)
    {
        const uint32_t pairs = std::min (batch, (count - j) / 2);
        weigh ((double) j, 2 * pairs);

        // Slot w + 1 + p is what pair p's output tick reads once its input tick has moved w on;
        // reading these first keeps input ticks p + 1 onward from overwriting them.
        for (uint32_t p = 0, slot = w; p < pairs; ++p)
        {
            if (++slot == stages)
                slot = 0;
            v[p] = (double) mem[slot];
        }

        for (uint32_t p = 0; p < pairs; ++p)
        {
            mem[w] = input_value (2 * p);
            if (++w == stages)
                w = 0;
        }

        for (uint32_t p = 0; p < pairs; ++p)
        {
            output_step (2 * p + 1, v[p] - last);
            last = v[p];
        }

        j += 2 * pairs;
    }

    // An odd number of remaining ticks leaves one input tick, the last of the sample.
    if (j < count)
    {
        weigh ((double) j, 1);
        mem[w] = input_value (0);
        if (++w == stages)
            w = 0;
    }

    for (uint32_t m = 0; m < mout; ++m)
        store_lanes (&out_incr[m], incr[m]);

    // tick_counter advances by count, including ticks skipped below first, so parity follows every
    // tick the clock produced, whether run or skipped.
    tick_counter += count;
    write_index = w;
    last_stage = last;
}

void BBD_Line::run_ticks_by_rows (uint32_t first, uint32_t count, double phi0, double q)
{
    const uint32_t min_ = fin->M;
    const uint32_t mout = fout->M;
    const uint32_t rows = fin->N;
    const auto last_row = (int32_t) rows - 1;
    const double span = (double) last_row;
    const double base = 1.0 - phi0;
    // Example: with 49 rows (span 48) and 12 ticks per sample, q = 1/12, row_step = 4 rows per
    // tick and ticks_per_row = 0.25.
    const double row_step = q * span; // how far one tick moves along the rows
    const double ticks_per_row = 1.0 / row_step;

    // Positions rise with the tick; only the last tick can reach 1 and wrap to the first row.
    const auto position = [&] (uint32_t j)
    {
        double d = (base + (double) j) * q;
        d -= (double) (int32_t) d;
        return d * span;
    };
    const double last_position = (base + (double) (count - 1)) * q;
    // Otherwise the rows run from the first tick's row to one past the last tick's row. Example:
    // phi0 = 0.5, 3 ticks and span 48 give positions 8, 24 and 40, so rows 8 to 41.
    const int32_t lowest = last_position >= 1.0 ? 0 : std::min ((int32_t) position (first), last_row);
    const int32_t highest = last_position >= 1.0 ? last_row : std::min ((int32_t) position (count - 1) + 1, last_row);

    // The input filter's output at each row the ticks reach: its state stands still all sample.
    // Output ticks spread their differences onto the rows; neighbouring ticks often share a
    // row, so they take turns with two copies of the weights instead of waiting for each other.
    constexpr uint32_t copies = 2;
    double row_value[BBD::filter_steps];
    double row_weights[copies][BBD::filter_steps];
    // Only rows in lowest..highest are zeroed, and no tick reads or adds to a row outside that
    // range.
    for (int32_t s = lowest; s <= highest; ++s)
        for (auto& weights : row_weights)
            weights[s] = 0.0;
    double* const row_weight = row_weights[0];

    // Two rows at a time, each row's sections summed in registers in section order.
    lanes xr2[max_sections], xi2[max_sections];
    for (uint32_t m = 0; m < min_; ++m)
    {
        xr2[m] = lanes { xin[m].real(), xin[m].real() };
        xi2[m] = lanes { xin[m].imag(), xin[m].imag() };
    }
    const double* const g_re = fin->G_re.get();
    const double* const g_im = fin->G_im.get();
    int32_t row = lowest;
    // Rows go in pairs, because the section-major layout puts rows row and row + 1 side by side;
    // stopping below highest keeps row + 1 within range, and a leftover single row is done next.
    for (; row < highest; row += 2)
    {
        lanes v {};
        for (uint32_t m = 0; m < min_; ++m)
        {
            lanes r, i;
            std::memcpy (&r, g_re + (size_t) m * rows + (size_t) row, sizeof (r));
            std::memcpy (&i, g_im + (size_t) m * rows + (size_t) row, sizeof (i));
            // Real part of gain times state for two rows at once, Re(g)·Re(x) − Im(g)·Im(x),
            // summed in section order.
            v += r * xr2[m] - i * xi2[m];
        }
        std::memcpy (row_value + row, &v, sizeof (v));
    }
    if (row == highest)
    {
        double v = 0.0;
        for (uint32_t m = 0; m < min_; ++m)
            v += g_re[(size_t) m * rows + (size_t) row] * xr2[m][0] - g_im[(size_t) m * rows + (size_t) row] * xi2[m][0];
        row_value[row] = v;
    }

    float* const mem = memory.data();
    uint32_t w = write_index;
    double last = last_stage;
    bool input_tick = ((tick_counter + first) & 1u) == 0;

    const auto input_tick_at = [&] (double p)
    {
        const auto i0 = std::min ((int32_t) p, highest);
        const double mu = p - (double) i0;
        const int32_t i1 = std::min (i0 + 1, highest);
        // Interpolating row values equals interpolating the gain and then multiplying by the
        // state, because the state is fixed for the whole sample.
        mem[w] = (float) (row_value[i0] + mu * (row_value[i1] - row_value[i0]));
        if (++w == stages)
            w = 0;
    };

    const auto output_tick_at = [&] (double p, uint32_t copy)
    {
        const auto i0 = std::min ((int32_t) p, highest);
        const double mu = p - (double) i0;
        const int32_t i1 = std::min (i0 + 1, highest);
        const double v = (double) mem[w];
        const double delta = v - last;
        double* const weights = row_weights[copy];
        // Splits delta between the two rows as (1 − mu) and mu; at the end each row's weight
        // multiplies its output gains once, instead of every tick doing so.
        weights[i0] += delta - mu * delta;
        weights[i1] += mu * delta;
        last = v;
    };

    // Every tick but the last steps evenly along the rows; the last, the only one that can
    // wrap to the first row, is placed as the plain model places it.
    const uint32_t end = count - 1;
    uint32_t j = first;

    // At fewer than 8 ticks per row, ticks are handled one by one, with pos advanced by row_step
    // rather than recomputed from j.
    if (ticks_per_row < 8.0)
    {
        // A few ticks a row: tick by tick, in input-output pairs.
        double pos = position (j);
        if (j < end && ! input_tick)
        {
            output_tick_at (pos, copies - 1);
            pos += row_step;
            ++j;
            input_tick = true;
        }
        // The pairs run in stretches that end where the chain wraps, so that the write index
        // needs no check inside a stretch; each tick is the one input_tick_at and
        // output_tick_at work out.
        const double two_steps = 2.0 * row_step;
        for (uint32_t pair = 0; j + 1 < end;)
        {
            // A stretch stops where w would reach stages, so the ++w inside needs no wrap; the
            // output read takes slot 0 when w has just reached stages.
            const uint32_t stretch = std::min ((end - j) / 2, stages - w);
            for (uint32_t p = 0; p < stretch; ++p, ++pair)
            {
                const auto in0 = std::min ((int32_t) pos, highest);
                const double in_mu = pos - (double) in0;
                const int32_t in1 = std::min (in0 + 1, highest);
                mem[w] = (float) (row_value[in0] + in_mu * (row_value[in1] - row_value[in0]));
                ++w;

                const double out_pos = pos + row_step;
                const auto out0 = std::min ((int32_t) out_pos, highest);
                const double out_mu = out_pos - (double) out0;
                const int32_t out1 = std::min (out0 + 1, highest);
                const double v = (double) mem[w == stages ? 0 : w];
                const double delta = v - last;
                // Neighbouring pairs alternate between the two weight copies, so consecutive
                // additions to the same row do not depend on one another.
                double* const weights = row_weights[pair % copies];
                weights[out0] += delta - out_mu * delta;
                weights[out1] += out_mu * delta;
                last = v;

                pos += two_steps;
            }
            j += 2 * stretch;
            if (w == stages)
                w = 0;
        }
        if (j < end)
        {
            input_tick_at (pos);
            ++j;
            input_tick = false;
        }
    }
    else
    {
        // Many ticks a row: the ticks between two rows share them, and the gain moves linearly
        // with the tick's position, so a row pair's output ticks need only two sums.
        while (j < end)
        {
            const double pos = position (j);
            const auto i0 = std::clamp ((int32_t) pos, lowest, highest);
            double mu = pos - (double) i0;
            const int32_t i1 = std::min (i0 + 1, highest);

            // The n ticks share rows i0 and i1 up to the tick that passes row i0 + 1. Example: mu
            // = 0.25 and ticks_per_row = 10 give ahead = 7.5, so n = 8, the eighth tick at mu =
            // 0.95.
            uint32_t n = end - j;
            // At the last row there is no next row, so one tick is taken at a time.
            if (i0 == i1)
                n = 1;
            else if (const double ahead = (1.0 - mu) * ticks_per_row; ahead < (double) n)
                n = (uint32_t) ahead + 1;

            const double v0 = row_value[i0];
            const double slope = row_value[i1] - v0;
            double sum_delta = 0.0, sum_mu_delta = 0.0;

            for (uint32_t t = 0; t < n; ++t, mu += row_step, input_tick = ! input_tick)
            {
                if (input_tick)
                {
                    mem[w] = (float) (v0 + mu * slope);
                    if (++w == stages)
                        w = 0;
                }
                else
                {
                    const double v = (double) mem[w];
                    const double delta = v - last;
                    sum_delta += delta;
                    // Tick t weighs i1 by mu_t·delta_t and i0 by (1 − mu_t)·delta_t, so two
                    // running sums give the whole group's row weights.
                    sum_mu_delta += mu * delta;
                    last = v;
                }
            }

            row_weight[i0] += sum_delta - sum_mu_delta;
            row_weight[i1] += sum_mu_delta;
            j += n;
        }
    }

    // The last tick is placed by position(), which wraps d = 1 to row 0; its parity follows from
    // the ticks before it.
    if (input_tick)
        input_tick_at (position (end));
    else
        output_tick_at (position (end), 0);

    // Folds the second weight copy into the first before the output gains are applied.
    for (uint32_t copy = 1; copy < copies; ++copy)
        for (int32_t s = lowest; s <= highest; ++s)
            row_weight[s] += row_weights[copy][s];

    // Row by row, so that the sections' sums do not wait for one another. For the model's five
    // sections the sums are named, so that they stay in registers instead of waiting on memory.
    const std::complex<double>* const g_out = fout->G.get();
    // out_incr is added to, not set: process_single zeroes it before any tick runs.
    if (mout == 5)
    {
        lanes s0 {}, s1 {}, s2 {}, s3 {}, s4 {};
        for (int32_t s = lowest; s <= highest; ++s)
        {
            const std::complex<double>* g = g_out + (size_t) s * 5;
            const lanes weight { row_weight[s], row_weight[s] };
            s0 += load_lanes (g) * weight;
            s1 += load_lanes (g + 1) * weight;
            s2 += load_lanes (g + 2) * weight;
            s3 += load_lanes (g + 3) * weight;
            s4 += load_lanes (g + 4) * weight;
        }
        const lanes sums[] = { s0, s1, s2, s3, s4 };
        for (uint32_t m = 0; m < 5; ++m)
            store_lanes (&out_incr[m], load_lanes (&out_incr[m]) + sums[m]);
    }
    else
    {
        lanes sums[max_sections] = {};
        for (int32_t s = lowest; s <= highest; ++s)
        {
            const std::complex<double>* g = g_out + (size_t) s * mout;
            const lanes weight { row_weight[s], row_weight[s] };
            for (uint32_t m = 0; m < mout; ++m)
                sums[m] += load_lanes (g + m) * weight;
        }
        for (uint32_t m = 0; m < mout; ++m)
            store_lanes (&out_incr[m], load_lanes (&out_incr[m]) + sums[m]);
    }

    tick_counter += count;
    write_index = w;
    last_stage = last;
}

float BBD_Line::process_single (float input, float clock)
{
    const uint32_t min_ = fin->M;
    const uint32_t mout = fout->M;

    // Cleared every sample, so out_incr collects only this sample's output-tick contributions.
    std::fill_n (out_incr.get(), mout, 0.0);

    // A clock of zero or less runs no ticks: the ring and its phase hold still while both filter
    // banks keep running.
    if (clock > 0.0f)
    {
        const double phi0 = clock_phase;
        const double t = phi0 + (double) clock;
        // k ticks fall in this sample and the fractional phase carries over. Example: phase 0.6
        // and clock 2.5 give t = 3.1, k = 3 ticks at fractions 0.16, 0.56 and 0.96 of the sample,
        // and a new phase of 0.1.
        const auto k = (uint32_t) t;
        clock_phase = t - (double) k;
        const double q = (double) (1.0f / clock);

        // Above max_ticks_per_sample, only the last max_ticks_per_sample ticks run; the earlier
        // ones are passed over but still counted for parity.
        const uint32_t first = k > max_ticks_per_sample ? k - max_ticks_per_sample : 0;
        // The row path needs more than row_sum_ticks ticks, no more than filter_steps rows and
        // equal row counts in both banks; otherwise the tick-by-tick template runs, with sections
        // fixed at 5 when both banks have 5.
        if (k - first > row_sum_ticks && fin->N <= BBD::filter_steps && fout->N == fin->N)
            run_ticks_by_rows (first, k, phi0, q);
        else if (min_ == 5 && mout == 5)
            run_ticks<5, 5> (first, k, phi0, q);
        else
            run_ticks<0, 0> (first, k, phi0, q);
    }

    const double x = (double) input;
    double* const xi = reinterpret_cast<double*> (xin.get());
    const double* const pi = reinterpret_cast<const double*> (fin->P.get());
    // The input bank advances after the ticks (xin = P·xin + x per section), so every tick of this
    // sample saw the state left by the previous sample.
    for (uint32_t m = 0; m < min_; ++m)
    {
        const double re = xi[2 * m];
        const double im = xi[2 * m + 1];
        xi[2 * m] = (pi[2 * m] * re - pi[2 * m + 1] * im) + x;
        xi[2 * m + 1] = pi[2 * m] * im + pi[2 * m + 1] * re;
    }

    // Output is H times the last value an output tick read, plus the real part of each section's
    // state after it decays by P and takes this sample's increment.
    double y = fout->H * last_stage;
    double* const xo = reinterpret_cast<double*> (xout.get());
    const double* const po = reinterpret_cast<const double*> (fout->P.get());
    const double* const incr = reinterpret_cast<const double*> (out_incr.get());
    for (uint32_t m = 0; m < mout; ++m)
    {
        const double re = xo[2 * m];
        const double im = xo[2 * m + 1];
        xo[2 * m] = (po[2 * m] * re - po[2 * m + 1] * im) + incr[2 * m];
        xo[2 * m + 1] = (po[2 * m] * im + po[2 * m + 1] * re) + incr[2 * m + 1];
        y += xo[2 * m];
    }

    return (float) y;
}

//==============================================================================
faustChorusImpl::faustChorusImpl()
    : fHslider0 (tarn::VintageChorus::types[0].rate)
    , fHslider1 (tarn::VintageChorus::types[0].depth)
    , fHslider2 (tarn::VintageChorus::types[0].delay)
    , fHslider3 (tarn::VintageChorus::types[0].phase)
{
}

void faustChorusImpl::instanceConstants (int sample_rate)
{
    fSampleRate = sample_rate;
    // The rate is clamped to 1..192000 before any constant is derived, so a rate of zero or less
    // cannot divide by zero.
    fConst0 = std::min (192000.0f, (float) std::max (1, fSampleRate));
    // Smoothing factor for every fRec smoother: each sample moves a value by fConst2 of the way
    // toward its target, with a time constant of a tenth of a second.
    fConst1 = std::exp (-10.0f / fConst0);
    fConst2 = 1.0f - fConst1;
    fConst3 = 1.0f / fConst0;
}

void faustChorusImpl::instanceResetUserInterface()
{
    fControl0 = 0.0f;
    fControl1 = 0.0f;
}

void faustChorusImpl::instanceClear()
{
    // Zeroing fRec0 makes the wet signal fade in from nothing after every clear, as fRec0 rises
    // toward 1.
    for (float* rec : { fRec0, fRec1, fRec2, fRec4, fRec3, fRec5 })
        rec[0] = rec[1] = 0.0f;
}

void faustChorusImpl::instanceInit (int sample_rate)
{
    instanceConstants (sample_rate);
    instanceResetUserInterface();
    instanceClear();
}

faustObject* faustChorusImpl::clone()
{
    return new faustChorus();
}

void faustChorusImpl::buildUserInterface (UI* ui)
{
    ui->declare (&fControl0, "1", "");
    ui->declare (&fControl1, "2", "");
}

void faustChorusImpl::compute (int count, float** inputs, float** outputs)
{
    if (count <= 0)
        return;

    const float* input0 = inputs[0];
    float* output0 = outputs[0];
    float* output1 = outputs[1];
    BBD_Line& left = extra().bbd[0];
    BBD_Line& right = extra().bbd[1];

    // Smoother targets, pre-multiplied by fConst2: the rate, delay/1000, (depth + delay)/1000, and
    // phase as a fraction of 180.
    const float fSlow0 = fConst2 * fHslider0;
    const float fSlow1 = fConst2 * (fHslider2 / 1000.0f);
    const float fSlow2 = fConst2 * ((fHslider1 + fHslider2) / 1000.0f);
    const float fSlow3 = fConst2 * (fHslider3 / 180.0f);
    const double fSlowRate = (double) (1.0f / (float) fSampleRate);

    for (int i = 0; i < count; ++i)
    {
        const float fTemp0 = input0[i];
        fRec0[0] = fConst1 * fRec0[1] + fConst2;
        fRec1[0] = fConst1 * fRec1[1] + fSlow1;
        fRec2[0] = fConst1 * fRec2[1] + fSlow2;
        // The LFO phase advances by the smoothed rate over the sample rate and wraps to [0, 1);
        // fTemp2 folds it into a triangle rising from 0 to 1 and back.
        const float fTemp1 = fRec3[1] + fConst3 * fRec4[1];
        fRec3[0] = fTemp1 - std::floor (fTemp1);
        fRec4[0] = fConst1 * fRec4[1] + fSlow0;
        const float fTemp2 = 1.0f - std::fabs (2.0f * fRec3[0] - 1.0f);
        const float fTemp3 = fRec2[0] - fRec1[0];

        // The delay swings between fRec1 and fRec2 with the triangle; 512 ticks, two per slot of
        // the 256-slot ring, span one delay. Example: delay 3.5 and depth 2 give 0.0035 to 0.0055,
        // so at 48 kHz about 3.05 down to 1.94 ticks per sample.
        const float fTemp4 = fRec1[0] + fTemp3 * fTemp2;
        const auto fStepL = (float) ((512.0 / (double) fTemp4) * fSlowRate);
        const float fTemp5 = left.process_single (fTemp0, fStepL);
        // As fRec0 rises from 0 to 1, the output crossfades from the plain input to the line
        // output plus 0.83 of the input.
        output0[i] = (fTemp5 + 0.83f * fTemp0) * fRec0[0] + (1.0f - fRec0[0]) * fTemp0;

        fRec5[0] = fConst1 * fRec5[1] + fSlow3;
        // The right triangle is mixed with its inverse by the smoothed phase: phase 0 gives the
        // left channel's sweep, 180 (fRec5 = 1) the opposite one, and 90 a constant 0.5.
        const float fTemp6 = (1.0f - fRec5[0]) * fTemp2 + fRec5[0] * (1.0f - fTemp2);
        const float fTemp7 = fRec1[0] + fTemp3 * fTemp6;
        const auto fStepR = (float) ((512.0 / (double) fTemp7) * fSlowRate);
        const float fTemp8 = right.process_single (fTemp0, fStepR);
        output1[i] = (fTemp8 + 0.83f * fTemp0) * fRec0[0] + (1.0f - fRec0[0]) * fTemp0;

        // History slots shift last, after both channels have used the previous values.
        fRec0[1] = fRec0[0];
        fRec1[1] = fRec1[0];
        fRec2[1] = fRec2[0];
        fRec3[1] = fRec3[0];
        fRec4[1] = fRec4[0];
        fRec5[1] = fRec5[0];
    }
}

//==============================================================================
void faustChorus::instanceConstants (int sample_rate)
{
    faustChorusImpl::instanceConstants (sample_rate);
    // Both lines get 256 slots and the same two specs, so they share one cached pair of
    // coefficient tables.
    for (auto& line : fExtra.bbd)
        line.setup ((double) sample_rate, 256, bbd_fin_j60, bbd_fout_j60);
}

void faustChorus::instanceClear()
{
    faustChorusImpl::instanceClear();
    for (auto& line : fExtra.bbd)
        line.clear();
}

void faustChorus::declare (float* zone, const char* key, const char*)
{
    // Only the key's first character is compared; buildUserInterface declares keys 1 and 2 for the
    // two controls.
    if (key[0] == '1')
        fControlZone0 = zone;
    else if (key[0] == '2')
        fControlZone1 = zone;
}

//==============================================================================
namespace tarn
{
VintageChorus::VintageChorus()
    : dsp (std::make_unique<faustChorus>())
{
    // The object is passed as its own UI, so buildUserInterface's declarations land in
    // faustChorus::declare.
    dsp->init (44100);
    dsp->buildUserInterface (dsp.get());
}

VintageChorus::~VintageChorus() = default;

void VintageChorus::prepare (double sampleRate,
                             int samplesPerBlock,
                             int numOutputChannels,
                             juce::AudioBuffer<float>& dryBuffer,
                             int& currentType)
{
    // The rate is truncated to an int; setting up the lines takes the cache mutex and may
    // allocate.
    const auto rate = (int) sampleRate;
    dsp->instanceConstants (rate);
    dsp->instanceClear();
    // Every prepare returns to type 0 and reports it through currentType.
    applyType (types[0]);
    currentType = 0;
    // The dry buffer's length sets the chunk size that process works in.
    dryBuffer.setSize (numOutputChannels, samplesPerBlock);
}

void VintageChorus::applyType (const TypeValues& values)
{
    dsp->fHslider0 = values.rate;
    dsp->fHslider1 = values.depth;
    dsp->fHslider2 = values.delay;
    dsp->fHslider3 = values.phase;
}

void VintageChorus::clearSignal()
{
    dsp->instanceClear();
}

void VintageChorus::computeWet (juce::AudioBuffer<float>& buffer, int start, int count)
{
    float* channel0 = buffer.getWritePointer (0, start);
    float* inputs[] = { channel0 };
    // Channel 0 is both the input and the left output; compute reads input0[i] before it writes
    // output0[i], so it can work in place. The buffer must have two channels.
    float* outputs[] = { channel0, buffer.getWritePointer (1, start) };
    dsp->compute (count, inputs, outputs);
}

void VintageChorus::process (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dryBuffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int dryChannels = dryBuffer.getNumChannels();
    const int dryLength = dryBuffer.getNumSamples();
    const bool stereo = numChannels == 2;

    // Without a dry copy there is nothing to blend with (before the first prepare).
    if (dryChannels == 0 || dryLength == 0)
    {
        // Buffers that are not stereo get no wet signal at all.
        if (stereo)
            computeWet (buffer, 0, numSamples);
        return;
    }

    const float wet = mix;
    const float dry = 1.0f - mix;

    // Chunks of at most dryLength samples keep the dry copy within its buffer. Example: 1000
    // samples with a 480-sample dry buffer run as 480, 480 and 40.
    for (int start = 0; start < numSamples; start += dryLength)
    {
        const int n = std::min (dryLength, numSamples - start);

        for (int ch = 0; ch < std::min (numChannels, dryChannels); ++ch)
            dryBuffer.copyFrom (ch, 0, buffer, ch, start, n);

        if (stereo)
            computeWet (buffer, start, n);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = buffer.getWritePointer (ch, start);
            // Channels beyond the dry buffer's count blend with its last channel; for a mono
            // buffer the wet step was skipped, so wet·x + dry·x gives x back.
            const float* in = dryBuffer.getReadPointer (std::min (ch, dryChannels - 1));
            for (int i = 0; i < n; ++i)
                out[i] = wet * out[i] + dry * in[i];
        }
    }
}
} // namespace tarn
