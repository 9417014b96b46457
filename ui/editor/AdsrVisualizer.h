#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The envelope of one operator, drawn from its attack, decay, sustain and release parameters
    and edited by dragging four handles on the curve. It listens to exactly the four parameters
    of the operator it shows and repaints asynchronously whenever one of them changes, whoever
    changed it. */
class AdsrVisualizer : public juce::Component,
                       public juce::AudioProcessorValueTreeState::Listener,
                       public juce::AsyncUpdater
{
public:
    explicit AdsrVisualizer (juce::AudioProcessorValueTreeState& state);
    ~AdsrVisualizer() override;

    /** Shows and edits operator n (1 to 6); nothing happens when it is already shown. */
    void setOperator (int n);

    /** Stops listening to the shown operator's parameters; the operator stays shown. */
    void removeListeners();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    /** The design width at which every size is drawn as written. */
    static constexpr float designWidth = 222.0f;
    static constexpr float insetUnits = 6.0f;
    static constexpr float hitRadiusUnits = 12.0f;
    static constexpr float strokeUnits = 2.0f;
    static constexpr float gridUnits = 1.5f;
    static constexpr float shortestSpan = 0.001f;
    static constexpr float longestTime = 5.0f;

    enum Handle
    {
        noHandle = -1,
        startHandle = 0,
        attackHandle = 1,
        decayHandle = 2,
        releaseHandle = 3
    };

    juce::AudioProcessorValueTreeState& apvts;
    int operatorNumber = 0;

    // Handle positions in the inner area, as the last paint placed them.
    float attackX = 0.0f;
    float decayX = 0.0f;
    float sustainY = 0.0f;
    float releaseX = 0.0f;

    int dragHandle = noHandle;
    bool isDragging = false;

    // Seconds across the whole inner width at the last paint, and its copy frozen for a drag.
    float timeSpan = 1.0f;
    float dragTimeSpan = 1.0f;

private:
    enum Stage
    {
        attack,
        decay,
        sustain,
        release,
        numStages
    };

    struct Geometry
    {
        float scale, inset, width, height;
    };

    Geometry geometry() const;
    juce::Colour curveColour();

    float readTime (Stage) const;
    float readLevel() const;
    void writeTime (Stage, float seconds);
    void writeLevel (float level);

    static const char* stageSuffix (Stage);

    // The shown operator's four parameters, looked up once when it is chosen.
    std::array<juce::RangedAudioParameter*, numStages> parameters {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdsrVisualizer)
};
