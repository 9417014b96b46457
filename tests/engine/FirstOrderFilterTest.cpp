/*
 * Tests a first-order section whose coefficients glide toward the targets given to setTargets,
 * closing 0.5% of the remaining distance per processed sample; reset zeroes the state and snaps
 * the coefficients to the targets.
 */
#include "engine/FirstOrderFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using tarn::FirstOrderFilter;

TEST (FirstOrderFilter, NewSectionPassesItsInputUnchanged)
{
    FirstOrderFilter filter;
    for (auto x : { 1.0f, -0.25f, 0.0f, 3.5f, 1.0e-3f })
        EXPECT_EQ (filter.process (x), x);
}

TEST (FirstOrderFilter, CoefficientsGlideAHalfPercentOfTheWayPerSample)
{
    FirstOrderFilter filter;
    filter.setTargets (0.5f, 0.25f, -0.5f);

    filter.process (0.0f);
    // After one sample from the pass-through coefficients, b0 is 1 - 0.0025 = 0.9975.
    EXPECT_FLOAT_EQ (filter.b0, 1.0f + 0.005f * (0.5f - 1.0f));
    EXPECT_FLOAT_EQ (filter.b1, 0.005f * 0.25f);
    EXPECT_FLOAT_EQ (filter.a1, 0.005f * -0.5f);

    // After n samples (1 - 0.005)^n of the distance is left.
    for (int n = 1; n < 1000; ++n)
        filter.process (0.0f);
    // 0.995^1000 is about 0.0067, so b0 should be about 0.5033.
    EXPECT_NEAR (filter.b0, 0.5f + 0.5f * std::pow (0.995f, 1000.0f), 1.0e-5f);
    EXPECT_NEAR (filter.a1, -0.5f + 0.5f * std::pow (0.995f, 1000.0f), 1.0e-5f);
}

TEST (FirstOrderFilter, ResetClearsTheStateAndJumpsToTheTargets)
{
    FirstOrderFilter filter;
    filter.setTargets (0.4f, 0.2f, -0.6f);
    for (int n = 0; n < 10; ++n)
        filter.process (1.0f);

    filter.reset();
    EXPECT_EQ (filter.state, 0.0f);
    EXPECT_EQ (filter.b0, 0.4f);
    EXPECT_EQ (filter.b1, 0.2f);
    EXPECT_EQ (filter.a1, -0.6f);

    // The impulse response of (b0 + b1 z^-1) / (1 + a1 z^-1).
    float expected[6] = { 0.4f };
    // y[1] = b1 - a1 * y[0] = 0.2 + 0.6 * 0.4 = 0.44; every later sample only decays by the factor
    // -a1 = 0.6.
    expected[1] = 0.2f + 0.6f * 0.4f;
    for (int n = 2; n < 6; ++n)
        expected[n] = 0.6f * expected[n - 1];

    for (int n = 0; n < 6; ++n)
        EXPECT_NEAR (filter.process (n == 0 ? 1.0f : 0.0f), expected[n], 1.0e-6f) << n;
}
