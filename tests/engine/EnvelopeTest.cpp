/*
 * Tests a linear ADSR envelope in four ways: its tick-by-tick level steps, the state each segment
 * hands over to, its response to note-on, note-off and reset from every state, and that block
 * rendering reproduces ticking exactly. makeEnvelope sets the sample rate before the parameters,
 * and ticksIn advances one tick at a time until the state changes. Several tests rebuild the
 * envelope's float steps in a local loop, so the expected tick count carries the same rounding as
 * the envelope.
 */
#include "engine/Envelope.h"

#include <gtest/gtest.h>

#include <vector>

using tarn::Envelope;

namespace
{
Envelope makeEnvelope (float attack, float decay, float sustain, float release, float sampleRate)
{
    Envelope e;
    e.setSampleRate (sampleRate);
    e.setParameters (attack, decay, sustain, release);
    return e;
}

// Ticks until the state leaves `state`, returning the number of ticks taken.
int ticksIn (Envelope& e, int state, int limit = 10000000)
{
    int ticks = 0;
    // limit keeps a state that never ends on its own, such as Sustain, from looping forever;
    // reaching it returns limit.
    while (e.state == state && ticks < limit)
    {
        e.tick();
        ++ticks;
    }
    return ticks;
}
} // namespace

TEST (Envelope, StartsIdleAtZeroAndReportsItsLevel)
{
    Envelope e;
    EXPECT_EQ (e.state, Envelope::Idle);
    EXPECT_EQ (e.getSample(), 0.0f);
    EXPECT_EQ (e.getPolarity(), 0);
    // An envelope never given a rate runs at 44100.
    EXPECT_EQ (e.sampleRate, 44100.0f);

    // getSample through the Generator base reads the level field directly, without ticking.
    const tarn::Generator& generator = e;
    e.level = 0.25f;
    EXPECT_EQ (generator.getSample(), 0.25f);
}

TEST (Envelope, AttackReachesExactlyOneOnTheTickThatCrossesIt)
{
    auto e = makeEnvelope (0.01f, 1.0f, 0.5f, 0.1f, 44100.0f);
    e.noteOn();

    // The same float steps the envelope takes: 1/441 a tick.
    int expected = 0;
    // Each step is 1 / (0.01 * 44100) = 1/441; counting steps while the float sum stays below 1
    // gives the tick on which the envelope must cross.
    for (float level = 0.0f; level < 1.0f; level = level + 1.0f / (0.01f * 44100.0f))
        ++expected;

    e.tick();
    EXPECT_FLOAT_EQ (e.level, 1.0f / 441.0f);
    // One tick was already taken above, hence the 1 +.
    EXPECT_EQ (1 + ticksIn (e, Envelope::Attack), expected);
    // The crossing tick clamps the level to exactly 1 and moves to Decay in that same tick.
    EXPECT_EQ (e.level, 1.0f);
    EXPECT_EQ (e.state, Envelope::Decay);

    e.tick();
    // Decay starts lowering the level on the very next tick.
    EXPECT_LT (e.level, 1.0f);
}

TEST (Envelope, SegmentsFollowTheirTimes)
{
    struct Case
    {
        const char* name;
        float attack, decay, sustain, release;
        int attackTicks, decayTicks; // measured from a fresh note-on
    };

    // Zero times cost one tick; sustain 1 leaves the decay on its first tick.
    const Case cases[] = {
        { "zero attack", 0.0f, 0.01f, 0.5f, 0.1f, 1, -1 },
        { "zero decay", 0.001f, 0.0f, 0.5f, 0.1f, -1, 1 },
        { "sustain 1", 0.001f, 0.5f, 1.0f, 0.1f, -1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto e = makeEnvelope (c.attack, c.decay, c.sustain, c.release, 48000.0f);
        e.noteOn();
        const auto attackTicks = ticksIn (e, Envelope::Attack);
        // A negative expected count skips the check, leaving that segment's length untested.
        if (c.attackTicks >= 0)
        {
            EXPECT_EQ (attackTicks, c.attackTicks);
        }
        // Whatever the attack time, the attack ends exactly at 1.
        EXPECT_EQ (e.level, 1.0f);

        const auto decayTicks = ticksIn (e, Envelope::Decay);
        if (c.decayTicks >= 0)
        {
            EXPECT_EQ (decayTicks, c.decayTicks);
        }
        EXPECT_EQ (e.state, Envelope::Sustain);
        // Decay ends exactly on the sustain level.
        EXPECT_EQ (e.level, c.sustain);

        e.tick();
        EXPECT_EQ (e.state, Envelope::Sustain) << "sustain lasts until a note event";
    }
}

TEST (Envelope, ReleaseTakesItsTimeFromWhereverItStarts)
{
    auto e = makeEnvelope (1.0f, 1.0f, 1.0f, 0.5f, 48000.0f);
    e.noteOn();
    e.level = 0.3f; // as if the attack had come this far
    e.noteOff();

    EXPECT_EQ (e.state, Envelope::Release);
    // noteOff records the level at release, so the release step is releaseStartLevel / (release *
    // sampleRate): 0.3 / 24000 = 1.25e-5 per tick.
    EXPECT_EQ (e.releaseStartLevel, 0.3f);

    int expected = 0;
    // Repeats the same float subtraction as the envelope, counting while the level is still above
    // zero.
    for (float level = 0.3f; level > 0.0f; level = level - 0.3f / (0.5f * 48000.0f))
        ++expected;

    EXPECT_EQ (ticksIn (e, Envelope::Release), expected);
    // The count must be close to 0.5 s at 48000, which is 24000 ticks.
    EXPECT_NEAR (expected, 24000, 2);
    // The last tick clamps to exactly 0 and ends in Idle.
    EXPECT_EQ (e.level, 0.0f);
    EXPECT_EQ (e.state, Envelope::Idle);
}

TEST (Envelope, NoteOffAtLevelZeroGoesStraightToIdle)
{
    // Before the first tick of a fresh note.
    auto fresh = makeEnvelope (0.1f, 1.0f, 1.0f, 0.1f, 48000.0f);
    fresh.noteOn();
    // Right after noteOn the level is still 0, so noteOff skips Release.
    fresh.noteOff();
    EXPECT_EQ (fresh.state, Envelope::Idle);

    // In a sustain of 0.
    auto silent = makeEnvelope (0.0f, 0.0f, 0.0f, 0.1f, 48000.0f);
    silent.noteOn();
    // Zero attack and zero decay take one tick each, reaching Sustain at level 0.
    silent.tick();
    silent.tick();
    ASSERT_EQ (silent.state, Envelope::Sustain);
    silent.noteOff();
    EXPECT_EQ (silent.state, Envelope::Idle);
}

TEST (Envelope, ZeroReleaseEndsOnOneTick)
{
    auto e = makeEnvelope (0.0f, 0.0f, 0.8f, 0.0f, 48000.0f);
    e.noteOn();
    e.tick();
    e.tick();
    e.noteOff();
    ASSERT_EQ (e.state, Envelope::Release);
    // A zero release time ends in a single tick, at level exactly 0.
    e.tick();
    EXPECT_EQ (e.state, Envelope::Idle);
    EXPECT_EQ (e.level, 0.0f);
}

TEST (Envelope, NoteOnResumesTheAttackFromTheCurrentLevelAndResetSilences)
{
    auto e = makeEnvelope (0.01f, 1.0f, 1.0f, 1.0f, 48000.0f);
    e.noteOn();
    // At 48000 the 0.01 s attack takes 480 ticks, and sustain 1 ends the decay at once, so 1000
    // ticks leave the level at 1.
    for (int i = 0; i < 1000; ++i)
        e.tick();
    e.noteOff();
    // 100 ticks of a 1 s release from 1 take off about 100 / 48000, roughly 0.002.
    for (int i = 0; i < 100; ++i)
        e.tick();
    const auto releaseLevel = e.level;
    ASSERT_GT (releaseLevel, 0.9f);

    e.noteOn();
    // noteOn keeps the current level instead of restarting from zero.
    EXPECT_EQ (e.level, releaseLevel);
    e.tick();
    EXPECT_EQ (e.state, tarn::Envelope::Attack);
    // The first attack tick adds the full-attack step 1/480 to the resumed level, so the attack
    // slope is fixed by 0 to 1, not by where it resumes.
    EXPECT_EQ (e.level, releaseLevel + 1.0f / (0.01f * 48000.0f));

    e.reset();
    // reset clears state, level and releaseStartLevel together.
    EXPECT_EQ (e.state, Envelope::Idle);
    EXPECT_EQ (e.level, 0.0f);
    EXPECT_EQ (e.releaseStartLevel, 0.0f);
}

// The block form must give exactly the levels of getSample and tick in turn.
TEST (Envelope, RenderGivesTheSameLevelsAsTicking)
{
    struct Case
    {
        float attack, decay, sustain, release, sampleRate;
        int noteOffAt;
    };

    const Case cases[] = {
        { 0.003f, 0.002f, 0.4f, 0.004f, 44100.0f, 300 },
        { 0.0f, 0.0f, 0.7f, 0.0f, 48000.0f, 5 },
        { 0.01f, 0.0f, 1.0f, 0.02f, 96000.0f, 2000 },
        { 0.002f, 0.003f, 0.0f, 0.01f, 48000.0f, 400 },
        { 0.05f, 0.01f, 0.5f, 0.001f, 48000.0f, 1000 }, // released during the attack
    };

    for (const auto& c : cases)
    {
        auto ticking = makeEnvelope (c.attack, c.decay, c.sustain, c.release, c.sampleRate);
        // The copy is taken before noteOn, so both envelopes start identical.
        auto rendering = ticking;
        ticking.noteOn();
        rendering.noteOn();

        std::vector<float> expected, actual;
        const int total = 6000;
        for (int i = 0; i < total; ++i)
        {
            if (i == c.noteOffAt)
                ticking.noteOff();
            // getSample comes before tick, so expected[i] is the level before the i-th tick, the
            // order render must keep.
            expected.push_back (ticking.getSample());
            ticking.tick();
        }

        // Uneven pieces, split at the note-off.
        int done = 0;
        const int sizes[] = { 1, 7, 64, 3, 129, 500 };
        // Piece sizes cycle through sizes and are cut short at noteOffAt, so noteOff falls between
        // two render calls at the exact sample where ticking took it; with noteOffAt 5 the pieces
        // run 1, then 4 instead of 7, then 64.
        for (int s = 0; done < total; ++s)
        {
            if (done == c.noteOffAt)
                rendering.noteOff();
            auto n = std::min (sizes[s % 6], total - done);
            if (done < c.noteOffAt)
                n = std::min (n, c.noteOffAt - done);
            actual.resize ((std::size_t) (done + n));
            rendering.render (actual.data() + done, n);
            done += n;
        }

        // Every float must be exactly equal, and so must the final state and level.
        EXPECT_EQ (actual, expected) << "attack " << c.attack << " decay " << c.decay;
        EXPECT_EQ (rendering.state, ticking.state);
        EXPECT_EQ (rendering.level, ticking.level);
    }
}

TEST (Envelope, NoteEventsMoveBetweenStatesAsTheStateMachineSays)
{
    struct Case
    {
        const char* name;
        int state;
        float level;
        void (Envelope::*event)();
        int expectedState;
        float expectedLevel;
    };

    const Case cases[] = {
        { "idle, note on", Envelope::Idle, 0.0f, &Envelope::noteOn, Envelope::Attack, 0.0f },
        { "decaying, note on", Envelope::Decay, 0.8f, &Envelope::noteOn, Envelope::Attack, 0.8f },
        { "releasing, note on", Envelope::Release, 0.2f, &Envelope::noteOn, Envelope::Attack, 0.2f },
        { "attacking, note off", Envelope::Attack, 0.3f, &Envelope::noteOff, Envelope::Release, 0.3f },
        { "sustaining, note off", Envelope::Sustain, 0.5f, &Envelope::noteOff, Envelope::Release, 0.5f },
        { "at zero, note off", Envelope::Sustain, 0.0f, &Envelope::noteOff, Envelope::Idle, 0.0f },
        { "releasing, note off", Envelope::Release, 0.4f, &Envelope::noteOff, Envelope::Release, 0.4f },
        { "attacking, reset", Envelope::Attack, 0.6f, &Envelope::reset, Envelope::Idle, 0.0f },
        { "releasing, reset", Envelope::Release, 0.1f, &Envelope::reset, Envelope::Idle, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto e = makeEnvelope (0.1f, 0.2f, 0.5f, 0.3f, 48000.0f);
        // State and level are set directly, bypassing ticks, to reach each starting point of the
        // transition table.
        e.state = c.state;
        e.level = c.level;
        (e.*c.event)();
        EXPECT_EQ (e.state, c.expectedState) << c.name;
        EXPECT_EQ (e.level, c.expectedLevel) << c.name;
        // For every case ending in Release, a second note-off while releasing included,
        // releaseStartLevel must equal the level at the event.
        if (c.expectedState == Envelope::Release)
        {
            EXPECT_EQ (e.releaseStartLevel, c.level) << c.name;
        }
    }
}
