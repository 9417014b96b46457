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
    // The whole application draws in Korvan's look while an editor lives: the window's title
    // bar, menus, dialogs and alert windows too. Fonts resolved before keep their typeface
    // unless the cache is cleared.
    setLookAndFeel (&customLAF);
    juce::Desktop::getInstance().setDefaultLookAndFeel (&customLAF);
    juce::Typeface::clearTypefaceCache();

    setWantsKeyboardFocus (false);
    keyboardComponent.setWantsKeyboardFocus (true);
    focusTarget = &keyboardComponent;
    keyboardComponent.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, CustomKeyboardComponent::keyOutline);
    keyboardComponent.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, CustomKeyboardComponent::blackKeyBody);
    keyboardComponent.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, CustomKeyboardComponent::whiteKeyBottom);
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

    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    setLookAndFeel (nullptr);
}

void KorvanAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff181c20));
}

void KorvanAudioProcessorEditor::resized()
{
    const auto width = (float) getWidth();
    customLAF.scale = width / CustomLAF::designWidth;
    keyboardComponent.setKeyWidth (referenceKeyWidth * width / referenceWidth);
    const auto keyboardHeight = juce::roundToInt ((float) getHeight() * 0.2f);
    keyboardComponent.setBounds (getLocalBounds().removeFromBottom (keyboardHeight));
}

void KorvanAudioProcessorEditor::timerCallback()
{
    stopTimer();
    keyboardComponent.grabKeyboardFocus();
}
