/*
 * Renders each factory preset, grouped by the kind `PresetAudition::kindOf` gives it, through a
 * real processor, and checks the sound it makes. The checks cover finiteness, peak and DC bounds,
 * decay or sustain per kind, headroom when played as chords, and velocity response for keys. They
 * also check the mono and glide settings of leads. `factoryPresetsOf` builds a throwaway processor
 * only to read its preset manager's list, and every test iterates that filtered list. The
 * parameterised suite runs once per entry of `allKinds`, named by `nameOf`.
 */
#include "support/PresetAudition.h"

#include "engine/MSynthSound.h"

#include <gtest/gtest.h>

// Every factory preset, played the way the render tool plays it: one note at velocity 100
// through a real processor with its effects, held, released and left to ring.
namespace
{
using PresetAudition::Kind;

// Keeps the preset manager's order; returns an empty array when no preset falls under the kind.
juce::StringArray factoryPresetsOf (Kind kind)
{
    KorvanAudioProcessor processor;
    juce::StringArray names;
    for (const auto& name : processor.presetManager.factoryPresets)
        if (PresetAudition::kindOf (name) == kind)
            names.add (name);
    return names;
}

// One test per kind, so the renders run side by side.
class FactoryPresetSound : public testing::TestWithParam<Kind>
{
};

// Gives each instantiation its kind's name, so a failure shows which kind it came from.
std::string kindName (const testing::TestParamInfo<Kind>& info) { return PresetAudition::nameOf (info.param); }
} // namespace

TEST_P (FactoryPresetSound, OneNoteStaysWithinTheBounds)
{
    const auto kind = GetParam();
    const auto names = factoryPresetsOf (kind);
    // Without this a kind with no presets would pass its loop vacuously.
    ASSERT_FALSE (names.isEmpty());

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        const auto take = PresetAudition::render (name, PresetAudition::planFor (kind));
        const auto m = PresetAudition::measure (take);

        EXPECT_TRUE (m.finite);
        EXPECT_GE (m.peakDb, PresetAudition::minPeakDb);
        EXPECT_LE (m.peakDb, PresetAudition::maxPeakDb);
        EXPECT_LE (m.dcDb, PresetAudition::maxDcDb);
        // The bound is negated, so `minDecayDb` is a positive depth: for a depth of 40 the level
        // at 1.5 s must be -40 dB or lower.
        if (PresetAudition::mustDecay (kind))
        {
            EXPECT_LE (m.decayAt1_5sDb, -PresetAudition::minDecayDb) << "still sounding at 1.5 s";
        }
        if (PresetAudition::mustSustain (kind))
        {
            EXPECT_GE (m.levelAt2sDb, -PresetAudition::maxSustainDropDb) << "fading while held";
        }
    }
}

// A chord of "Pad of the Giant" once clipped the output while its single note sat at -12 dBFS.
TEST_P (FactoryPresetSound, PlayedAsItIsPlayedInUseItKeepsHeadroom)
{
    const auto kind = GetParam();
    for (const auto& name : factoryPresetsOf (kind))
    {
        SCOPED_TRACE (name.toStdString());
        // Unlike the first test, this renders with the voicing the kind is played with, which
        // decides how many notes sound.
        const auto take = PresetAudition::render (name, PresetAudition::planFor (kind), PresetAudition::velocity, PresetAudition::sampleRate, PresetAudition::Voicing::asPlayed);
        if (kind == Kind::lead)
        {
            EXPECT_EQ (take.notesPlayed, 1);
        }
        // Kinds outside lead, pad, keys and bell get no note-count check, only the headroom bound.
        if (kind == Kind::pad || kind == Kind::keys || kind == Kind::bell)
        {
            EXPECT_EQ (take.notesPlayed, (int) PresetAudition::chordIntervals.size()) << "these sounds play chords";
        }
        // Strictly below the limit: a peak exactly at `maxPlayedPeakDb` fails.
        EXPECT_LT (PresetAudition::measure (take).peakDb, PresetAudition::maxPlayedPeakDb);
    }
}

INSTANTIATE_TEST_SUITE_P (Kinds,
                          FactoryPresetSound,
                          testing::ValuesIn (PresetAudition::allKinds),
                          kindName);

TEST (FactoryPresetSound, KeysAnswerTheTouch)
{
    // The loudest moment of a key is its strike; a short note shows it.
    const PresetAudition::Plan plan { PresetAudition::planFor (Kind::keys).note, 0.5, 0.1 };
    for (const auto& name : factoryPresetsOf (Kind::keys))
    {
        SCOPED_TRACE (name.toStdString());
        const auto loud = PresetAudition::measure (PresetAudition::render (name, plan));
        const auto soft = PresetAudition::measure (PresetAudition::render (name, plan, PresetAudition::softVelocity));
        // The soft take must be quieter than the loud one by at least `minVelocityResponseDb`.
        EXPECT_LE (soft.peakDb - loud.peakDb, -PresetAudition::minVelocityResponseDb);
    }
}

TEST (FactoryPresetSound, LeadsPlayOneNoteAtATimeAndGlidyLeadsGlide)
{
    for (const auto& name : factoryPresetsOf (Kind::lead))
    {
        SCOPED_TRACE (name.toStdString());
        KorvanAudioProcessor processor;
        // No inputs and two outputs, matching the block buffer created below.
        processor.setPlayConfigDetails (0, 2, PresetAudition::sampleRate, PresetAudition::blockSize);
        processor.prepareToPlay (PresetAudition::sampleRate, PresetAudition::blockSize);
        processor.presetManager.loadPreset (name);

        juce::AudioBuffer<float> block (2, PresetAudition::blockSize);
        juce::MidiBuffer midi;
        // The synth's mode and sound are read only after one block has run with the loaded
        // preset's parameters.
        processor.processBlock (block, midi);

        EXPECT_TRUE (processor.synth.monophonic);
        // Assumes sound 0 is an `MSynthSound`; the cast result is dereferenced unchecked.
        const auto& sound = *dynamic_cast<MSynthSound*> (processor.synth.getSound (0).get());
        // The glide floor applies only to leads whose name contains "glid" in any case.
        if (name.containsIgnoreCase ("glid"))
        {
            EXPECT_GE (sound.glide, 0.2f) << "a glide the ear follows";
        }
    }
}
