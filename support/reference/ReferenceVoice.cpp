/*
 * Renders a six-operator FM voice one sample at a time. Operators run from 6 down to 1, so each is
 * phase-modulated by higher-numbered operators' outputs from the same sample, and operator 6 by
 * its own previous output. Every operator adds its output times its level to the mix. Each sample
 * also advances the drift, glide and 32-bit phase accumulators and ticks the envelopes, and the
 * note is cleared once every envelope is idle. Random numbers are drawn in a fixed order, noise
 * then drift, operator by operator, and matching output depends on that order.
 */
#include "support/reference/ReferenceVoice.h"

#include "engine/SineTable.h"

#include <cmath>

void ReferenceVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (! isVoiceActive())
        return;

    if (getSampleRate() <= 0.0)
    {
        jassertfalse;
        return;
    }

    const auto* sound = static_cast<const MSynthSound*> (getCurrentlyPlayingSound().get());
    const auto& sine = SineTable::shared();

    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        float out[numOperators + 1] = {}; // by operator number, 1 to 6
        float sum = 0.0f;

        for (int k = 6; k >= 1; --k)
        {
            const auto& op = sound->ops[(std::size_t) k - 1];

            const tarn::Generator& envelope = envelopes[(std::size_t) k - 1];
            const float e = envelope.getSample();

            float m = 0.0f;
            if (k == 6)
            {
                const auto f = sound->feedback;
                // Feedback and modulation amounts are raised to the fourth power, so 0.5 gives
                // 0.0625.
                m = f > 0.0f ? f * f * f * f * lastFeedbackSample : 0.0f;
            }
            else
            {
                for (int j = 6; j >= k + 1; --j)
                {
                    const auto a = sound->modMatrix[j - 1][k - 1];
                    if (a > 0.0f)
                        m = m + a * a * a * a * out[j];
                }
            }

            float w = 0.0f;
            if (op.shape == 4)
            {
                w = 2.0f * random.nextFloat() - 1.0f;
            }
            else
            {
                const auto offset = (std::int32_t) (m * 41943040.0f);
                const std::uint32_t p = phases[(std::size_t) k - 1] + (std::uint32_t) offset;
                // One cycle spans 2^24 phase units. t is the low 24 bits as a fraction of a cycle,
                // and the uint32 sum wraps freely.
                const float t = (float) (p % 16777216u) / 16777216.0f;

                if (op.shape == 0)
                {
                    // Bits 14 to 23 pick one of 1024 table entries, and the low 14 bits
                    // interpolate along its delta in integers scaled by 2^24.
                    const auto index = (p >> 14) % 1024u;
                    const auto fraction = (std::int64_t) (p % 16384u);
                    const auto& entry = sine.entries[index];
                    const auto v = (std::int64_t) entry.value
                                   + (std::int64_t) std::floor ((double) (fraction * entry.delta) / 16384.0);
                    w = (float) v / 16777216.0f;
                }
                else if (op.shape == 1)
                {
                    // Shifted a quarter cycle, so the triangle starts at 0 and peaks at t = 0.25,
                    // like the sine.
                    auto u = t + 0.25f;
                    if (u >= 1.0f)
                        u = u - 1.0f;
                    w = 1.0f - 4.0f * std::abs (u - 0.5f);
                }
                else if (op.shape == 2)
                {
                    w = t < 0.5f ? 2.0f * t : 2.0f * t - 2.0f;
                }
                else if (op.shape == 3)
                {
                    w = t < 0.5f ? 1.0f : -1.0f;
                }
            }

            // out[k], taken before the level is applied, is what modulates lower operators and
            // feeds back; c is its audible share.
            out[k] = e * w * velocityFactors[(std::size_t) k - 1] * op.gain;
            const float c = out[k] * op.level;

            auto& drift = drifts[(std::size_t) k - 1];
            if (sound->drift <= 0.0f)
            {
                drift.current = 1.0f;
                drift.samplesLeft = 0;
            }
            else if (drift.samplesLeft <= 0)
            {
                const auto u1 = random.nextFloat();
                // The new target lies within ±50 cents times the drift amount and is reached by a
                // linear ramp over 1 to 5 seconds. The first step applies now, and the last sample
                // lands exactly on the target.
                drift.target = std::exp2 (sound->drift * ((2.0f * u1 - 1.0f) * 50.0f) / 1200.0f);
                const auto u2 = random.nextFloat();
                auto n = (int) (((double) u2 * 4.0 + 1.0) * getSampleRate());
                if (n < 1)
                    n = 1;
                drift.step = ((double) drift.target - (double) drift.current) / n;
                drift.position = (double) drift.current + drift.step;
                drift.current = (float) drift.position;
                drift.samplesLeft = n - 1;
                if (drift.samplesLeft == 0)
                    drift.current = drift.target;
            }
            else
            {
                drift.position = drift.position + drift.step;
                drift.current = (float) drift.position;
                drift.samplesLeft = drift.samplesLeft - 1;
                if (drift.samplesLeft == 0)
                    drift.current = drift.target;
            }

            const float g = glides[(std::size_t) k - 1].getNextValue();

            sum = sum + c;

            float q = g * op.ratio;
            q = std::exp2 (op.fine / 1200.0f) * q;
            q = getPitchBend() * q;
            q = q * drift.current;
            q = q * 16777216.0f;
            // The phase advance per sample is frequency × 2^24 / fs, truncated: 440 Hz at 48 kHz
            // gives about 153791 units.
            const auto advance = (std::int64_t) ((double) q / getSampleRate());
            phases[(std::size_t) k - 1] = phases[(std::size_t) k - 1] + (std::uint32_t) advance;
        }

        lastFeedbackSample = out[6];

        const float y = sum * (0.2f * sound->masterGain);
        for (int ch = 0; ch < outputBuffer.getNumChannels(); ++ch)
            outputBuffer.addSample (ch, i, y);

        for (int k = 1; k <= 6; ++k)
            envelopes[(std::size_t) k - 1].tick();
    }

    // Envelope states are checked only after the whole block, so the voice stays active until a
    // block ends with all six idle.
    bool allIdle = true;
    for (auto& envelope : envelopes)
        allIdle = allIdle && envelope.state == tarn::Envelope::Idle;

    if (allIdle)
    {
        clearCurrentNote();
        noteStarted = false;
    }
}
