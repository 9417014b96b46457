#pragma once

#include "tests/support/ExpectedAssertions.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace korvan::test
{
// White noise in [-0.5, 0.5), the same for the same seed.
inline std::vector<float> noise (int numSamples, juce::int64 seed = 42)
{
    juce::Random random (seed);
    std::vector<float> samples ((std::size_t) numSamples);
    for (auto& s : samples)
        s = random.nextFloat() - 0.5f;
    return samples;
}
} // namespace korvan::test
