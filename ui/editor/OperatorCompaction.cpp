/*
 * Moves the operators that are in use to the lowest numbers while keeping their settings and the
 * modulation between them. compactToLeft reads every operator and the whole matrix first, works
 * out which operators count as used, then clears everything and writes the kept ones back under
 * their new numbers. All reads must come before the clear, because the writes land on the same
 * parameters the values came from.
 */
#include "ui/editor/OperatorCompaction.h"

#include "processor/ParameterLayout.h"
#include "ui/editor/ParameterWrites.h"

#include <array>
#include <vector>

namespace
{
namespace id = ParameterIds;
using namespace ParameterWrites;

constexpr int numOperators = id::numOperators;

struct OperatorSettings
{
    float level = 0.0f;
    float ratio = 0.0f;
    float fine = 0.0f;
    float gain = 0.0f;
    float vel = 1.0f; // operator 6 has no velocity parameter and plays at full sensitivity
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
    int shape = 0;
};

// n is 1-based. The last operator's velocity is never read, so it keeps the struct's 1.0.
OperatorSettings readOperator (juce::AudioProcessorValueTreeState& state, int n)
{
    OperatorSettings s;
    s.level = readNormalised (state, id::op (n, id::level));
    s.ratio = readPlain (state, id::op (n, id::ratio));
    s.fine = readPlain (state, id::op (n, id::fine));
    s.gain = readPlain (state, id::op (n, id::gain));
    if (n != numOperators)
        s.vel = readNormalised (state, id::op (n, id::vel));
    s.attack = readPlain (state, id::op (n, id::attack));
    s.decay = readPlain (state, id::op (n, id::decay));
    s.sustain = readPlain (state, id::op (n, id::sustain));
    s.release = readPlain (state, id::op (n, id::release));
    s.shape = readIndex (state, id::op (n, id::shape));
    return s;
}

// This is only reached with n below numOperators. Keeping all six operators means they are already
// compact, which returns early, so the velocity write never targets operator 6.
void writeOperator (juce::AudioProcessorValueTreeState& state, int n, const OperatorSettings& s)
{
    writeNormalised (state, id::op (n, id::level), s.level);
    writePlain (state, id::op (n, id::ratio), s.ratio);
    writePlain (state, id::op (n, id::fine), s.fine);
    writePlain (state, id::op (n, id::gain), s.gain);
    writeNormalised (state, id::op (n, id::vel), s.vel);
    writePlain (state, id::op (n, id::attack), s.attack);
    writePlain (state, id::op (n, id::decay), s.decay);
    writePlain (state, id::op (n, id::sustain), s.sustain);
    writePlain (state, id::op (n, id::release), s.release);
    writeIndex (state, id::op (n, id::shape), s.shape);
}
} // namespace

void OperatorCompaction::compactToLeft (juce::AudioProcessorValueTreeState& state)
{
    std::array<OperatorSettings, numOperators> operators;
    for (int n = 1; n <= numOperators; ++n)
        operators[(size_t) n - 1] = readOperator (state, n);

    // amounts[s][d]: operator s + 1 modulates operator d + 1.
    std::array<std::array<float, numOperators>, numOperators> amounts {};
    // Only cells where the source number is higher than the destination are read; every other cell
    // stays zero.
    for (int s = 2; s <= numOperators; ++s)
        for (int d = 1; d < s; ++d)
            amounts[(size_t) s - 1][(size_t) d - 1] = readNormalised (state, id::mod (s, d));

    // An operator is used first of all when its own level is above usedThreshold.
    std::array<bool, numOperators> used {};
    for (size_t n = 0; n < used.size(); ++n)
        used[n] = operators[n].level > usedThreshold;

    // Modulation runs from higher to lower numbers, so one ascending pass settles every chain.
    for (size_t s = 1; s < used.size(); ++s)
        for (size_t d = 0; d < s && ! used[s]; ++d)
            used[s] = used[d] && amounts[s][d] > usedThreshold;

    // For example, if only operator 2 and its modulator, operator 3, are used, kept is {2, 3}.
    std::vector<int> kept; // kept[i]: the old number of the operator that becomes number i + 1
    for (int n = 1; n <= numOperators; ++n)
        if (used[(size_t) n - 1])
            kept.push_back (n);

    bool alreadyCompact = true;
    for (size_t i = 0; i < kept.size(); ++i)
        alreadyCompact = alreadyCompact && kept[i] == (int) i + 1;

    // When nothing is used, or nothing would move, no parameter is written at all.
    if (kept.empty() || alreadyCompact)
        return;

    // Operator 6 always ends among the silenced ones, and no lower number has a feedback.
    clearOperatorsAndMatrix (state);

    const auto k = (int) kept.size();
    for (int n = 1; n <= k; ++n)
        writeOperator (state, n, operators[(size_t) kept[(size_t) n - 1] - 1]);

    for (int s = 2; s <= k; ++s)
        for (int d = 1; d < s; ++d)
        {
            // This maps the new pair back to the old numbers. With kept {2, 3}, the pair s = 2, d
            // = 1 reads amounts[2][1], which is operator 3 modulating operator 2.
            const auto amount = amounts[(size_t) kept[(size_t) s - 1] - 1][(size_t) kept[(size_t) d - 1] - 1];
            if (amount > usedThreshold)
                writeNormalised (state, id::mod (s, d), amount);
        }
}
