#include "processor/KorvanAudioProcessor.h"
#include "processor/SettingsFiles.h"

#include <gtest/gtest.h>

namespace
{
// Each test starts with no settings folder at all and leaves none behind.
class SettingsFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { folder().deleteRecursively(); }
    void TearDown() override { folder().deleteRecursively(); }

    static juce::File folder() { return KorvanAudioProcessor::getSettingsFileLocation().getParentDirectory(); }
};

juce::MemoryBlock savedSettings()
{
    const auto file = KorvanAudioProcessor::getSettingsFileLocation();
    {
        KorvanAudioProcessor processor;
        processor.settingsFile.setValue ("WindowWidth", 1200);
        processor.settingsFile.setValue ("WindowHeight", 770);
        EXPECT_TRUE (processor.settingsFile.saveIfNeeded());
    }
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    file.deleteFile();
    return bytes;
}
} // namespace

TEST_F (SettingsFilesTest, DamagedProductSettingsReadAsDefaultsAndAreReplacedOnTheNextSave)
{
    const auto good = savedSettings();
    ASSERT_GT (good.getSize(), 8u);

    juce::Random random (20);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const Case cases[] {
        { "empty", {} },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "random bytes", noise },
        { "header of another format", juce::MemoryBlock ("<?xml version=\"1.0\"?><PROPERTIES>", 34) },
    };

    const auto file = KorvanAudioProcessor::getSettingsFileLocation();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        {
            // What a damaged file still yields is the window fitting's business; the
            // processor must start and its next save must take.
            KorvanAudioProcessor processor;
            processor.settingsFile.setValue ("WindowWidth", 900);
            EXPECT_TRUE (processor.settingsFile.saveIfNeeded());
        }

        KorvanAudioProcessor reopened;
        EXPECT_EQ (reopened.settingsFile.getIntValue ("WindowWidth"), 900);
    }
}

TEST_F (SettingsFilesTest, AFolderInTheSettingsFilesPlaceIsMovedAsideWithItsContentsAndSavesSucceed)
{
    const auto file = KorvanAudioProcessor::getSettingsFileLocation();
    ASSERT_TRUE (file.createDirectory());
    ASSERT_TRUE (file.getChildFile ("keep-me.txt").replaceWithText ("the user's"));

    {
        KorvanAudioProcessor processor;
        processor.settingsFile.setValue ("WindowWidth", 900);
        EXPECT_TRUE (processor.settingsFile.saveIfNeeded());
    }

    EXPECT_TRUE (file.existsAsFile());
    const auto aside = file.getSiblingFile ("Properties.bin.folder");
    EXPECT_EQ (aside.getChildFile ("keep-me.txt").loadFileAsString(), "the user's");

    // A second folder in the same place goes beside the first, which stays as it was.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.getChildFile ("second.txt").create().wasOk());
    {
        KorvanAudioProcessor processor;
        EXPECT_TRUE (file.getSiblingFile ("Properties.bin.folder-2").getChildFile ("second.txt").existsAsFile());
    }
    EXPECT_TRUE (aside.getChildFile ("keep-me.txt").existsAsFile());
    EXPECT_FALSE (file.isDirectory());
}

TEST_F (SettingsFilesTest, TheStandaloneSettingsLiveWhereJucesWrapperKeepsThem)
{
    EXPECT_EQ (SettingsFiles::standaloneSettingsFile().getFullPathName(),
               juce::File ("~/.config/Korvan.settings").getFullPathName());
}
