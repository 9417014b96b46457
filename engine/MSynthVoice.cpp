#include "engine/MSynthVoice.h"

#include "engine/SineTable.h"
#include "engine/Synthesiser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int numOperators = MSynthVoice::numOperators;
constexpr int sixth = numOperators - 1;

// Samples rendered per pass; the per-sample inputs of a pass live on the stack.
constexpr int chunkSize = 64;
static_assert (chunkSize % 4 == 0, "chunks hold whole groups of four");

// JUCE 7's SmoothedValue::setTargetValue compares exactly; a new target this close to the
// current value must leave the glide where it stands.
bool approximatelyEqual (float a, float b) noexcept
{
    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
           || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

float fourthPower (float x) noexcept { return x * x * x * x; }

// The products run left to right in float, as the phase arithmetic is defined.
std::uint32_t phaseIncrement (float frequency, float ratio, float fineFactor, float bend, float drift, double sampleRate) noexcept
{
    auto q = frequency * ratio;
    q = fineFactor * q;
    q = bend * q;
    q = q * drift;
    q = q * MSynthVoice::phaseUnitsPerCycle;
    return (std::uint32_t) (std::int64_t) ((double) q / sampleRate);
}

// The waveforms, from a modulated phase. Only the low 24 bits of a phase count.
struct SineWave
{
    const SineTable& table;

    float operator() (std::uint32_t p) const noexcept
    {
        const auto& entry = table[(p >> 14) & (SineTable::size - 1)];
        const auto fraction = (std::int64_t) (p & 0x3fff);
        const auto v = entry.value + (std::int32_t) ((fraction * entry.delta) >> 14);
        return (float) v / MSynthVoice::phaseUnitsPerCycle;
    }
};

// Position within the cycle, 0 up to 1.
float cyclePosition (std::uint32_t p) noexcept { return (float) (p & 0xffffff) / MSynthVoice::phaseUnitsPerCycle; }

struct TriangleWave
{
    float operator() (std::uint32_t p) const noexcept
    {
        auto u = cyclePosition (p) + 0.25f;
        if (u >= 1.0f)
            u = u - 1.0f;
        return 1.0f - 4.0f * std::abs (u - 0.5f);
    }
};

struct SawWave
{
    float operator() (std::uint32_t p) const noexcept
    {
        const auto t = cyclePosition (p);
        return t < 0.5f ? 2.0f * t : 2.0f * t - 2.0f;
    }
};

struct SquareWave
{
    float operator() (std::uint32_t p) const noexcept { return cyclePosition (p) < 0.5f ? 1.0f : -1.0f; }
};

// A shape number outside the five.
struct NoWave
{
    float operator() (std::uint32_t) const noexcept { return 0.0f; }
};

// Calls body with the waveform of a shape, so the shape is chosen once per pass rather than
// on every sample. Noise is not a waveform: it takes no phase.
template <typename Body>
void withWaveform (int shape, const SineTable& table, Body&& body)
{
    switch (shape)
    {
        case MSynthSound::sine:
            body (SineWave { table });
            break;
        case MSynthSound::triangle:
            body (TriangleWave {});
            break;
        case MSynthSound::saw:
            body (SawWave {});
            break;
        case MSynthSound::square:
            body (SquareWave {});
            break;
        default:
            body (NoWave {});
            break;
    }
}

// The lane-by-lane steps of an operator pass, each written out in groups of four so that the
// compiler turns every group into one vector operation: the arithmetic on each element is the
// same as in a plain loop. n4 is a whole number of groups; lanes past the chunk hold zeros.

// mods = 0 + amount * source: the first term of every sample's modulation input.
void weigh (float* __restrict mods, const float* __restrict source, float amount, int n4) noexcept
{
    for (int i = 0; i < n4; i += 4)
    {
        mods[i] = 0.0f + amount * source[i];
        mods[i + 1] = 0.0f + amount * source[i + 1];
        mods[i + 2] = 0.0f + amount * source[i + 2];
        mods[i + 3] = 0.0f + amount * source[i + 3];
    }
}

// mods = mods + amount * source: the next term, in the order of the sources.
void addWeighted (float* __restrict mods, const float* __restrict source, float amount, int n4) noexcept
{
    for (int i = 0; i < n4; i += 4)
    {
        mods[i] = mods[i] + amount * source[i];
        mods[i + 1] = mods[i + 1] + amount * source[i + 1];
        mods[i + 2] = mods[i + 2] + amount * source[i + 2];
        mods[i + 3] = mods[i + 3] + amount * source[i + 3];
    }
}

void toPhaseOffsets (std::int32_t* __restrict offsets, const float* __restrict mods, int n4) noexcept
{
    for (int i = 0; i < n4; i += 4)
    {
        offsets[i] = (std::int32_t) (mods[i] * MSynthVoice::modulationToPhase);
        offsets[i + 1] = (std::int32_t) (mods[i + 1] * MSynthVoice::modulationToPhase);
        offsets[i + 2] = (std::int32_t) (mods[i + 2] * MSynthVoice::modulationToPhase);
        offsets[i + 3] = (std::int32_t) (mods[i + 3] * MSynthVoice::modulationToPhase);
    }
}

// An operator's output from its envelope and waveform, and its share of the sum.
void emit (const float* __restrict levels,
           const float* __restrict waves,
           float* __restrict outs,
           float* __restrict sums,
           float velocityFactor,
           float gain,
           float outputLevel,
           int n4) noexcept
{
    const auto lane = [=] (int i)
    {
        const auto o = levels[i] * waves[i] * velocityFactor * gain;
        outs[i] = o;
        sums[i] = sums[i] + o * outputLevel;
    };

    for (int i = 0; i < n4; i += 4)
    {
        lane (i);
        lane (i + 1);
        lane (i + 2);
        lane (i + 3);
    }
}

// One operator over a chunk: its outputs, its share of each sample's sum, its phase.
struct OperatorPass
{
    const float* levels;
    const std::uint32_t* increments;
    float* outs;
    float* sums;
    float* waves; // scratch
    float velocityFactor;
    float gain;
    float outputLevel;
    std::uint32_t phase;
    int n;
    int n4;

    // Noise ignores phase and modulation; the phase still runs on.
    void runNoise (const float* noise) noexcept
    {
        for (int i = 0; i < n; ++i)
            phase += increments[i];

        emit (levels, noise, outs, sums, velocityFactor, gain, outputLevel, n4);
    }

    // Operator 6 modulated by its own previous output: the one chain from sample to sample.
    template <typename Wave>
    void runFedBack (Wave wave, float feedback4, float& last) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const auto offset = (std::int32_t) (feedback4 * last * MSynthVoice::modulationToPhase);
            const auto o = levels[i] * wave (phase + (std::uint32_t) offset) * velocityFactor * gain;
            outs[i] = o;
            sums[i] = sums[i] + o * outputLevel;
            last = o;
            phase += increments[i];
        }

        std::fill (outs + n, outs + n4, 0.0f);
    }

    // offsets is null when nothing modulates the operator.
    template <typename Wave>
    void runModulated (Wave wave, const std::int32_t* offsets) noexcept
    {
        if (offsets == nullptr)
        {
            for (int i = 0; i < n; ++i)
            {
                waves[i] = wave (phase);
                phase += increments[i];
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                waves[i] = wave (phase + (std::uint32_t) offsets[i]);
                phase += increments[i];
            }
        }

        emit (levels, waves, outs, sums, velocityFactor, gain, outputLevel, n4);
    }
};
} // namespace

// What a rendered stretch reads from the snapshot and the voice, worked out once: nothing
// written here changes while a stretch renders.
struct MSynthVoice::Plan
{
    struct Operator
    {
        int shape;
        float velocityFactor;
        float gain;
        float level;
        float ratio;
        float fineFactor;

        // Its output is used: heard, or modulating an operator whose output is used, or
        // (operator 6) fed back into itself.
        bool needed;
        // Its output is exactly zero whatever its envelope and waveform.
        bool silent;

        // The operators modulating this one, in the order their terms are summed, with the
        // fourth powers of their amounts.
        int numSources = 0;
        int sources[numOperators - 1];
        float amounts[numOperators - 1];
    };

    Plan (const MSynthSound& sound, const std::array<float, numOperators>& velocityFactorsToUse, float bendToUse, double sampleRateToUse)
        : bend (bendToUse)
        , drift (sound.drift)
        , sampleRate (sampleRateToUse)
        , sine (SineTable::shared())
    {
        for (int k = 0; k < numOperators; ++k)
        {
            const auto& params = sound.ops[(std::size_t) k];
            auto& op = ops[(std::size_t) k];
            op.shape = params.shape;
            op.velocityFactor = velocityFactorsToUse[(std::size_t) k];
            op.gain = params.gain;
            op.level = params.level;
            op.ratio = params.ratio;
            op.fineFactor = std::exp2 (params.fine / 1200.0f);
            op.silent = op.gain == 0.0f || op.velocityFactor == 0.0f;
            anyNoise = anyNoise || op.shape == MSynthSound::noise;

            for (int j = sixth; j > k; --j)
            {
                const auto amount = sound.modMatrix[j][k];
                if (amount > 0.0f)
                {
                    op.sources[op.numSources] = j;
                    op.amounts[op.numSources] = fourthPower (amount);
                    ++op.numSources;
                }
            }

            // Noise ignores its phase, and so whatever modulates it.
            bool used = op.level != 0.0f;
            for (int d = 0; d < k; ++d)
            {
                const auto& target = ops[(std::size_t) d];
                used = used || (sound.modMatrix[k][d] > 0.0f && target.needed && target.shape != MSynthSound::noise);
            }
            op.needed = used;
        }

        feedbackOn = sound.feedback > 0.0f;
        feedback4 = fourthPower (sound.feedback);
        ops[sixth].needed = ops[sixth].needed || (feedbackOn && ops[sixth].shape != MSynthSound::noise);
        outputGain = outputScale * sound.masterGain;
    }

    std::array<Operator, numOperators> ops;
    bool anyNoise = false;
    bool feedbackOn;
    float feedback4;
    float outputGain;
    float bend;
    float drift;
    double sampleRate;
    const SineTable& sine;
};

// The per-sample inputs of one chunk, worked out ahead of the operators: envelope levels,
// phase increments (glide and drift included) and noise values. Lanes past n, up to a whole
// group of four, hold zeros.
struct MSynthVoice::Chunk
{
    explicit Chunk (int numSamples)
        : n (numSamples)
        , n4 ((numSamples + 3) & ~3)
    {
    }

    int n;
    int n4;
    float levels[numOperators][chunkSize];
    std::uint32_t increments[numOperators][chunkSize];
    float noise[numOperators][chunkSize];
    // Whether an operator's output is worked out, and whether it is exactly zero throughout.
    bool computed[numOperators];
    bool quiet[numOperators];
};

MSynthVoice::MSynthVoice (tarn::Synthesiser* ownerToUse)
    : tarn::SynthVoice (ownerToUse)
{
    SineTable::shared();
}

MSynthVoice::~MSynthVoice() = default;

bool MSynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<MSynthSound*> (sound) != nullptr;
}

void MSynthVoice::prepare (float sampleRate)
{
    for (auto& envelope : envelopes)
        envelope.setSampleRate (sampleRate);
}

float MSynthVoice::noteFrequency (const std::vector<float>& tuning, int midiNoteNumber) noexcept
{
    const auto steps = (int) tuning.size();
    const auto fromA4 = midiNoteNumber - 69;
    const auto octave = (int) std::floor ((float) fromA4 / (float) steps);
    auto step = fromA4 % steps;
    if (step < 0)
        step += steps;

    return std::ldexp (1.0f, octave) * 440.0f * tuning[(std::size_t) step];
}

void MSynthVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* soundToPlay)
{
    const auto& sound = *static_cast<MSynthSound*> (soundToPlay);
    const auto frequency = noteFrequency (sound.tuning, midiNoteNumber);
    const auto legatoStart = noteStarted && owner != nullptr && owner->legato;
    // JUCE's reset (sampleRate, seconds), without its assertion on a voice not yet prepared.
    const auto glideSteps = (int) std::floor ((double) sound.glide * getSampleRate());

    for (int k = 0; k < numOperators; ++k)
    {
        const auto detune = sound.drift > 0.0f ? driftFactor (sound.drift, random.nextFloat()) : 1.0f;
        drifts[(std::size_t) k] = { detune, detune, 0.0, 0, detune };

        // A new glide starts from wherever the frequency stands, also mid-glide.
        auto& glide = glides[(std::size_t) k];
        glide.setCurrentAndTargetValue (glide.getCurrentValue());
        glide.reset (glideSteps);
        if (! approximatelyEqual (frequency, glide.getCurrentValue()))
            glide.setTargetValue (frequency);

        auto& envelope = envelopes[(std::size_t) k];
        if (! legatoStart)
        {
            glide.setCurrentAndTargetValue (frequency);
            phases[(std::size_t) k] = 0;
            envelope.reset();
        }

        const auto& op = sound.ops[(std::size_t) k];
        envelope.setParameters (op.attack, op.decay, op.sustain, op.release);
        envelope.noteOn();
    }

    // A legato note keeps the dynamics of the note that started the line.
    if (! legatoStart)
        for (int k = 0; k < numOperators; ++k)
        {
            const auto sensitivity = sound.ops[(std::size_t) k].vel;
            velocityFactors[(std::size_t) k] = sensitivity * velocity + (1.0f - sensitivity);
        }
}

void MSynthVoice::stopNote (float, bool)
{
    for (auto& envelope : envelopes)
        envelope.noteOff();
}

void MSynthVoice::reset()
{
    clearCurrentNote();
    noteStarted = false;

    for (int k = 0; k < numOperators; ++k)
    {
        envelopes[(std::size_t) k].reset();
        glides[(std::size_t) k].reset (0); // jumps to the target, nothing pending
        drifts[(std::size_t) k].samplesLeft = 0;
        phases[(std::size_t) k] = 0;
        velocityFactors[(std::size_t) k] = 0.0f;
    }

    lastFeedbackSample = 0.0f;
}

bool MSynthVoice::envelopesIdle() const noexcept
{
    return std::all_of (envelopes.begin(), envelopes.end(), [] (const auto& e)
                        { return e.isIdle(); });
}

void MSynthVoice::freeIfFinished() noexcept
{
    if (envelopesIdle())
    {
        clearCurrentNote();
        noteStarted = false;
    }
}

void MSynthVoice::advanceDrift (DriftRamp& drift, float amount, double sampleRate) noexcept
{
    if (drift.samplesLeft <= 0)
    {
        drift.target = driftFactor (amount, random.nextFloat());
        const auto seconds = shortestDriftLegSeconds + driftLegSpreadSeconds * (double) random.nextFloat();
        const auto length = std::max (1, (int) (seconds * sampleRate));
        drift.position = drift.current;
        drift.step = ((double) drift.target - drift.position) / length;
        drift.samplesLeft = length;
    }

    drift.position += drift.step;
    drift.current = (float) drift.position;

    if (--drift.samplesLeft == 0)
        drift.current = drift.target;
}

void MSynthVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (! isVoiceActive())
        return;

    const auto sampleRate = getSampleRate();
    if (sampleRate <= 0.0)
    {
        jassertfalse; // the synthesiser must be given a sample rate before it renders
        return;
    }

    const auto& sound = *static_cast<const MSynthSound*> (getCurrentlyPlayingSound().get());
    const Plan plan (sound, velocityFactors, getPitchBend(), sampleRate);

    const auto numChannels = outputBuffer.getNumChannels();
    auto* const* channels = outputBuffer.getArrayOfWritePointers();
    float output[chunkSize];

    for (int done = 0; done < numSamples;)
    {
        Chunk chunk (std::min (chunkSize, numSamples - done));
        prepareChunk (plan, chunk);
        renderChunk (plan, chunk, output);
        const auto n = chunk.n;

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::add (channels[ch] + startSample + done, output, n);

        done += n;
    }

    freeIfFinished();
}

void MSynthVoice::prepareChunk (const Plan& plan, Chunk& chunk) noexcept
{
    const auto n = chunk.n;
    const auto n4 = chunk.n4;
    auto& levels = chunk.levels;
    auto& increments = chunk.increments;
    auto& noise = chunk.noise;

    for (int k = 0; k < numOperators; ++k)
    {
        auto& envelope = envelopes[(std::size_t) k];
        chunk.quiet[k] = plan.ops[(std::size_t) k].silent || (envelope.isIdle() && envelope.level == 0.0f);
        chunk.computed[k] = plan.ops[(std::size_t) k].needed && ! chunk.quiet[k];
        envelope.render (levels[k], n);
        std::fill (levels[k] + n, levels[k] + n4, 0.0f);
    }

    // Noise and drift share the random source: draw in the order the operators run.
    if (plan.drift > 0.0f)
    {
        for (int i = 0; i < n; ++i)
        {
            for (int k = sixth; k >= 0; --k)
            {
                const auto& op = plan.ops[(std::size_t) k];
                if (op.shape == MSynthSound::noise)
                    noise[k][i] = 2.0f * random.nextFloat() - 1.0f;

                auto& drift = drifts[(std::size_t) k];
                advanceDrift (drift, plan.drift, plan.sampleRate);
                increments[k][i] = phaseIncrement (glides[(std::size_t) k].getNextValue(), op.ratio, op.fineFactor, plan.bend, drift.current, plan.sampleRate);
            }
        }
    }
    else
    {
        if (plan.anyNoise)
            for (int i = 0; i < n; ++i)
                for (int k = sixth; k >= 0; --k)
                    if (plan.ops[(std::size_t) k].shape == MSynthSound::noise)
                        noise[k][i] = 2.0f * random.nextFloat() - 1.0f;

        for (int k = 0; k < numOperators; ++k)
        {
            const auto& op = plan.ops[(std::size_t) k];
            auto& drift = drifts[(std::size_t) k];
            drift.current = 1.0f;
            drift.samplesLeft = 0;

            auto& glide = glides[(std::size_t) k];
            if (glide.isSmoothing())
            {
                for (int i = 0; i < n; ++i)
                    increments[k][i] = phaseIncrement (glide.getNextValue(), op.ratio, op.fineFactor, plan.bend, 1.0f, plan.sampleRate);
            }
            else
            {
                const auto increment = phaseIncrement (glide.getTargetValue(), op.ratio, op.fineFactor, plan.bend, 1.0f, plan.sampleRate);
                std::fill (increments[k], increments[k] + n, increment);
            }
        }
    }

    for (int k = 0; k < numOperators; ++k)
        if (plan.ops[(std::size_t) k].shape == MSynthSound::noise)
            std::fill (noise[k] + n, noise[k] + n4, 0.0f);
}

void MSynthVoice::renderChunk (const Plan& plan, const Chunk& chunk, float* output) noexcept
{
    const auto n = chunk.n;
    const auto n4 = chunk.n4;
    const auto& levels = chunk.levels;
    const auto& increments = chunk.increments;
    const auto& noise = chunk.noise;
    const auto& computed = chunk.computed;
    const auto& quiet = chunk.quiet;

    // Operator by operator rather than sample by sample: within one operator the samples do
    // not depend on each other (operator 6's feedback aside), so they overlap in the
    // processor. Every sample still sees its terms in the defined order.
    std::uint32_t phase[numOperators];
    std::copy (phases.begin(), phases.end(), phase);
    auto last = lastFeedbackSample;

    float outs[numOperators][chunkSize];
    float sums[chunkSize];
    float mods[chunkSize];
    std::int32_t offsets[chunkSize];
    float waves[chunkSize];
    std::fill (sums, sums + n4, 0.0f);
    std::fill (waves + n, waves + n4, 0.0f);

    for (int k = sixth; k >= 0; --k)
    {
        const auto& op = plan.ops[(std::size_t) k];

        if (! computed[k])
        {
            for (int i = 0; i < n; ++i)
                phase[k] += increments[k][i];
            continue;
        }

        OperatorPass pass { levels[k], increments[k], outs[k], sums, waves, op.velocityFactor, op.gain, op.level, phase[k], n, n4 };

        if (op.shape == MSynthSound::noise)
        {
            pass.runNoise (noise[k]);
        }
        else if (k == sixth && plan.feedbackOn)
        {
            withWaveform (op.shape, plan.sine, [&] (auto wave)
                          { pass.runFedBack (wave, plan.feedback4, last); });
        }
        else
        {
            // Sources computed nowhere have an output of exactly zero: their terms change no
            // sum and are left out.
            int numTerms = 0;
            for (int s = 0; s < op.numSources; ++s)
            {
                const auto j = op.sources[s];
                if (! computed[j])
                    continue;

                if (numTerms++ == 0)
                    weigh (mods, outs[j], op.amounts[s], n4);
                else
                    addWeighted (mods, outs[j], op.amounts[s], n4);
            }

            if (numTerms > 0)
                toPhaseOffsets (offsets, mods, n4);

            const auto* phaseOffsets = numTerms > 0 ? offsets : nullptr;
            withWaveform (op.shape, plan.sine, [&] (auto wave)
                          { pass.runModulated (wave, phaseOffsets); });
        }

        if (k == sixth)
            last = outs[k][n - 1];

        phase[k] = pass.phase;
    }

    for (int i = 0; i < n; ++i)
        output[i] = sums[i] * plan.outputGain;

    // Operator 6 unheard and not fed back is left out above, but a later stretch may feed its
    // last output back: work that one out. Its modulation input is 0 without feedback.
    if (quiet[sixth])
    {
        last = 0.0f;
    }
    else if (! computed[sixth])
    {
        const auto& op = plan.ops[sixth];
        const auto p = phase[sixth] - increments[sixth][n - 1];
        auto w = 0.0f;
        if (op.shape == MSynthSound::noise)
            w = noise[sixth][n - 1];
        else
            withWaveform (op.shape, plan.sine, [&] (auto wave)
                          { w = wave (p); });
        last = levels[sixth][n - 1] * w * op.velocityFactor * op.gain;
    }

    std::copy (phase, phase + numOperators, phases.begin());
    lastFeedbackSample = last;
}
