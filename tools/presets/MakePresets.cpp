// Writes Korvan's factory presets into resources/presets/ (or the folder given as the first
// argument). Every sound is built in a real parameter state made from the real layout, and each
// stored value is the one the parameter holds after loading it, so loading a factory preset never
// rewrites a value.
//
//   ./tools/build.sh --target korvan_make_presets && build/tools/korvan_make_presets

#include "PresetDesign.h"
#include "support/ParameterStateHost.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <set>

namespace
{
// Factory presets that ship with the modified flag cleared; every other one carries "1".
const std::set<juce::String> cleanPresets {
    "Techno Rhythm",
    "Alien Wind",
    "Glass Marimba",
    "Classic Bass",
    "Distorted Pad",
    "pluck.exe",
    "FM Bass",
    "Fun Lead",
    "Ice Pad",
    "A New Beginning",
    "Brass",
    "Synthetic Pluck",
    "Calm Pad",
    "Crushing Bass"
};

// Presets that carry a stray operator-6 velocity element, kept for files that expect it.
const std::set<juce::String> presetsWithOp6Vel {
    "Alien Wind",
    "Carillon",
    "Clap",
    "Classic Bass",
    "Cute Lead",
    "Fun Lead",
    "Harsh Lead",
    "Industrial Pluck",
    "Laser Bass",
    "Metallic Pluck",
    "Sim Lead",
    "Synthetic Pluck",
    "UFO Hover"
};

const juce::String defaultPresetName = "Initial_Preset";
const juce::String extension = ".kvprst";

juce::String fileNameFor (const juce::String& factoryName)
{
    if (factoryName == "pluck_exe")
        return "pluck.exe" + extension;
    if (factoryName == "_888_Organ")
        return "888 Organ" + extension;
    return factoryName.replaceCharacter ('_', ' ') + extension;
}

[[noreturn]] void fail (const juce::String& message)
{
    std::cerr << "korvan_make_presets: " << message << std::endl;
    std::_Exit (1); // JUCE's singletons must not be torn down from here
}

// Sets a parameter so that what it holds survives a load unchanged: the parameter state
// re-normalises a loaded value, so keep going until that is a fixed point.
void setHeld (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float value)
{
    auto* parameter = apvts.getParameter (id);
    if (parameter == nullptr)
        fail ("no parameter " + id);

    auto& held = *apvts.getRawParameterValue (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto before = held.load();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (before));
        if (held.load() == before)
            return;
    }
    fail ("value of " + id + " does not settle");
}

juce::ValueTree buildState (const PresetDesign& preset)
{
    ParameterStateHost host;
    auto& apvts = host.apvts;

    // The default sound is the untouched state, exactly as a fresh parameter state holds it.
    if (preset.name != defaultPresetName)
    {
        Sound sound;
        preset.design (sound);

        for (auto* p : host.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto& id = ranged->paramID;
            const auto designed = sound.values.find (id);
            const auto value = designed != sound.values.end() ? designed->second
                                                              : ranged->convertFrom0to1 (ranged->getDefaultValue());
            setHeld (apvts, id, value);
        }

        for (const auto& [id, value] : sound.values)
            if (apvts.getParameter (id) == nullptr)
                fail (juce::String (preset.name) + " names unknown parameter " + id);
    }

    const auto fileName = fileNameFor (preset.name);
    const auto displayName = fileName.dropLastCharacters (extension.length());

    auto state = apvts.copyState();
    state.setProperty ("presetName", displayName, nullptr);
    state.setProperty ("isDirty", ! cleanPresets.count (displayName), nullptr);

    if (presetsWithOp6Vel.count (displayName))
    {
        juce::ValueTree extra ("PARAM");
        extra.setProperty ("id", "op_6_vel", nullptr);
        extra.setProperty ("value", 1.0, nullptr);
        state.addChild (extra, state.indexOf (state.getChildWithProperty ("id", "reverb_mix")), nullptr);
    }

    return state;
}

juce::String toFileText (const juce::ValueTree& state)
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    return state.createXml()->toString (format);
}

// Loads the text into a parameter state that already holds another sound and checks that the
// state then writes exactly the same values back.
void checkLoadKeepsValues (const juce::String& text, const juce::ValueTree& previous, const juce::String& name)
{
    auto xml = juce::parseXML (text);
    if (xml == nullptr || ! xml->hasTagName ("Parameters"))
        fail (name + " does not parse");

    ParameterStateHost host;
    if (previous.isValid())
        host.apvts.replaceState (previous.createCopy());
    host.apvts.replaceState (juce::ValueTree::fromXml (*xml));
    const auto loaded = host.apvts.copyState();

    for (const auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        const auto stored = child->getStringAttribute ("value");
        const auto now = loaded.getChildWithProperty ("id", id)["value"].toString();
        if (stored != now)
            fail (name + ": " + id + " is " + stored + " in the file but " + now + " after loading");
    }
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : juce::File::getCurrentWorkingDirectory().getChildFile ("resources/presets");
    if (! folder.createDirectory())
        fail ("cannot create " + folder.getFullPathName());

    const auto& designs = factoryPresetDesigns();
    std::set<juce::String> names;
    juce::ValueTree previous;

    for (const auto& preset : designs)
    {
        if (! names.insert (preset.name).second)
            fail (juce::String ("two presets named ") + preset.name);

        const auto state = buildState (preset);
        const auto text = toFileText (state);
        checkLoadKeepsValues (text, {}, preset.name);
        checkLoadKeepsValues (text, previous, preset.name);
        previous = state;

        const auto file = folder.getChildFile (fileNameFor (preset.name));
        if (! file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            fail ("cannot write " + file.getFullPathName());
    }

    std::cout << "wrote " << designs.size() << " presets to " << folder.getFullPathName() << std::endl;
    return designs.size() == 102 ? 0 : 1;
}
