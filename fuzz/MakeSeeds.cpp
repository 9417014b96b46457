// Writes the committed seed corpora from real inputs: state blobs as getStateInformation makes
// them and preset files as the preset bar saves them. Run by tools/make-fuzz-seeds.sh.
#include "processor/KorvanAudioProcessor.h"

#include <cstdio>

namespace
{
// Sounds that between them use both play modes, every chorus type, glide, noise and feedback.
const char* const factorySounds[] = { "Initial_Preset", "Techno_Rhythm", "Aggression", "Glidy_Lead", "Organic_White_Noise", "_888_Organ", "Aerial_Strings", "Wobble_bass" };

void writeState (KorvanAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    file.replaceWithData (block.getData(), block.getSize());
}

void setParameter (KorvanAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <fuzz corpus folder>\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto states = corpus.getChildFile ("state");
    const auto presets = corpus.getChildFile ("preset");
    states.createDirectory();
    presets.createDirectory();

    KorvanAudioProcessor processor;
    writeState (processor, states.getChildFile ("fresh.bin"));

    for (const auto* name : factorySounds)
    {
        processor.presetManager.loadPreset (name);
        writeState (processor, states.getChildFile (juce::String (name) + ".bin"));
    }

    // An edited sound: the modified flag set, values off the factory grid.
    processor.presetManager.loadPreset ("Techno_Rhythm");
    setParameter (processor, "op_2_fine", -37.3f);
    setParameter (processor, "glide", 1.234f);
    setParameter (processor, "mode", 1.0f);
    writeState (processor, states.getChildFile ("edited.bin"));

    // Saved preset files (CR LF, declaration, the name longer than a line wraps the root).
    processor.presetManager.savePresetToFile (presets.getChildFile ("Edited Sound.kvprst"));
    processor.presetManager.loadPreset ("Aerial_Strings");
    processor.presetManager.savePresetToFile (
        presets.getChildFile ("A preset name long enough to wrap the root element's attributes.kvprst"));

    // The root tag is compared ignoring case, in both inputs.
    auto lowerCase = processor.apvts.copyState().createXml();
    lowerCase->setTagName ("parameters");
    lowerCase->writeTo (presets.getChildFile ("lower case root.kvprst"));
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*lowerCase, block);
    states.getChildFile ("lower-case-root.bin").replaceWithData (block.getData(), block.getSize());

    std::printf ("wrote seeds into %s\n", corpus.getFullPathName().toRawUTF8());
    return 0;
}
