#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace korvan::test
{
// Counts the assertions that fire while it is alive, instead of failing the test on them,
// for tests that expect an assertion. The previous logger comes back afterwards. (Named apart
// from VoiceRig.h's ExpectedAssertions: two classes of one name in one binary break each other.)
class CountedAssertions final : public juce::Logger
{
public:
    CountedAssertions()
        : previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }
    ~CountedAssertions() override { juce::Logger::setCurrentLogger (previous); }

    int count() const noexcept { return assertions; }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure"))
            ++assertions;
    }

    juce::Logger* previous;
    int assertions = 0;
};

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
