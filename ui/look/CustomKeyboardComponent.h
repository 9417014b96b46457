#pragma once

#include "ui/look/LookColours.h"

#include <juce_audio_utils/juce_audio_utils.h>

/** JUCE's keyboard with Korvan's keys: dark rounded keys with soft gradients, an outline, and an
    accent-coloured overlay on a pressed key or the key under the mouse. Sizes follow the key
    width, so the keys keep their look at every window size. */
class CustomKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    CustomKeyboardComponent (juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation)
        : juce::MidiKeyboardComponent (keyboardState, keyboardOrientation)
    {
    }

    // A held computer key holds one note: see enableDetectableKeyRepeat.
    void focusGained (FocusChangeType) override;

    void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver, juce::Colour noteFillColour) override;

    /** The part of a black key lit as its top face, for the keyboard's orientation. */
    juce::Rectangle<float> blackKeyTopFace (juce::Rectangle<float> key) const;

    /** The overlay on a pressed key or, failing that, the key under the mouse. */
    juce::Colour overlayColour (bool isDown) const;

    /** The key width at which every size below is drawn as written. */
    static constexpr float designKeyWidth = 25.0f;

private:
    float unit() const { return getKeyWidth() / designKeyWidth; }

    void drawOverlayAndOutline (juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomKeyboardComponent)
};
