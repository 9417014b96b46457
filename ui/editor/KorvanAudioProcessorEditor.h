#pragma once

#include "ui/look/CustomKeyboardComponent.h"
#include "ui/look/CustomLAF.h"
#include "ui/look/FocusPriorityOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

class KorvanAudioProcessor;

// The processor's editor: the on-screen keyboard in Korvan's look, at the window size kept in
// the product's settings file. Keyboard focus returns to the keyboard after a value is typed.
class KorvanAudioProcessorEditor : public tarn::FocusPriorityOwner,
                                   public juce::AudioProcessorEditor,
                                   private juce::Timer
{
public:
    static constexpr int defaultWidth = 1036;
    static constexpr int defaultHeight = 665;
    static constexpr int minWidth = 103;
    static constexpr int minHeight = 66;
    static constexpr int maxWidth = 10360;
    static constexpr int maxHeight = 6650;

    explicit KorvanAudioProcessorEditor (KorvanAudioProcessor&);
    ~KorvanAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    CustomKeyboardComponent& getKeyboard() noexcept { return keyboardComponent; }
    CustomLAF& getCustomLookAndFeel() noexcept { return customLAF; }

private:
    void timerCallback() override;

    KorvanAudioProcessor& processor;

    // Built before and destroyed after every component that draws with it.
    CustomLAF customLAF;

    CustomKeyboardComponent keyboardComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvanAudioProcessorEditor)
};
