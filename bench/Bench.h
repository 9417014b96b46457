#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A tiny registry: each benchmark file registers its cases, korvan_bench runs them in order
// of their names and prints one `key: value` line per figure.
namespace bench
{
struct Case
{
    std::string name;
    std::function<void()> run;
};

std::vector<Case>& registry();

struct Registration
{
    Registration (std::string name, std::function<void()> run)
    {
        registry().push_back ({ std::move (name), std::move (run) });
    }
};

void report (const std::string& key, double value);

using Clock = std::chrono::steady_clock;

inline double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}
} // namespace bench
