#pragma once

// The chorus's signal code: the bucket-brigade delay-line model and the Faust-style DSP built on
// it. Only engine/VintageChorus.cpp and the tests include this; the processor sees
// tarn::VintageChorus alone.

#include <complex>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

//==============================================================================
// Analog filter of the delay line: a sum of first-order complex sections, residues R over
// poles P (radians per second).
struct BBD_Filter_Spec
{
    uint32_t kind; // 0: input (anti-aliasing) filter, 1: output (reconstruction) filter
    uint32_t M;
    const std::complex<double>* R;
    const std::complex<double>* P;
};

namespace j60
{
extern const std::complex<double> R_in[5];
extern const std::complex<double> P_in[5];
extern const std::complex<double> R_out[5];
extern const std::complex<double> P_out[5];
} // namespace j60

// The cache tells specs apart by address: each filter is exactly one object.
extern const BBD_Filter_Spec bbd_fin_j60;
extern const BBD_Filter_Spec bbd_fout_j60;

// One spec discretised at one sample rate. Row s of G holds the section gains of a tick at
// position s / (N - 1) of the sample period.
struct BBD_Filter_Coef
{
    uint32_t M = 0;
    uint32_t N = 0;
    std::unique_ptr<std::complex<double>[]> G;
    std::unique_ptr<std::complex<double>[]> P;
    double H = 0.0;
    // G again, split into real and imaginary parts, section by section (entry m * N + s), so
    // that a line can work on many rows at once.
    std::unique_ptr<double[]> G_re;
    std::unique_ptr<double[]> G_im;
};

struct Filter_Cache_Entry
{
    float fs;
    uint32_t steps;
    const BBD_Filter_Spec* spec;
    BBD_Filter_Coef coef;
};

namespace BBD
{
constexpr uint32_t filter_steps = 128;

// Computes the coefficients of spec at fs without the cache.
void compute_filter (BBD_Filter_Coef& coef, float fs, uint32_t steps, const BBD_Filter_Spec& spec);

// The coefficients of spec at fs, computed once per process and shared; entries are never
// removed, so the reference stays valid until exit. Takes filter_cache_mutex; any thread.
const BBD_Filter_Coef& compute_filter_cached (float fs, uint32_t steps, const BBD_Filter_Spec& spec);

extern std::vector<std::unique_ptr<Filter_Cache_Entry>> filter_cache;
extern std::mutex filter_cache_mutex;
} // namespace BBD

//==============================================================================
// A bucket-brigade chip: 256 stages between an input filter sampled on even clock ticks and an
// output filter fed on odd ones. The clock step is the number of ticks per audio sample.
class BBD_Line
{
public:
    static constexpr uint32_t stage_capacity = 8192;
    static constexpr uint32_t max_sections = 8; // the model's filters have 5

    // After a clear the chorus's delays start near 0, and the clock runs tens of thousands of
    // ticks in each of the first samples, far more than an audio block can afford. A sample
    // runs only its last max_ticks_per_sample ticks. The skipped, earlier ones still count, so
    // the clock phase and the tick parity stay those of the full model, and as the run ticks
    // refill the whole chain, only the output filter's share of the skipped ticks is missing.
    // That share dies away within a few samples, while the chorus's start-up ramp still holds
    // the wet signal near 0: on white noise the chorus stays 71 dB below its peak from the full
    // model, and gives the very same samples within a tenth of a second. The chorus's steady
    // sweep needs at most 41 ticks a sample, even at 8 kHz, so the bound acts only after a clear.
    static constexpr uint32_t max_ticks_per_sample = 640;

    // A sample that runs more ticks than this (only the start-up after a clear does: the steady
    // sweep needs at most 41) runs them by rows of the gain tables instead of one by one. Its
    // input filter stands still for the whole sample, so the filter's output at each of the
    // 128 table rows is worked out once and an input tick blends two of them; an output tick
    // adds its difference into two row weights, and the weighted rows reach the output filter
    // once at the end of the sample. The ticks' positions step evenly from the first one's
    // (the last tick, which may wrap, is placed as the plain model places it), so rows and
    // weights are the plain model's up to rounding, and the sums are the same sums grouped
    // differently: the samples agree with the plain model's far below a float's last bit. It
    // makes the start-up several times cheaper, so it fits an audio block at every rate.
    static constexpr uint32_t row_sum_ticks = 128;

    // Allocates and may take the cache's lock: never while this line is processing.
    void setup (double fs, uint32_t ns, const BBD_Filter_Spec& fi, const BBD_Filter_Spec& fo);
    void clear();
    float process_single (float input, float clock);

    uint32_t stage_count() const { return stages; }
    const std::vector<float>& stage_memory() const { return memory; }
    uint32_t write_position() const { return write_index; }
    double phase() const { return clock_phase; }
    uint32_t tick_count() const { return tick_counter; }
    double last_stage_value() const { return last_stage; }
    const BBD_Filter_Coef* input_coefficients() const { return fin; }
    const BBD_Filter_Coef* output_coefficients() const { return fout; }

private:
    template <uint32_t Min, uint32_t Mout>
    void run_ticks (uint32_t first, uint32_t count, double phi0, double q);
    void run_ticks_by_rows (uint32_t first, uint32_t count, double phi0, double q);

    uint32_t stages = 0;
    std::vector<float> memory;
    uint32_t write_index = 0;
    double clock_phase = 0.0;
    uint32_t tick_counter = 0; // even: the next tick is an input tick
    double last_stage = 0.0;
    const BBD_Filter_Coef* fin = nullptr;
    const BBD_Filter_Coef* fout = nullptr;
    std::unique_ptr<std::complex<double>[]> xin;
    std::unique_ptr<std::complex<double>[]> out_incr;
    std::unique_ptr<std::complex<double>[]> xout;
};

//==============================================================================
// The DSP interface the chorus is written against.
class faustObject
{
public:
    // Collects the addresses of a DSP's controls.
    class UI
    {
    public:
        virtual ~UI() = default;
        virtual void declare (float* zone, const char* key, const char* value) = 0;
    };

    virtual ~faustObject() = default;
    virtual int getNumInputs() = 0;
    virtual int getNumOutputs() = 0;
    virtual int getInputRate (int channel) = 0;
    virtual int getOutputRate (int channel) = 0;
    virtual void instanceConstants (int sample_rate) = 0;
    virtual void instanceResetUserInterface() = 0;
    virtual void instanceClear() = 0;
    virtual void init (int sample_rate) = 0;
    virtual void instanceInit (int sample_rate) = 0;
    virtual faustObject* clone() = 0;
    virtual int getSampleRate() = 0;
    virtual void buildUserInterface (UI* ui) = 0;
    virtual void compute (int count, float** inputs, float** outputs) = 0;
};

// The two delay lines: the first feeds output 0, the second output 1.
struct faustChorusExtra
{
    BBD_Line bbd[2];
};

// Constants, signal state and parameters of the chorus, and its signal computation. The lines
// live in faustChorus; compute reaches them through extra().
class faustChorusImpl : public faustObject
{
public:
    int getNumInputs() override { return 1; }
    int getNumOutputs() override { return 2; }
    int getInputRate (int channel) override { return channel == 0 ? 1 : -1; }
    int getOutputRate (int channel) override { return (channel == 0 || channel == 1) ? 1 : -1; }
    void instanceConstants (int sample_rate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    void init (int sample_rate) override { instanceInit (sample_rate); }
    void instanceInit (int sample_rate) override;
    // A complete chorus (with its lines) in its initial state; the caller owns it and must
    // init it before computing, as with any new DSP.
    faustObject* clone() override;
    int getSampleRate() override { return fSampleRate; }
    void buildUserInterface (UI* ui) override;
    void compute (int count, float** inputs, float** outputs) override;

    int fSampleRate = 0;
    float fConst0 = 0.0f; // sample rate clamped to [1, 192000]
    float fConst1 = 0.0f; // one-pole coefficient, 0.1 s
    float fConst2 = 0.0f; // 1 - fConst1
    float fControl0 = 0.0f; // announced controls; the signal does not read them
    float fControl1 = 0.0f;
    float fRec0[2] = {}; // start-up ramp
    float fRec1[2] = {}; // low delay bound (s)
    float fRec2[2] = {}; // high delay bound (s)
    float fConst3 = 0.0f; // 1 / fConst0
    float fRec4[2] = {}; // oscillator rate (Hz)
    float fRec3[2] = {}; // triangle phase
    float fRec5[2] = {}; // stereo blend
    float fHslider0; // rate (Hz)
    float fHslider1; // depth (ms)
    float fHslider2; // base delay (ms)
    float fHslider3; // stereo phase (degrees)

protected:
    faustChorusImpl();
    virtual faustChorusExtra& extra() = 0;
};

class faustChorus : public faustChorusImpl, public faustObject::UI
{
public:
    ~faustChorus() override = default;
    void instanceConstants (int sample_rate) override;
    void instanceClear() override;
    void declare (float* zone, const char* key, const char* value) override;

    float* fControlZone0 = nullptr; // key "1"
    float* fControlZone1 = nullptr; // key "2"
    faustChorusExtra fExtra;

protected:
    faustChorusExtra& extra() override { return fExtra; }
};
