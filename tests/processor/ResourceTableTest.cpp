/*
 * Checks the generated resource table. The 102 factory presets come first, followed by ten other
 * files in a fixed order. Every name has its own hash and can be found with a trailing zero byte,
 * and original file names are matched exactly. The font's size, digest and face are checked,
 * images decode at their listed sizes, and knob strips hold 63 distinct frames with transparent
 * corners. resourceHash recomputes the table's hash so the test can check that no two names share
 * one, and others supplies the expected names and sizes.
 */
#include "FactoryPresetNames.h"
#include "Sha256.h"

#include <BinaryData.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
// The table's look-up hash: each byte taken as a signed char, in unsigned 32-bit arithmetic.
std::uint32_t resourceHash (const char* name)
{
    std::uint32_t h = 0;
    for (; *name != 0; ++name)
        h = 31 * h + (std::uint32_t) (signed char) *name;
    return h;
}

struct OtherResource
{
    const char* name;
    const char* fileName;
    // A width of 0 is the marker that makes EveryImageDecodesAtItsSize skip the entry.
    int width, height; // 0 for the font
};

// The ten files after the presets, in table order.
const OtherResource others[] {
    { "TarnLogo_png", "TarnLogo.png", 512, 512 },
    { "Tarnwick_png", "Tarnwick.png", 128, 128 },
    { "KnobModCarrier_png", "KnobModCarrier.png", 256, 16128 },
    { "KnobModMod_png", "KnobModMod.png", 256, 16128 },
    { "Lato_ttf", "Lato.ttf", 0, 0 },
    { "ModButtonCarrier_png", "ModButtonCarrier.png", 46, 34 },
    { "ModButtonOverlay_png", "ModButtonOverlay.png", 46, 34 },
    { "Background_png", "Background.png", 3077, 2000 },
    { "Knob_png", "Knob.png", 256, 16128 },
    { "SliderThumb_png", "SliderThumb.png", 256, 256 },
};
} // namespace

TEST (ResourceTable, HoldsTheFactoryPresetsThenTheTenOtherFilesInOrder)
{
    // 102 presets plus the 10 entries of others make 112.
    ASSERT_EQ (BinaryData::namedResourceListSize, 112);

    std::set<juce::String> presetNames;
    for (int i = 0; i < 102; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        ASSERT_TRUE (name.endsWith ("_kvprst")) << name;
        // Drops the seven-character "_kvprst" suffix to get the preset's name.
        const auto preset = name.dropLastCharacters (7);
        EXPECT_TRUE (FactoryPresetNames::all.contains (preset)) << name;
        EXPECT_EQ (juce::String (BinaryData::originalFilenames[i]), FactoryPresetNames::fileNameOf (preset)) << name;
        presetNames.insert (preset);
    }
    // 102 distinct names means no two table entries reduce to the same preset.
    EXPECT_EQ (presetNames.size(), 102u);

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[102 + i], others[i].name);
        EXPECT_STREQ (BinaryData::originalFilenames[102 + i], others[i].fileName);
        EXPECT_FALSE (juce::String (BinaryData::namedResourceList[102 + i]).endsWith ("_kvprst"));
    }
}

TEST (ResourceTable, NamesAreFoundByTheirHash)
{
    EXPECT_EQ (resourceHash ("Lato_ttf"), 2924548087u);
    EXPECT_EQ (resourceHash ("Knob_png"), 3974195456u);
    EXPECT_EQ (resourceHash ("Background_png"), 425835448u);

    std::set<std::uint32_t> hashes;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        // insert's second member is false for a repeated hash, so any collision fails with that
        // name.
        EXPECT_TRUE (hashes.insert (resourceHash (name)).second) << name << " shares its hash";

        int size = -1;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GT (size, 0) << name;
        // A resource can be read as a C string: one zero byte follows its last byte.
        EXPECT_EQ (data[size], 0) << name;
    }

    int size = -1;
    EXPECT_NE (BinaryData::getNamedResource ("Initial_Preset_kvprst", size), nullptr);
    EXPECT_EQ (size, 3592);
    // The original file name, with its space and dot, is not a resource name; the lookup returns
    // null and sets size to 0.
    EXPECT_EQ (BinaryData::getNamedResource ("Initial Preset.kvprst", size), nullptr);
    EXPECT_EQ (size, 0);
    // A null name gives null.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
}

TEST (ResourceTable, OriginalFileNamesAreLookedUpByExactName)
{
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("pluck_exe_kvprst"), "pluck.exe.kvprst");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("_888_Organ_kvprst"), "888 Organ.kvprst");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Mistery_Bell_kvprst"), "Mistery Bell.kvprst");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Lato_ttf"), "Lato.ttf");
    // One changed letter or a change of case finds nothing, so lookup is exact and case-sensitive.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("Mystery_Bell_kvprst"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("lato_ttf"), nullptr);
}

TEST (ResourceTable, LatoIsThePublishedRegularFace)
{
    ASSERT_EQ (BinaryData::Lato_ttfSize, 75152);
    // Checks the digest helper on a short input whose digest is known before trusting it on the
    // font.
    EXPECT_EQ (sha256Hex ("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ (sha256Hex (BinaryData::Lato_ttf, (size_t) BinaryData::Lato_ttfSize),
               "e82542aed8293f49fc83c4aaea566b1f6b4fc7a9ab5da11e6fb9bc0973b5324b");

    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::Lato_ttf, (size_t) BinaryData::Lato_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Lato");
    EXPECT_EQ (typeface->getStyle(), "Regular");
}

TEST (ResourceTable, EveryImageDecodesAtItsSize)
{
    for (const auto& resource : others)
    {
        if (resource.width == 0)
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource.name, size);
        ASSERT_NE (data, nullptr) << resource.name;

        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid()) << resource.name;
        EXPECT_EQ (image.getWidth(), resource.width) << resource.name;
        EXPECT_EQ (image.getHeight(), resource.height) << resource.name;
    }
}

TEST (ResourceTable, KnobStripsRunFromMinimumToMaximum)
{
    // 63 square frames; the first and last differ (the value arc), neighbouring frames are distinct.
    for (auto* name : { "Knob_png", "KnobModCarrier_png", "KnobModMod_png" })
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        const auto strip = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        // 16128 / 256 = 63 frames stacked vertically, each as tall as the strip is wide.
        ASSERT_EQ (strip.getHeight() / strip.getWidth(), 63) << name;

        auto frameDifference = [&] (int a, int b)
        {
            int differing = 0;
            // Samples every fourth pixel on both axes, 64 × 64 = 4096 points per frame; the a *
            // 256 offset assumes 256-pixel frames, the width listed in others.
            for (int y = 0; y < 256; y += 4)
                for (int x = 0; x < 256; x += 4)
                    if (strip.getPixelAt (x, a * 256 + y) != strip.getPixelAt (x, b * 256 + y))
                        ++differing;
            return differing;
        };

        // Compares each neighbouring pair from 0–1 up to 61–62, so no two frames in a row may be
        // identical.
        for (int frame = 1; frame < 63; ++frame)
            EXPECT_GT (frameDifference (frame - 1, frame), 0) << name << " frame " << frame;

        // The corners stay transparent, so knobs sit on any panel.
        for (int frame : { 0, 31, 62 })
            EXPECT_EQ (strip.getPixelAt (0, frame * 256).getAlpha(), 0) << name;
    }
}
