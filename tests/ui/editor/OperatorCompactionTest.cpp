/*
 * Checks OperatorCompaction::compactToLeft against a table of cases. Each case lays its levels,
 * modulation amounts and feedback over per-operator settings that tell the operators apart,
 * snapshots every parameter, runs the compaction and compares the result with a snapshot that
 * expectedAfter works out from the case's kept list and renumbered amounts. A case with an empty
 * kept list also demands that not one parameter write happens. Cases on the unstepped layout hold
 * values between the product's steps, so a level or amount of exactly the threshold can be tried.
 */
#include "ui/editor/OperatorCompaction.h"

#include "ParameterSnapshot.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvan::test;
namespace id = ParameterIds;

namespace
{
struct Amount
{
    // The amount by which operator source modulates operator destination, read and written as
    // id::mod (source, destination); every case has source above destination.
    int source, destination;
    float value;
};

enum class Layout
{
    korvan, // the product's parameters, levels and amounts in steps of 0.01
    unstepped // values between those steps, for the threshold itself
};

struct CompactionCase
{
    const char* name;
    Layout layout;
    std::array<float, 6> levels;
    std::vector<Amount> amounts;
    float feedback;
    std::vector<int> kept; // old numbers that become 1..k; empty when nothing may be written
    std::vector<Amount> amountsAfter; // in the new numbers; every other amount 0
};

// Settings that tell every operator apart, on the steps of the product's layout.
void giveOperatorsDistinctSettings (juce::AudioProcessorValueTreeState& state)
{
    // Each setting is a different multiple of n, so a moved operator's values show which old
    // operator they came from; velocity is set only for operators 1 to 5.
    for (int n = 1; n <= 6; ++n)
    {
        setPlain (state, id::op (n, id::ratio), 1.5f * (float) n);
        setPlain (state, id::op (n, id::fine), 10.0f * (float) n - 35.0f);
        setPlain (state, id::op (n, id::gain), -3.0f * (float) n);
        if (n < 6)
            setPlain (state, id::op (n, id::vel), 0.1f * (float) n);
        setPlain (state, id::op (n, id::attack), 0.25f * (float) n);
        setPlain (state, id::op (n, id::decay), 0.5f * (float) n);
        setPlain (state, id::op (n, id::sustain), 0.15f * (float) n);
        setPlain (state, id::op (n, id::release), 0.75f * (float) n);
        // Shapes run 1, 2, 3, 4, 0, 1, so operators 1 and 6 share a shape.
        setPlain (state, id::op (n, id::shape), (float) (n % 5));
    }
}

// What the state must hold after the compaction, worked out from the state before it.
ParameterSnapshot expectedAfter (const ParameterSnapshot& before, const CompactionCase& c)
{
    // Nothing may move, so every parameter must hold exactly what it held before.
    if (c.kept.empty())
        return before;

    auto after = before;
    // Clears all fifteen amounts from 2→1 up to 6→5 before writing only the renumbered ones, so
    // any amount a case leaves out of amountsAfter is expected at 0.
    for (int s = 2; s <= 6; ++s)
        for (int d = 1; d < s; ++d)
            after[id::mod (s, d)] = 0.0f;
    for (const auto& a : c.amountsAfter)
        after[id::mod (a.source, a.destination)] = a.value;
    after[id::feedback] = 0.0f;

    const char* moved[] = { id::level, id::ratio, id::fine, id::gain, id::vel, id::attack, id::decay, id::sustain, id::release, id::shape };
    const auto k = (int) c.kept.size();
    for (int n = 1; n <= 6; ++n)
    {
        if (n <= k)
        {
            // Example: kept {2, 4, 5} makes new operator 1 take old 2, new 2 take old 4 and new 3
            // take old 5, while new 4 to 6 are silenced.
            const auto old = c.kept[(size_t) n - 1];
            for (auto* setting : moved)
                if (n < 6)
                    after[id::op (n, setting)] = setting == id::vel && old == 6 ? 1.0f : before.at (id::op (old, setting));
        }
        else
        {
            // Silenced, keeping ratio, velocity and envelope.
            after[id::op (n, id::level)] = 0.0f;
            after[id::op (n, id::fine)] = 0.0f;
            after[id::op (n, id::gain)] = 0.0f;
            after[id::op (n, id::shape)] = 0.0f;
        }
    }
    return after;
}

void runCase (juce::AudioProcessor& host, juce::AudioProcessorValueTreeState& state, const CompactionCase& c)
{
    // Levels are set after the distinct settings, then amounts, then feedback, so the case's
    // values are the last ones written.
    giveOperatorsDistinctSettings (state);
    for (int n = 1; n <= 6; ++n)
        setPlain (state, id::op (n, id::level), c.levels[(size_t) n - 1]);
    for (const auto& a : c.amounts)
        setPlain (state, id::mod (a.source, a.destination), a.value);
    setPlain (state, id::feedback, c.feedback);

    const auto before = snapshotOf (host);
    // Fails the case early if the layout snapped a level away, as a step of 0.01 would do to
    // 0.0011.
    for (int n = 1; n <= 6; ++n)
        ASSERT_FLOAT_EQ (before.at (id::op (n, id::level)), c.levels[(size_t) n - 1]) << "the fixture holds the level as given";

    // Attached only now, so the setup writes above are not counted.
    WriteCounter counter (host);
    OperatorCompaction::compactToLeft (state);

    // When operators move, writes are not counted; the comparison below checks what they wrote.
    if (c.kept.empty())
    {
        EXPECT_EQ (counter.writes, 0) << "nothing is written";
    }

    const auto after = snapshotOf (host);
    const auto expected = expectedAfter (before, c);
    ASSERT_EQ (after.size(), expected.size());
    for (const auto& [parameterId, value] : expected)
        EXPECT_NEAR (after.at (parameterId), value, 1.0e-4f) << parameterId;
}
} // namespace

TEST (OperatorCompaction, MovesTheOperatorsInUseToTheLowestNumbersWithTheirSettings)
{
    // In "a gap and a chain", operator 2 sounds, 4 and 5 modulate it directly or through 4, so 2,
    // 4, 5 become 1, 2, 3 and the amounts 4→2, 5→4, 5→2 become 2→1, 3→2, 3→1.
    const CompactionCase cases[] = {
        { "nothing used: no level, whatever the amounts", Layout::korvan, { 0, 0, 0, 0, 0, 0 }, { { 3, 2, 0.5f }, { 6, 1, 0.9f } }, 0.4f, {}, {} },
        { "feedback alone does not use operator 6", Layout::korvan, { 0.8f, 0, 0, 0, 0, 0 }, {}, 0.6f, {}, {} },
        { "already 1..3; amounts among the unused stay", Layout::korvan, { 0.9f, 0.7f, 0, 0, 0, 0 }, { { 3, 1, 0.3f }, { 5, 4, 0.6f } }, 0.2f, {}, {} },
        { "all six in one chain: nothing moves, the feedback stays", Layout::korvan, { 1.0f, 0, 0, 0, 0, 0 }, { { 2, 1, 0.5f }, { 3, 2, 0.4f }, { 4, 3, 0.3f }, { 5, 4, 0.2f }, { 6, 5, 0.1f } }, 0.7f, {}, {} },
        { "only operator 3: it becomes operator 1, the rest is silenced", Layout::korvan, { 0, 0, 0.8f, 0, 0, 0 }, { { 5, 2, 0.4f } }, 0.5f, { 3 }, {} },
        { "a gap and a chain through modulators", Layout::korvan, { 0, 0.7f, 0, 0, 0, 0 }, { { 4, 2, 0.5f }, { 5, 4, 0.3f }, { 5, 2, 0.2f } }, 0.0f, { 2, 4, 5 }, { { 2, 1, 0.5f }, { 3, 2, 0.3f }, { 3, 1, 0.2f } } },
        { "operator 6 arriving gets full velocity and leaves its feedback", Layout::korvan, { 0.9f, 0, 0, 0, 0, 0 }, { { 6, 1, 0.4f } }, 0.6f, { 1, 6 }, { { 2, 1, 0.4f } } },
        { "a modulator of an unused operator is dropped, and so is an amount towards one", Layout::korvan, { 0.8f, 0, 0, 0, 0, 0 }, { { 4, 1, 0.5f }, { 4, 3, 0.3f }, { 5, 3, 0.6f } }, 0.0f, { 1, 4 }, { { 2, 1, 0.5f } } },
        { "a level of exactly the threshold is off, just above it is on", Layout::unstepped, { 0.001f, 0.0011f, 0, 0, 0, 0 }, {}, 0.0f, { 2 }, {} },
        { "an amount of exactly the threshold neither keeps a modulator nor moves", Layout::unstepped, { 0, 0.5f, 0, 0, 0.9f, 0 }, { { 3, 2, 0.001f }, { 4, 2, 0.0011f }, { 5, 2, 0.001f }, { 5, 4, 0.0005f } }, 0.0f, { 2, 4, 5 }, { { 2, 1, 0.0011f } } },
        { "amounts at or below the threshold stay when nothing moves", Layout::unstepped, { 0.5f, 0.5f, 0, 0, 0, 0 }, { { 2, 1, 0.0005f }, { 3, 1, 0.001f } }, 0.0f, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The stepped host holds the product's parameters; the unstepped one holds the same ranges
        // without a step.
        if (c.layout == Layout::korvan)
        {
            ParameterStateHost host;
            runCase (host, host.apvts, c);
        }
        else
        {
            UnsteppedStateHost host;
            runCase (host, host.apvts, c);
        }
    }
}
