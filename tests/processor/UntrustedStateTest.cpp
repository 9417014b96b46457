/*
 * Tests the tarn::untrusted functions that stand between stored state text and JUCE's XML reader.
 * hasKorvanDocumentShape decides whether a text has an accepted shape and stays within each limit.
 * parseDocument reads an accepted text, stateFromText gives an invalid tree for a refused one, and
 * cleanTree turns a parsed document into a ValueTree of a given root type. tagsOfDocument strips a
 * document down to its tags, and textOfStateBlock takes the text out of a binary state block.
 * writtenSize and writesWithinTheLimits measure what JUCE's writer would produce for a tree, so
 * that state written out is known to read back.
 */
#include "HostileDocuments.h"

#include "processor/UntrustedState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvan::test;
using namespace tarn::untrusted;

TEST (UntrustedState, AcceptsEveryShapeKorvanWritesAndRefusesTheRest)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
    };
    // The accepted shapes hide markup inside comments, CDATA and attribute values, and allow
    // anything after the root, none of which counts as depth. The refused ones include a third
    // level, any document type, undeclared entities and malformed references.
    const Case cases[] = {
        { "declaration, root and PARAM elements", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters presetName=\"x\" isDirty=\"0\">\r\n  <PARAM id=\"a\" value=\"1.0\"/>\r\n</Parameters>\r\n", true },
        { "no declaration", "<Parameters><PARAM id=\"a\" value=\"1.0\"/></Parameters>", true },
        { "an empty root", "  <Parameters presetName=\"x\"/>", true },
        { "a PARAM with a closing tag", "<Parameters><PARAM id=\"a\" value=\"1.0\"></PARAM></Parameters>", true },
        { "comments and text between elements", "<!-- c --><Parameters>t<!-- <a><b><c> -->\n<PARAM id='a' value='1'/>u</Parameters>", true },
        { "CDATA inside the root", "<Parameters><![CDATA[<a><b><c>]]></Parameters>", true },
        { "markup and references inside a value", "<Parameters n=\"<a><b><c>/>&amp;&lt;&GT;&quot;&apos;&#10;&#x1F600;&#123456789012;\"/>", true },
        { "whatever follows the root", "<Parameters/><a><b><c></c></b></a><!DOCTYPE x>", true },
        { "three levels", "<Parameters><PARAM id=\"a\"><a/></PARAM></Parameters>", false },
        { "a document type", "<?xml version=\"1.0\"?><!DOCTYPE Parameters><Parameters/>", false },
        { "a self-referring entity", selfReferringEntityDocument(), false },
        { "elements nested a hundred thousand deep", deeplyNestedDocument(), false },
        { "an entity without a document type", "<Parameters n=\"&e;\"/>", false },
        { "a reference without its ';'", "<Parameters>&amp</Parameters>", false },
        { "a character reference longer than the reader takes", "<Parameters n=\"&#1234567890123;\"/>", false },
        { "a hexadecimal reference that is not one", "<Parameters n=\"&#x<\"/>", false },
        { "a processing instruction inside the root", "<Parameters><?pi?>text</Parameters>", false },
        { "text before the root", "x<Parameters/>", false },
        { "a root never closed", "<Parameters><PARAM id=\"a\"/>", false },
        { "an attribute without quotes", "<Parameters n=x><PARAM/></Parameters>", false },
        { "a comment never closed", "<Parameters><!-- </Parameters>", false },
        { "nothing", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case is UTF-8 bytes, read into a juce::String through CharPointer_UTF8.
        const juce::String text (juce::CharPointer_UTF8 (c.text.c_str()));
        EXPECT_EQ (hasKorvanDocumentShape (text), c.accepted);
        // An accepted text must also parse, and a refused one must give an invalid tree, so the
        // shape check and the reader agree case by case.
        if (c.accepted)
            EXPECT_NE (parseDocument (text), nullptr);
        else
            EXPECT_FALSE (stateFromText (text, "Parameters").isValid());
    }
}

TEST (UntrustedState, StateWrittenByJuceWithEveryEscapeReadsBackUnchanged)
{
    juce::XmlElement root ("Parameters");
    // The preset name holds every character JUCE escapes in an attribute, plus a tab, a newline, a
    // two-byte UTF-8 character and a control character.
    root.setAttribute ("presetName", juce::String (juce::CharPointer_UTF8 ("<Bass & \"Lead\" 'x'>\t\n\xc3\xa9\x01")));
    for (auto id : { "a", "b" })
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        child->setAttribute ("value", 0.1);
    }

    const auto text = root.toString();
    ASSERT_TRUE (hasKorvanDocumentShape (text)) << text;

    const auto tree = stateFromText (text, "Parameters");
    ASSERT_TRUE (tree.isValid());
    // isEquivalentTo compares types, properties and children, so every escape must decode back to
    // exactly what was set.
    EXPECT_TRUE (tree.isEquivalentTo (juce::ValueTree::fromXml (root)));
}

namespace
{
std::string repeated (const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string rootWith (const std::string& attributes, const std::string& inside = {})
{
    // rootWith("") alone is the bare frame that the padding helper subtracts from the target size.
    return "<Parameters" + attributes + ">" + inside + "</Parameters>";
}

std::string attributes (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";
    return text;
}
} // namespace

// Each limit: a document that reaches it is read, one a step beyond is refused before JUCE's
// reader sees it.
TEST (UntrustedState, DocumentsAreReadUpToEachLimitAndRefusedBeyondIt)
{
    // A name of exactly maximumNameCharacters. Each beyond case appends one more n to step past
    // the limit.
    const std::string name (maximumNameCharacters, 'n');
    // Pads a root with spaces to exactly documentSize bytes. The frame "<Parameters></Parameters>"
    // is 25 bytes, so a size of 100 gives 75 spaces.
    const auto padding = [] (int documentSize)
    {
        const auto frame = rootWith ("").size();
        return rootWith ("", std::string ((std::size_t) documentSize - frame, ' '));
    };

    struct Case
    {
        const char* name;
        std::string atTheLimit, beyond;
    };
    // The root counts as a node, so maximumNodes - 1 children reach the node limit. Each &#233;
    // counts as one decoded character, so a trailing x is the one too many. The attribute cases
    // fill whole elements of maximumAttributesPerElement and then add one attribute more.
    const Case cases[] = {
        { "document size", padding (maximumDocumentBytes), padding (maximumDocumentBytes + 1) },
        { "tag name", "<Parameters><" + name + "/></Parameters>", "<Parameters><" + name + "n/></Parameters>" },
        { "attribute name", rootWith (" " + name + "=\"1\""), rootWith (" " + name + "n=\"1\"") },
        { "attribute value", rootWith (" v=\"" + std::string ((std::size_t) maximumAttributeCharacters, 'v') + "\""), rootWith (" v=\"" + std::string ((std::size_t) maximumAttributeCharacters + 1, 'v') + "\"") },
        { "attribute value of references, counted decoded", rootWith (" v=\"" + repeated ("&#233;", maximumAttributeCharacters) + "\""), rootWith (" v=\"" + repeated ("&#233;", maximumAttributeCharacters) + "x\"") },
        { "attributes of an element", rootWith (attributes (maximumAttributesPerElement)), rootWith (attributes (maximumAttributesPerElement + 1)) },
        { "attributes", rootWith ("", repeated ("<a" + attributes (maximumAttributesPerElement) + "/>", maximumAttributes / maximumAttributesPerElement)), rootWith ("", repeated ("<a" + attributes (maximumAttributesPerElement) + "/>", maximumAttributes / maximumAttributesPerElement) + "<a b=\"1\"/>") },
        { "elements", rootWith ("", repeated ("<a/>", maximumNodes - 1)), rootWith ("", repeated ("<a/>", maximumNodes)) },
        { "comments count as nodes", rootWith ("", repeated ("<!---->", maximumNodes - 1)), rootWith ("", repeated ("<!---->", maximumNodes)) },
        { "runs of text count as nodes", rootWith ("", "t" + repeated ("<a/>t", (maximumNodes - 2) / 2)), rootWith ("", "t" + repeated ("<a/>t", (maximumNodes - 2) / 2 + 1)) },
        { "references in text", rootWith ("", repeated ("&amp;", maximumReferences)), rootWith ("", repeated ("&amp;", maximumReferences + 1)) },
        { "references in attributes",
          rootWith (repeated (" v=\"" + repeated ("&lt;", maximumAttributeCharacters) + "\"", maximumReferences / maximumAttributeCharacters)),
          rootWith (repeated (" v=\"" + repeated ("&lt;", maximumAttributeCharacters) + "\"", maximumReferences / maximumAttributeCharacters) + " w=\"&lt;\"") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // fromUTF8 is given the byte length, so the size the check sees is the exact byte count
        // built above.
        EXPECT_TRUE (hasKorvanDocumentShape (juce::String::fromUTF8 (c.atTheLimit.data(), (int) c.atTheLimit.size())));
        EXPECT_FALSE (hasKorvanDocumentShape (juce::String::fromUTF8 (c.beyond.data(), (int) c.beyond.size())));
    }
}

TEST (UntrustedState, StateBlocksLongerThanTheLimitAreRefusedUnread)
{
    // 16 is a small size, then the limit itself, then one byte past it. Each text is the root
    // padded with spaces to that size.
    for (const auto size : { 16, maximumDocumentBytes, maximumDocumentBytes + 1 })
    {
        SCOPED_TRACE (size);
        auto text = std::string ("<Parameters/>");
        text.append ((std::size_t) size - text.size(), ' ');
        juce::MemoryOutputStream block;
        // The block is a leading int, then the text length, then the text and a zero byte. The
        // text is a valid root at every size, so only the length decides the result.
        block.writeInt (0x21324356);
        block.writeInt ((int) text.size());
        block.write (text.data(), text.size());
        block.writeByte (0);

        // A block over the limit gives empty text instead of being read.
        EXPECT_EQ (textOfStateBlock (block.getData(), (int) block.getDataSize()).isNotEmpty(), size <= maximumDocumentBytes);
    }
}

// Everything a document carries stays in the tree, in its order, to be written again: other
// root attributes, elements for no parameter, other elements, a second element for a parameter,
// other attributes of an element. A tree has no place for text or CDATA, and holds one value of
// a name (the first, as JUCE reads an element); the flag is a flag.
TEST (UntrustedState, TheTreeKeepsEveryElementAndAttributeInItsOrder)
{
    // Each oddity tests one rule of cleanTree: a lower-case root, a repeated presetName, text and
    // CDATA, a second gain PARAM, a PARAM without an id and one without a value.
    const auto document = parseDocument ("<parameters note=\"x\" isDirty=\"1\" presetName=\"Bass\" presetName=\"Other\" big=\"y\">"
                                         "text<PARAM id=\"gain\" value=\"-6.0\" extra=\"z\"/>"
                                         "<PARAM id=\"op_6_vel\" value=\"1.0\"/>"
                                         "<PARAM id=\"gain\" value=\"-30.0\"/>"
                                         "<Other id=\"level\" value=\"0.5\"><![CDATA[data]]></Other>"
                                         "<PARAM value=\"2.0\"/><PARAM id=\"attack\"/></parameters>");
    ASSERT_NE (document, nullptr);

    const auto tree = cleanTree (*document, "Parameters");

    // Only the second presetName, the text and the CDATA are gone. Every element and attribute
    // stays in its order, the duplicate gain and the id-less PARAM included.
    EXPECT_EQ (tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<parameters note=\"x\" isDirty=\"1\" presetName=\"Bass\" big=\"y\">"
               "<PARAM id=\"gain\" value=\"-6.0\" extra=\"z\"/>"
               "<PARAM id=\"op_6_vel\" value=\"1.0\"/>"
               "<PARAM id=\"gain\" value=\"-30.0\"/>"
               "<Other id=\"level\" value=\"0.5\"/>"
               "<PARAM value=\"2.0\"/>"
               "<PARAM id=\"attack\"/>"
               "</parameters>");

    struct Case
    {
        const char* isDirty;
        bool flag;
    };
    // isDirty always becomes a bool: here "0" and "no" read false, while "1", "true", "yes" and
    // "7" read true.
    for (const auto& c : { Case { "1", true }, Case { "0", false }, Case { "true", true }, Case { "yes", true }, Case { "no", false }, Case { "7", true } })
    {
        SCOPED_TRACE (c.isDirty);
        const auto flagged = cleanTree (*juce::parseXML ("<Parameters isDirty=\"" + juce::String (c.isDirty) + "\"/>"), "Parameters");
        EXPECT_TRUE (flagged["isDirty"].isBool());
        EXPECT_EQ ((bool) flagged["isDirty"], c.flag);
    }

    EXPECT_FALSE (cleanTree (*document, "Settings").isValid());
}

// JUCE's reader takes text between elements a character at a time, only to make text elements a
// tree drops: it is given the tags alone, each as it stands.
TEST (UntrustedState, TheReaderIsGivenTheTagsAlone)
{
    // The declaration, comments, text, CDATA and whatever follows the root are dropped. Each tag
    // keeps its spacing and quoting, including markup inside a quoted value.
    EXPECT_EQ (tagsOfDocument ("<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n<Parameters a=\"&amp; <x>\" b='1'>\r\n  text &lt; more<!-- <PARAM/> -->"
                               "<![CDATA[<PARAM id=\"x\"/>]]>\r\n  <PARAM id=\"gain\" value=\"1\"></PARAM >\r\n</Parameters>  <after/>"),
               "<Parameters a=\"&amp; <x>\" b='1'><PARAM id=\"gain\" value=\"1\"></PARAM ></Parameters>");
    EXPECT_EQ (tagsOfDocument ("  <Parameters/>"), "<Parameters/>");
    // A processing instruction inside the root empties the whole result, matching the shape
    // check's refusal of it.
    EXPECT_EQ (tagsOfDocument ("<Parameters><?pi?></Parameters>"), "");
}

// The written size is found without writing; JUCE's writer is the reference. Every tree the
// measure takes must write out as a document the limits take, and every one it refuses must not.
TEST (UntrustedState, TheMeasureOfAWrittenTreeIsWhatJucesWriterWritesAndTheLimitsTake)
{
    const auto treeWith = [] (std::function<void (juce::ValueTree&)> build)
    {
        juce::ValueTree tree ("Parameters");
        build (tree);
        return tree;
    };
    // Appends one element of the given type, setting its properties in the order they are listed.
    const auto child = [] (juce::ValueTree& tree, const juce::String& type, std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree element (type);
        for (const auto& [name, value] : properties)
            element.setProperty (name, value, nullptr);
        tree.appendChild (element, nullptr);
    };
    const auto longText = [] (const juce::String& piece, int times)
    { return juce::String::repeatedString (piece, times); };

    struct Case
    {
        const char* name;
        juce::ValueTree tree;
        bool within;
    };
    // The cases come in boundary pairs on each limit: attributes per element, characters of a
    // value, references, nodes, and one tree whose written size is far past the document limit.
    const Case cases[] = {
        { "an empty root", treeWith ([] (auto&) {}), true },
        { "a preset", treeWith ([&] (auto& t)
                                {
                                    t.setProperty ("presetName", "Bass", nullptr);
                                    t.setProperty ("isDirty", true, nullptr);
                                    child (t, "PARAM", { { "id", "gain" }, { "value", -6.0 } });
                                    child (t, "PARAM", { { "id", "attack" }, { "value", 0.005f } });
                                    child (t, "PARAM", { { "id", "op_6_vel" }, { "value", "1.0" } }); }),
          true },
        { "every kind of escape", treeWith ([&] (auto& t)
                                            {
                                                t.setProperty ("presetName", juce::String (juce::CharPointer_UTF8 ("a&b\"c<d>e'f\\g^h`i\r\n\t\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80~")), nullptr);
                                                child (t, "Unit", { { "v", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")) } }); }),
          true },
        { "attributes wrapped on long lines", treeWith ([&] (auto& t)
                                                        {
                                                            for (int i = 0; i < 40; ++i)
                                                                t.setProperty ("attribute_" + juce::String (i), longText ("x", i * 3), nullptr);
                                                            // Lines of 60 bytes and of 61: only a longer one than 60 is wrapped.
                                                            child (t, "Macro", { { "a", longText ("y", 70) }, { "b", "1" }, { "c", longText ("z", 49) }, { "d", "2" }, { "e", "3" }, { "f", longText ("w", 44) }, { "g", "4" } }); }),
          true },
        { "as many attributes as an element may hold", treeWith ([&] (auto& t)
                                                                 {
                                                                     for (int i = 0; i < tarn::untrusted::maximumAttributesPerElement; ++i)
                                                                         t.setProperty ("a" + juce::String (i), i, nullptr); }),
          true },
        { "one more", treeWith ([&] (auto& t)
                                {
                                    for (int i = 0; i <= tarn::untrusted::maximumAttributesPerElement; ++i)
                                        t.setProperty ("a" + juce::String (i), i, nullptr); }),
          false },
        { "a value as long as it may be", treeWith ([&] (auto& t)
                                                    { t.setProperty ("v", longText ("^", tarn::untrusted::maximumAttributeCharacters), nullptr); }),
          true },
        { "one character longer", treeWith ([&] (auto& t)
                                            { t.setProperty ("v", longText ("v", tarn::untrusted::maximumAttributeCharacters + 1), nullptr); }),
          false },
        { "every reference the limit allows", treeWith ([&] (auto& t)
                                                        {
                                                            for (int i = 0; i < 4; ++i)
                                                                t.setProperty ("v" + juce::String (i), longText (juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")), 1024), nullptr); }),
          true },
        { "one reference more", treeWith ([&] (auto& t)
                                          {
                                              for (int i = 0; i < 4; ++i)
                                                  t.setProperty ("v" + juce::String (i), longText ("`", 1024), nullptr);
                                              t.setProperty ("w", "&", nullptr); }),
          false },
        { "every element the limit allows", treeWith ([&] (auto& t)
                                                      {
                                                          // Starting at 1 gives maximumNodes - 1 children,
                                                          // which with the root reach the node limit exactly.
                                                          for (int i = 1; i < tarn::untrusted::maximumNodes; ++i)
                                                              child (t, "a", {}); }),
          true },
        { "one element more", treeWith ([&] (auto& t)
                                        {
                                            // Starting at 0 gives one child more than the case
                                            // before, one node past the limit.
                                            for (int i = 0; i < tarn::untrusted::maximumNodes; ++i)
                                                child (t, "a", {}); }),
          false },
        { "a megabyte", treeWith ([&] (auto& t)
                                  {
                                      for (int i = 0; i < 1100; ++i)
                                          child (t, "a", { { "v", longText ("x", 1000) } }); }),
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryOutputStream written;
        // JUCE's writer runs for real, giving the reference size the measure is compared with.
        c.tree.createXml()->writeTo (written);
        const auto size = writtenSize (c.tree);

        if (c.within)
        {
            // Only trees within the limits are held to the exact byte count.
            EXPECT_EQ (size, (juce::int64) written.getDataSize());
        }
        EXPECT_EQ (writesWithinTheLimits (c.tree), c.within);
        // Whatever JUCE writes must itself pass both the size limit and the shape check exactly
        // when the measure accepts the tree.
        EXPECT_EQ (written.getDataSize() <= (size_t) maximumDocumentBytes && hasKorvanDocumentShape (written.toUTF8()), c.within);
    }
}
