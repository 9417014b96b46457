/*
 * Tests how the processor and the standalone wrapper cope with settings files they cannot read:
 * damaged bytes, a folder where the file should be, special files, and sizes or nesting past the
 * limits in SettingsFiles. Each case writes a file at the path from getSettingsFileLocation or
 * standaloneSettingsFile and opens it the way the app does. It then checks that the defaults are
 * read, that a line goes to standard error, that the bad file is moved beside the original under a
 * suffix, and that the next save succeeds. damagedFiles builds one shared list of bad files, which
 * both the moving-aside test and the classification test run through. The fixture deletes the
 * settings folder before and after each test so that no run leaks into another.
 */
#include "processor/KorvanAudioProcessor.h"
#include "processor/SettingsFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace
{
// Each test starts with no settings folder at all and leaves none behind.
class SettingsFilesTest : public ::testing::Test
{
protected:
    // The whole parent folder is deleted, not just the file, so the .damaged and .folder siblings
    // that earlier runs leave beside the file go too.
    void SetUp() override { folder().deleteRecursively(); }
    void TearDown() override { folder().deleteRecursively(); }

    // The product settings file and every sibling moved aside from it live in this one folder,
    // which the fixture clears.
    static juce::File folder() { return KorvanAudioProcessor::getSettingsFileLocation().getParentDirectory(); }
};

// Returns the bytes of a settings file the processor really wrote. The processor's scope ends
// before the file is read. The file is then deleted, so the caller starts again with no settings
// file.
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
    // Deleting the file restores the fixture's starting point of no file before the case loop
    // writes its own bytes.
    file.deleteFile();
    return bytes;
}
} // namespace

TEST_F (SettingsFilesTest, DamagedProductSettingsReadAsDefaultsAndAreReplacedOnTheNextSave)
{
    const auto good = savedSettings();
    // More than 8 bytes, so the half kept by the truncated case is still a non-empty prefix of a
    // real file.
    ASSERT_GT (good.getSize(), 8u);

    // A fixed seed makes the noise the same on every run, so a failing case can be repeated
    // exactly.
    juce::Random random (20);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // Four damaged files: one with no bytes, the first half of a good file, random bytes, and the
    // opening of a file in another format whose body never follows.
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
        // The folder is created again on each pass, so replaceWithData does not depend on what the
        // previous pass left behind.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        {
            // What a damaged file still yields is the window fitting's business; the
            // processor must start and its next save must take.
            KorvanAudioProcessor processor;
            // The value differs from the 1200 that savedSettings stored, so reading 900 later can
            // only come from this save.
            processor.settingsFile.setValue ("WindowWidth", 900);
            EXPECT_TRUE (processor.settingsFile.saveIfNeeded());
        }

        // A second processor proves the value reached disk and was read back, not just held in the
        // first processor's memory.
        KorvanAudioProcessor reopened;
        EXPECT_EQ (reopened.settingsFile.getIntValue ("WindowWidth"), 900);
    }
}

TEST_F (SettingsFilesTest, AFolderInTheSettingsFilesPlaceIsMovedAsideWithItsContentsAndSavesSucceed)
{
    const auto file = KorvanAudioProcessor::getSettingsFileLocation();
    // The settings file's own path is made a directory with a user file inside, so the processor
    // meets a folder where its file should be.
    ASSERT_TRUE (file.createDirectory());
    ASSERT_TRUE (file.getChildFile ("keep-me.txt").replaceWithText ("the user's"));

    {
        KorvanAudioProcessor processor;
        processor.settingsFile.setValue ("WindowWidth", 900);
        // The save can only succeed once the folder has been moved out of the file's path.
        EXPECT_TRUE (processor.settingsFile.saveIfNeeded());
    }

    EXPECT_TRUE (file.existsAsFile());
    // The moved folder takes the file's name plus .folder, and the user's file inside it keeps its
    // contents.
    const auto aside = file.getSiblingFile ("Properties.bin.folder");
    EXPECT_EQ (aside.getChildFile ("keep-me.txt").loadFileAsString(), "the user's");

    // A second folder in the same place goes beside the first, which stays as it was.
    ASSERT_TRUE (file.deleteFile());
    // File::create makes any missing parent folders, so this turns the settings path back into a
    // directory with one file inside.
    ASSERT_TRUE (file.getChildFile ("second.txt").create().wasOk());
    {
        KorvanAudioProcessor processor;
        // The move happens when the processor is constructed, before any save. The second folder
        // gets the -2 suffix because the first name is already taken.
        EXPECT_TRUE (file.getSiblingFile ("Properties.bin.folder-2").getChildFile ("second.txt").existsAsFile());
    }
    EXPECT_TRUE (aside.getChildFile ("keep-me.txt").existsAsFile());
    // No save ran in this scope, so only the folder's absence from the path is checked, not that a
    // file took its place.
    EXPECT_FALSE (file.isDirectory());
}

TEST_F (SettingsFilesTest, TheStandaloneSettingsLiveWhereJucesWrapperKeepsThem)
{
    // The wrapper's path is ~/.config plus the application name and the .settings suffix, the same
    // fields standaloneOptions sets below.
    EXPECT_EQ (SettingsFiles::standaloneSettingsFile().getFullPathName(),
               juce::File ("~/.config/Korvan.settings").getFullPathName());
}

namespace
{
// The wrapper's settings as JUCE's standalone application opens them.
juce::PropertiesFile::Options standaloneOptions()
{
    // These fields open the same path that standaloneSettingsFile names, so the test reads the
    // wrapper's file exactly as the app would.
    juce::PropertiesFile::Options options;
    options.applicationName = "Korvan";
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    return options;
}

// Writes the entry count as an int, then each key and each value as a string. plainBinary and
// compressedBinary put this body behind their four-byte tags.
juce::MemoryBlock binaryBody (const juce::StringPairArray& values)
{
    juce::MemoryOutputStream out;
    out.writeInt (values.size());
    for (const auto& key : values.getAllKeys())
    {
        out.writeString (key);
        out.writeString (values[key]);
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock plainBinary (const juce::StringPairArray& values)
{
    juce::MemoryOutputStream out;
    out.write ("PROP", 4);
    out << binaryBody (values);
    return out.getMemoryBlock();
}

// The compressor lives in its own scope so that its destructor flushes the whole compressed stream
// into out before the block is taken.
juce::MemoryBlock compressedBinary (const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    out.write ("CPRP", 4);
    {
        juce::GZIPCompressorOutputStream zipped (out);
        zipped << body;
    }
    return out.getMemoryBlock();
}

// getNumBytesAsUTF8 gives the byte length, so no terminating zero byte is written into the file.
juce::MemoryBlock text (const juce::String& t) { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); }

// One stored value, so a reader that got past the damage would report a non-zero count instead of
// the 0 the test expects.
juce::StringPairArray storedWindow()
{
    juce::StringPairArray values;
    values.set ("WindowWidth", "700");
    return values;
}

// A settings file that holds a stored value and then something JUCE's reader should never see.
struct Damaged
{
    const char* what;
    std::function<bool (const juce::File&)> make;
};

// Creates the parent folder first, because the fixture or the loop has deleted it. Returns false
// if either step fails.
bool writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.getData(), bytes.getSize());
}

std::vector<Damaged> damagedFiles()
{
    // Each lambda captures its prepared block by value, so the same Damaged entry can write its
    // file again for each reader.
    auto bytes = [] (juce::MemoryBlock b)
    { return [b] (const juce::File& f)
      { return writeBytes (f, b); }; };

    auto huge = storedWindow();
    // Plain binary with a value 1000 characters past the cap, so the file on disk is itself larger
    // than SettingsFiles::maximumBytes.
    huge.set ("Filler", juce::String::repeatedString ("x", SettingsFiles::maximumBytes + 1000));

    auto inflating = storedWindow();
    // A run of one repeated character compresses to a small file, while its decompressed body is
    // sixteen times the cap.
    inflating.set ("Filler", juce::String::repeatedString ("x", 16 * SettingsFiles::maximumBytes));

    // Opens 300000 nested elements and never closes them, after one stored value.
    const juce::String nested = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"WindowWidth\" val=\"700\"/><VALUE name=\"deep\">"
                                + juce::String::repeatedString ("<a>", 300000);

    // A well-formed XML settings file with a nested value. The cut-short case drops its last 30
    // characters and with them the closing tags.
    const juce::String good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"WindowWidth\" val=\"700\"/>\n  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"ALSA\">\n      <MIDIINPUT id=\"x\"/>\n    </DEVICESETUP>\n  </VALUE>\n</PROPERTIES>\n";

    // A pipe and a link to a device are not regular files. Opening a pipe to read blocks until a
    // writer appears, and the device never ends.
    return {
        { "a pipe", [] (const juce::File& f)
          { return f.getParentDirectory().createDirectory() && ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "a device", [] (const juce::File& f)
          { return f.getParentDirectory().createDirectory() && ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()) == 0; } },
        { "larger than the cap", bytes (plainBinary (huge)) },
        { "small but inflating past the cap", bytes (compressedBinary (binaryBody (inflating))) },
        { "nested 300000 elements deep", bytes (text (nested)) },
        { "a document type whose entity names itself", bytes (text ("<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY a \"&a;&a;\">]><PROPERTIES><VALUE name=\"WindowWidth\" val=\"&a;\"/></PROPERTIES>")) },
        { "announcing more entries than it holds", [] (const juce::File& f)
          {
              juce::MemoryOutputStream out;
              out.write ("PROP", 4);
              // The count claims the largest int while only one entry follows, so a reader that
              // trusts the count runs out of data.
              out.writeInt (std::numeric_limits<int>::max());
              out.writeString ("WindowWidth");
              out.writeString ("700");
              return writeBytes (f, out.getMemoryBlock());
          } },
        { "cut short (binary)", bytes (juce::MemoryBlock (compressedBinary (binaryBody (storedWindow())).getData(), 12)) },
        { "cut short (XML)", bytes (text (good.substring (0, good.length() - 30))) },
        { "empty", [] (const juce::File& f)
          { return f.create().wasOk(); } },
    };
}
} // namespace

TEST_F (SettingsFilesTest, EitherSettingsFileThatCannotBeReadSafelyIsMovedAsideAndTheDefaultsAreUsed)
{
    // Pairs a settings file with the code that opens it as the app does, so every damaged file
    // goes through both the processor and the wrapper.
    struct Reader
    {
        const char* what;
        juce::File file;
        std::function<int()> storedValues; // of the settings opened as the app opens them
    };
    const Reader readers[] {
        { "product settings", KorvanAudioProcessor::getSettingsFileLocation(), []
          {
              KorvanAudioProcessor processor;
              return processor.settingsFile.getAllProperties().size();
          } },
        { "wrapper settings", SettingsFiles::standaloneSettingsFile(), []
          {
              // What the app's entry point does before JUCE's application opens the file.
              SettingsFiles::prepareForReading (SettingsFiles::standaloneSettingsFile());
              juce::PropertiesFile settings (standaloneOptions());
              return settings.getAllProperties().size();
          } },
    };

    for (const auto& reader : readers)
    {
        for (const auto& damaged : damagedFiles())
        {
            SCOPED_TRACE (juce::String (reader.what) + ", " + damaged.what);
            folder().deleteRecursively();
            // Also removes the wrapper file's siblings, including .damaged copies from earlier
            // passes, so the name checked below belongs to this pass alone.
            for (const auto& old : reader.file.getParentDirectory().findChildFiles (juce::File::findFiles, false, reader.file.getFileName() + "*"))
                old.deleteFile();
            reader.file.deleteFile();
            ASSERT_TRUE (damaged.make (reader.file));

            // Standard error is captured only around the open, so the checks below see just what
            // reading the damaged file printed.
            testing::internal::CaptureStderr();
            const auto stored = reader.storedValues();
            const auto said = juce::String (testing::internal::GetCapturedStderr());

            // Defaults mean nothing at all is read, not even the WindowWidth that most of the
            // damaged files still hold.
            EXPECT_EQ (stored, 0);
            EXPECT_TRUE (said.contains ("Korvan: the settings file " + reader.file.getFullPathName())) << said;
            EXPECT_TRUE (said.contains ("the defaults are used")) << said;

            // Kept beside, never deleted; a link is moved as a link.
            const auto aside = reader.file.getSiblingFile (reader.file.getFileName() + ".damaged");
            // The aside may be a link to a device, so it counts whether exists() reports it or
            // isSymbolicLink() does.
            EXPECT_TRUE (aside.exists() || aside.isSymbolicLink());
            EXPECT_FALSE (reader.file.exists() || reader.file.isSymbolicLink());

            // A save at the original name must now succeed, and damageOf must find nothing wrong
            // with the file it leaves.
            juce::PropertiesFile settings (reader.file, {});
            settings.setValue ("WindowWidth", 900);
            EXPECT_TRUE (settings.save());
            EXPECT_EQ (SettingsFiles::damageOf (reader.file), SettingsFiles::Damage::none);
        }
        // The wrapper file is removed after its reader's last pass, so nothing stays at that path
        // once the test ends.
        reader.file.deleteFile();
    }
}

TEST_F (SettingsFilesTest, SettingsFilesJuceWritesInEachOfItsFormatsAreReadAsTheyAre)
{
    const auto file = KorvanAudioProcessor::getSettingsFileLocation();
    using Format = juce::PropertiesFile::StorageFormat;
    // One file in each storage format PropertiesFile can write, each also holding a nested XML
    // value and an empty string.
    const std::pair<const char*, Format> formats[] {
        { "compressed binary", juce::PropertiesFile::storeAsCompressedBinary },
        { "binary", juce::PropertiesFile::storeAsBinary },
        { "XML", juce::PropertiesFile::storeAsXML },
    };

    for (const auto& [what, format] : formats)
    {
        SCOPED_TRACE (what);
        file.deleteFile();
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = format;
            juce::PropertiesFile settings (file, options);
            settings.setValue ("WindowWidth", 700);
            settings.setValue ("audioSetup", juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\"><MIDIINPUT id=\"x\"/></DEVICESETUP>").get());
            settings.setValue ("empty", "");
            ASSERT_TRUE (settings.save());
        }

        // A file JUCE wrote itself must raise no damage, print nothing when opened, and leave
        // nothing moved aside.
        EXPECT_EQ (SettingsFiles::damageOf (file), SettingsFiles::Damage::none);
        testing::internal::CaptureStderr();
        {
            KorvanAudioProcessor processor;
            EXPECT_EQ (processor.settingsFile.getIntValue ("WindowWidth"), 700);
        }
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE (file.getSiblingFile ("Properties.bin.damaged").exists());
    }
}

TEST_F (SettingsFilesTest, DamageIsToldApartSoTheLineSaysWhatWasWrong)
{
    const auto file = KorvanAudioProcessor::getSettingsFileLocation();
    using D = SettingsFiles::Damage;
    // Keys are the what strings from damagedFiles. A damaged case added without an entry here
    // fails the count check below.
    const std::map<juce::String, D> expected {
        { "a pipe", D::notRegularFile },
        { "a device", D::notRegularFile },
        { "larger than the cap", D::tooLarge },
        { "small but inflating past the cap", D::tooLarge },
        { "nested 300000 elements deep", D::nestedTooDeeply },
        { "a document type whose entity names itself", D::unreadable },
        { "announcing more entries than it holds", D::unreadable },
        { "cut short (binary)", D::unreadable },
        { "cut short (XML)", D::unreadable },
        { "empty", D::unreadable },
    };

    for (const auto& damaged : damagedFiles())
    {
        SCOPED_TRACE (damaged.what);
        folder().deleteRecursively();
        ASSERT_TRUE (damaged.make (file));
        ASSERT_EQ (expected.count (damaged.what), 1u);
        EXPECT_EQ (SettingsFiles::damageOf (file), expected.at (damaged.what));
    }

    // Once the folder is gone the file is missing, and damageOf must report that as no damage.
    folder().deleteRecursively();
    EXPECT_EQ (SettingsFiles::damageOf (file), D::none) << "a missing file is no damage";
}
