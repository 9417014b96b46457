/*
 * Runs the registered benchmarks: main sorts a copy of the registry by name and runs each case
 * whose name contains the optional filter, and each case prints its own figures through report.
 */
#include "Bench.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench
{
std::vector<Case>& registry()
{
    // Built on first use, so registrations made by other files' static initialisers can reach it
    // whatever order those files are initialised in.
    static std::vector<Case> cases;
    return cases;
}

void report (const std::string& key, double value)
{
    std::printf ("%s: %.6g\n", key.c_str(), value);
    std::fflush (stdout);
}
} // namespace bench

// Usage: korvan_bench [filter]   runs the cases whose name contains the filter.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    auto cases = bench::registry();
    std::sort (cases.begin(), cases.end(), [] (auto& a, auto& b)
               { return a.name < b.name; });

    for (auto& c : cases)
        if (argc < 2 || c.name.find (argv[1]) != std::string::npos)
            c.run();

    return 0;
}
