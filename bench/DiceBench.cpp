#include "Bench.h"

#include "support/RandomSoundAudition.h"

#include <algorithm>

namespace
{
// A thousand sounds from the dice, each one note held for a second through a fresh processor:
// how many are audible (peak above -40 dBFS), the loudest and quietest peaks, and any that
// produce a sample that is not finite.
void auditionThousandSounds()
{
    constexpr int count = 1000;
    constexpr float audibleDb = -40.0f;

    int audible = 0, nonFinite = 0;
    float loudest = 0.0f, quietest = 1.0e9f;
    for (const auto seed : korvan::support::RandomSoundAudition::spreadSeeds (count))
    {
        const auto take = korvan::support::RandomSoundAudition::play (seed);
        nonFinite += take.finite ? 0 : 1;
        audible += take.peakDb() > audibleDb ? 1 : 0;
        loudest = std::max (loudest, take.peak);
        quietest = std::min (quietest, take.peak);
    }

    const auto toDb = [] (float gain)
    { return gain > 0.0f ? 20.0 * std::log10 ((double) gain) : -200.0; };
    bench::report ("dice_sounds", count);
    bench::report ("dice_audible_share", (double) audible / count);
    bench::report ("dice_loudest_peak_dbfs", toDb (loudest));
    bench::report ("dice_quietest_peak_dbfs", toDb (quietest));
    bench::report ("dice_non_finite_sounds", nonFinite);
}

const bench::Registration registration ("dice", auditionThousandSounds);
} // namespace
