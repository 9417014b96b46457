#include "processor/KorvanAudioProcessor.h"
#include "ui/look/CustomKeyboardComponent.h"

#include <gtest/gtest.h>

namespace
{
// A real processor with Korvan's keyboard on its keyboard state, as the editor builds it.
struct KeyboardOnProcessor
{
    KeyboardOnProcessor()
    {
        processor.setPlayConfigDetails (0, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        keyboard.setBounds (0, 0, 900, 120);
        // JUCE finds the key under the mouse only on a keyboard that is on the screen.
        keyboard.addToDesktop (0);
        keyboard.setVisible (true);
        keyboard.setKeyWidth (25.0f);
    }

    // A press or release of the left mouse button at a point of the keyboard.
    void mouse (juce::Point<float> position, bool down)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (source,
                                      position,
                                      down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation,
                                      juce::MouseInputSource::defaultRotation,
                                      juce::MouseInputSource::defaultTiltX,
                                      juce::MouseInputSource::defaultTiltY,
                                      &keyboard,
                                      &keyboard,
                                      now,
                                      position,
                                      now,
                                      1,
                                      false);
        if (down)
            keyboard.mouseDown (event);
        else
            keyboard.mouseUp (event);
    }

    // One audio block with no MIDI from outside: only what the keyboard played.
    float renderBlock()
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 0, buffer.getNumSamples());
    }

    int activeVoices()
    {
        int n = 0;
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            n += processor.synth.getVoice (i)->isVoiceActive() ? 1 : 0;
        return n;
    }

    ~KeyboardOnProcessor() { keyboard.removeFromDesktop(); }

    KorvanAudioProcessor processor;
    CustomKeyboardComponent keyboard { processor.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard };
    juce::AudioBuffer<float> buffer { 2, 256 };
};
} // namespace

// The on-screen keyboard plays: a click on a key sounds its note through the processor, and
// letting go ends it.
TEST (OnScreenKeyboard, AClickOnAKeyPlaysItsNoteUntilTheButtonIsReleased)
{
    for (const int note : { 60, 61, 66, 72 })
    {
        SCOPED_TRACE (note);
        KeyboardOnProcessor k;
        const auto key = k.keyboard.getRectangleForKey (note);
        ASSERT_FALSE (key.isEmpty());

        // Low on a white key, below the black keys; the middle of a black key.
        const bool black = juce::MidiMessage::isMidiNoteBlack (note);
        const juce::Point<float> point (key.getCentreX(), black ? key.getCentreY() : key.getY() + key.getHeight() * 0.9f);
        ASSERT_EQ (k.keyboard.getNoteAndVelocityAtPosition (point).note, note);

        k.mouse (point, true);
        EXPECT_TRUE (k.processor.keyboardState.isNoteOn (1, note));
        for (int other = 0; other < 128; ++other)
        {
            if (other != note)
            {
                ASSERT_FALSE (k.processor.keyboardState.isNoteOnForChannels (0xffff, other)) << other;
            }
        }

        k.renderBlock();
        EXPECT_GT (k.renderBlock(), 0.0f) << "the note sounds";
        EXPECT_EQ (k.activeVoices(), 1);

        k.mouse (point, false);
        EXPECT_FALSE (k.processor.keyboardState.isNoteOn (1, note));
        for (int block = 0; block < 20; ++block)
            k.renderBlock();
        EXPECT_EQ (k.activeVoices(), 0) << "the release reached the voice";
    }
}
