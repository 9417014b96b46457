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

float sineAt (std::uint32_t p, const SineTable& sine) noexcept
{
    const auto& entry = sine[(p >> 14) & (SineTable::size - 1)];
    const auto fraction = (std::int64_t) (p & 0x3fff);
    const auto v = entry.value + (std::int32_t) ((fraction * entry.delta) >> 14);
    return (float) v / MSynthVoice::phaseUnitsPerCycle;
}

// Position within the cycle, 0 up to 1.
float cyclePosition (std::uint32_t p) noexcept { return (float) (p & 0xffffff) / MSynthVoice::phaseUnitsPerCycle; }

float triangleAt (std::uint32_t p, const SineTable&) noexcept
{
    auto u = cyclePosition (p) + 0.25f;
    if (u >= 1.0f)
        u = u - 1.0f;
    return 1.0f - 4.0f * std::abs (u - 0.5f);
}

float sawAt (std::uint32_t p, const SineTable&) noexcept
{
    const auto t = cyclePosition (p);
    return t < 0.5f ? 2.0f * t : 2.0f * t - 2.0f;
}

float squareAt (std::uint32_t p, const SineTable&) noexcept { return cyclePosition (p) < 0.5f ? 1.0f : -1.0f; }

float nothingAt (std::uint32_t, const SineTable&) noexcept { return 0.0f; }

// Runs body with the waveform function of a shape, so the shape is chosen once per loop
// instead of on every sample.
template <typename Body>
void withWaveform (int shape, Body&& body)
{
    switch (shape)
    {
        case MSynthSound::sine:
            body ([] (std::uint32_t p, const SineTable& s)
                  { return sineAt (p, s); });
            break;
        case MSynthSound::triangle:
            body ([] (std::uint32_t p, const SineTable& s)
                  { return triangleAt (p, s); });
            break;
        case MSynthSound::saw:
            body ([] (std::uint32_t p, const SineTable& s)
                  { return sawAt (p, s); });
            break;
        case MSynthSound::square:
            body ([] (std::uint32_t p, const SineTable& s)
                  { return squareAt (p, s); });
            break;
        default:
            body ([] (std::uint32_t p, const SineTable& s)
                  { return nothingAt (p, s); });
            break;
    }
}

float waveform (int shape, std::uint32_t p, const SineTable& sine) noexcept
{
    float w = 0.0f;
    withWaveform (shape, [&] (auto wave)
                  { w = wave (p, sine); });
    return w;
}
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

    Plan (const MSynthSound& sound, const std::array<float, numOperators>& velocityFactors, float bendToUse, double sampleRateToUse)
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
            op.velocityFactor = velocityFactors[(std::size_t) k];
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
        if (!approximatelyEqual (frequency, glide.getCurrentValue()))
            glide.setTargetValue (frequency);

        auto& envelope = envelopes[(std::size_t) k];
        if (!legatoStart)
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
    if (!legatoStart)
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
    if (!isVoiceActive())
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
        const auto n = std::min (chunkSize, numSamples - done);
        renderChunk (plan, output, n);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::add (channels[ch] + startSample + done, output, n);

        done += n;
    }

    freeIfFinished();
}

void MSynthVoice::renderChunk (const Plan& plan, float* output, int n) noexcept
{
    float levels[numOperators][chunkSize];
    std::uint32_t increments[numOperators][chunkSize];
    float noise[numOperators][chunkSize];
    bool computed[numOperators];
    bool quiet[numOperators];

    for (int k = 0; k < numOperators; ++k)
    {
        auto& envelope = envelopes[(std::size_t) k];
        quiet[k] = plan.ops[(std::size_t) k].silent || (envelope.isIdle() && envelope.level == 0.0f);
        computed[k] = plan.ops[(std::size_t) k].needed && !quiet[k];
        envelope.render (levels[k], n);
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

    // Operator by operator rather than sample by sample: within one operator the samples do
    // not depend on each other (operator 6's feedback aside), so they overlap in the
    // processor. Every sample still sees its terms in the defined order.
    std::uint32_t phase[numOperators];
    std::copy (phases.begin(), phases.end(), phase);
    auto last = lastFeedbackSample;

    float outs[numOperators][chunkSize];
    float sums[chunkSize];
    float mods[chunkSize];
    std::fill (sums, sums + n, 0.0f);

    for (int k = sixth; k >= 0; --k)
    {
        const auto& op = plan.ops[(std::size_t) k];
        const auto* inc = increments[k];
        auto p = phase[k];

        if (!computed[k])
        {
            for (int i = 0; i < n; ++i)
                p += inc[i];
            phase[k] = p;
            continue;
        }

        const auto* level = levels[k];
        auto* out = outs[k];
        const auto velocityFactor = op.velocityFactor;
        const auto gain = op.gain;
        const auto outputLevel = op.level;

        const auto emit = [&] (int i, float w)
        {
            const auto o = level[i] * w * velocityFactor * gain;
            out[i] = o;
            sums[i] = sums[i] + o * outputLevel;
            return o;
        };

        if (op.shape == MSynthSound::noise)
        {
            for (int i = 0; i < n; ++i)
            {
                p += inc[i];
                emit (i, noise[k][i]);
            }
            if (k == sixth)
                last = out[n - 1];
        }
        else if (k == sixth && plan.feedbackOn)
        {
            const auto feedback4 = plan.feedback4;
            const auto shape = op.shape;
            withWaveform (shape, [&] (auto wave)
                          {
                for (int i = 0; i < n; ++i)
                {
                    const auto m = feedback4 * last;
                    last = emit (i, wave (p + (std::uint32_t) (std::int32_t) (m * modulationToPhase), plan.sine));
                    p += inc[i];
                } });
        }
        else
        {
            int numSources = 0;
            for (int s = 0; s < op.numSources; ++s)
            {
                const auto j = op.sources[s];
                if (!computed[j])
                    continue; // its output is exactly zero: the term changes nothing

                const auto amount = op.amounts[s];
                const auto* source = outs[j];
                if (numSources++ == 0)
                    for (int i = 0; i < n; ++i)
                        mods[i] = 0.0f + amount * source[i];
                else
                    for (int i = 0; i < n; ++i)
                        mods[i] = mods[i] + amount * source[i];
            }

            withWaveform (op.shape, [&] (auto wave)
                          {
                if (numSources == 0)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        emit (i, wave (p, plan.sine));
                        p += inc[i];
                    }
                }
                else
                {
                    for (int i = 0; i < n; ++i)
                    {
                        emit (i, wave (p + (std::uint32_t) (std::int32_t) (mods[i] * modulationToPhase), plan.sine));
                        p += inc[i];
                    }
                } });

            if (k == sixth)
                last = out[n - 1];
        }

        phase[k] = p;
    }

    for (int i = 0; i < n; ++i)
        output[i] = sums[i] * plan.outputGain;

    // Operator 6 unheard and without feedback: only its last output matters, to whatever the
    // next stretch feeds back.
    if (!computed[sixth] && !quiet[sixth])
    {
        const auto& op = plan.ops[sixth];
        const auto p = phase[sixth] - increments[sixth][n - 1];
        const auto w = op.shape == MSynthSound::noise ? noise[sixth][n - 1] : waveform (op.shape, p, plan.sine);
        last = levels[sixth][n - 1] * w * op.velocityFactor * op.gain;
    }
    else if (quiet[sixth])
    {
        last = 0.0f;
    }

    std::copy (phase, phase + numOperators, phases.begin());
    lastFeedbackSample = last;
}
