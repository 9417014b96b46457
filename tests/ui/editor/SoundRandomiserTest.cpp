/*
 * Tests SoundRandomiser::randomise on a parameter host that first holds settings no draw produces,
 * so any value left unwritten stands out. Three hand-traced seeds fix every drawn value and the
 * exact number of random draws. Then 3000 spread seeds check the rules every sound keeps:
 * parameter ranges, the carrier and modulator structure, used operators packed from 1, and the
 * per-type bounds. A listener checks the reset flag around the writes, and a dozen seeds are
 * rendered to check the sound is audible and below full scale. The tables here mirror the per-type
 * bounds and are indexed by the type soundTypeOf rebuilds from the seed.
 */
#include "ui/editor/SoundRandomiser.h"

#include "ParameterSnapshot.h"
#include "support/RandomSoundAudition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace korvan::test;
using korvan::support::RandomSoundAudition;
namespace id = ParameterIds;

namespace
{
// The sound type is the first draw: a percentage split 35, 35, 15, 15.
int soundTypeOf (juce::int64 seed)
{
    // A second generator with the same seed repeats the randomiser's first draw without touching
    // the generator the randomiser uses.
    juce::Random twin (seed);
    const auto p = twin.nextInt (100);
    const int typeBounds[] = { 35, 70, 85 };
    // upper_bound counts the bounds at or below p: p 0 gives type 0, p 35 gives type 1 and p 87
    // gives type 3, as in the traced sounds below.
    return (int) (std::upper_bound (std::begin (typeBounds), std::end (typeBounds), p) - std::begin (typeBounds));
}

std::vector<juce::int64> spreadSeeds (int count) { return RandomSoundAudition::spreadSeeds (count); }

struct Bounds
{
    float low, high; // inclusive, after the parameter's step
};

// A value within tolerance of either end passes, so values rounded to a parameter's step are still
// accepted.
bool within (float value, Bounds b, float tolerance = 1.0e-4f)
{
    return value >= b.low - tolerance && value <= b.high + tolerance;
}

// Envelope bounds per type, carrier then modulator: attack, decay, sustain, release.
struct EnvelopeBounds
{
    Bounds attack, decay, sustain, release;
};

// Indexed [type][0 for a carrier, 1 for a modulator]; a sustain of { 0, 0 } means that type and
// role always end with sustain 0, as type 1 does.
const EnvelopeBounds envelopeBounds[4][2] = {
    { { { 0.35f, 2.55f }, { 1.0f, 3.0f }, { 0.7f, 1.0f }, { 1.0f, 3.5f } },
      { { 0.2f, 2.0f }, { 0.8f, 3.0f }, { 0.4f, 0.95f }, { 0.8f, 3.0f } } },
    { { { 0.001f, 0.011f }, { 0.25f, 1.5f }, { 0.0f, 0.0f }, { 0.35f, 1.85f } },
      { { 0.001f, 0.009f }, { 0.04f, 0.39f }, { 0.0f, 0.0f }, { 0.05f, 0.45f } } },
    { { { 0.005f, 0.04f }, { 0.5f, 1.7f }, { 0.3f, 0.7f }, { 0.2f, 1.0f } },
      { { 0.005f, 0.04f }, { 0.5f, 1.7f }, { 0.0f, 0.25f }, { 0.2f, 1.0f } } },
    { { { 0.003f, 0.063f }, { 0.2f, 1.2f }, { 0.6f, 1.0f }, { 0.05f, 0.85f } },
      { { 0.003f, 0.063f }, { 0.2f, 1.2f }, { 0.6f, 1.0f }, { 0.05f, 0.85f } } },
};

// Per-type bounds for a non-zero modulation amount, for drift and for reverb size, all indexed by
// soundTypeOf.
const Bounds amountBounds[4] = { { 0.1f, 0.6f }, { 0.25f, 0.9f }, { 0.15f, 0.75f }, { 0.15f, 0.75f } };
const Bounds driftBounds[4] = { { 0.08f, 0.43f }, { 0.0f, 0.25f }, { 0.0f, 0.25f }, { 0.0f, 0.25f } };
const Bounds reverbSizeBounds[4] = { { 2.0f, 6.0f }, { 0.8f, 4.8f }, { 0.8f, 4.8f }, { 0.8f, 4.8f } };

// Settings before the dice that no draw can give, so an operator left out is recognised.
constexpr float oldRatio = 13.0f;
constexpr float oldVel = 0.2f;
constexpr float oldAttack = 4.9f, oldDecay = 4.8f, oldSustain = 0.5f, oldRelease = 4.7f;

// Writes the same non-default value to every operator setting, every modulation amount and the
// global settings that get checked, so each later read shows whether randomise wrote it. Operator
// 6 gets no velocity here and the checks skip it as well. Shape 4 is the value the later test
// forbids, so even silenced operators must have had their shape rewritten.
void giveOldSettings (juce::AudioProcessorValueTreeState& state)
{
    for (int n = 1; n <= 6; ++n)
    {
        setPlain (state, id::op (n, id::ratio), oldRatio);
        if (n < 6)
            setPlain (state, id::op (n, id::vel), oldVel);
        setPlain (state, id::op (n, id::attack), oldAttack);
        setPlain (state, id::op (n, id::decay), oldDecay);
        setPlain (state, id::op (n, id::sustain), oldSustain);
        setPlain (state, id::op (n, id::release), oldRelease);
        setPlain (state, id::op (n, id::shape), 4.0f);
        setPlain (state, id::op (n, id::fine), 30.0f);
        setPlain (state, id::op (n, id::gain), -12.0f);
        setPlain (state, id::op (n, id::level), 0.4f);
    }
    for (int s = 2; s <= 6; ++s)
        for (int d = 1; d < s; ++d)
            setPlain (state, id::mod (s, d), 0.3f);
    setPlain (state, id::feedback, 0.9f);
    setPlain (state, id::mode, 1.0f);
    setPlain (state, id::glide, 1.5f);
    setPlain (state, id::reverbSize, 9.0f);
}
} // namespace

TEST (SoundRandomiser, DrawsInTheOrderOfItsStepsForFixedSeeds)
{
    struct Operator
    {
        bool old; // left out: silenced, with the ratio, velocity and envelope from before
        float level, ratio, vel, attack, decay, sustain, release;
        int shape;
    };
    // A left-out operator expects level 0 and shape 0; its other fields go unused because old
    // sends those checks to the value from before.
    const Operator old { true, 0, 0, 0, 0, 0, 0, 0, 0 };

    struct Amount
    {
        int source, destination;
        float value;
    };

    // One seed's hand-traced result: drawsMade is how many nextInt steps the generator must have
    // taken, and every other field is the value expected after randomise.
    struct TracedSound
    {
        const char* trace;
        juce::int64 seed;
        int drawsMade;
        Operator operators[6];
        std::vector<Amount> amounts; // every other amount is 0
        int mode;
        float glide, drift, master;
        int chorusType;
        float chorusMix, reverbMix, reverbSize;
    };

    // Each traced by hand through the raw draws of juce::Random for its seed.
    const TracedSound sounds[] = {
        { "type 3 (p 87); two carrier draws give operators 3 (level 0.79) and 5 (0.85); 6 takes "
          "a coin and modulates 3 of the two candidates (0.53), 5 is a carrier, 4 modulates 3 "
          "(0.22), 2 loses its coin; mono with glide; 3, 4, 5, 6 move to 1 to 4, operator 6 with "
          "full velocity and without the feedback it drew (0.40)",
          9759,
          53,
          { { false, 0.79f, 7.0f, 0.94f, 0.032f, 0.395f, 0.61f, 0.297f, 0 },
            { false, 0.0f, 1.0f, 0.93f, 0.010f, 0.599f, 0.84f, 0.685f, 3 },
            { false, 0.85f, 8.0f, 0.92f, 0.015f, 0.952f, 1.0f, 0.630f, 0 },
            { false, 0.0f, 1.0f, 1.0f, 0.009f, 0.904f, 0.91f, 0.488f, 0 },
            { false, 0.0f, 8.0f, 0.92f, 0.015f, 0.952f, 1.0f, 0.630f, 0 }, // silenced, keeps what 5 drew
            { false, 0.0f, 1.0f, 0.0f, 0.009f, 0.904f, 0.91f, 0.488f, 0 } }, // silenced, keeps what 6 drew
          { { 2, 1, 0.22f }, { 4, 1, 0.53f } },
          1,
          0.02f + 0.28f * 0.146677583f,
          0.17f,
          -0.3f,
          2,
          0.10f,
          0.18f,
          3.80f },
        { "type 0 (p 0); both carrier draws hit operator 5, which keeps the later level (0.78, "
          "not 0.93) and a ratio from the short table; 6 modulates 5 (0.38); 3 wins its coin but "
          "has no carrier below it; poly without a coin; chorus and reverb off; 5 and 6 move to "
          "1 and 2",
          8,
          31,
          { { false, 0.78f, 1.0f, 0.94f, 0.781f, 2.832f, 0.84f, 1.557f, 0 },
            { false, 0.0f, 7.0f, 1.0f, 1.817f, 2.391f, 0.49f, 1.206f, 0 },
            old,
            old,
            { false, 0.0f, 1.0f, 0.94f, 0.781f, 2.832f, 0.84f, 1.557f, 0 },
            { false, 0.0f, 7.0f, 0.0f, 1.817f, 2.391f, 0.49f, 1.206f, 0 } },
          { { 2, 1, 0.38f } },
          0,
          0.0f,
          0.09f,
          -0.3f,
          1,
          0.0f,
          0.0f,
          2.0f },
        { "type 1 (p 35); one carrier, operator 2 (0.82); 6 modulates it (0.69); three draws per "
          "envelope, sustain 0 and the release from the third; 2 and 6 move to 1 and 2",
          26275,
          27,
          { { false, 0.82f, 7.0f, 0.51f, 0.005f, 0.792f, 0.0f, 0.604f, 0 },
            { false, 0.0f, 6.0f, 1.0f, 0.003f, 0.299f, 0.0f, 0.397f, 0 },
            old,
            old,
            old,
            { false, 0.0f, 6.0f, 0.0f, 0.003f, 0.299f, 0.0f, 0.397f, 0 } },
          { { 2, 1, 0.69f } },
          0,
          0.0f,
          0.16f,
          -0.6f,
          0,
          0.0f,
          0.0f,
          2.0f },
    };

    for (const auto& sound : sounds)
    {
        SCOPED_TRACE (sound.trace);
        ParameterStateHost host;
        giveOldSettings (host.apvts);
        // Read after the old settings and before the dice, so left-out operators can be compared
        // with what they held.
        const auto before = snapshotOf (host);

        juce::Random random (sound.seed);
        std::atomic<bool> reset { false };
        SoundRandomiser::randomise (host.apvts, reset, random);
        const auto after = snapshotOf (host);

        for (int n = 1; n <= 6; ++n)
        {
            SCOPED_TRACE ("operator " + std::to_string (n));
            const auto& e = sound.operators[n - 1];
            // For these settings a left-out operator must still hold its old value; any other
            // operator must hold the traced draw.
            const auto expect = [&] (const char* setting, float drawn)
            {
                const auto parameterId = id::op (n, setting);
                EXPECT_NEAR (after.at (parameterId), e.old ? before.at (parameterId) : drawn, 1.0e-4f) << parameterId;
            };
            expect (id::ratio, e.ratio);
            if (n < 6)
                expect (id::vel, e.vel);
            expect (id::attack, e.attack);
            expect (id::decay, e.decay);
            expect (id::sustain, e.sustain);
            expect (id::release, e.release);
            // Level, shape, fine and gain ignore old: fine and gain end at 0 on every operator,
            // and a left-out operator must read level 0 and shape 0.
            EXPECT_NEAR (after.at (id::op (n, id::level)), e.level, 1.0e-4f);
            EXPECT_EQ (after.at (id::op (n, id::shape)), (float) e.shape);
            EXPECT_EQ (after.at (id::op (n, id::fine)), 0.0f);
            EXPECT_EQ (after.at (id::op (n, id::gain)), 0.0f);
        }

        for (int s = 2; s <= 6; ++s)
            for (int d = 1; d < s; ++d)
            {
                // Any amount not listed for the sound must be exactly 0.
                auto want = 0.0f;
                for (const auto& a : sound.amounts)
                    if (a.source == s && a.destination == d)
                        want = a.value;
                EXPECT_NEAR (after.at (id::mod (s, d)), want, 1.0e-4f) << id::mod (s, d);
            }

        // In all three traced sounds operator 6 moved to a lower number, so the feedback it drew
        // is gone.
        EXPECT_EQ (after.at (id::feedback), 0.0f) << "cleared by the move";
        EXPECT_EQ (after.at (id::mode), (float) sound.mode);
        // The first sound's glide is a raw draw scaled into 0.02..0.30: 0.02 + 0.28 × 0.1467 ≈
        // 0.061. The other two are poly and expect 0.
        EXPECT_NEAR (after.at (id::glide), sound.glide, 1.0e-5f);
        EXPECT_NEAR (after.at (id::drift), sound.drift, 1.0e-4f);
        EXPECT_NEAR (after.at (id::masterOut), sound.master, 1.0e-4f);
        EXPECT_EQ (after.at (id::chorusType), (float) sound.chorusType);
        EXPECT_NEAR (after.at (id::chorusMix), sound.chorusMix, 1.0e-4f);
        EXPECT_NEAR (after.at (id::reverbMix), sound.reverbMix, 1.0e-4f);
        EXPECT_NEAR (after.at (id::reverbSize), sound.reverbSize, 1.0e-4f);

        // No draw more and none fewer than the steps make.
        juce::Random twin (sound.seed);
        // Advancing a twin by drawsMade calls and comparing the next value proves randomise took
        // exactly that many steps; one more or one fewer puts the two sequences out of step.
        for (int i = 0; i < sound.drawsMade; ++i)
            twin.nextInt();
        EXPECT_EQ (random.nextInt(), twin.nextInt());
    }
}

TEST (SoundRandomiser, EverySoundIsPlayableAndKeepsItsTypesBounds)
{
    ParameterStateHost host;
    // Snapshot of the old settings, taken once and compared with each seed's silenced operators.
    const auto beforeDice = [&]
    {
        giveOldSettings (host.apvts);
        return snapshotOf (host);
    }();

    std::set<int> typesSeen;
    int keptOldSettings = 0, silencedAfterAMove = 0;

    for (const auto seed : spreadSeeds (3000))
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        // Restores the old settings before each seed, so nothing from the previous sound carries
        // into this one.
        giveOldSettings (host.apvts);
        juce::Random random (seed);
        std::atomic<bool> reset { false };
        SoundRandomiser::randomise (host.apvts, reset, random);

        const auto type = soundTypeOf (seed);
        typesSeen.insert (type);
        const auto p = snapshotOf (host);
        const auto at = [&] (const juce::String& parameterId)
        { return p.at (parameterId); };

        // Every parameter of the host must come out finite and within its range.
        for (auto* parameter : host.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto& range = ranged->getNormalisableRange();
            const auto value = p.at (ranged->paramID);
            ASSERT_TRUE (std::isfinite (value)) << ranged->paramID;
            ASSERT_TRUE (value >= range.start && value <= range.end) << ranged->paramID << " " << value;
        }

        // The operators in use hold 1..k: carriers have a level, modulators one amount towards a
        // carrier and none towards them.
        int k = 0, carriers = 0;
        for (int n = 1; n <= 6; ++n)
        {
            SCOPED_TRACE ("operator " + std::to_string (n));
            const auto level = at (id::op (n, id::level));
            int amounts = 0;
            // Counts the amounts operator n sends to lower operators; each must lie in the type's
            // bounds and land on an operator with a carrier's level.
            for (int d = 1; d < n; ++d)
            {
                const auto amount = at (id::mod (n, d));
                if (amount > 0.0f)
                {
                    ++amounts;
                    EXPECT_TRUE (within (amount, amountBounds[type])) << amount;
                    EXPECT_GE (at (id::op (d, id::level)), 0.7f) << "modulates a carrier directly";
                }
            }
            // Anything modulating operator n makes n a carrier.
            for (int s = n + 1; s <= 6; ++s)
                EXPECT_TRUE (at (id::mod (s, n)) == 0.0f || level > 0.0f) << "only carriers are modulated";

            const bool carrier = level > 0.0f;
            const bool used = carrier || amounts > 0;
            EXPECT_FALSE (carrier && amounts > 0) << "a carrier never modulates";
            EXPECT_LE (amounts, 1) << "a modulator feeds one carrier";
            if (carrier)
            {
                // Carrier levels lie in 0.7..1.0, which is why a destination level of at least 0.7
                // above marks a carrier.
                EXPECT_TRUE (within (level, { 0.7f, 1.0f })) << level;
            }

            EXPECT_EQ (at (id::op (n, id::fine)), 0.0f);
            EXPECT_EQ (at (id::op (n, id::gain)), 0.0f);
            const auto shape = at (id::op (n, id::shape));
            EXPECT_NE (shape, 4.0f) << "never noise";
            if (type == 0)
            {
                EXPECT_NE (shape, 3.0f) << "no square in the softest type";
            }

            if (! used)
            {
                // Above the sound: silenced, and either untouched since before the dice or
                // holding a whole drawn set that moved to a lower number.
                EXPECT_EQ (shape, 0.0f);
                // The ratio decides first: if it is old, every other drawn setting must be old
                // too, otherwise the operator was only partly written.
                const bool old = at (id::op (n, id::ratio)) == beforeDice.at (id::op (n, id::ratio));
                const bool allOld = old && at (id::op (n, id::attack)) == beforeDice.at (id::op (n, id::attack))
                                    && at (id::op (n, id::decay)) == beforeDice.at (id::op (n, id::decay))
                                    && at (id::op (n, id::sustain)) == beforeDice.at (id::op (n, id::sustain))
                                    && at (id::op (n, id::release)) == beforeDice.at (id::op (n, id::release))
                                    && (n == 6 || at (id::op (n, id::vel)) == beforeDice.at (id::op (n, id::vel)));
                EXPECT_TRUE (allOld || ! old) << "a partly drawn operator";
                (allOld ? keptOldSettings : silencedAfterAMove)++;
                continue;
            }

            // k holds the highest used operator so far, so each used operator must follow it
            // directly.
            EXPECT_EQ (k, n - 1) << "the operators in use start at 1 without a gap";
            k = n;
            carriers += carrier ? 1 : 0;

            const auto ratio = at (id::op (n, id::ratio));
            const std::set<float> shortTable { 0.5f, 1.0f, 2.0f, 3.0f };
            const std::set<float> longTable { 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };
            // Type 0 carriers take ratios from the short table only; every other used operator
            // takes them from the long one.
            EXPECT_EQ ((type == 0 && carrier ? shortTable : longTable).count (ratio), 1u) << ratio;

            // Envelope bounds chosen by the sound's type and the operator's role.
            const auto& e = envelopeBounds[type][carrier ? 0 : 1];
            EXPECT_TRUE (within (at (id::op (n, id::attack)), e.attack)) << at (id::op (n, id::attack));
            EXPECT_TRUE (within (at (id::op (n, id::decay)), e.decay)) << at (id::op (n, id::decay));
            EXPECT_TRUE (within (at (id::op (n, id::sustain)), e.sustain)) << at (id::op (n, id::sustain));
            EXPECT_TRUE (within (at (id::op (n, id::release)), e.release)) << at (id::op (n, id::release));
            if (n < 6)
            {
                EXPECT_TRUE (within (at (id::op (n, id::vel)), { 0.3f, 1.0f })) << at (id::op (n, id::vel));
            }
        }

        EXPECT_GE (carriers, 1);
        // Between one and three carriers, and at most two in type 0.
        EXPECT_LE (carriers, type == 0 ? 2 : 3);

        // Half of a draw below 1, on the parameter's step of 0.01.
        const auto feedback = at (id::feedback);
        EXPECT_LE (feedback, 0.5f);
        if (feedback > 0.0f)
        {
            // Non-zero feedback needs all six operators in use, where operator 6 kept its number.
            EXPECT_EQ (k, 6) << "feedback only where operator 6 kept its number";
        }

        const bool mono = at (id::mode) == 1.0f;
        EXPECT_TRUE (! mono || type == 3) << "mono only in the fourth type";
        const auto glide = at (id::glide);
        // Glide is 0 unless the sound is mono, and then lies in 0.02..0.30.
        EXPECT_TRUE (glide == 0.0f || (mono && within (glide, { 0.02f, 0.3f }, 1.0e-5f))) << glide;

        EXPECT_TRUE (within (at (id::drift), driftBounds[type])) << at (id::drift);
        EXPECT_TRUE (within (at (id::masterOut), { -1.0f, 0.0f })) << at (id::masterOut);

        // A reverb switched on with a mix below half a step reads 0 too, with a drawn size.
        const auto reverbSize = at (id::reverbSize);
        // A size of 2.0 is what the traced sounds with the reverb off carry; a drawn size lies in
        // the type's bounds.
        const bool sizeOff = std::abs (reverbSize - 2.0f) < 1.0e-5f;
        const bool sizeDrawn = within (reverbSize, reverbSizeBounds[type]);
        EXPECT_TRUE (at (id::reverbMix) > 0.0f ? sizeDrawn : sizeOff || sizeDrawn) << reverbSize;
    }

    // Across 3000 seeds every type appears and both kinds of silenced operator occur, so each
    // branch above was exercised.
    EXPECT_EQ (typesSeen.size(), 4u);
    EXPECT_GT (keptOldSettings, 0);
    EXPECT_GT (silencedAfterAMove, 0);
}

TEST (SoundRandomiser, RaisesTheResetBeforeItsFirstWriteAndAgainAfterItsLast)
{
    // Stands in for the audio thread: every write is seen by a block that takes the flag.
    struct Block final : juce::AudioProcessorListener
    {
        explicit Block (std::atomic<bool>& f)
            : flag (f)
        {
        }

        // The flag is recorded at the first write and lowered at every write, so it reads raised
        // after randomise only if randomise raised it again after its last write.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (writes++ == 0)
                raisedBeforeFirstWrite = flag.load();
            flag.store (false);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::atomic<bool>& flag;
        int writes = 0;
        bool raisedBeforeFirstWrite = false;
    };

    for (const auto seed : spreadSeeds (20))
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        ParameterStateHost host;
        std::atomic<bool> reset { false };
        Block block (reset);
        host.addListener (&block);

        juce::Random random (seed);
        SoundRandomiser::randomise (host.apvts, reset, random);
        host.removeListener (&block);

        EXPECT_GT (block.writes, 0);
        EXPECT_TRUE (block.raisedBeforeFirstWrite);
        EXPECT_TRUE (reset.load()) << "the finished sound starts from silence";
    }
}

TEST (SoundRandomiser, EverySoundPlaysAudiblyBelowFullScale)
{
    // Seeds of every type, with one to three carriers and with and without mono.
    const juce::int64 seeds[] = { 9759, 9738, 9908, 1, 2, 3, 77, 1234, 987654321, 0x4b6f7276616e, 31337, 424242 };

    std::set<int> typesHeard;
    for (const auto seed : seeds)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        // soundTypeOf confirms that the fixed seeds cover all four types.
        typesHeard.insert (soundTypeOf (seed));
        // Renders the seed's sound; it must be finite, peak above −40 dB and stay below 1.0 in
        // linear amplitude.
        const auto take = RandomSoundAudition::play (seed);
        EXPECT_TRUE (take.finite);
        EXPECT_GT (take.peakDb(), -40.0f);
        EXPECT_LT (take.peak, 1.0f);
    }
    EXPECT_EQ (typesHeard.size(), 4u);
}
