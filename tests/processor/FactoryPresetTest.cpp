/*
 * Checks the factory preset files embedded as binary resources. It covers their exact text layout
 * and XML shape, that "Initial Preset" equals a fresh default state, and that loading keeps every
 * stored value. It also checks that the set as a whole exercises each engine feature counted
 * below. `factoryPresets` reads each name in `FactoryPresetNames::all` from `BinaryData`. `values`
 * flattens a state tree into an id-to-text map, which each comparison uses, so both value and
 * spelling must match.
 */
#include "FactoryPresetNames.h"
#include "support/ParameterStateHost.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// One embedded preset: its resource name, original file name, decoded text and byte count.
struct FactoryPreset
{
    juce::String name; // as in "Techno_Rhythm"
    juce::String fileName; // as in "Techno Rhythm.kvprst"
    juce::String text;
    int size = 0;
};

std::vector<FactoryPreset> factoryPresets()
{
    std::vector<FactoryPreset> presets;
    for (const auto& name : FactoryPresetNames::all)
    {
        int size = 0;
        // The resource key is the name plus "_kvprst", as in "Techno_Rhythm_kvprst".
        const auto resource = name + "_kvprst";
        const auto* data = BinaryData::getNamedResource (resource.toRawUTF8(), size);
        // A missing resource is recorded as a failure but skipped, so the remaining presets are
        // still checked.
        EXPECT_NE (data, nullptr) << resource;
        if (data == nullptr)
            continue;
        // Decodes exactly `size` bytes as UTF-8 rather than relying on a terminator.
        presets.push_back ({ name, BinaryData::getNamedResourceOriginalFilename (resource.toRawUTF8()), juce::String::fromUTF8 (data, size), size });
    }
    return presets;
}

// The parameter values a state tree holds, as the text it writes them with.
std::map<juce::String, juce::String> values (const juce::ValueTree& state)
{
    // A later child with the same id overwrites an earlier one; a child without an id lands under
    // the empty key.
    std::map<juce::String, juce::String> result;
    for (const auto& child : state)
        result[child["id"].toString()] = child["value"].toString();
    return result;
}
} // namespace

TEST (FactoryPresets, EveryFileHasTheNameFlagAndElementsItShips)
{
    const auto presets = factoryPresets();
    // The count is pinned, so a skipped resource or an extra name fails here.
    ASSERT_EQ (presets.size(), 102u);

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name.toStdString());
        // Drops ".kvprst", its 7 characters: "Techno Rhythm.kvprst" becomes "Techno Rhythm".
        const auto displayName = preset.fileName.dropLastCharacters (7);

        // LF line ends, a declaration, an empty line and short lines.
        EXPECT_FALSE (preset.text.containsChar ('\r'));
        EXPECT_TRUE (preset.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Parameters presetName=\""));
        EXPECT_TRUE (preset.text.endsWith ("</Parameters>\n"));
        for (const auto& line : juce::StringArray::fromLines (preset.text))
            EXPECT_LE (line.length(), 57) << line;

        auto xml = juce::parseXML (preset.text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Parameters");
        // The attributes are checked by position, so their order in the file matters as well as
        // their names.
        ASSERT_EQ (xml->getNumAttributes(), 2);
        EXPECT_EQ (xml->getAttributeName (0), "presetName");
        EXPECT_EQ (xml->getAttributeName (1), "isDirty");
        EXPECT_EQ (xml->getStringAttribute ("presetName"), displayName);
        // Only names listed in `clean` may be stored with isDirty "0".
        EXPECT_EQ (xml->getStringAttribute ("isDirty"), FactoryPresetNames::clean.contains (displayName) ? "0" : "1");

        const bool extra = FactoryPresetNames::withOp6Vel.contains (displayName);
        // Presets listed in `withOp6Vel` carry one extra child, the op_6_vel element.
        EXPECT_EQ (xml->getNumChildElements(), extra ? 84 : 83);

        juce::String previousId;
        for (const auto* child : xml->getChildIterator())
        {
            EXPECT_EQ (child->getTagName(), "PARAM");
            ASSERT_EQ (child->getNumAttributes(), 2);
            EXPECT_EQ (child->getAttributeName (0), "id");
            EXPECT_EQ (child->getAttributeName (1), "value");
            const auto id = child->getStringAttribute ("id");
            // The empty starting id sorts before any id, and strict ordering also rejects
            // duplicate ids.
            EXPECT_LT (previousId.compare (id), 0) << id << " out of order";
            previousId = id;
            if (id == "op_6_vel")
            {
                // The value is compared as text, so "1" would fail where "1.0" passes.
                EXPECT_EQ (child->getStringAttribute ("value"), "1.0");
            }
        }
    }
}

TEST (FactoryPresets, InitialPresetIsTheFreshDefaultState)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("Initial_Preset_kvprst", size);
    ASSERT_EQ (size, 3592);
    auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
    ASSERT_NE (xml, nullptr);

    ParameterStateHost fresh;
    auto expected = values (fresh.apvts.copyState());
    const auto stored = values (juce::ValueTree::fromXml (*xml));
    // Comparing text maps also catches a stored value that differs only in how it is written.
    EXPECT_EQ (stored, expected);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Initial Preset");
}

TEST (FactoryPresets, LoadingKeepsEveryStoredValue)
{
    // One state loads every preset in turn, so each load replaces a different sound, and a
    // fresh state loads each as well; neither may rewrite a value.
    ParameterStateHost chained;

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        auto xml = juce::parseXML (preset.text);
        ASSERT_NE (xml, nullptr);
        const auto stored = juce::ValueTree::fromXml (*xml);

        ParameterStateHost fresh;
        // `fresh` sees each preset loaded into a default state; `chained` has already loaded every
        // earlier preset.
        for (auto* host : { &fresh, &chained })
        {
            // Copying keeps `stored` untouched, so both hosts compare against the same tree.
            host->apvts.replaceState (stored.createCopy());
            const auto loaded = host->apvts.copyState();
            EXPECT_EQ (values (loaded), values (stored));
            EXPECT_EQ (loaded["presetName"].toString(), stored["presetName"].toString());

            for (const auto& child : stored)
            {
                // Ids the state has no parameter for return null and are skipped.
                if (auto* value = host->apvts.getRawParameterValue (child["id"].toString()))
                {
                    // The text is parsed as a double, then narrowed to the float that the
                    // parameter's atomic holds.
                    EXPECT_EQ (value->load(), (float) (double) child["value"]) << child["id"].toString();
                }
            }
        }
    }
}

TEST (FactoryPresets, TheSetUsesEveryPartOfTheEngine)
{
    std::set<int> shapes, chorusTypes;
    int mono = 0, glide = 0, feedback = 0, drift = 0, reverb = 0, matrix = 0;

    for (const auto& preset : factoryPresets())
    {
        // The parse result is dereferenced unchecked; the first test asserts that every file
        // parses.
        const auto v = values (juce::ValueTree::fromXml (*juce::parseXML (preset.text)));
        auto value = [&] (const juce::String& id)
        { return v.at (id).getFloatValue(); };

        for (int n = 1; n <= 6; ++n)
        {
            const auto audible = value ("op_" + juce::String (n) + "_level") > 0.0f;
            // Operator n modulates if it feeds any lower-numbered operator; operator 6 also counts
            // when its feedback is above zero.
            bool modulates = n == 6 && value ("op_6_feedback") > 0.0f;
            for (int d = 1; d < n; ++d)
                modulates = modulates || value ("mod_" + juce::String (n) + "_" + juce::String (d)) > 0.0f;
            if (audible || modulates)
                shapes.insert (juce::roundToInt (value ("op_" + juce::String (n) + "_shape")));
            // Counts per preset the operators 1 to 5 that modulate; operator 6 is left out of this
            // tally.
            matrix += modulates && n < 6 ? 1 : 0;
        }

        mono += value ("mode") > 0.5f;
        // Glide is counted only in presets whose mode is above 0.5.
        glide += value ("mode") > 0.5f && value ("glide") > 0.0f;
        feedback += value ("op_6_feedback") > 0.0f;
        drift += value ("drift") > 0.0f;
        reverb += value ("reverb_mix") > 0.0f;
        // A chorus type counts only when its mix is above zero.
        if (value ("chorus_mix") > 0.0f)
            chorusTypes.insert (juce::roundToInt (value ("chorus_type")));
    }

    // Every shape from 0 to 4 must appear on some operator that is heard or modulates.
    EXPECT_EQ (shapes, (std::set<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (chorusTypes, (std::set<int> { 0, 1, 2 }));
    EXPECT_GT (mono, 20);
    EXPECT_GT (glide, 20);
    EXPECT_GT (feedback, 10);
    EXPECT_GT (drift, 10);
    EXPECT_GT (reverb, 50);
    EXPECT_GT (matrix, 90);
}
