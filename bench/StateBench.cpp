#include "Bench.h"

#include "processor/KorvanAudioProcessor.h"
#include "support/DocumentsAtTheLimits.h"

#include <BinaryData.h>

#include <algorithm>
#include <cstdio>

namespace
{
double millisecondsOf (const std::function<void()>& work)
{
    const auto start = bench::Clock::now();
    work();
    return bench::secondsSince (start) * 1000.0;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

juce::MemoryBlock stateBlockOf (const std::string& text)
{
    // JUCE's binary XML block: "VC2!", the text's length, the text, a zero byte.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The costliest documents the untrusted-input limits let through (or refuse only at the end),
// loaded as a preset file and restored as a saved state; a factory preset's load beside them for scale. Each figure is the
// median of a few runs, each with attribute names JUCE has not seen yet.
void loadDocumentsAtTheLimits()
{
    constexpr int runs = 5;
    KorvanAudioProcessor processor;

    std::vector<std::string> ids;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids.push_back (withId->paramID.toStdString());

    const auto folder = juce::File::createTempFile ("korvan-bench");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Limit.kvprst");

    double worstLoad = 0.0, worstRestore = 0.0;
    const auto names = korvan::support::documentsAtTheLimits (ids, "0");
    for (std::size_t variant = 0; variant < names.size(); ++variant)
    {
        std::vector<double> loads, restores;
        for (int run = 0; run < runs; ++run)
        {
            const auto documents = korvan::support::documentsAtTheLimits (ids, std::to_string (run + 1) + "l");
            const auto& document = documents[variant];
            file.replaceWithData (document.text.data(), document.text.size());
            processor.presetManager.loadPreset ("Initial_Preset");
            bool loaded = false;
            loads.push_back (millisecondsOf ([&]
                                             { loaded = processor.presetManager.loadPresetFromFile (file).wasOk(); }));
            if (loaded != document.taken)
                std::fprintf (stderr, "state bench: the %s document was %s as a file\n", document.name.c_str(), loaded ? "taken" : "refused");

            const auto restoredDocuments = korvan::support::documentsAtTheLimits (ids, std::to_string (run + 1) + "r");
            const auto block = stateBlockOf (restoredDocuments[variant].text);
            processor.presetManager.loadPreset ("Initial_Preset");
            processor.resetRequested = false;
            restores.push_back (millisecondsOf ([&]
                                                { processor.setStateInformation (block.getData(), (int) block.getSize()); }));
            if (processor.resetRequested != document.taken)
                std::fprintf (stderr, "state bench: the %s document was %s as a state\n", document.name.c_str(), processor.resetRequested ? "taken" : "refused");
        }

        const auto load = median (loads), restore = median (restores);
        bench::report ("state.limit_" + names[variant].name + "_load_ms", load);
        bench::report ("state.limit_" + names[variant].name + "_restore_ms", restore);
        worstLoad = std::max (worstLoad, load);
        worstRestore = std::max (worstRestore, restore);
    }
    folder.deleteRecursively();

    bench::report ("state.worst_load_ms", worstLoad);
    bench::report ("state.worst_restore_ms", worstRestore);

    // A factory preset through every guard, and through JUCE's own reader and restore with
    // none, in the same process: what the guards cost on a real document.
    std::vector<double> factory, plain;
    for (const auto& name : processor.presetManager.factoryPresets)
    {
        factory.push_back (millisecondsOf ([&]
                                           { processor.presetManager.loadPreset (name); }));

        int size = 0;
        const auto* data = BinaryData::getNamedResource ((name + processor.presetManager.resourceSuffix).toRawUTF8(), size);
        plain.push_back (millisecondsOf ([&]
                                         {
                                             if (const auto xml = juce::parseXML (juce::String::createStringFromData (data, size)))
                                                 processor.apvts.replaceState (juce::ValueTree::fromXml (*xml)); }));
    }
    bench::report ("state.factory_preset_load_ms", median (factory));
    bench::report ("state.factory_preset_unguarded_juce_load_ms", median (plain));
}

const bench::Registration registration ("state", loadDocumentsAtTheLimits);
} // namespace
