/*
 * An ADSR envelope as a modulation Generator: getSample reads the current level, and tick or
 * render advance it one sample at a time. setSampleRate and setParameters feed the per-sample
 * steps, which are worked out from the current fields, so changed parameters apply from the next
 * advance. noteOn and noteOff only move the state; the level changes only as the envelope is
 * advanced. reset returns it to silence at once.
 */
#pragma once

#include "engine/Generator.h"

namespace tarn
{
// Linear ADSR that advances one step per sample. A segment's slope depends only on its
// time, so an attack resumed from a higher level is shorter and a release always takes
// its full time, whatever level it starts from.
class Envelope : public Generator
{
public:
    // Held in the int field state; these explicit values are the numbers it stores.
    enum State
    {
        Idle = 0,
        Attack = 1,
        Decay = 2,
        Sustain = 3,
        Release = 4
    };

    ~Envelope() override = default;

    float getSample() const override { return level; }
    int getPolarity() const override { return 0; }

    void setSampleRate (float newSampleRate) noexcept { sampleRate = newSampleRate; }

    // Times are in seconds, since each step divides by time times sample rate; sustain is a level,
    // reached at the end of the decay and then held.
    void setParameters (float newAttack, float newDecay, float newSustain, float newRelease) noexcept
    {
        attack = newAttack;
        decay = newDecay;
        sustain = newSustain;
        release = newRelease;
    }

    // The attack rises from wherever the level stands.
    void noteOn() noexcept { state = Attack; }

    // At level 0 there is nothing to release, so the envelope goes straight to Idle; otherwise the
    // start level is kept so that the release step covers it in the full release time.
    void noteOff() noexcept
    {
        if (level != 0.0f)
        {
            releaseStartLevel = level;
            state = Release;
        }
        else
        {
            state = Idle;
        }
    }

    void reset() noexcept
    {
        state = Idle;
        level = 0.0f;
        releaseStartLevel = 0.0f;
    }

    bool isIdle() const noexcept { return state == Idle; }

    void tick() noexcept
    {
        switch (state)
        {
            case Attack:
                // A zero time would divide by zero in the step, so the segment completes in this
                // single tick.
                if (attack == 0.0f)
                {
                    level = 1.0f;
                    state = Decay;
                }
                else
                {
                    level = level + attackStep();
                    // Clamped so the last step's overshoot never carries above 1 into the decay.
                    if (level >= 1.0f)
                    {
                        level = 1.0f;
                        state = Decay;
                    }
                }
                break;

            case Decay:
                if (decay == 0.0f)
                {
                    level = sustain;
                    state = Sustain;
                }
                else
                {
                    level = level - decayStep();
                    if (level <= sustain)
                    {
                        level = sustain;
                        state = Sustain;
                    }
                }
                break;

            case Sustain:
                level = sustain;
                break;

            case Release:
                if (release == 0.0f)
                {
                    level = 0.0f;
                    state = Idle;
                }
                else
                {
                    // Example: a release of 0.1 s at 44100 Hz from level 0.5 steps down by 0.5 /
                    // 4410 per sample and reaches 0 after 4410 ticks.
                    level = level - releaseStep();
                    if (level <= 0.0f)
                    {
                        level = 0.0f;
                        state = Idle;
                    }
                }
                break;

            case Idle:
            default:
                // Idle forces the level to 0, so render's held value for Idle is always 0.
                level = 0.0f;
                break;
        }
    }

    // Writes the level before each of the next numSamples ticks and advances by them:
    // the same numbers as getSample and tick in turn, with each segment's step worked out
    // once instead of on every tick.
    void render (float* levels, int numSamples) noexcept
    {
        int i = 0;

        while (i < numSamples)
        {
            switch (state)
            {
                case Attack:
                {
                    if (attack == 0.0f)
                    {
                        // A zero-time segment writes its current level, the tick jumps to the
                        // segment's end, and the outer loop carries on in the next state.
                        levels[i++] = level;
                        tick();
                        break;
                    }

                    const auto step = attackStep();
                    // Stops at the end of the buffer or once the segment completes; the outer
                    // switch then takes up the next segment.
                    while (i < numSamples && state == Attack)
                    {
                        levels[i++] = level;
                        level = level + step;
                        if (level >= 1.0f)
                        {
                            level = 1.0f;
                            state = Decay;
                        }
                    }
                    break;
                }

                case Decay:
                {
                    if (decay == 0.0f)
                    {
                        levels[i++] = level;
                        tick();
                        break;
                    }

                    const auto step = decayStep();
                    while (i < numSamples && state == Decay)
                    {
                        levels[i++] = level;
                        level = level - step;
                        if (level <= sustain)
                        {
                            level = sustain;
                            state = Sustain;
                        }
                    }
                    break;
                }

                case Release:
                {
                    if (release == 0.0f)
                    {
                        levels[i++] = level;
                        tick();
                        break;
                    }

                    const auto step = releaseStep();
                    while (i < numSamples && state == Release)
                    {
                        levels[i++] = level;
                        level = level - step;
                        if (level <= 0.0f)
                        {
                            level = 0.0f;
                            state = Idle;
                        }
                    }
                    break;
                }

                case Sustain:
                case Idle:
                default:
                {
                    // Both hold a constant level from their first tick on.
                    levels[i++] = level;
                    // The first value written is the level before this tick; the tick settles
                    // Sustain at sustain and Idle at 0, and that value fills the rest.
                    tick();
                    const auto held = level;
                    while (i < numSamples)
                        levels[i++] = held;
                    break;
                }
            }
        }
    }

    float attack = 0.1f;
    float decay = 1.0f;
    float sustain = 1.0f;
    float release = 0.1f;
    float sampleRate = 44100.0f;
    int state = Idle;
    float level = 0.0f;
    // Set by noteOff; the release step scales with it.
    float releaseStartLevel = 0.0f;

private:
    // Example: an attack of 0.1 s at 44100 Hz gives 1 / 4410 per sample, so a rise from 0.5 takes
    // 2205 ticks.
    float attackStep() const noexcept { return 1.0f / (attack * sampleRate); }
    // Spans the distance from 1 down to sustain, so a full decay lasts its decay time; with
    // sustain 1 the step is 0 and the first decay tick lands on sustain.
    float decayStep() const noexcept { return (1.0f - sustain) / (decay * sampleRate); }
    float releaseStep() const noexcept { return releaseStartLevel / (release * sampleRate); }
};
} // namespace tarn
