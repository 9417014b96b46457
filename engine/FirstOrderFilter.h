#pragma once

namespace tarn
{
// A first-order section H(z) = (b0 + b1 z^-1) / (1 + a1 z^-1), transposed direct form, whose
// coefficients glide toward their targets so that a change never clicks.
struct FirstOrderFilter
{
    void setTargets (float newB0, float newB1, float newA1) noexcept
    {
        targetB0 = newB0;
        targetB1 = newB1;
        targetA1 = newA1;
    }

    float process (float x) noexcept
    {
        b0 += smoothing * (targetB0 - b0);
        b1 += smoothing * (targetB1 - b1);
        a1 += smoothing * (targetA1 - a1);

        const auto y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }

    void reset() noexcept
    {
        state = 0.0f;
        b0 = targetB0;
        b1 = targetB1;
        a1 = targetA1;
    }

    // A new section passes its input unchanged.
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;
    float targetB0 = 1.0f, targetB1 = 0.0f, targetA1 = 0.0f;
    float state = 0.0f;
    float smoothing = 0.005f; // share of the distance to the targets covered per sample
};
} // namespace tarn
