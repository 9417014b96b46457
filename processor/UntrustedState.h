#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The one way text from outside (a saved state, a preset file) becomes a parameter tree:
// block or file -> text -> document -> clean tree. Each step refuses what no Korvan file
// ever holds before JUCE's readers, which go wrong on some of it, get to see it.
namespace tarn::untrusted
{
// UTF-8 as JUCE reads and writes it back unchanged: every character complete and in its
// shortest form.
bool isShortestFormUtf8 (const char* text, int numBytes);

// The text of JUCE's binary XML block (what copyXmlToBinary writes); empty when the block is
// not one or its text is not UTF-8.
juce::String textOfStateBlock (const void* data, int sizeInBytes);

// A file's text as JUCE's loadFileAsString reads it (UTF-16 with a byte-order mark, UTF-8,
// else Windows-1252), except that UTF-8 in longer forms counts as not UTF-8.
juce::String textOfFile (const juce::File& file);

// Korvan's documents are a root holding PARAM elements and nothing deeper.
constexpr int maximumElementDepth = 2;

// True when the text is a document of the shape Korvan writes: at most a leading XML
// declaration, no document type, no other processing instruction, no entity but the five
// named ones and character references, well-formed tags, and elements nested at most
// maximumElementDepth deep. Checked without recursion, on any text.
bool hasKorvanDocumentShape (const juce::String& text);

// JUCE's parseXML on text of Korvan's shape; null for anything refused or not parsed.
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);

// The tree of a document whose root is of the given type (compared ignoring case), without
// what a tree cannot hold faithfully: text between elements, and a repeated attribute (the
// tree would read the first and save the last). Invalid for any other root.
juce::ValueTree cleanTree (const juce::XmlElement& document, const juce::Identifier& stateType);

// The whole path from text to a clean tree; invalid when any step refuses.
juce::ValueTree stateFromText (const juce::String& text, const juce::Identifier& stateType);
} // namespace tarn::untrusted
