/*
 * Puts the synthesiser together: 16 voices and one sound, the parameter tree, the preset manager
 * and, in the standalone app only, its settings, signal handling and logger. Raw parameter
 * pointers are looked up once in the constructor; each processBlock then copies their current
 * values into sound 0 and the effect stages, filters and merges the MIDI, renders the voices and
 * runs chorus then reverb. Saved state is the parameter tree as XML, and restoring goes through
 * the preset manager. Preset replacement and tree redirection only set resetRequested, and the
 * audio thread clears voices and effects at the start of its next block.
 */
#include "processor/KorvanAudioProcessor.h"

#include "engine/MSynthVoice.h"
#include "processor/ParameterLayout.h"
#include "processor/PresetCategories.h"
#include "processor/SettingsFiles.h"
#include "processor/StandaloneLogger.h"
#include "processor/TerminationSignals.h"
#include "ui/editor/KorvanAudioProcessorEditor.h"

namespace
{
// The constructor adds exactly this many voices, so it is the most notes that can sound at once.
constexpr int numVoices = 16;

// Below these floors a decibel value is silence.
constexpr float operatorGainFloorDb = -60.0f;
constexpr float masterGainFloorDb = -100.0f;

// Settings are stored as compressed binary, per user, with case-sensitive keys, and written 3
// seconds after a change rather than at once.
juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    return options;
}

// Converts with 10^(dB/20): -6 dB gives about 0.501. Anything at or below the floor gives exactly
// 0, so the bottom of the operator gain range (-60 dB) is true silence rather than 0.001.
float decibelsToGain (float decibels, float floor) noexcept
{
    return decibels > floor ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

// The parameter's own units, read once.
float load (const std::atomic<float>* value) noexcept { return value->load(); }

} // namespace

juce::File KorvanAudioProcessor::getSettingsFileLocation()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Tarnwick")
        .getChildFile ("Korvan")
        .getChildFile ("Properties.bin");
}

juce::AudioProcessorValueTreeState::ParameterLayout KorvanAudioProcessor::getParamLayout()
{
    return createParameterLayout();
}

// Members are built in declaration order, not in the order written here: heldNotes exists before
// synth takes its address, and apvts exists before presetManager is handed it.
KorvanAudioProcessor::KorvanAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , settingsFile (SettingsFiles::prepareForReading (getSettingsFileLocation()), settingsFileOptions())
    , synth (&heldNotes)
    , apvts (*this, nullptr, "Parameters", getParamLayout())
    , presetManager (apvts)
{
    // processBlock only ever uses sound 0, so this one sound carries all of the synthesiser's
    // parameters.
    synth.addSound (new MSynthSound());
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new MSynthVoice (&synth));

    presetManager.setCategoryConfig (makePresetCategoryConfig());

    // This needs apvts to be fully built, which is why it runs in the body and not among the
    // initialisers.
    cacheParameterPointers();

    // Listening to the state tree is what makes valueTreeRedirected fire when the tree is replaced
    // wholesale.
    apvts.state.addListener (this);

    // Tree listeners hear of a replacement in no dependable order, so the reset is raised again
    // once the new values are in place.
    presetManager.onStateReplaced = [this]
    { resetRequested.store (true); };

    if (wrapperType == wrapperType_Standalone)
    {
        // The wrapper has read its settings already; what matters is that its saves succeed.
        SettingsFiles::clearWayFor (SettingsFiles::standaloneSettingsFile());
        quitOnTerminationSignals();
        StandaloneLogger::installForTheApp();
    }
}

// The callback is cleared first so that nothing still running in the preset manager during
// teardown can reach this processor.
KorvanAudioProcessor::~KorvanAudioProcessor()
{
    presetManager.onStateReplaced = nullptr;
    synth.clearVoices();
    synth.clearSounds();
}

// The last operator gets no vel parameter in createParameterLayout, so its vel slot is skipped
// here and stays nullptr. modParams fills only pairs with source above destination, shifted to
// zero-based indices: source 3 fills row 2, columns 0 and 1. Any id the layout lacks yields
// nullptr, and every reader checks for it.
void KorvanAudioProcessor::cacheParameterPointers()
{
    for (int op = 1; op <= numOperators; ++op)
        for (int slot = 0; slot < numOperatorParams; ++slot)
            if (! (op == numOperators && slot == ParameterIds::velSlot))
                opParams[(size_t) op - 1][(size_t) slot] = apvts.getRawParameterValue (ParameterIds::op (op, ParameterIds::operatorSuffixes[(size_t) slot]));

    for (int source = 2; source <= numOperators; ++source)
        for (int destination = 1; destination < source; ++destination)
            modParams[(size_t) source - 1][(size_t) destination - 1] = apvts.getRawParameterValue (ParameterIds::mod (source, destination));

    modeParam = apvts.getRawParameterValue (ParameterIds::mode);
    glideParam = apvts.getRawParameterValue (ParameterIds::glide);
    driftParam = apvts.getRawParameterValue (ParameterIds::drift);
    chorusTypeParam = apvts.getRawParameterValue (ParameterIds::chorusType);
    chorusMixParam = apvts.getRawParameterValue (ParameterIds::chorusMix);
    reverbMixParam = apvts.getRawParameterValue (ParameterIds::reverbMix);
    reverbSizeParam = apvts.getRawParameterValue (ParameterIds::reverbSize);
    masterOutParam = apvts.getRawParameterValue (ParameterIds::masterOut);
    op6FeedbackParam = apvts.getRawParameterValue (ParameterIds::feedback);
}

juce::AudioProcessorEditor* KorvanAudioProcessor::createEditor()
{
    return new KorvanAudioProcessorEditor (*this);
}

// Only mono or stereo main outputs are accepted, and there must be at least one output bus.
bool KorvanAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;

    const auto& main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

// If createXml yields nothing, destData is left as it was.
void KorvanAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void KorvanAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob from a host or a settings file is untrusted: anything that is not a parameter
    // state is ignored, and the manager keeps non-finite values away from the parameters.
    presetManager.restoreStateFromBlock (data, sizeInBytes);
}

// A redirect means every value may have changed, so the audio thread is asked to clear voices and
// effects before rendering again.
void KorvanAudioProcessor::valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged)
{
    treeWhichHasBeenChanged.addListener (this);
    resetRequested.store (true);
}

//==============================================================================
void KorvanAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // With no output bus the channel count passed on is 0.
    synth.setCurrentPlaybackSampleRate (sampleRate);

    const auto outputChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    // Only sounds that are tarn::SynthSound are prepared; any others are skipped.
    for (int i = 0; i < synth.getNumSounds(); ++i)
        if (auto* sound = dynamic_cast<tarn::SynthSound*> (synth.getSound (i).get()))
            sound->prepare ((float) sampleRate, samplesPerBlock, outputChannels);

    reverbStage.prepare (sampleRate, samplesPerBlock);
    chorusStage.prepare (sampleRate, samplesPerBlock, outputChannels);
    sysExFilter.prepare (samplesPerBlock);
}

// Runs on the audio thread, from the start of processBlock, so a replaced sound never inherits the
// old envelopes or effect tails.
void KorvanAudioProcessor::hardReset() noexcept
{
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<MSynthVoice*> (synth.getVoice (i)))
            voice->reset();

    reverbStage.reset();
    chorusStage.reset();
}

// Runs every block and overwrites each field from its parameter. A null pointer leaves its field
// unchanged, which is what happens to the last operator's vel. Gain is stored as a linear factor
// and shape as the rounded choice index.
void KorvanAudioProcessor::handOverSoundParameters (MSynthSound& sound) noexcept
{
    using enum ParameterIds::OperatorSlot;

    if (op6FeedbackParam != nullptr)
        sound.feedback = load (op6FeedbackParam);

    for (size_t op = 0; op < (size_t) numOperators; ++op)
    {
        auto& params = opParams[op];
        auto& target = sound.ops[op];

        if (params[ratioSlot] != nullptr)
            target.ratio = load (params[ratioSlot]);
        if (params[fineSlot] != nullptr)
            target.fine = load (params[fineSlot]);
        if (params[gainSlot] != nullptr)
            target.gain = decibelsToGain (load (params[gainSlot]), operatorGainFloorDb);
        if (params[velSlot] != nullptr)
            target.vel = load (params[velSlot]);
        if (params[levelSlot] != nullptr)
            target.level = load (params[levelSlot]);
        if (params[attackSlot] != nullptr)
            target.attack = load (params[attackSlot]);
        if (params[decaySlot] != nullptr)
            target.decay = load (params[decaySlot]);
        if (params[sustainSlot] != nullptr)
            target.sustain = load (params[sustainSlot]);
        if (params[releaseSlot] != nullptr)
            target.release = load (params[releaseSlot]);
        if (params[shapeSlot] != nullptr)
            target.shape = (int) std::round (load (params[shapeSlot]));
    }

    // Only the lower triangle is written: for example, modMatrix[2][0] holds the amount from the
    // third operator into the first.
    for (size_t source = 1; source < (size_t) numOperators; ++source)
        for (size_t destination = 0; destination < source; ++destination)
            if (auto* amount = modParams[source][destination])
                sound.modMatrix[source][destination] = load (amount);
}

// A choice index above 0.5 means mono. When the mode changes, every active voice is stopped with
// tail-off, and the held-note stack is emptied so that no note held before the switch comes back
// afterwards. Legato always follows mono.
void KorvanAudioProcessor::applyPlayMode() noexcept
{
    if (modeParam == nullptr)
        return;

    const bool mono = load (modeParam) > 0.5f;

    if (synth.monophonic != mono)
    {
        synth.monophonic = mono;

        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* voice = synth.getVoice (i); voice != nullptr && voice->isVoiceActive())
                voice->stopNote (1.0f, true);

        heldNotes.clear();
    }

    if (synth.legato != mono)
        synth.legato = mono;
}

void KorvanAudioProcessor::handOverGlobalParameters (MSynthSound& sound) noexcept
{
    if (glideParam != nullptr)
        sound.glide = load (glideParam);
    if (masterOutParam != nullptr)
        sound.masterGain = decibelsToGain (load (masterOutParam), masterGainFloorDb);
    if (driftParam != nullptr)
        sound.drift = load (driftParam);
    if (reverbSizeParam != nullptr)
        reverbStage.setSize (load (reverbSizeParam));
    if (reverbMixParam != nullptr)
        reverbStage.setMix (load (reverbMixParam));

    if (chorusTypeParam != nullptr)
        chorusStage.setType (load (chorusTypeParam));
    if (chorusMixParam != nullptr)
        chorusStage.setMix (load (chorusMixParam));
}

// The reset comes first so that the block after a replacement starts clean. Parameters are handed
// over before the MIDI is read, so new notes already use the current values.
void KorvanAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    StandaloneLogger::markAudioThread();

    if (resetRequested.exchange (false))
        hardReset();

    auto* sound = dynamic_cast<MSynthSound*> (synth.getSound (0).get());
    if (sound == nullptr)
        return;

    handOverSoundParameters (*sound);
    applyPlayMode();
    handOverGlobalParameters (*sound);

    const auto numSamples = buffer.getNumSamples();
    // SysEx is removed before the keyboard state merges the on-screen keyboard's notes into
    // midiMessages (the true argument), so heldNotes and the synthesiser both see those notes.
    sysExFilter.process (midiMessages);
    keyboardState.processNextMidiBuffer (midiMessages, 0, numSamples, true);
    heldNotes.update (midiMessages);

    // The buffer is cleared so that whatever the host passed in is not heard under the
    // synthesiser.
    buffer.clear();
    synth.renderNextBlock (buffer, midiMessages, 0, numSamples);

    // Chorus runs before reverb, so the reverb also spreads the chorused signal.
    chorusStage.process (buffer);
    reverbStage.process (buffer);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plugin wrappers call this to create each instance.
    return new KorvanAudioProcessor();
}
