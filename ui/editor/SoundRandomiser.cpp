#include "ui/editor/SoundRandomiser.h"

#include "processor/ParameterLayout.h"
#include "ui/editor/OperatorCompaction.h"
#include "ui/editor/ParameterWrites.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
namespace id = ParameterIds;
using namespace ParameterWrites;

constexpr int numOperators = id::numOperators;

// base + span * v, for a v drawn in [0, 1).
struct Span
{
    float base, span;

    float at (float v) const noexcept { return base + span * v; }
};

struct EnvelopeLine
{
    Span attack, decay, sustain, release;
};

struct EnvelopeRow
{
    EnvelopeLine carrier, modulator;
    bool drawsFourth; // without a fourth draw, sustain is 0 and the release takes the third
};

// The envelope shapes that make each kind of sound: slow swells, plucks, keys, and leads.
constexpr std::array<EnvelopeRow, 4> envelopeRows { {
    { { { 0.35f, 2.2f }, { 1.0f, 2.0f }, { 0.7f, 0.3f }, { 1.0f, 2.5f } },
      { { 0.2f, 1.8f }, { 0.8f, 2.2f }, { 0.4f, 0.55f }, { 0.8f, 2.2f } },
      true },
    { { { 0.001f, 0.01f }, { 0.25f, 1.25f }, { 0.0f, 0.0f }, { 0.35f, 1.5f } },
      { { 0.001f, 0.008f }, { 0.04f, 0.35f }, { 0.0f, 0.0f }, { 0.05f, 0.4f } },
      false },
    { { { 0.005f, 0.035f }, { 0.5f, 1.2f }, { 0.3f, 0.4f }, { 0.2f, 0.8f } },
      { { 0.005f, 0.035f }, { 0.5f, 1.2f }, { 0.0f, 0.25f }, { 0.2f, 0.8f } },
      true },
    { { { 0.003f, 0.06f }, { 0.2f, 1.0f }, { 0.6f, 0.4f }, { 0.05f, 0.8f } },
      { { 0.003f, 0.06f }, { 0.2f, 1.0f }, { 0.6f, 0.4f }, { 0.05f, 0.8f } },
      true },
} };

// A sound type steers every later choice.
struct SoundType
{
    int carrierDrawChoices; // 1 + nextInt (this) carrier draws
    Span amount;
    bool shortCarrierRatios;
    int sinePercent; // chance of a plain sine; otherwise the type's other shapes
    bool softShapes; // the alternative is triangle or saw, never square
    bool mayBeMono;
    Span drift;
    Span reverbSize;
};

constexpr std::array<SoundType, 4> soundTypes { {
    { 2, { 0.1f, 0.5f }, true, 85, true, false, { 0.08f, 0.35f }, { 2.0f, 4.0f } },
    { 3, { 0.25f, 0.65f }, false, 65, false, false, { 0.0f, 0.25f }, { 0.8f, 4.0f } },
    { 3, { 0.15f, 0.6f }, false, 65, false, false, { 0.0f, 0.25f }, { 0.8f, 4.0f } },
    { 3, { 0.15f, 0.6f }, false, 65, false, true, { 0.0f, 0.25f }, { 0.8f, 4.0f } },
} };

// Upper bounds (exclusive) of the percentages that pick types 0, 1 and 2; the rest is type 3.
constexpr std::array<int, 3> soundTypeBounds { 35, 70, 85 };

constexpr std::array<float, 6> shortRatios { 0.5f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f };
constexpr std::array<float, 9> longRatios { 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f };

constexpr Span carrierLevel { 0.7f, 0.3f };
constexpr Span velocitySensitivity { 0.3f, 0.7f };
constexpr Span feedback { 0.0f, 0.5f };
constexpr Span glideSeconds { 0.02f, 0.28f };
constexpr Span masterDb { -1.0f, 1.0f };
constexpr float reverbOffSize = 2.0f;

enum Shape
{
    sine,
    triangle,
    saw
};

// Upper bounds (exclusive) of the percentages that pick chorus I and II; the rest is I+II.
constexpr std::array<int, 2> chorusTypeBounds { 45, 90 };

int percentage (juce::Random& random) { return random.nextInt (100); }

int pick (int percent, const int* bounds, size_t numBounds)
{
    return (int) (std::upper_bound (bounds, bounds + numBounds, percent) - bounds);
}

bool contains (const std::vector<int>& list, int n) { return std::find (list.begin(), list.end(), n) != list.end(); }

void drawOperator (juce::AudioProcessorValueTreeState& state, juce::Random& random, int type, int n, bool isCarrier)
{
    const auto& t = soundTypes[(size_t) type];

    const auto ratio = isCarrier && t.shortCarrierRatios ? shortRatios[(size_t) random.nextInt ((int) shortRatios.size())]
                                                         : longRatios[(size_t) random.nextInt ((int) longRatios.size())];
    writePlain (state, id::op (n, id::ratio), ratio);
    writePlain (state, id::op (n, id::fine), 0.0f);

    const auto& row = envelopeRows[(size_t) type];
    const auto& line = isCarrier ? row.carrier : row.modulator;
    const auto f1 = random.nextFloat();
    const auto f2 = random.nextFloat();
    const auto f3 = random.nextFloat();
    const auto f4 = row.drawsFourth ? random.nextFloat() : f3;
    writePlain (state, id::op (n, id::attack), line.attack.at (f1));
    writePlain (state, id::op (n, id::decay), line.decay.at (f2));
    writePlain (state, id::op (n, id::sustain), row.drawsFourth ? line.sustain.at (f3) : 0.0f);
    writePlain (state, id::op (n, id::release), line.release.at (f4));

    if (n != numOperators)
    {
        const auto v = random.nextFloat();
        writeNormalised (state, id::op (n, id::vel), velocitySensitivity.at (v));
    }

    int shape = sine;
    if (percentage (random) >= t.sinePercent)
    {
        if (t.softShapes)
            shape = random.nextBool() ? triangle : saw;
        else
            shape = random.nextInt (4); // sine, triangle, saw or square; never noise
    }
    writeIndex (state, id::op (n, id::shape), shape);

    if (n == numOperators)
    {
        const auto v = random.nextFloat();
        writeNormalised (state, id::feedback, feedback.at (v));
    }
}
} // namespace

void SoundRandomiser::randomise (juce::AudioProcessorValueTreeState& state, std::atomic<bool>& resetRequested, juce::Random& random)
{
    resetRequested.store (true);

    clearOperatorsAndMatrix (state);

    const auto type = pick (percentage (random), soundTypeBounds.data(), soundTypeBounds.size());
    const auto& t = soundTypes[(size_t) type];

    // Carriers, in the order first drawn; an operator drawn twice keeps its later level.
    std::vector<int> carriers, used;
    const auto carrierDraws = 1 + random.nextInt (t.carrierDrawChoices);
    for (int i = 0; i < carrierDraws; ++i)
    {
        const auto n = 1 + random.nextInt (numOperators);
        const auto v = random.nextFloat();
        writeNormalised (state, id::op (n, id::level), carrierLevel.at (v));

        if (! contains (carriers, n))
        {
            carriers.push_back (n);
            used.push_back (n);
        }
    }

    // Each modulator feeds one carrier with a lower number; operator 1 never modulates. Only
    // carriers are numbered below a modulator at the time it is added.
    for (int s = numOperators; s >= 2; --s)
    {
        if (contains (used, s) || ! random.nextBool())
            continue;

        std::vector<int> candidates;
        for (auto n : used)
            if (n < s)
                candidates.push_back (n);

        if (candidates.empty())
            continue;

        const auto d = candidates[(size_t) random.nextInt ((int) candidates.size())];
        const auto v = random.nextFloat();
        writeNormalised (state, id::mod (s, d), t.amount.at (v));
        used.push_back (s);
    }

    // An operator left out keeps its ratio, envelope and velocity sensitivity.
    for (int n = 1; n <= numOperators; ++n)
        if (contains (used, n))
            drawOperator (state, random, type, n, contains (carriers, n));

    const auto mono = t.mayBeMono && random.nextBool();
    writeIndex (state, id::mode, mono ? 1 : 0);

    auto glide = 0.0f;
    if (mono && random.nextBool())
    {
        const auto v = random.nextFloat();
        glide = glideSeconds.at (v);
    }
    writePlain (state, id::glide, glide);

    {
        const auto v = random.nextFloat();
        writeNormalised (state, id::drift, t.drift.at (v));
    }
    {
        const auto v = random.nextFloat();
        writePlain (state, id::masterOut, masterDb.at (v));
    }

    writeIndex (state, id::chorusType, pick (percentage (random), chorusTypeBounds.data(), chorusTypeBounds.size()));

    auto chorusMix = 0.0f;
    if (random.nextBool())
        chorusMix = random.nextFloat();
    writeNormalised (state, id::chorusMix, chorusMix);

    if (random.nextBool())
    {
        const auto mix = random.nextFloat();
        writeNormalised (state, id::reverbMix, mix);
        const auto v = random.nextFloat();
        writePlain (state, id::reverbSize, t.reverbSize.at (v));
    }
    else
    {
        writeNormalised (state, id::reverbMix, 0.0f);
        writePlain (state, id::reverbSize, reverbOffSize);
    }

    // Every carrier is at least 0.7 and every amount at least 0.1, so the operators drawn here
    // are exactly the ones the compaction keeps, in the same order.
    OperatorCompaction::compactToLeft (state);

    // A block that started during the writes may have begun the sound half-written.
    resetRequested.store (true);
}
