#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

/** JUCE's keyboard with Korvan's keys: dark rounded keys with soft gradients, an outline, and an
    accent-coloured overlay on a pressed key or the key under the mouse. Sizes follow the key
    width, so the keys keep their look at every window size. */
class CustomKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    CustomKeyboardComponent (juce::MidiKeyboardState& state, Orientation orientation)
        : juce::MidiKeyboardComponent (state, orientation)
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

    static inline const juce::Colour whiteKeyTop { 0xffcccccc };
    static inline const juce::Colour whiteKeyBottom { 0xfff1f1f1 };
    static inline const juce::Colour blackKeyBody { 0xff23282c };
    static inline const juce::Colour blackFaceTop { 0xff272c30 };
    static inline const juce::Colour blackFaceMiddle { 0xff272c32 };
    static inline const juce::Colour blackFaceBottom { 0xff363b41 };
    static inline const juce::Colour keyOutline { 0xff181c20 };

    /** The key width at which every size below is drawn as written. */
    static constexpr float designKeyWidth = 25.0f;

private:
    float unit() const { return getKeyWidth() / designKeyWidth; }

    void drawOverlayAndOutline (juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomKeyboardComponent)
};
