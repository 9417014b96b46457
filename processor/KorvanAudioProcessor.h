/*
 * Declares the processor with its parts left public, so that the editor and other callers can
 * reach the synthesiser, the parameter tree, the preset manager and the settings file directly.
 * The cached atomic pointers are written once, in the constructor, and afterwards only read on the
 * audio thread. resetRequested is the one flag shared between message-thread events and
 * processBlock.
 */
#pragma once

#include "engine/ChorusStage.h"
#include "engine/HeldNoteStack.h"
#include "engine/MSynthSound.h"
#include "engine/ReverbStage.h"
#include "engine/Synthesiser.h"
#include "engine/SysExFilter.h"
#include "processor/ParameterLayout.h"
#include "processor/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// Korvan's audio processor: owns the synthesiser, the effects, the parameters, the presets,
// the on-screen keyboard's state and the product's settings file.
class KorvanAudioProcessor : public juce::AudioProcessor,
                             public juce::ValueTree::Listener
{
public:
    KorvanAudioProcessor();
    ~KorvanAudioProcessor() override;

    const juce::String getName() const override { return "Korvan"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // Exposes a single fixed program to the host; sounds are switched through presetManager
    // instead.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout getParamLayout();

    // The product's own settings file (the editor keeps its window size there), and its keys.
    static juce::File getSettingsFileLocation();

    // Keys the editor uses for its window size in settingsFile.
    struct SettingsKeys
    {
        static constexpr const char* windowWidth = "WindowWidth";
        static constexpr const char* windowHeight = "WindowHeight";
    };

    // The declaration order matters: synth needs heldNotes to exist, and presetManager needs
    // apvts.
    juce::PropertiesFile settingsFile;
    HeldNoteStack heldNotes;
    tarn::Synthesiser synth;
    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState apvts;
    ReverbStage reverbStage; // reverb, reverbMix, reverbRightDelay, reverbRightDelayIndex
    ChorusStage chorusStage; // chorus, chorusDryBuffer, currentChorusType
    SysExFilter sysExFilter; // ahead of the keyboard state and the synthesiser
    tarn::PresetManager presetManager;

    // The operator count is taken from the sound, so the arrays below always match sound.ops and
    // sound.modMatrix.
    static constexpr int numOperators = MSynthSound::numOperators;
    static constexpr int numOperatorParams = ParameterIds::numOperatorSlots;
    // Indexed [operator - 1][ParameterIds::OperatorSlot]; the last operator's vel slot stays
    // nullptr.
    std::array<std::array<std::atomic<float>*, numOperatorParams>, numOperators> opParams {};
    // Indexed [source - 1][destination - 1]; only entries with source above destination are ever
    // set, and the rest stay nullptr.
    std::array<std::array<std::atomic<float>*, numOperators>, numOperators> modParams {};

    // Each pointer is nullptr if its id is missing from the layout, and the hand-over methods skip
    // any that are.
    std::atomic<float>* modeParam = nullptr;
    std::atomic<float>* glideParam = nullptr;
    std::atomic<float>* driftParam = nullptr;
    std::atomic<float>* chorusTypeParam = nullptr;
    std::atomic<float>* chorusMixParam = nullptr;
    std::atomic<float>* reverbMixParam = nullptr;
    std::atomic<float>* reverbSizeParam = nullptr;
    std::atomic<float>* masterOutParam = nullptr;
    std::atomic<float>* op6FeedbackParam = nullptr;

    // Set by the preset manager's onStateReplaced callback and by valueTreeRedirected.
    // processBlock exchanges it back to false, so several requests that arrive before one block
    // cause a single reset.
    std::atomic<bool> resetRequested { false };

private:
    void cacheParameterPointers();
    void hardReset() noexcept;
    void handOverSoundParameters (MSynthSound& sound) noexcept;
    void applyPlayMode() noexcept;
    void handOverGlobalParameters (MSynthSound& sound) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvanAudioProcessor)
};
