#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>

class faustChorus;

namespace tarn
{
// The chorus effect: two bucket-brigade lines swept by a triangle, in three types, blended
// with the dry signal by a mix. The dry copy and the type last applied belong to the caller
// (the processor keeps them beside the chorus) and are passed in.
class VintageChorus
{
public:
    struct TypeValues
    {
        float rate; // Hz
        float depth; // ms
        float delay; // ms, the shortest delay of the sweep
        float phase; // degrees; 180 inverts the right channel's sweep
    };

    // "I", "II" and "I+II". Type I is also what a new signal processor starts with.
    static constexpr std::array<TypeValues, 3> types { {
        { 0.513f, 3.61f, 1.54f, 180.0f },
        { 0.863f, 3.61f, 1.54f, 180.0f },
        { 9.75f, 0.34f, 3.22f, 0.0f },
    } };

    VintageChorus();
    ~VintageChorus();

    // Re-targets the signal processor to the device's rate, clears it and restores type I
    // (so currentType becomes 0), then sizes the dry copy to channels x block size.
    void prepare (double sampleRate,
                  int samplesPerBlock,
                  int numOutputChannels,
                  juce::AudioBuffer<float>& dryBuffer,
                  int& currentType);

    // Writes a type's values once per change; the processor glides to them without a clear.
    void setType (float typeValue, int& currentType)
    {
        const auto t = (int) typeValue;
        if (t == currentType)
            return;

        currentType = t;
        if (t >= 0 && t < (int) types.size())
            applyType (types[(size_t) t]);
    }

    // The chorus stage, in place; the caller runs it only while mix > 0. Blocks longer than
    // the dry copy are processed in pieces of its length, so every sample is blended.
    void process (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dryBuffer);

    // The two halves of a reset, which the processor runs around clearing the reverb's
    // right-channel delay.
    void clearSignal();
    static void clearDry (juce::AudioBuffer<float>& dryBuffer) { dryBuffer.clear(); }

    void reset (juce::AudioBuffer<float>& dryBuffer)
    {
        clearSignal();
        clearDry (dryBuffer);
    }

    std::unique_ptr<faustChorus> dsp;
    float mix = 0.0f;

private:
    void applyType (const TypeValues& values);
    void computeWet (juce::AudioBuffer<float>& buffer, int start, int count);
};
} // namespace tarn
