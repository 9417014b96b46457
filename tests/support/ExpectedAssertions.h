#pragma once

#include <juce_core/juce_core.h>

namespace korvan::test
{
// Counts the JUCE assertions that fire while it is alive, instead of failing the test on
// them, for tests that expect an assertion. The previous logger comes back afterwards.
class ExpectedAssertions final : public juce::Logger
{
public:
    ExpectedAssertions()
        : previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }

    ~ExpectedAssertions() override { juce::Logger::setCurrentLogger (previous); }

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
} // namespace korvan::test
