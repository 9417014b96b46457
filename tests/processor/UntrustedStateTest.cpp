#include "HostileDocuments.h"

#include "processor/UntrustedState.h"

#include <gtest/gtest.h>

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
        const juce::String text (juce::CharPointer_UTF8 (c.text.c_str()));
        EXPECT_EQ (hasKorvanDocumentShape (text), c.accepted);
        if (c.accepted)
            EXPECT_NE (parseDocument (text), nullptr);
        else
            EXPECT_FALSE (stateFromText (text, "Parameters").isValid());
    }
}

TEST (UntrustedState, StateWrittenByJuceWithEveryEscapeReadsBackUnchanged)
{
    juce::XmlElement root ("Parameters");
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
    EXPECT_TRUE (tree.isEquivalentTo (juce::ValueTree::fromXml (root)));
}
