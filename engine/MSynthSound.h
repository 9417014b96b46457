#pragma once

#include "engine/SynthSound.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

// The synthesiser's one sound, and the parameter snapshot the voices read: written completely
// at the start of every block, before any note is handled, so it needs no lock.
class MSynthSound : public tarn::SynthSound
{
public:
    static constexpr int numOperators = 6;
    static constexpr int stepsPerOctave = 12;

    enum Shape
    {
        sine = 0,
        triangle = 1,
        saw = 2,
        square = 3,
        noise = 4
    };

    struct OperatorParams
    {
        float ratio = 1.0f;
        float fine = 0.0f; // cents
        float level = 0.0f;
        float vel = 1.0f;
        float gain = 1.0f; // linear
        int shape = sine;
        float attack = 0.1f;
        float decay = 1.0f;
        float sustain = 1.0f;
        float release = 0.1f;
    };

    MSynthSound()
    {
        tuning.reserve (stepsPerOctave);
        for (int k = 0; k < stepsPerOctave; ++k)
            tuning.push_back ((float) std::exp2 ((double) k / stepsPerOctave));

        // Operator 6 has no velocity control; its factor is always 1.
        ops[numOperators - 1].vel = 0.0f;
    }

    ~MSynthSound() override = default;

    void prepare (float, int, int) override {}

    std::string tuningName = "12-EDO";
    std::vector<float> tuning;
    float glide = 0.2f; // seconds
    float drift = 0.0f;
    float masterGain = 1.0f;
    std::array<OperatorParams, numOperators> ops;
    float modMatrix[numOperators][numOperators] = {}; // [modulating - 1][modulated - 1]
    float feedback = 0.0f;
};
