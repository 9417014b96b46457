/*
 * Tests for saving and loading preset files through the preset manager of a processor with a small
 * parameter layout. Saves must write exact CRLF bytes, escape and wrap the root's attributes, and
 * pick the file name. Loads must refuse anything that is not a parameter document within the
 * limits. A refused load or a failed save changes no state, name or flag and fires no callback.
 * Each test gets a fresh processor and a temporary folder from the fixture, and `CallbackLog`
 * records the manager's "preset" and "dirty:N" notifications in order.
 */
#include "HostileDocuments.h"
#include "processor/UntrustedState.h"
#include "tests/support/MessageLoop.h"
#include "PresetFileTestSupport.h"
#include "PresetTestProcessor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvan::test;
using Events = std::vector<std::string>;

namespace
{
// Each test gets its own processor, manager reference and temporary folder. The folder is a plain
// member, so it outlives nothing the test writes into it.
class PresetFiles : public ::testing::Test
{
protected:
    // The small layout has four parameters, attack, gain, level and shape, which is why saved
    // files in these tests list exactly those four elements.
    PresetTestProcessor processor { makeSmallLayout() };
    tarn::PresetManager& manager = processor.presetManager;
    ScopedFolder files;

    // Reads the mirrored name from the tree so tests can check it agrees with
    // `manager.currentPresetName`.
    juce::String statePresetName() const { return processor.apvts.state.getProperty ("presetName").toString(); }

    // The state as the parameters hold it, written the way the factory files are: LF line ends.
    std::string stateAsLfText()
    {
        // LF is forced here so the test can insert its own LF-terminated lines and later turn
        // every "\n" into "\r\n" to predict the saved bytes.
        juce::XmlElement::TextFormat format;
        format.newLineChars = "\n";
        return processor.apvts.copyState().createXml()->toString (format).toStdString();
    }

    // Builds a file in the factory layout: declaration, blank line, root with the given
    // attributes, the given children, closing tag, each line ended by LF.
    static std::string document (const std::string& rootAttributes, const std::string& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Parameters " + rootAttributes + ">\n" + children + "</Parameters>\n";
    }
};
} // namespace

// Pins the whole file, not just its values: declaration, blank line, CRLF line ends, two-space
// indent, and the float attack value written at double precision as 0.005000000353902578.
TEST_F (PresetFiles, SaveWritesTheStateByteForByteWithCrLf)
{
    processor.set ("gain", -6.0f);
    processor.flush();
    // The edit must have set the flag, because the saved root is expected to carry isDirty="1".
    ASSERT_TRUE (manager.dirty);

    manager.savePresetToFile (files.folder.getChildFile ("My Sound"));

    EXPECT_EQ (readBytes (files.folder.getChildFile ("My Sound.kvprst")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<Parameters presetName=\"My Sound\" isDirty=\"1\">\r\n"
               "  <PARAM id=\"attack\" value=\"0.005000000353902578\"/>\r\n"
               "  <PARAM id=\"gain\" value=\"-6.0\"/>\r\n"
               "  <PARAM id=\"level\" value=\"1.0\"/>\r\n"
               "  <PARAM id=\"shape\" value=\"0.0\"/>\r\n"
               "</Parameters>\r\n");
}

// A save adopts the chosen name and clears the flag. The log shows exactly one "dirty:0" then one
// "preset", so clearing the flag comes before the name notification.
TEST_F (PresetFiles, SuccessfulSaveTakesTheNameClearsTheFlagAndNotifies)
{
    processor.set ("gain", -6.0f);
    processor.flush();
    CallbackLog log (manager);

    manager.savePresetToFile (files.folder.getChildFile ("Keeper"));

    EXPECT_EQ (manager.currentPresetName, "Keeper");
    EXPECT_EQ (statePresetName(), "Keeper");
    EXPECT_FALSE (manager.dirty);
    EXPECT_EQ (processor.apvts.state.getProperty ("isDirty").toString(), "0");
    EXPECT_EQ (log.events, (Events { "dirty:0", "preset" }));

    // Saved again straight away, the file says the sound is unmodified.
    manager.savePresetToFile (files.folder.getChildFile ("Keeper"));
    // The flag cleared by the first save is what the second save writes, so a file saved from a
    // clean state records it as clean.
    EXPECT_NE (readBytes (files.folder.getChildFile ("Keeper.kvprst")).find ("isDirty=\"0\""), std::string::npos);
}

// The root's attributes are laid out by JUCE's writer. ` presetName="` is 13 bytes, then the
// escaped name, then a closing quote, so a 46-byte name makes 60 bytes and isDirty stays on the
// line. At 47 bytes it is 61 and isDirty moves to a new line under twelve spaces.
TEST_F (PresetFiles, RootAttributesWrapAfterSixtyBytesOfEscapedText)
{
    struct Case
    {
        juce::String name;
        std::string rootTag;
    };

    const juce::String name46 ("A preset name that is forty-six characters lon");
    const juce::String name47 = name46 + "g";
    // The '&' counts after escaping, as "&amp;", so these 42 characters make a 46-byte escaped
    // name: the same 60-byte line as name46, and one more character wraps it.
    const juce::String ampersand42 ("Forty-two characters with an & in it, long");
    const Case cases[] = {
        { name46, "<Parameters presetName=\"" + name46.toStdString() + "\" isDirty=\"0\">\r\n" },
        { name47, "<Parameters presetName=\"" + name47.toStdString() + "\"\r\n            isDirty=\"0\">\r\n" },
        { ampersand42, "<Parameters presetName=\"Forty-two characters with an &amp; in it, long\" isDirty=\"0\">\r\n" },
        { ampersand42 + "e", "<Parameters presetName=\"Forty-two characters with an &amp; in it, longe\"\r\n            isDirty=\"0\">\r\n" },
    };

    // Guards the worked lengths above; if either literal were edited, the wrap cases would no
    // longer sit at the boundary.
    ASSERT_EQ (name46.length(), 46);
    ASSERT_EQ (ampersand42.length(), 42);

    for (const auto& c : cases)
    {
        manager.savePresetToFile (files.folder.getChildFile (c.name));
        const auto bytes = readBytes (files.folder.getChildFile (c.name + ".kvprst"));
        // The match spans the blank line, the whole root tag and the first child, so both the wrap
        // and the unchanged layout around it are checked.
        EXPECT_NE (bytes.find ("\r\n\r\n" + c.rootTag + "  <PARAM id=\"attack\""), std::string::npos) << c.name << "\n"
                                                                                                      << bytes;
    }
}

TEST_F (PresetFiles, PresetNamesAreEscapedInTheFile)
{
    // Mixes the five XML-special characters with a non-ASCII character and '^' and '`', which the
    // expected text shows written as numeric references.
    const auto name = juce::String::fromUTF8 ("A&B \"q\" <x> \xc3\xa9~^`");
    manager.savePresetToFile (files.folder.getChildFile (name));

    const auto bytes = readBytes (files.folder.getChildFile (name + ".kvprst"));
    EXPECT_NE (bytes.find ("presetName=\"A&amp;B &quot;q&quot; &lt;x&gt; &#233;~&#94;&#96;\""), std::string::npos) << bytes;

    // And the escaped name reads back as it was.
    manager.loadPresetFromFile (files.folder.getChildFile (name + ".kvprst"));
    // Loading takes the name from the file name, so this also checks the file name kept every one
    // of these characters.
    EXPECT_EQ (manager.currentPresetName, name);
}

// The extension is added unless the chosen name already ends with it, in any letter case. The
// preset name is always the file name without that final extension.
TEST_F (PresetFiles, SaveAppendsTheExtensionUnlessTheNameEndsWithItInAnyCase)
{
    struct Case
    {
        juce::String chosen, written, presetName;
    };

    const Case cases[] = {
        { "My Sound", "My Sound.kvprst", "My Sound" },
        { "Bass.old", "Bass.old.kvprst", "Bass.old" },
        { "Loud.KVPRST", "Loud.KVPRST", "Loud" },
        { "Pad.kvprst", "Pad.kvprst", "Pad" },
        { "Sub.kvprst.bak", "Sub.kvprst.bak.kvprst", "Sub.kvprst.bak" },
    };

    // A name with a dot must not be cut at the dot and land on another preset.
    files.write ("Bass.kvprst", "keep");

    // "Bass.old" must become "Bass.old.kvprst". Replacing ".old" would instead overwrite the
    // "Bass.kvprst" planted above, and the last two checks would catch that.
    for (const auto& c : cases)
    {
        manager.savePresetToFile (files.folder.getChildFile (c.chosen));

        const auto written = files.folder.getChildFile (c.written);
        ASSERT_TRUE (written.existsAsFile()) << c.chosen;
        EXPECT_EQ (manager.currentPresetName, c.presetName) << c.chosen;
        EXPECT_NE (readBytes (written).find ("presetName=\"" + c.presetName.toStdString() + "\""), std::string::npos) << c.chosen;
    }

    EXPECT_EQ (readBytes (files.folder.getChildFile ("Bass.kvprst")), "keep");
    // Exactly six files, so no case wrote a second copy or a file under a shortened name.
    EXPECT_EQ (files.fileNames(), (juce::StringArray { "Bass.kvprst", "Bass.old.kvprst", "Loud.KVPRST", "My Sound.kvprst", "Pad.kvprst", "Sub.kvprst.bak.kvprst" }));
}

// Each failing target must leave the name, the flag, the mirrored properties and the callbacks
// exactly as before the save.
TEST_F (PresetFiles, FailedSaveChangesNothing)
{
    const auto busyFolder = files.folder.getChildFile ("Busy.kvprst");
    // A folder named like the file the save would write, with something inside so it cannot be
    // replaced as an empty folder.
    busyFolder.getChildFile ("inside").createDirectory();

    struct Target
    {
        juce::File file;
        // An empty message marks a target whose result is ok. For the default-constructed File
        // that still means nothing is written and nothing changes.
        juce::String message; // empty: nothing to say
    };
    std::vector<Target> targets {
        { files.folder.getChildFile ("missing folder").getChildFile ("Lost"),
          "Could not save \"" + files.folder.getFullPathName() + "/missing folder/Lost.kvprst\": the folder \""
              + files.folder.getFullPathName() + "/missing folder\" does not exist." },
        { busyFolder, "Could not save \"" + busyFolder.getFullPathName() + "\": a folder of that name is in the way." },
        { juce::File(), {} },
    };
    // A folder nobody may write into, whoever runs the test.
    if (juce::File ("/sys").isDirectory())
        targets.push_back ({ juce::File ("/sys/Lost"), "Could not save \"/sys/Lost.kvprst\": the folder \"/sys\" cannot be written to (Permission denied)." });

    processor.set ("gain", -6.0f);
    processor.flush();
    // The state must be dirty first; otherwise the later `manager.dirty` checks could not tell a
    // failed save from a successful one.
    ASSERT_TRUE (manager.dirty);
    CallbackLog log (manager);

    for (const auto& [target, message] : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        const auto result = manager.savePresetToFile (target);
        EXPECT_EQ (result.getErrorMessage(), message);
        EXPECT_EQ (result.wasOk(), message.isEmpty());

        // The fixture's starting name, so no failed save took the chosen name.
        EXPECT_EQ (manager.currentPresetName, "Initial_Preset") << target.getFullPathName();
        EXPECT_EQ (statePresetName(), "Initial_Preset") << target.getFullPathName();
        EXPECT_TRUE (manager.dirty);
        EXPECT_EQ (processor.apvts.state.getProperty ("isDirty").toString(), "1");
        EXPECT_TRUE (log.events.empty());
    }

    // Only the obstructing folder remains, so no failed target left a partial or temporary file in
    // the folder.
    EXPECT_EQ (files.fileNames(), (juce::StringArray { "Busy.kvprst" }));
    EXPECT_TRUE (busyFolder.getChildFile ("inside").isDirectory());
}

TEST_F (PresetFiles, LoadTakesTheFileNameReplacesTheSoundAndClearsTheFlag)
{
    // The root's presetName differs from the file name on purpose: the load must ignore it. Its
    // isDirty="1" is what produces the transient "dirty:1" seen in the log.
    const auto file = files.write ("Warm Thing.kvprst",
                                   document ("presetName=\"Something Else\" isDirty=\"1\"",
                                             "  <PARAM id=\"attack\" value=\"0.5\"/>\n"
                                             "  <PARAM id=\"gain\" value=\"-24.0\"/>\n"
                                             "  <PARAM id=\"level\" value=\"0.25\"/>\n"
                                             "  <PARAM id=\"shape\" value=\"2.0\"/>\n"));
    CallbackLog log (manager);

    manager.loadPresetFromFile (file);

    EXPECT_EQ (manager.currentPresetName, "Warm Thing");
    EXPECT_EQ (statePresetName(), "Warm Thing");
    EXPECT_FALSE (manager.dirty);
    EXPECT_EQ (processor.apvts.state.getProperty ("isDirty").toString(), "0");
    EXPECT_FLOAT_EQ (processor.value ("attack"), 0.5f);
    EXPECT_FLOAT_EQ (processor.value ("gain"), -24.0f);
    EXPECT_FLOAT_EQ (processor.value ("level"), 0.25f);
    // Shape is compared exactly because 2.0 is held without rounding. The other parameters use the
    // float comparison.
    EXPECT_EQ (processor.value ("shape"), 2.0f);
    // The order is the one a load produces: name change first, then the file's own flag as the
    // tree takes it, then the clearing of that flag.
    EXPECT_EQ (log.events, (Events { "preset", "dirty:1", "dirty:0" }));
    EXPECT_TRUE (processor.resetRequested);
}

// The first text has a lower-case root and no declaration. The second has CRLF line ends and no
// presetName at all. Both must load and take their name from the file.
TEST_F (PresetFiles, LoadAcceptsALowerCaseRootAndCrLfOrNoDeclaration)
{
    const std::string files_[] = {
        "<parameters presetName=\"x\" isDirty=\"0\"><PARAM id=\"gain\" value=\"-12.0\"/></parameters>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters isDirty=\"0\">\r\n  <PARAM id=\"gain\" value=\"-12.0\"/>\r\n</Parameters>\r\n",
    };

    for (const auto& text : files_)
    {
        // The gain is reset each round so a -12 left over from the first text cannot make the
        // second pass.
        processor.set ("gain", 0.0f);
        manager.loadPresetFromFile (files.write ("Accepted.kvprst", text));

        EXPECT_EQ (manager.currentPresetName, "Accepted") << text;
        EXPECT_FLOAT_EQ (processor.value ("gain"), -12.0f) << text;
    }
}

// Each of these must be refused before the tree is touched. The state is compared both as a tree
// handle and as XML text, so neither a swapped tree nor an edited one slips through.
TEST_F (PresetFiles, LoadOfAnythingButAParameterDocumentChangesNothing)
{
    const auto folder = files.folder.getChildFile ("Folder.kvprst");
    folder.createDirectory();

    // Covers no path, a missing file, a folder, an empty file, malformed XML, a wrong root, plain
    // text, and documents that would hang or overflow a naive reader.
    const juce::File rejected[] = {
        juce::File(),
        files.folder.getChildFile ("Missing.kvprst"),
        folder,
        files.write ("Empty.kvprst", ""),
        files.write ("Broken.kvprst", "<Parameters presetName=\"x\"><PARAM id=\"gain\" value=\"-12.0\"></Parameters>"),
        files.write ("Other.kvprst", "<Settings presetName=\"x\" isDirty=\"0\"><PARAM id=\"gain\" value=\"-12.0\"/></Settings>"),
        files.write ("Text.kvprst", "gain = -12"),
        // JUCE's reader would never return from this one.
        files.write ("Instruction.kvprst", "<?xml version=\"1.0\"?>\n<Parameters presetName=\"x\"><?pi?>text<PARAM id=\"gain\" value=\"-12.0\"/></Parameters>"),
        // Nor from these two: its stack overflows.
        files.write ("Entity.kvprst", selfReferringEntityDocument()),
        files.write ("Nested.kvprst", deeplyNestedDocument()),
    };

    processor.set ("gain", -3.0f);
    processor.flush();
    const auto stateBefore = processor.apvts.state;
    const auto xmlBefore = stateBefore.toXmlString();
    // Cleared so any reset request seen afterwards can only come from one of the rejected loads.
    processor.resetRequested = false;
    CallbackLog log (manager);

    for (const auto& file : rejected)
    {
        manager.loadPresetFromFile (file);

        // Comparing the tree handle checks the same tree is still in place; the XML text check
        // catches changes made inside it.
        EXPECT_EQ (processor.apvts.state, stateBefore) << file.getFileName();
        EXPECT_EQ (processor.apvts.state.toXmlString(), xmlBefore) << file.getFileName();
        EXPECT_EQ (manager.currentPresetName, "Initial_Preset");
        EXPECT_TRUE (manager.dirty);
        EXPECT_TRUE (log.events.empty()) << file.getFileName();
        EXPECT_FALSE (processor.resetRequested) << file.getFileName();
    }
}

// A tree holds no text between elements and one value per attribute name; the sound a file
// loads must be the sound a save writes back.
TEST_F (PresetFiles, LoadKeepsWhatTheParametersReadAndDropsWhatATreeCannotHold)
{
    const auto file = files.write ("Odd.kvprst",
                                   "<Parameters presetName=\"Odd\" isDirty=\"0\" isDirty=\"1\">stray text"
                                   "<PARAM id=\"gain\" value=\"-12.0\" value=\"-30.0\">more text</PARAM>"
                                   "<PARAM id=\"level\" value=\"0.5\"/><![CDATA[data]]></Parameters>");

    manager.loadPresetFromFile (file);
    EXPECT_FLOAT_EQ (processor.value ("gain"), -12.0f);
    EXPECT_FLOAT_EQ (processor.value ("level"), 0.5f);

    const auto saved = files.folder.getChildFile ("Saved.kvprst");
    manager.savePresetToFile (saved);
    const auto text = juce::String (readBytes (saved));
    EXPECT_TRUE (text.contains ("<PARAM id=\"gain\" value=\"-12.0\"/>")) << text;
    EXPECT_FALSE (text.contains ("-30")) << text;
    EXPECT_FALSE (text.contains ("text") || text.contains ("data")) << text;

    // Reloading the saved file after moving the gain shows the saved form alone brings back -12.
    processor.set ("gain", 0.0f);
    manager.loadPresetFromFile (saved);
    EXPECT_FLOAT_EQ (processor.value ("gain"), -12.0f);
}

// Text that is not UTF-8 reads as Windows-1252, as JUCE reads it; a character written in a
// longer form than UTF-8 allows counts as not UTF-8, so what loads is what a save writes back.
TEST_F (PresetFiles, TextThatIsNotUtf8ReadsAsWindows1252)
{
    const auto file = files.write ("Latin.kvprst",
                                   "<Parameters presetName=\"x\" isDirty=\"0\" note=\"A\xc0\xb2\">"
                                   "<PARAM id=\"gain\" value=\"-12.0\"/></Parameters>");
    const auto expected = juce::String::fromUTF8 ("A\xc3\x80\xc2\xb2"); // "A", A grave, superscript two

    // `textOfFile` is the decoding step used on load, checked directly here before the full load
    // is checked.
    EXPECT_TRUE (tarn::untrusted::textOfFile (file).contains ("note=\"" + expected + "\""));

    ASSERT_TRUE (manager.loadPresetFromFile (file).wasOk());
    EXPECT_FLOAT_EQ (processor.value ("gain"), -12.0f);
    // Unknown root attributes are kept in the tree in their decoded form, so a later save writes
    // that form again.
    EXPECT_EQ (processor.apvts.state["note"].toString(), expected) << "kept as read, to be written again";
}

// Extra elements and attributes are placed between and inside the parameter elements. A second
// processor loads the file and saves it, and the result must be the input with only CRLF line ends
// and the two root attributes changed.
TEST_F (PresetFiles, LoadThenSaveKeepsEveryValueTextAndEverythingBeyondTheParametersAndWritesCrLf)
{
    processor.set ("gain", -12.3f);
    processor.set ("attack", 0.123f);
    processor.set ("shape", 1.0f);
    // Elements and attributes Korvan does not read ride along and are written again where
    // they stood: an element for no parameter, another element, attributes of the root and of
    // a parameter's element.
    auto text = stateAsLfText();
    // A parameter id the small layout lacks, placed before shape, must stay in exactly that place.
    text = replaceAll (text, "  <PARAM id=\"shape\"", "  <PARAM id=\"op_6_vel\" value=\"1.0\"/>\n  <PARAM id=\"shape\"");
    text = replaceAll (text, "isDirty=\"1\">", "isDirty=\"1\" author=\"R&amp;D\">");
    text = replaceAll (text, "<PARAM id=\"gain\" value=", "<PARAM id=\"gain\" curve=\"log\" value=");
    text = replaceAll (text, "</Parameters>", "  <Macro name=\"Bright\" target=\"level\"/>\n</Parameters>");
    // The inserts depend on exact text in the LF form; this check fails loudly if the gain line's
    // layout ever changes and the insert silently misses.
    ASSERT_NE (text.find ("curve=\"log\""), std::string::npos) << text;
    const auto loaded = files.write ("Imported.kvprst", text);

    // A separate processor, so the save reflects only what the load brought in and nothing left in
    // the first one.
    PresetTestProcessor other { makeSmallLayout() };
    ASSERT_TRUE (other.presetManager.loadPresetFromFile (loaded).wasOk());
    EXPECT_FLOAT_EQ (other.value ("gain"), -12.3f);
    other.presetManager.savePresetToFile (files.folder.getChildFile ("Resaved"));

    // The only expected differences: CRLF line ends and the new name with a cleared flag. All the
    // injected elements and attributes come back byte for byte.
    auto expected = replaceAll (text, "\n", "\r\n");
    expected = replaceAll (expected, "presetName=\"Initial_Preset\" isDirty=\"1\"", "presetName=\"Resaved\" isDirty=\"0\"");
    EXPECT_EQ (readBytes (files.folder.getChildFile ("Resaved.kvprst")), expected);
}

// What a file carries beyond the sound is saved again with it, in the form JUCE writes: a
// character outside plain ASCII (or one of the few plain ones it escapes) as a reference, and
// the parameters the file lacks added. A file within the limits can therefore come out beyond
// them; it is refused when loaded, so nothing is saved that Korvan would refuse to read back.
TEST_F (PresetFiles, AFileWhoseSavedFormWouldBeBeyondTheLimitsIsRefusedAtOnce)
{
    using namespace tarn::untrusted;
    // Builds `count` attributes named note0, note1 and so on, each holding `characters` '^'
    // characters, every one of which a save writes as a reference.
    const auto attributesOf = [] (int count, int characters)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += " note" + std::to_string (i) + "=\"" + std::string ((std::size_t) characters, '^') + "\"";
        return text;
    };
    // Builds `count` empty elements, each one a node that counts toward the node limit.
    const auto elements = [] (int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<a/>";
        return text;
    };

    struct Case
    {
        const char* name;
        std::string text;
        bool loads;
    };
    // Each '^' is written as a reference; the file lacks all four parameters, whose elements
    // are added to the saved form.
    const auto perAttribute = maximumAttributeCharacters - 24;
    const auto attributesToTheLimit = maximumReferences / perAttribute;
    // Of the node budget, one node is the root and four are the parameter elements a save adds for
    // the four parameters these files lack. The rest can be filler elements.
    const auto unusedNodes = maximumNodes - 1 - 4;
    const Case cases[] = {
        { "references up to the limit", "<Parameters" + attributesOf (attributesToTheLimit, perAttribute) + "/>", true },
        { "references beyond it", "<Parameters" + attributesOf (attributesToTheLimit + 1, perAttribute) + "/>", false },
        { "elements up to the limit", "<Parameters>" + elements (unusedNodes) + "</Parameters>", true },
        { "elements beyond it", "<Parameters>" + elements (unusedNodes + 1) + "</Parameters>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case passes the shape check on its own bytes, so the refusals prove the limit is
        // applied to the form a save would write.
        ASSERT_TRUE (hasKorvanDocumentShape (juce::String (c.text))) << "the file itself is within the limits";

        processor.set ("gain", -6.0f);
        // A deep copy of the state, so a refused load can be checked against it after the live
        // tree has had a chance to change.
        const auto before = processor.apvts.copyState();

        const auto file = files.write ("Carried.kvprst", c.text);
        EXPECT_EQ (manager.loadPresetFromFile (file).wasOk(), c.loads);
        if (! c.loads)
        {
            EXPECT_TRUE (processor.apvts.state.isEquivalentTo (before)) << "a refused file changes nothing";
            continue;
        }

        const auto saved = files.folder.getChildFile ("Carried again.kvprst");
        // For the accepted cases, the saved form must load in a fresh processor too. This closes
        // the loop: nothing savable is unreadable.
        ASSERT_TRUE (manager.savePresetToFile (saved).wasOk());
        PresetTestProcessor other { makeSmallLayout() };
        EXPECT_TRUE (other.presetManager.loadPresetFromFile (saved).wasOk()) << "what was saved reads back";
        EXPECT_FLOAT_EQ (other.value ("gain"), -6.0f);
    }
}

// Parameters the file leaves out keep their present values. On save they are appended after the
// file's own elements, in layout order, so here the order is shape, gain, attack, level.
TEST_F (PresetFiles, ParametersMissingFromAFileKeepTheirValuesAndAreSavedAfterTheLoadedOnes)
{
    processor.set ("level", 0.5f);
    processor.set ("attack", 2.0f);
    const auto file = files.write ("Partial.kvprst",
                                   document ("presetName=\"Partial\" isDirty=\"0\"",
                                             "  <PARAM id=\"shape\" value=\"1.0\"/>\n"
                                             "  <PARAM id=\"gain\" value=\"-6.0\"/>\n"));

    manager.loadPresetFromFile (file);

    EXPECT_FLOAT_EQ (processor.value ("level"), 0.5f);
    EXPECT_FLOAT_EQ (processor.value ("attack"), 2.0f);
    EXPECT_EQ (processor.value ("shape"), 1.0f);
    EXPECT_FALSE (manager.dirty);

    manager.savePresetToFile (files.folder.getChildFile ("Partial"));
    const auto bytes = readBytes (files.folder.getChildFile ("Partial.kvprst"));
    const auto shape = bytes.find ("id=\"shape\""), gain = bytes.find ("id=\"gain\"");
    const auto attack = bytes.find ("id=\"attack\" value=\"2.0\""), level = bytes.find ("id=\"level\" value=\"0.5\"");
    ASSERT_NE (level, std::string::npos);
    ASSERT_NE (attack, std::string::npos);
    // The saved values 2.0 and 0.5 are the values held before the load, which confirms missing
    // parameters were not reset.
    EXPECT_TRUE (shape < gain && gain < attack && attack < level) << bytes;
}

// Each non-finite or out-of-range gain must end as 0 in both the parameter and the tree, while the
// valid level in the same file still loads.
TEST_F (PresetFiles, NonFiniteValuesNeverReachAParameter)
{
    // Exponents of ten digits and more would overflow JUCE's number reader.
    const char* values[] = { "nan", "NaN", "inf", "-inf", "1e39", "-1e39", "1e2147483648", " -7.5E-00012345678901" };

    for (const auto* value : values)
    {
        processor.set ("gain", -30.0f);
        processor.set ("level", 0.2f);
        const auto file = files.write ("Bad.kvprst",
                                       document ("presetName=\"Bad\" isDirty=\"0\"",
                                                 std::string ("  <PARAM id=\"gain\" value=\"") + value + "\"/>\n"
                                                                                                         "  <PARAM id=\"level\" value=\"0.75\"/>\n"));
        manager.loadPresetFromFile (file);

        // Checked for exact equality, not closeness, so no value of the bad input leaks through.
        EXPECT_EQ (processor.value ("gain"), 0.0f) << value;
        EXPECT_FLOAT_EQ (processor.value ("level"), 0.75f) << value;
        const auto child = processor.apvts.state.getChildWithProperty ("id", "gain");
        // The tree's own value is checked as well as the parameter, since a save writes the tree.
        EXPECT_EQ ((float) child.getProperty ("value"), 0.0f) << value;
    }

    // A saved state is guarded the same way.
    processor.set ("attack", 1.0f);
    // `restoreState` goes through the same guard. The nan attack becomes 0.005, the attack value
    // the fresh state saves, not the 1.0 set just before.
    const auto xml = juce::parseXML ("<Parameters presetName=\"S\" isDirty=\"0\"><PARAM id=\"attack\" value=\"nan\"/></Parameters>");
    ASSERT_TRUE (manager.restoreState (*xml));
    EXPECT_FLOAT_EQ (processor.value ("attack"), 0.005f);
}

TEST_F (PresetFiles, ValuesTheParametersRoundDoNotMarkALoadedSoundModified)
{
    // Each value lies between the parameters' steps, so the parameters round them, for example
    // -12.34 to -12.3 and 0.333 to 0.33.
    const auto file = files.write ("Rounded.kvprst",
                                   document ("presetName=\"Rounded\" isDirty=\"0\"",
                                             "  <PARAM id=\"attack\" value=\"0.12345\"/>\n"
                                             "  <PARAM id=\"gain\" value=\"-12.34\"/>\n"
                                             "  <PARAM id=\"level\" value=\"0.333\"/>\n"
                                             "  <PARAM id=\"shape\" value=\"1.4\"/>\n"));
    CallbackLog log (manager);

    manager.loadPresetFromFile (file);
    EXPECT_NEAR (processor.value ("gain"), -12.3f, 1e-4f);
    EXPECT_NEAR (processor.value ("level"), 0.33f, 1e-6f);
    // Only the name notification fires: rounding on load must not count as an edit.
    EXPECT_EQ (log.events, (Events { "preset" }));

    const auto restored = juce::parseXML ("<Parameters presetName=\"R\" isDirty=\"0\"><PARAM id=\"gain\" value=\"-7.77\"/><PARAM id=\"level\" value=\"0.111\"/></Parameters>");
    ASSERT_TRUE (manager.restoreState (*restored));

    // The parameter state's timer gets its chance to write anything still pending.
    korvan::test::pump (300);
    processor.flush();
    EXPECT_FALSE (manager.dirty);
    EXPECT_EQ (processor.apvts.state.getProperty ("isDirty").toString(), "0");
    // One "preset" from the file load and one from the restore, with no dirty notification from
    // either one's rounding.
    EXPECT_EQ (log.events, (Events { "preset", "preset" }));
}

TEST_F (PresetFiles, ResetHookRunsOnceTheParametersHoldTheReplacedValues)
{
    const auto file = files.write ("Hook.kvprst", document ("presetName=\"Hook\" isDirty=\"0\"", "  <PARAM id=\"gain\" value=\"-42.0\"/>\n"));
    const auto restored = juce::parseXML ("<Parameters presetName=\"R\" isDirty=\"0\"><PARAM id=\"gain\" value=\"-21.0\"/></Parameters>");

    std::vector<float> gainAtReset;
    // Records the gain at each reset, so the test can tell whether the hook runs before or after
    // the new values are in place.
    processor.onReset = [&]
    { gainAtReset.push_back (processor.value ("gain")); };

    manager.loadPresetFromFile (file);
    ASSERT_TRUE (manager.restoreState (*restored));

    // Each reset saw its own new gain, -42 from the file and -21 from the restored state, so the
    // hook runs only after the values are replaced.
    EXPECT_EQ (gainAtReset, (std::vector<float> { -42.0f, -21.0f }));
    EXPECT_TRUE (processor.resetRequested);
}

TEST_F (PresetFiles, LoadReadsNoOtherFileThroughTheDocumentType)
{
    files.write ("entities.dtd", "<!ENTITY secret \"leaked\">");
    // The document type points at a DTD in the same folder that defines the entity used in the
    // root's note attribute.
    const auto file = files.write ("Sneaky.kvprst",
                                   "<?xml version=\"1.0\"?>\n<!DOCTYPE Parameters SYSTEM \"entities.dtd\">\n"
                                   "<Parameters presetName=\"x\" isDirty=\"0\" note=\"&secret;\"><PARAM id=\"gain\" value=\"-1.0\"/></Parameters>\n");

    manager.loadPresetFromFile (file);

    // Whether the file is refused or loaded without the entity, the note must not hold the DTD's
    // text, so the external file was never read.
    EXPECT_NE (processor.apvts.state.getProperty ("note").toString(), "leaked");
}

// Only a regular file (links followed) within the size limit is read, and nothing is opened in
// a way that can wait: a pipe would block the load for ever, a device would be read for ever.
// Each path is refused (or loaded) at once; one that waited would hang until the test's
// timeout. A refusal changes nothing and says why, naming the path.
TEST_F (PresetFiles, OnlyRegularFilesWithinTheLimitAreReadAndNothingWaits)
{
    using tarn::untrusted::maximumDocumentBytes;

    const auto valid = document ("presetName=\"Valid\" isDirty=\"0\"", "  <PARAM id=\"gain\" value=\"-12.0\"/>\n");
    // Pads `valid` with spaces before the closing tag to exactly `size` bytes. The size must be at
    // least `valid.size()`, or the unsigned subtraction wraps around.
    const auto paddedTo = [&valid] (std::size_t size)
    {
        auto text = valid;
        text.insert (text.find ("</Parameters>"), size - valid.size(), ' ');
        return text;
    };

    const auto fifo = files.folder.getChildFile ("Pipe.kvprst");
    // A named pipe: opening it for reading would block until a writer appears, which is what the
    // test must never let a load do.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkTo = [this] (const juce::String& name, const juce::File& target)
    {
        const auto link = files.folder.getChildFile (name);
        // The boolean asks for any existing link at that path to be replaced.
        EXPECT_TRUE (target.createSymbolicLink (link, true));
        return link;
    };
    const auto folder = files.folder.getChildFile ("x.kvprst");
    folder.createDirectory();
    const auto empty = files.folder.getChildFile ("Empty.kvprst");
    ASSERT_TRUE (empty.create()); // writing no bytes would delete it

    struct Case
    {
        juce::File file;
        juce::String why; // empty: it loads
    };
    // The boundary pair: one byte over `maximumDocumentBytes` is refused, exactly the limit loads.
    // Links are judged by their targets, so a link to a device or pipe counts as not an ordinary
    // file and a dangling link as missing.
    const Case cases[] = {
        { juce::File ("/dev/zero"), "it is not an ordinary file." },
        { linkTo ("Zero.kvprst", juce::File ("/dev/zero")), "it is not an ordinary file." },
        { fifo, "it is not an ordinary file." },
        { linkTo ("Link to pipe.kvprst", fifo), "it is not an ordinary file." },
        { files.write ("Over.kvprst", paddedTo ((std::size_t) maximumDocumentBytes + 1)), "the file is far too large to be a Korvan preset." },
        { files.write ("Padded.kvprst", paddedTo ((std::size_t) maximumDocumentBytes)), {} },
        { empty, "it is not a Korvan preset." },
        { folder, "it is a folder, not a preset file." },
        { files.folder.getChildFile ("Missing.kvprst"), "the file does not exist." },
        { linkTo ("Dangling.kvprst", files.folder.getChildFile ("Gone.kvprst")), "the file does not exist." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        processor.set ("gain", -3.0f);
        processor.flush();
        const auto xmlBefore = processor.apvts.state.toXmlString();
        processor.resetRequested = false;
        // A fresh log per case, so each case's check sees only its own events.
        CallbackLog log (manager);

        const auto result = manager.loadPresetFromFile (c.file);

        if (c.why.isEmpty())
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_FLOAT_EQ (processor.value ("gain"), -12.0f);
            EXPECT_EQ (manager.currentPresetName, c.file.getFileNameWithoutExtension());
            continue;
        }

        // Every refusal's message has the same form: the full path as given, then the reason from
        // the table.
        EXPECT_EQ (result.getErrorMessage(), "Could not load \"" + c.file.getFullPathName() + "\": " + c.why);
        EXPECT_EQ (processor.apvts.state.toXmlString(), xmlBefore);
        EXPECT_FLOAT_EQ (processor.value ("gain"), -3.0f);
        EXPECT_TRUE (log.events.empty());
        EXPECT_FALSE (processor.resetRequested);
    }
}

TEST_F (PresetFiles, AFileThatCannotBeReadSaysSo)
{
    // Its size says nothing and reading it fails, even for the system's administrator.
    const juce::File unreadable ("/proc/self/mem");
    // Skips on systems without /proc rather than failing.
    if (! unreadable.existsAsFile())
        GTEST_SKIP() << "no /proc here";

    const auto result = manager.loadPresetFromFile (unreadable);

    // Only the message's prefix is checked, since the system's reason in parentheses varies.
    EXPECT_TRUE (result.getErrorMessage().startsWith ("Could not load \"/proc/self/mem\": the file cannot be read (")) << result.getErrorMessage();
    EXPECT_EQ (manager.currentPresetName, "Initial_Preset");
}

// A file can carry, up to the limits, much that Korvan does not read: all of it stays with the
// sound, goes into the saved state and into every later save, and reads back from both.
TEST_F (PresetFiles, WhatAFileBringsBeyondTheSoundIsSavedAgainAndReadsBack)
{
    std::string extras;
    // 500 unknown parameter elements, each with a 900-byte value, push the file past 400,000 bytes
    // while staying within the document limit.
    for (int i = 0; i < 500; ++i)
        extras += "  <PARAM id=\"unknown_" + std::to_string (i) + "\" value=\"" + std::string (900, 'x') + "\"/>\n";
    const auto file = files.write ("Bulky.kvprst",
                                   document ("presetName=\"Bulky\" isDirty=\"0\" note=\"" + std::string (1000, 'n') + "\"",
                                             extras + "  <PARAM id=\"gain\" value=\"-12.0\" comment=\"" + std::string (1000, 'c') + "\"/>\n"));
    ASSERT_GT (file.getSize(), 400000);

    ASSERT_TRUE (manager.loadPresetFromFile (file).wasOk());
    EXPECT_FLOAT_EQ (processor.value ("gain"), -12.0f);
    const auto& state = processor.apvts.state;
    EXPECT_EQ (state["note"].toString(), juce::String::repeatedString ("n", 1000));
    // 504 children: 500 extras, gain, and attack, level and shape appended because the file lacks
    // them. Index 499 is the last extra and 500 is gain with its comment.
    EXPECT_EQ (state.getNumChildren(), 500 + 1 + 3) << "the extras, gain, and the three parameters the file lacks";
    EXPECT_EQ (state.getChild (499)["id"].toString(), "unknown_499");
    EXPECT_EQ (state.getChild (500)["comment"].toString().length(), 1000);

    // The state blob, as the processor writes it, restored elsewhere.
    juce::MemoryBlock saved;
    // The same binary form the host's state blob uses, restored into a separate processor.
    juce::AudioProcessor::copyXmlToBinary (*processor.apvts.copyState().createXml(), saved);
    PresetTestProcessor restored { makeSmallLayout() };
    ASSERT_TRUE (restored.presetManager.restoreStateFromBlock (saved.getData(), (int) saved.getSize()));
    EXPECT_TRUE (restored.apvts.state.isEquivalentTo (processor.apvts.state));

    ASSERT_TRUE (manager.savePresetToFile (files.folder.getChildFile ("Resaved")).wasOk());
    const auto bytes = readBytes (files.folder.getChildFile ("Resaved.kvprst"));
    // The extras come back as one contiguous run, in order, with CRLF line ends.
    EXPECT_NE (bytes.find (replaceAll (extras, "\n", "\r\n")), std::string::npos);

    PresetTestProcessor reloaded { makeSmallLayout() };
    ASSERT_TRUE (reloaded.presetManager.loadPresetFromFile (files.folder.getChildFile ("Resaved.kvprst")).wasOk());
    EXPECT_TRUE (reloaded.apvts.state.isEquivalentTo (processor.apvts.state));
}
