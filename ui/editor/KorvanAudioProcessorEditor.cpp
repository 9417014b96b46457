#include "ui/editor/KorvanAudioProcessorEditor.h"

#include "processor/KorvanAudioProcessor.h"

namespace
{
    constexpr int keyboardFocusDelayMs = 400;
    constexpr float referenceWidth = 1036.6666f;
    constexpr float referenceKeyWidth = 25.0f;
} // namespace

KorvanAudioProcessorEditor::KorvanAudioProcessorEditor (KorvanAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , keyboardComponent (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setWantsKeyboardFocus (false);
    keyboardComponent.setWantsKeyboardFocus (true);
    addAndMakeVisible (keyboardComponent);

    // A hand-edited settings file must not open a window the user cannot resize back.
    const auto width = juce::jlimit (minWidth, maxWidth, processor.settingsFile.getIntValue ("WindowWidth", defaultWidth));
    const auto height = juce::jlimit (minHeight, maxHeight, processor.settingsFile.getIntValue ("WindowHeight", defaultHeight));
    setSize (width, height);

    setResizable (true, true);
    if (auto* c = getConstrainer())
    {
        c->setFixedAspectRatio ((double) ((float) defaultWidth / (float) defaultHeight));
        c->setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    }

    startTimer (keyboardFocusDelayMs);
}

KorvanAudioProcessorEditor::~KorvanAudioProcessorEditor()
{
    processor.settingsFile.setValue ("WindowWidth", getWidth());
    processor.settingsFile.setValue ("WindowHeight", getHeight());
    if (processor.settingsFile.needsToBeSaved())
        processor.settingsFile.saveIfNeeded();
}

void KorvanAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff181c20));
}

void KorvanAudioProcessorEditor::resized()
{
    const auto width = (float) getWidth();
    keyboardComponent.setKeyWidth (referenceKeyWidth * width / referenceWidth);
    const auto keyboardHeight = juce::roundToInt ((float) getHeight() * 0.2f);
    keyboardComponent.setBounds (getLocalBounds().removeFromBottom (keyboardHeight));
}

void KorvanAudioProcessorEditor::timerCallback()
{
    stopTimer();
    keyboardComponent.grabKeyboardFocus();
}
