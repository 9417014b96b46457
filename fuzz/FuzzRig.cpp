#include "FuzzRig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace korvan::fuzz
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    [[noreturn]] void fail (const juce::String& message)
    {
        std::fprintf (stderr, "korvan fuzz invariant broken: %s\n", message.toRawUTF8());
        std::abort();
    }

    // A failed jassert means JUCE or Korvan met a case it calls impossible: a finding.
    // JUCE's XML reader is the exception: it asserts on names that break XML's rules and
    // reads on, which is its way of handling the untrusted text it is there to read.
    class AssertionsAreFindings final : public juce::Logger
    {
        void logMessage (const juce::String& message) override
        {
            if (! message.startsWith ("JUCE Assertion failure"))
                return;

            for (const auto* file : { "juce_XmlDocument.cpp:", "juce_XmlElement.cpp:" })
                if (message.contains (file))
                    return;

            fail (message);
        }
    };

    struct QuietLogger final : public juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    void initialiseJuce()
    {
        // Timers and the parameter state need a message manager; nothing pumps it, and the
        // objects live until the process ends, as libFuzzer ends it.
        static auto* juce = new juce::ScopedJuceInitialiser_GUI();
        static auto* logger = new AssertionsAreFindings();
        juce::ignoreUnused (juce);
        juce::Logger::setCurrentLogger (logger);
    }

    KorvanAudioProcessor& makeProcessor()
    {
        static const bool initialised = (initialiseJuce(), true);
        juce::ignoreUnused (initialised);
        return *new KorvanAudioProcessor();
    }
} // namespace

FuzzRig& FuzzRig::get()
{
    static FuzzRig* rig = new FuzzRig();
    return *rig;
}

FuzzRig::FuzzRig()
    : processor (makeProcessor())
    , mirror (makeProcessor())
    , buffer (2, blockSize)
{
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    baseline = processor.apvts.copyState().createXml();
    midi.ensureSize (256);

    // JUCE's singletons complain when they outlive a never-shut-down JUCE at exit; that
    // is the rig's doing, not a finding.
    std::atexit ([]
                 { juce::Logger::setCurrentLogger (new QuietLogger()); });
}

// Straight from the parsed state, so the run spends its time on the input.
void FuzzRig::restoreBaseline()
{
    processor.presetManager.restoreState (*baseline);
    processor.resetRequested.store (false);
}

void FuzzRig::checkInvariants()
{
    // Raised again in any case: every input's block starts from silence.
    const auto replaced = processor.resetRequested.exchange (true);

    checkParameters ("after the input");
    if (replaced)
        checkStateRoundTrip();
    checkNextBlock();
}

void FuzzRig::checkParameters (const char* when)
{
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            fail ("a parameter without a range");

        const auto& id = parameter->paramID;
        const auto normalised = parameter->getValue();
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            fail (id + " normalised " + juce::String (normalised) + " " + when);

        const auto* raw = processor.apvts.getRawParameterValue (id);
        const auto value = raw->load();
        const auto& range = parameter->getNormalisableRange();
        if (! std::isfinite (value) || value < range.start || value > range.end)
            fail (id + " = " + juce::String (value) + " " + when);
    }
}

// What was loaded must survive a save: another processor restores the saved state to the
// very same values, name and flag.
void FuzzRig::checkStateRoundTrip()
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    mirror.resetRequested.store (false);
    mirror.setStateInformation (saved.getData(), (int) saved.getSize());
    if (! mirror.resetRequested.load())
        fail ("the saved state was not restored");

    const auto& parameters = processor.getParameters();
    const auto& restored = mirror.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (restored[i]->getValue() != parameters[i]->getValue())
            fail (parameters[i]->getName (64) + " saved as " + juce::String (parameters[i]->getValue())
                  + " restored as " + juce::String (restored[i]->getValue()));

    const auto& original = processor.presetManager;
    const auto& copy = mirror.presetManager;
    if (copy.currentPresetName != original.currentPresetName || copy.dirty != original.dirty)
        fail ("name or flag changed in a save and restore: " + original.currentPresetName + " / "
              + copy.currentPresetName);

    // What the state carries beyond the sound comes back too, as it was written. The values of
    // elements that name a parameter are left to the comparison above: the parameter state
    // writes the value a parameter took into the element it reads, whatever the element held.
    const auto beyondTheSound = [] (KorvanAudioProcessor& p)
    {
        auto tree = p.apvts.copyState();
        for (auto child : tree)
            if (p.apvts.getParameter (child["id"].toString()) != nullptr)
                child.removeProperty ("value", nullptr);
        return tree.toXmlString();
    };
    const auto written = juce::StringArray::fromLines (beyondTheSound (processor));
    const auto restoredTree = juce::StringArray::fromLines (beyondTheSound (mirror));
    for (int line = 0; line < std::max (written.size(), restoredTree.size()); ++line)
        if (written[line] != restoredTree[line])
            fail ("the tree changed in a save and restore, line " + juce::String (line + 1) + ": " + written[line].substring (0, 200)
                  + " became " + restoredTree[line].substring (0, 200));
}

// Extreme notes, full velocity and the wheel bent up, so every stage of the voice and the
// effects sees the loaded sound at its edges.
void FuzzRig::checkNextBlock()
{
    midi.clear();
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
    for (const int note : { 0, 60, 127 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);

    buffer.setSize (2, blockSize, false, false, true);
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                fail ("sample " + juce::String (i) + " of channel " + juce::String (ch) + " is "
                      + juce::String (buffer.getSample (ch, i)));
}
} // namespace korvan::fuzz
