/*
 * Tests for the preset manager with the full parameter layout: the factory list and its
 * categories, next and previous navigation, loading by name, the modified flag and its callbacks,
 * restoring a saved state, and saving the fresh state. Navigation uses `currentCategory` and
 * `setCategoryConfig`, so several tests set the category by hand after a load. Loads by name and
 * state restores are checked against what the factory files hold, through BinaryData.
 * `CallbackLog` records "preset" and "dirty:N" events in the order the manager fires them.
 */
#include "FactoryPresetNames.h"
#include "PresetFileTestSupport.h"
#include "PresetTestProcessor.h"
#include "tests/support/MessageLoop.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

using namespace korvan::test;
using Events = std::vector<std::string>;

namespace
{
// Every factory preset, in the order the manager sorts them.
const juce::StringArray& sortedFactoryPresets = FactoryPresetNames::all;

// Unlike the file tests, this processor uses the full layout, so parameter ids such as op_1_gain
// and the factory presets apply.
class PresetManagerBehaviour : public ::testing::Test
{
protected:
    PresetTestProcessor processor;
    tarn::PresetManager& manager = processor.presetManager;
    ScopedFolder files;

    juce::String statePresetName() const { return processor.apvts.state.getProperty ("presetName").toString(); }

    // Makes the current preset one that came from a file, so its name is in no list.
    void loadSomeFile()
    {
        // A minimal root with no parameter elements. Only its name matters: "From Disk" is in no
        // factory list or category, which is the starting point the navigation cases need.
        manager.loadPresetFromFile (files.write ("From Disk.kvprst", "<Parameters presetName=\"x\" isDirty=\"0\"/>"));
        ASSERT_EQ (manager.currentPresetName, "From Disk");
    }

    void makeAnEdit()
    {
        // Toggles between -1 and -2 so the call always changes the value, whatever it was before,
        // and always counts as an edit.
        processor.set ("op_1_gain", processor.value ("op_1_gain") == -1.0f ? -2.0f : -1.0f);
        // Flushes so the change reaches the manager before the caller checks the flag.
        processor.flush();
    }
};
} // namespace

TEST_F (PresetManagerBehaviour, AFreshStateGetsTheDefaultNameAndACleanFlagInThatOrder)
{
    const auto& state = processor.apvts.state;
    // Exactly two properties, name first then flag. The property order is the attribute order a
    // save writes on the root.
    ASSERT_EQ (state.getNumProperties(), 2);
    EXPECT_EQ (state.getPropertyName (0).toString(), "presetName");
    EXPECT_EQ (state.getPropertyName (1).toString(), "isDirty");
    EXPECT_EQ (state.getProperty ("presetName").toString(), "Initial_Preset");
    EXPECT_EQ (state.getProperty ("isDirty").toString(), "0");
    EXPECT_EQ (manager.currentPresetName, "Initial_Preset");
    EXPECT_FALSE (manager.dirty);
    // With no category chosen, navigation walks the whole list.
    EXPECT_TRUE (manager.currentCategory.isEmpty());
}

TEST_F (PresetManagerBehaviour, FactoryListHoldsEveryPresetSortedIgnoringCase)
{
    EXPECT_EQ (manager.factoryPresets, sortedFactoryPresets);
    // 102 presets. The two order checks pin a case-ignoring sort in which '_' sorts after letters:
    // "_888_Organ" comes last, and "Calming" comes before "Calm_" because 'i' sorts before '_'.
    EXPECT_EQ (manager.factoryPresets.size(), 102);
    EXPECT_EQ (manager.factoryPresets[manager.factoryPresets.size() - 1], "_888_Organ");
    EXPECT_LT (manager.factoryPresets.indexOf ("Calming_Keys"), manager.factoryPresets.indexOf ("Calm_Pad"));
}

TEST_F (PresetManagerBehaviour, CategoryListsFollowTheFactoryOrderAndLeaveOutTheDefault)
{
    // The navigation list is the category list without "All", in the same order.
    EXPECT_EQ (manager.categories, (juce::StringArray { "All", "Bass", "Pad", "Lead", "Keys", "Pluck", "Bell", "Percussion", "Other" }));
    EXPECT_EQ (manager.navigationCategories, (juce::StringArray { "Bass", "Pad", "Lead", "Keys", "Pluck", "Bell", "Percussion", "Other" }));

    // Lists keep factory order. "FX" is no navigation category but still names two presets. "All",
    // the empty name and a wrong-case "bass" all give empty lists.
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "Other", { "Organic_Saw", "Organic_White_Noise", "Pew" } },
        { "Bell", { "Additive_Bell", "Ambiant_bell", "Atmospheric_Bell", "Carillon", "Crystalline_Bell", "Glass_Marimba", "Mistery_Bell", "Promised_Future", "Raya_Bell", "Small_Bell", "Tubular_Bell" } },
        { "Keys", { "Calming_Keys", "Detuned_Toy", "Electric_Piano", "EP_Classic", "Ethereal_Keys", "Glass_Organ", "Organ", "Soft_Keys", "Sunday_Octaves", "Sunrise", "Toy_Piano", "Vintage_Keys", "_888_Organ" } },
        { "Pluck", { "CyberPluck", "Industrial_Pluck", "Metallic_Pluck", "Ow_Pluck", "pluck_exe", "Retro_Pluck", "Rich_Pluck", "Simple_Pluck", "Synthetic_Pluck" } },
        { "FX", { "Destroyed_Bass", "Dire_Depths" } },
        { "All", {} },
        { "", {} },
        { "bass", {} },
    };

    for (const auto& [category, presets] : cases)
        EXPECT_EQ (manager.getPresetsForCategory (category), presets) << category;

    // These counts and the list sizes above cover all eight navigation categories:
    // 11+12+33+13+9+11+7+3 = 99 presets.
    const std::pair<const char*, int> counts[] = { { "Bass", 11 }, { "Pad", 12 }, { "Lead", 33 }, { "Percussion", 7 } };
    for (const auto& [category, count] : counts)
        EXPECT_EQ (manager.getPresetsForCategory (category).size(), count) << category;
}

TEST_F (PresetManagerBehaviour, WithoutACategoryFunctionCategoriesAreEmptyAndNavigationUsesTheWholeList)
{
    // No category function: every category list is empty, so navigation falls back to the whole
    // list.
    manager.setCategoryConfig ({ { "All", "Bass" }, nullptr });
    manager.currentCategory = "Bass";
    manager.loadPreset ("Wobble_bass");

    EXPECT_TRUE (manager.getPresetsForCategory ("Bass").isEmpty());
    manager.loadNextPreset();
    // Wobble_bass's successor in the whole list is Woodblock. The current category stays "Bass"
    // even though that preset is in no Bass list.
    EXPECT_EQ (manager.currentPresetName, "Woodblock");
    EXPECT_EQ (manager.currentCategory, "Bass");
}

TEST_F (PresetManagerBehaviour, NextAndPreviousStepWithinCategoriesAndAcrossThem)
{
    struct Case
    {
        const char* category;
        const char* from; // nullptr: a preset loaded from a file
        bool next;
        const char* expectedPreset;
        const char* expectedCategory;
    };

    // Steps go within a category and wrap into the next or previous category, and the last
    // category wraps to the first. From a preset outside the category, next gives the category's
    // first preset and previous gives the previous category's last. With no category the whole
    // list, the default included, wraps around.
    const Case cases[] = {
        { "Bass", "Classic_Bass", true, "Crushing_Bass", "Bass" },
        { "Bass", "Crushing_Bass", false, "Classic_Bass", "Bass" },
        { "Bass", "Wobble_bass", true, "Aerial_Strings", "Pad" },
        { "Bass", "Aggressive_Bass", false, "Pew", "Other" },
        { "Other", "Pew", true, "Aggressive_Bass", "Bass" },
        { "Lead", "Aggression", false, "Why", "Pad" },
        { "Keys", "Vintage_Keys", true, "_888_Organ", "Keys" },
        { "Keys", "_888_Organ", true, "CyberPluck", "Pluck" },
        { "Bell", "Glass_Marimba", true, "Mistery_Bell", "Bell" },
        { "Pluck", nullptr, true, "CyberPluck", "Pluck" },
        { "Pluck", nullptr, false, "_888_Organ", "Keys" },
        // A preset outside the category counts as not in it.
        { "Pluck", "Ice_Pad", true, "CyberPluck", "Pluck" },
        { "Pad", "Initial_Preset", false, "Wobble_bass", "Bass" },
        { "", "_888_Organ", true, "Additive_Bell", "" },
        { "", "Additive_Bell", false, "_888_Organ", "" },
        { "", "Industrial_Pluck", true, "Initial_Preset", "" },
        { "", "Dire_Depths", true, "Dissonance", "" },
        { "", nullptr, true, "Additive_Bell", "" },
        { "", nullptr, false, "_888_Organ", "" },
    };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.category) + " / " + (c.from != nullptr ? c.from : "file") + (c.next ? " next" : " previous");

        if (c.from != nullptr)
            manager.loadPreset (c.from);
        else
            loadSomeFile();
        // Set after the load because loading could itself change the category.
        manager.currentCategory = c.category;

        if (c.next)
            manager.loadNextPreset();
        else
            manager.loadPreviousPreset();

        EXPECT_EQ (manager.currentPresetName, c.expectedPreset) << label;
        EXPECT_EQ (statePresetName(), c.expectedPreset) << label;
        EXPECT_EQ (manager.currentCategory, c.expectedCategory) << label;
        // Every navigation step loads a stored preset, so the flag is always clear afterwards.
        EXPECT_FALSE (manager.dirty) << label;
    }
}

TEST_F (PresetManagerBehaviour, CategoryWalksVisitEveryCategorisedPresetButNeverTheDefaultOrFx)
{
    for (const auto forward : { true, false })
    {
        manager.loadPreset ("Aggressive_Bass");
        manager.currentCategory = "Bass";

        juce::StringArray visited;
        // 99 steps visit each categorised preset once: all 102 but the default and the two FX
        // presets. The 99th step lands back on the start.
        for (int step = 0; step < 99; ++step)
        {
            forward ? manager.loadNextPreset() : manager.loadPreviousPreset();
            visited.add (manager.currentPresetName);
            // Each step keeps the current category equal to the category of the preset just
            // loaded.
            EXPECT_EQ (presetCategoryOf (manager.currentPresetName), manager.currentCategory);
        }

        EXPECT_EQ (visited[visited.size() - 1], "Aggressive_Bass");
        visited.removeDuplicates (false);
        EXPECT_EQ (visited.size(), 99) << (forward ? "next" : "previous");
        EXPECT_FALSE (visited.contains ("Initial_Preset"));
        EXPECT_FALSE (visited.contains ("Destroyed_Bass"));
        EXPECT_FALSE (visited.contains ("Dire_Depths"));
    }
}

TEST_F (PresetManagerBehaviour, WholeListWalksWrapAroundAllFactoryPresets)
{
    for (const auto forward : { true, false })
    {
        manager.loadPreset ("Initial_Preset");
        juce::StringArray visited;
        // 102 steps through the whole list come back to the default, with every factory preset
        // seen once.
        for (int step = 0; step < 102; ++step)
        {
            forward ? manager.loadNextPreset() : manager.loadPreviousPreset();
            visited.add (manager.currentPresetName);
        }

        EXPECT_EQ (visited[visited.size() - 1], "Initial_Preset");
        visited.removeDuplicates (false);
        EXPECT_EQ (visited.size(), 102);
    }
}

TEST_F (PresetManagerBehaviour, EmptyCategoriesAreSkippedAndAllEmptyLoadsNothing)
{
    // "Nothing" matches no preset, so leaving Pad's last preset, Why, skips it and lands on Bass's
    // first.
    manager.setCategoryConfig ({ { "All", "Pad", "Nothing", "Bass" }, [] (const juce::String& name)
                                 { return presetCategoryOf (name); } });
    manager.loadPreset ("Why");
    manager.currentCategory = "Pad";
    manager.loadNextPreset();
    EXPECT_EQ (manager.currentPresetName, "Aggressive_Bass");
    EXPECT_EQ (manager.currentCategory, "Bass");

    // Every preset maps to "Else", which is in neither category, so every list is empty. Next and
    // previous must then load nothing, keep the category and fire nothing.
    manager.setCategoryConfig ({ { "All", "Nothing", "Neither" }, [] (const juce::String&)
                                 { return juce::String ("Else"); } });
    manager.currentCategory = "Nothing";
    CallbackLog log (manager);
    manager.loadNextPreset();
    manager.loadPreviousPreset();
    EXPECT_EQ (manager.currentPresetName, "Aggressive_Bass");
    EXPECT_EQ (manager.currentCategory, "Nothing");
    EXPECT_TRUE (log.events.empty());
}

TEST_F (PresetManagerBehaviour, LoadingAFactoryPresetFiresCallbacksByTheFlagsBeforeAndInTheFile)
{
    struct Case
    {
        bool dirtyBefore;
        const char* preset;
        Events expected;
    };

    // "Techno_Rhythm" is stored unmodified, "Aggression" modified.
    const Case cases[] = {
        { false, "Techno_Rhythm", { "preset" } },
        { false, "Aggression", { "preset", "dirty:1", "dirty:0" } },
        { true, "Techno_Rhythm", { "preset", "dirty:0" } },
        { true, "Aggression", { "preset", "dirty:0" } },
    };

    for (const auto& c : cases)
    {
        // Resetting to the default first makes each case start from the same preset, with a flag
        // set only by `makeAnEdit`.
        manager.loadPreset ("Initial_Preset");
        if (c.dirtyBefore)
            makeAnEdit();
        ASSERT_EQ (manager.dirty, c.dirtyBefore);

        CallbackLog log (manager);
        processor.resetRequested = false;
        manager.loadPreset (c.preset);

        EXPECT_EQ (log.events, c.expected) << c.preset << " dirty before " << c.dirtyBefore;
        EXPECT_FALSE (manager.dirty);
        EXPECT_EQ (processor.apvts.state.getProperty ("isDirty").toString(), "0");
        EXPECT_TRUE (processor.resetRequested);
    }
}

TEST_F (PresetManagerBehaviour, LoadTakesTheListNameNotTheNameInTheFile)
{
    // The factory file stores a different name, which the load must ignore in favour of the list
    // name.
    manager.loadPreset ("Techno_Rhythm");

    EXPECT_EQ (manager.currentPresetName, "Techno_Rhythm");
    EXPECT_EQ (statePresetName(), "Techno_Rhythm");
    EXPECT_FALSE (manager.dirty);
}

TEST_F (PresetManagerBehaviour, UnknownOrEmptyNamesChangeNothing)
{
    makeAnEdit();
    const auto stateBefore = processor.apvts.state;
    processor.resetRequested = false;
    CallbackLog log (manager);

    // Names differ by a space, by case, by an underscore for the extension dot, or are absent or
    // empty. Matching is exact, so all are refused.
    for (const auto* name : { "Techno Rhythm", "", "techno_rhythm", "Techno_Rhythm_kvprst", "Lato" })
    {
        manager.loadPreset (name);
        EXPECT_EQ (processor.apvts.state, stateBefore) << name;
    }

    EXPECT_EQ (manager.currentPresetName, "Initial_Preset");
    EXPECT_TRUE (manager.dirty);
    EXPECT_TRUE (log.events.empty());
    EXPECT_FALSE (processor.resetRequested);
}

TEST_F (PresetManagerBehaviour, TheFirstEditSetsTheFlagOnceAndTheMirroredPropertiesNever)
{
    manager.loadPreset ("Techno_Rhythm");
    CallbackLog log (manager);

    // Writes to the mirrored properties are not edits, not even setting isDirty itself. The flag
    // is put back afterwards so the later check reads a value written by the manager.
    processor.apvts.state.setProperty ("presetName", "Renamed", nullptr);
    processor.apvts.state.setProperty ("isDirty", true, nullptr);
    EXPECT_FALSE (manager.dirty);
    EXPECT_TRUE (log.events.empty());
    processor.apvts.state.setProperty ("isDirty", false, nullptr);

    makeAnEdit();
    makeAnEdit();
    processor.set ("op_2_level", 0.5f);
    // Pumps the message loop so every pending change reaches the manager before the log is read:
    // three edits still give one "dirty:1".
    korvan::test::pump (200);

    EXPECT_TRUE (manager.dirty);
    EXPECT_EQ (processor.apvts.state.getProperty ("isDirty").toString(), "1");
    EXPECT_EQ (log.events, (Events { "dirty:1" }));

    manager.setDirty (false);
    makeAnEdit();
    // Once cleared by hand, the next edit fires "dirty:1" again.
    EXPECT_EQ (log.events, (Events { "dirty:1", "dirty:0", "dirty:1" }));
}

TEST_F (PresetManagerBehaviour, ARestoredStateBringsItsNameAndFlag)
{
    struct Case
    {
        const char* xml;
        const char* name;
        bool dirty;
        bool hasProperties;
    };

    // The root's case does not matter. A state with neither attribute keeps the default name and a
    // clean flag, and no attributes are added to its tree.
    const Case cases[] = {
        { "<Parameters presetName=\"Saved Sound\" isDirty=\"1\"><PARAM id=\"op_1_gain\" value=\"-3.0\"/></Parameters>", "Saved Sound", true, true },
        { "<PARAMETERS presetName=\"Loud\" isDirty=\"0\"/>", "Loud", false, true },
        { "<Parameters><PARAM id=\"op_1_gain\" value=\"-3.0\"/></Parameters>", "Initial_Preset", false, false },
    };

    for (const auto& c : cases)
    {
        // As at start-up: nobody listens yet.
        manager.onPresetChanged = nullptr;
        manager.onDirtyChanged = nullptr;
        // Starts with the opposite flag, so each case shows the restore actually set it.
        manager.setDirty (! c.dirty);

        ASSERT_TRUE (manager.restoreState (*juce::parseXML (c.xml))) << c.xml;

        EXPECT_EQ (manager.currentPresetName, c.name) << c.xml;
        EXPECT_EQ (manager.dirty, c.dirty) << c.xml;
        EXPECT_EQ (processor.apvts.state.hasProperty ("presetName"), c.hasProperties) << c.xml;
        EXPECT_EQ (processor.apvts.state.hasProperty ("isDirty"), c.hasProperties) << c.xml;
    }
}

TEST_F (PresetManagerBehaviour, ARestoredStateWithAnotherRootIsRefused)
{
    const auto stateBefore = processor.apvts.state;
    processor.resetRequested = false;

    // A different root name is refused before anything is replaced, so no reset is requested
    // either.
    EXPECT_FALSE (manager.restoreState (*juce::parseXML ("<Settings presetName=\"x\" isDirty=\"1\"/>")));
    EXPECT_EQ (processor.apvts.state, stateBefore);
    EXPECT_FALSE (processor.resetRequested);
}

TEST_F (PresetManagerBehaviour, ResetHookSeesTheFactoryPresetsValues)
{
    const auto snapshot = [this]
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    };

    std::vector<float> atReset;
    processor.onReset = [&]
    { atReset = snapshot(); };

    // Each name changes at least one parameter from the one before, so the check at reset time
    // cannot pass on unchanged values.
    for (const auto* name : { "Techno_Rhythm", "Glass_Marimba", "Initial_Preset" })
    {
        const auto before = snapshot();
        manager.loadPreset (name);

        EXPECT_NE (snapshot(), before) << name;
        // The hook's snapshot equals the values after the load, so the hook ran once all values
        // were in place.
        EXPECT_EQ (atReset, snapshot()) << name;
    }
}

TEST_F (PresetManagerBehaviour, EveryFactoryPresetLoadsUnchangedAndSavesBackWithCrLf)
{
    int withExtraElement = 0;

    for (const auto& name : manager.factoryPresets)
    {
        int size = 0;
        // Resource names replace the extension dot with an underscore.
        const auto* data = BinaryData::getNamedResource ((name + "_kvprst").toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;
        const std::string factoryText (data, (size_t) size);

        manager.loadPreset (name);
        ASSERT_EQ (manager.currentPresetName, name);
        EXPECT_FALSE (manager.dirty) << name;

        manager.savePresetToFile (files.folder.getChildFile ("Resaved"));

        // The same bytes but for the line ends and the root's two attributes: the element for
        // a velocity operator 6 does not have is written again where it stood.
        const auto rootStart = factoryText.find ("<Parameters ");
        const auto rootEnd = factoryText.find (">\n", rootStart);
        ASSERT_NE (rootEnd, std::string::npos) << name;
        auto expected = factoryText.substr (0, rootStart) + "<Parameters presetName=\"Resaved\" isDirty=\"0\"" + factoryText.substr (rootEnd);
        expected = replaceAll (expected, "\n", "\r\n");

        EXPECT_EQ (readBytes (files.folder.getChildFile ("Resaved.kvprst")), expected) << name;
        // Counts files carrying an element for an id the layout lacks, which must survive the
        // resave; 13 factory files do.
        withExtraElement += factoryText.find ("id=\"op_6_vel\"") != std::string::npos ? 1 : 0;
    }

    EXPECT_EQ (withExtraElement, 13);
}

// A state an earlier Korvan saved kept the whole tree of the preset it came from, elements for
// no parameter included. Restored now, every parameter, the name and the flag come out as
// JUCE's own restore of that tree gives them.
TEST_F (PresetManagerBehaviour, StatesSavedByEarlierVersionsRestoreAsJuceRestoresThem)
{
    for (const auto& name : manager.factoryPresets)
    {
        SCOPED_TRACE (name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource ((name + "_kvprst").toRawUTF8(), size);
        auto earlier = juce::ValueTree::fromXml (juce::String::createStringFromData (data, size));
        ASSERT_TRUE (earlier.isValid());
        // Each factory file's whole tree gets a name and a flag set on its root. Alternating the
        // flag by name length covers both values.
        earlier.setProperty ("presetName", name, nullptr);
        earlier.setProperty ("isDirty", name.length() % 2 == 0, nullptr);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*earlier.createXml(), block);

        // The reference processor takes the tree through JUCE's `replaceState`, and every
        // parameter of the manager's restore must match it exactly.
        PresetTestProcessor reference;
        reference.apvts.replaceState (earlier.createCopy());

        // Loads the default between rounds so each restore starts from the same state.
        processor.presetManager.loadPreset ("Initial_Preset");
        ASSERT_TRUE (manager.restoreStateFromBlock (block.getData(), (int) block.getSize()));

        for (auto* parameter : processor.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
            EXPECT_EQ (processor.value (id), reference.value (id)) << id;
        }
        EXPECT_EQ (manager.currentPresetName, name);
        EXPECT_EQ (manager.dirty, name.length() % 2 == 0);
    }
}

TEST_F (PresetManagerBehaviour, AFreshStateSavesEveryParameterOnItsOwnLineInIdOrder)
{
    // The expected id order is a sort order of the ids: chorus, drift, glide, master_out, then
    // mod_S_D for each source 2 to 6 and each lower destination, then mode, then the operator
    // groups, then reverb.
    juce::StringArray ids { "chorus_mix", "chorus_type", "drift", "glide", "master_out" };
    for (int source = 2; source <= 6; ++source)
        for (int destination = 1; destination < source; ++destination)
            ids.add ("mod_" + juce::String (source) + "_" + juce::String (destination));
    ids.add ("mode");
    for (int op = 1; op <= 5; ++op)
        for (const auto* suffix : { "attack", "decay", "fine", "gain", "level", "ratio", "release", "shape", "sustain", "vel" })
            ids.add ("op_" + juce::String (op) + "_" + suffix);
    // Operator 6 has a feedback parameter and no vel, unlike operators 1 to 5.
    for (const auto* suffix : { "attack", "decay", "feedback", "fine", "gain", "level", "ratio", "release", "shape", "sustain" })
        ids.add ("op_6_" + juce::String (suffix));
    ids.addArray ({ "reverb_mix", "reverb_size" });
    // 5 + 15 modulation pairs + 1 + 50 + 10 + 2 = 83.
    ASSERT_EQ (ids.size(), 83);

    manager.savePresetToFile (files.folder.getChildFile ("Fresh"));
    const auto bytes = readBytes (files.folder.getChildFile ("Fresh.kvprst"));

    // No bare LF survives once the CRLF pairs are removed.
    EXPECT_EQ (replaceAll (bytes, "\r\n", "").find ('\n'), std::string::npos);
    juce::StringArray lines;
    lines.addTokens (juce::String (bytes).replace ("\r\n", "\n"), "\n", "");
    // 88 tokens: declaration, blank line, root, 83 parameter lines, closing tag, and an empty
    // token after the final CRLF.
    ASSERT_EQ (lines.size(), 3 + 83 + 2);
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], "<Parameters presetName=\"Fresh\" isDirty=\"0\">");
    for (int i = 0; i < 83; ++i)
        EXPECT_TRUE (lines[3 + i].startsWith ("  <PARAM id=\"" + ids[i] + "\" value=\"")) << lines[3 + i];
    EXPECT_EQ (lines[86], "</Parameters>");
    EXPECT_EQ (lines[87], "");
}
