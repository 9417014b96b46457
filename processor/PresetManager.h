#pragma once

#include "processor/PresetCategoryConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace tarn
{
// Keeps the identity of the current sound: the preset's name and a modified flag, both held
// as properties of the parameter state so they travel with the saved state and every preset
// file. Loads factory presets and preset files, steps through presets by category, and saves
// preset files. Message thread only.
class PresetManager : public juce::ValueTree::Listener
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& stateToManage);
    ~PresetManager() override;

    void setCategoryConfig (const PresetCategoryConfig& config);

    void loadPreset (const juce::String& presetName);
    void loadNextPreset();
    void loadPreviousPreset();
    juce::StringArray getPresetsForCategory (const juce::String& category) const;

    // Fails, changing nothing, with a message for the musician that names the file and says
    // what went wrong; the empty file (a cancelled dialog) does nothing and succeeds.
    juce::Result savePresetToFile (const juce::File& file);

    // The file that saving to a chosen file writes: the chosen one when it has the preset
    // extension, else one whose name is the chosen name with the extension added.
    juce::File presetFileFor (const juce::File& chosen) const;

    // The same for loading: a file that is missing, not a regular file, too large, unreadable
    // or not a Korvan preset changes nothing and fails with such a message.
    juce::Result loadPresetFromFile (const juce::File& file);

    // Replaces the parameter state with a tree made from xml, name and flag included, when
    // its root is a parameter state (tag compared ignoring case). For restoring a saved state.
    bool restoreState (const juce::XmlElement& xml);

    // The same from a saved state's binary block, which may come from anywhere: anything but
    // a parameter state of Korvan's shape changes nothing.
    bool restoreStateFromBlock (const void* data, int sizeInBytes);

    void setDirty (bool newDirty);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree& tree) override;

    std::function<void()> onPresetChanged;
    std::function<void()> onDirtyChanged;

    juce::AudioProcessorValueTreeState& apvts;

    juce::String currentPresetName;
    bool dirty = false;

    const juce::String presetExtension { ".kvprst" };
    const juce::String resourceSuffix { "_kvprst" };
    const juce::String defaultPresetName { "Initial_Preset" };

    juce::StringArray factoryPresets;

    juce::StringArray categories;
    std::function<juce::String (const juce::String&)> categoryOf;
    juce::StringArray navigationCategories;
    juce::String currentCategory;

    // Runs once every state replacement has finished, the parameters already holding the new
    // values. Tree listeners are told of a replacement in no dependable order, so an owner
    // that must see the new values (the processor's reset) acts here.
    std::function<void()> onStateReplaced;

    static inline const juce::Identifier presetNameProperty { "presetName" };
    static inline const juce::Identifier isDirtyProperty { "isDirty" };

private:
    juce::ValueTree stateFromText (const juce::String& text) const;
    bool replaceState (juce::ValueTree cleanState, const std::optional<juce::String>& presetName);
    void prepareReplacement (juce::ValueTree& newState) const;
    void stepToCategory (int direction);

    // Set while the parameters re-bind to a replaced tree: the values they write back are
    // the loaded sound, not an edit.
    bool replacingState = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace tarn
