#pragma once

#include "engine/Envelope.h"
#include "engine/MSynthSound.h"
#include "engine/SynthVoice.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// One six-operator FM voice. Operators run from 6 down to 1 on every sample, so each modulator
// is computed before the operators it modulates; operator 6 also modulates itself through its
// previous output.
class MSynthVoice : public tarn::SynthVoice
{
public:
    static constexpr int numOperators = MSynthSound::numOperators;

    // 2^24 phase units are one waveform cycle; only the low 24 bits of a phase matter.
    static constexpr float phaseUnitsPerCycle = 16777216.0f;
    // A modulation input of 1 moves the phase by two and a half cycles.
    static constexpr float modulationToPhase = 41943040.0f;
    static constexpr float outputScale = 0.2f;
    static constexpr float driftRangeCents = 50.0f;
    static constexpr double shortestDriftLegSeconds = 1.0;
    static constexpr double driftLegSpreadSeconds = 4.0;

    // Slow random detuning of one operator, in straight legs between random targets.
    struct DriftRamp
    {
        float current = 1.0f; // the frequency factor in use
        float target = 1.0f;
        double step = 0.0;
        int samplesLeft = 0;
        // current accumulated in double: in float, the tiny steps of a long, narrow leg are
        // lost entirely and a wide leg overshoots its target.
        double position = 1.0;
    };

    explicit MSynthVoice (tarn::Synthesiser* ownerToUse);
    ~MSynthVoice() override;

    bool canPlaySound (juce::SynthesiserSound* sound) override;

    // Always a tail-off: the voice frees itself once the releases have ended.
    void stopNote (float velocity, bool allowTailOff) override;

    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;

    void prepare (float sampleRate) override;

    using tarn::SynthVoice::startNote;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound) override;

    // Frees the voice and silences it at once; its next start is never a legato start.
    void reset();

    // The product seeds randomly; tests seed to repeat noise and drift.
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    static float noteFrequency (const std::vector<float>& tuning, int midiNoteNumber) noexcept;

    // The frequency factor of a random detuning within +-50 * drift cents, for u in [0, 1).
    static float driftFactor (float drift, float u) noexcept
    {
        return std::exp2 (drift * ((2.0f * u - 1.0f) * driftRangeCents) / 1200.0f);
    }

protected:
    using Glide = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    bool envelopesIdle() const noexcept;
    void freeIfFinished() noexcept;

    std::array<tarn::Envelope, numOperators> envelopes;
    std::array<std::uint32_t, numOperators> phases {};
    std::array<Glide, numOperators> glides;
    std::array<float, numOperators> velocityFactors {};
    float lastFeedbackSample = 0.0f;
    juce::Random random;
    std::array<DriftRamp, numOperators> drifts;

private:
    struct Plan;
    struct Chunk;

    void advanceDrift (DriftRamp& drift, float amount, double sampleRate) noexcept;
    // Advances envelopes, glides, drift and noise over a chunk.
    void prepareChunk (const Plan& plan, Chunk& chunk) noexcept;
    // Runs the operators over a chunk, advancing their phases.
    void renderChunk (const Plan& plan, const Chunk& chunk, float* output) noexcept;
};
