#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

// The one way text from outside (a saved state, a preset file) becomes a parameter tree:
// block or file -> text -> document -> clean tree. Each step refuses what no Korvan file
// ever holds before JUCE's readers, which go wrong on some of it, get to see it.
namespace tarn::untrusted
{
// A factory preset is under 4 KB and a saved state about as much: no file or state of
// Korvan's comes near 1 MiB. Anything larger is refused before it is read whole. JUCE's reader
// takes some 20 ns a character, so a document at this limit is read in a few tens of
// milliseconds even at its worst.
constexpr int maximumDocumentBytes = 1024 * 1024;

// What a document may hold before JUCE's reader sees it. A Korvan document has a root, 83
// PARAM elements, two attributes to an element and about 170 in all; a preset name is a file
// name (at most 255 bytes). Each limit is many times that, and together they keep the reader's
// slow spots small: it copies an attribute's text again for every reference in it, files every
// new attribute name into one sorted pool, and reaches an element's attributes by counting.
constexpr int maximumNameCharacters = 256; // of a tag or attribute name
constexpr int maximumAttributeCharacters = 1024; // of an attribute's value, references decoded
constexpr int maximumAttributesPerElement = 64;
constexpr int maximumAttributes = 2048;
constexpr int maximumNodes = 2048; // elements, comments, CDATA sections and runs of text
constexpr int maximumReferences = 4096; // entities and character references

// UTF-8 as JUCE reads and writes it back unchanged: every character complete and in its
// shortest form.
bool isShortestFormUtf8 (const char* text, int numBytes);

// The text of JUCE's binary XML block (what copyXmlToBinary writes); empty when the block is
// not one, its text is longer than maximumDocumentBytes or not UTF-8.
juce::String textOfStateBlock (const void* data, int sizeInBytes);

// Why a file gave no text.
enum class FileProblem
{
    none,
    missing,
    folder,
    notRegularFile, // a device, a pipe, a socket
    tooLarge,
    unreadable,
};

struct FileText
{
    juce::String text;
    FileProblem problem = FileProblem::none;
    int error = 0; // errno of an unreadable file
};

struct FileBytes
{
    std::vector<char> bytes;
    FileProblem problem = FileProblem::none;
    int error = 0; // errno of a missing or unreadable file
};

// A regular file's bytes (links followed), read without waiting: a pipe or a device is never
// read, and a file larger than maximumBytes is not read at all.
FileBytes readFileBytes (const juce::File& file, int maximumBytes);

// A regular file's text (links followed) as JUCE's loadFileAsString reads it (UTF-16 with a
// byte-order mark, UTF-8, else Windows-1252), except that UTF-8 in longer forms counts as not
// UTF-8. Anything else is refused without waiting: a pipe or a device is never read, and a
// file larger than maximumDocumentBytes is not read at all.
FileText readFile (const juce::File& file);
juce::String textOfFile (const juce::File& file);

// Korvan's documents are a root holding PARAM elements and nothing deeper.
constexpr int maximumElementDepth = 2;

// True when the text is a document of the shape Korvan writes: at most a leading XML
// declaration, no document type, no other processing instruction, no entity but the five
// named ones and character references, well-formed tags, elements nested at most
// maximumElementDepth deep, and within the limits above. Checked without recursion, on any
// text.
bool hasKorvanDocumentShape (const juce::String& text);

// The document's tags as they stand, the root's last; empty for text not of Korvan's shape.
// What lies between the tags only ever becomes text elements, which a tree has no place for.
juce::String tagsOfDocument (const juce::String& text);

// JUCE's parseXML on the tags of text of Korvan's shape; null for anything refused or not
// parsed.
std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text);

// The tree of a document whose root is of the given type (compared ignoring case): every
// element and attribute it carries, in its order, so that what Korvan does not read is written
// out again as it came. A tree holds no text and one value of a name, so text, comments and
// CDATA are left out and an element's first value of a name is kept; isDirty becomes a flag.
// Invalid for any other root.
juce::ValueTree cleanTree (const juce::XmlElement& document, const juce::Identifier& stateType);

// The whole path from text to a tree; invalid when any step refuses.
juce::ValueTree stateFromText (const juce::String& text, const juce::Identifier& stateType);

// The size in bytes of the tree written out as a preset file (JUCE's default text format),
// found without writing it; -1 when the written document would pass another of the limits.
juce::int64 writtenSize (const juce::ValueTree& tree);

// Whether the tree, written out as a preset file, is a document these limits take again. JUCE's
// writer spells a character outside plain ASCII as a reference and wraps long attribute lines,
// so a document within the limits can carry more than fits in them once written: such a tree
// would be saved and then refused.
bool writesWithinTheLimits (const juce::ValueTree& tree);
} // namespace tarn::untrusted
