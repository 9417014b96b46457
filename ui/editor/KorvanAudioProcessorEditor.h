#pragma once

#include "ui/editor/AdsrVisualizer.h"
#include "ui/editor/EditorBackground.h"
#include "ui/editor/EditorBoundsConstrainer.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/PresetPanel.h"
#include "ui/editor/RoutingDiagram.h"
#include "ui/look/AdsrLookAndFeel.h"
#include "ui/look/BubbleMessageComponent.h"
#include "ui/look/CustomKeyboardComponent.h"
#include "ui/look/CustomLAF.h"
#include "ui/look/FocusDelegatingSlider.h"
#include "ui/look/FocusPriorityOwner.h"
#include "ui/look/FontAudioComboBoxLAF.h"
#include "ui/look/KeysToKeyboard.h"
#include "ui/look/MatrixSlider.h"
#include "ui/look/StrandedWindowEvents.h"
#include "ui/look/UpdateCheckerLookAndFeel.h"
#include "update/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>

class KorvanAudioProcessor;

/** The processor's editor: every parameter bound to one control, the operator selector with the
    active operator's strip and envelope display, and the on-screen keyboard, at the window size
    kept in the product's settings file. Keyboard focus belongs to the on-screen keyboard. */
class KorvanAudioProcessorEditor : public juce::KeyListener,
                                   public juce::MultiTimer,
                                   public tarn::FocusPriorityOwner,
                                   public juce::AudioProcessorEditor
{
public:
    static constexpr int defaultWidth = 1036;
    static constexpr int defaultHeight = 665;
    static constexpr int minWidth = 103;
    static constexpr int minHeight = 66;
    static constexpr int maxWidth = 10360;
    static constexpr int maxHeight = 6650;

    static constexpr int numOperators = 6;
    static constexpr int numModKnobs = 15;
    static constexpr int focusTimerId = 0;
    static constexpr int focusDelayMs = 400;
    static constexpr int operatorRadioGroup = 100;

    /** The strip's slots, in the order of stripSliders' second index (the layout's order). */
    using StripSlot = EditorLayout::StripSlot;
    using enum EditorLayout::StripSlot;

    /** The parameter suffix of each strip slot ("ratio", "fine", ...). */
    static const char* stripSlotSuffix (int slot);

    /** Operator 6 has no velocity parameter: its slot is never configured, bound or shown. */
    static constexpr bool stripSlotExists (int operatorIndex, int slot)
    {
        return ! (operatorIndex == numOperators - 1 && slot == velSlot);
    }

    static inline const juce::String velocityText { "Velocity sens." };
    static inline const juce::String feedbackText { "Feedback" };

    explicit KorvanAudioProcessorEditor (KorvanAudioProcessor&);
    ~KorvanAudioProcessorEditor() override;

    // Keys are never consumed here: the on-screen keyboard, and then its parents, see them all.
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void timerCallback (int timerID) override;

    bool keyPressed (const juce::KeyPress& key) override;
    using juce::Component::keyStateChanged;

    /** Shows the strip, the envelope and the caption of activeOperator. */
    void updateActiveOperator();

    void showAboutBubble();

    /** Draws a new sound from a randomly seeded source, then selects operator 1. */
    void randomizePreset();
    /** Moves the operators in use to the lowest numbers. */
    void compactModMatrixToLeft();

    CustomKeyboardComponent& getKeyboard() noexcept { return keyboardComponent; }
    CustomLAF& getCustomLookAndFeel() noexcept { return customLAF; }

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    KorvanAudioProcessor& audioProcessor;

    // The application's windows, dialogs, alerts and choosers outside the editor draw in
    // Korvan's look at its own size; only the editor's look follows the window's scale.
    CustomLAF windowLAF;
    CustomLAF customLAF;
    AdsrLookAndFeel adsrLookAndFeel;
    FontAudioComboBoxLAF fontAudioComboBoxLAF;
    UpdateCheckerLookAndFeel updateCheckerLookAndFeel;

    AdsrVisualizer adsrVisualizer;
    CustomKeyboardComponent keyboardComponent;

    // Each binding is declared after its control, so it goes first.
    std::array<MatrixSlider, numModKnobs> modKnobs;
    std::array<std::unique_ptr<SliderAttachment>, numModKnobs> modAttachments;
    std::array<MatrixSlider, numOperators> levelKnobs;
    std::array<std::unique_ptr<SliderAttachment>, numOperators> levelAttachments;
    std::array<juce::ComboBox, numOperators> shapeBoxes;
    std::array<std::unique_ptr<ComboBoxAttachment>, numOperators> shapeAttachments;
    MatrixSlider feedbackKnob;
    std::unique_ptr<SliderAttachment> feedbackAttachment;
    std::array<juce::TextButton, numOperators> operatorButtons;
    int activeOperator = 0;
    std::array<std::array<tarn::FocusDelegatingSlider, numStripSlots>, numOperators> stripSliders;
    juce::Label velocityLabel;
    std::array<std::array<std::unique_ptr<SliderAttachment>, numStripSlots>, numOperators> stripAttachments;
    juce::ComboBox modeBox;
    std::unique_ptr<ComboBoxAttachment> modeAttachment;
    tarn::FocusDelegatingSlider glideKnob;
    std::unique_ptr<SliderAttachment> glideAttachment;
    tarn::FocusDelegatingSlider driftKnob;
    std::unique_ptr<SliderAttachment> driftAttachment;
    juce::ComboBox chorusTypeBox;
    std::unique_ptr<ComboBoxAttachment> chorusTypeAttachment;
    tarn::FocusDelegatingSlider chorusMixKnob;
    tarn::FocusDelegatingSlider reverbMixKnob;
    tarn::FocusDelegatingSlider reverbSizeKnob;
    std::array<std::unique_ptr<SliderAttachment>, 3> effectAttachments;
    tarn::FocusDelegatingSlider masterKnob;
    std::unique_ptr<SliderAttachment> masterAttachment;
    juce::Label masterLabel;

    tarn::BubbleMessageComponent aboutBubble;
    juce::ImageButton logoButton;
    tarn::PresetPanel presetPanel;
    juce::TextButton randomizeButton;
    // Its query starts here, before any control is bound; it can only show once the constructor has returned.
    tarn::UpdateChecker updateChecker { "Korvan", true, tarn::UpdateChecker::defaultServerAddress };

    juce::Image backgroundImage;
    juce::Image modButtonOverlayImage;
    juce::Image modButtonCarrierImage;

private:
    void setUpControls();
    void setUpOperatorButton (int index);
    std::unique_ptr<SliderAttachment> attach (juce::Slider&, const juce::String& parameterID);
    std::unique_ptr<ComboBoxAttachment> attach (juce::ComboBox&, const juce::String& parameterID);
    void followMode();
    /** Keys belong to the music: no control of the face wants the keyboard focus, so a click on
        one leaves it with the on-screen keyboard, or gives it to the keyboard when nothing in the
        window has it. A value box being typed into still takes the keys while it is open; the
        keyboard's own children (its scroll buttons) are passed separately. */
    void leaveKeysWithKeyboard (juce::Component& parent);

    /** The knob values the routing diagram and the operator marks show. */
    RoutingDiagram::Amounts knobAmounts() const;
    EditorLayout currentLayout() const { return { getWidth(), getHeight() }; }

    // The on-screen keyboard's lowest visible key as a layout pass last set it, and the key to
    // keep there: JUCE's first one, or the one the musician scrolled to since.
    int lowestKeyShown = keyboardComponent.getLowestVisibleKey();
    int lowestKeyWanted = lowestKeyShown;

    EditorBackground background;
    EditorBoundsConstrainer boundsConstrainer { *this };
    // The window manager's resizes of the editor's window reach JUCE even when JUCE reads them
    // early and nothing else arrives after them.
    tarn::StrandedWindowEvents strandedWindowEvents { *this };
    // Keys belong to the music: the computer keys play the on-screen keyboard from wherever the
    // focus is in Korvan's window, not only while the keyboard has it.
    tarn::KeysToKeyboard keysToKeyboard { keyboardComponent };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvanAudioProcessorEditor)
};
