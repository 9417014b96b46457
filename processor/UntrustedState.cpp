#include "processor/UntrustedState.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace tarn::untrusted
{
namespace
{
    using Pointer = juce::String::CharPointerType;

    bool startsWith (Pointer text, const char* prefix)
    {
        return juce::CharacterFunctions::compareUpTo (text, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
    }

    bool skipPast (Pointer& text, const char* terminator)
    {
        const auto index = text.indexOf (juce::CharPointer_ASCII (terminator));
        if (index < 0)
            return false;
        text += index + (int) std::strlen (terminator);
        return true;
    }

    // The characters JUCE's reader takes into a tag or attribute name.
    bool isNameCharacter (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    void skipName (Pointer& text)
    {
        while (isNameCharacter (*text))
            ++text;
    }

    // From '&': one of the five named entities or a character reference of at most as many
    // digits as JUCE's reader takes, ended by ';'. Anything else is refused: without a
    // document type JUCE skips an unknown name up to the next ';' wherever it is, which
    // would make it read the text differently from this check.
    bool skipReference (Pointer& text)
    {
        ++text;
        for (const auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (named);
            if (text.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), length) == 0)
            {
                text += length;
                return true;
            }
        }

        if (*text != '#')
            return false;
        ++text;

        const auto hex = *text == 'x' || *text == 'X';
        if (hex)
            ++text;

        int digits = 0;
        for (; hex ? juce::CharacterFunctions::getHexDigitValue (*text) >= 0 : (*text >= '0' && *text <= '9'); ++text)
            ++digits;

        if (digits == 0 || digits > (hex ? 8 : 12) || *text != ';')
            return false;
        ++text;
        return true;
    }

    bool skipQuoted (Pointer& text)
    {
        const auto quote = *text;
        ++text;
        for (;;)
        {
            const auto c = *text;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++text;
                return true;
            }
            if (c == '&')
            {
                if (! skipReference (text))
                    return false;
                continue;
            }
            ++text;
        }
    }

    enum class Tag
    {
        opening,
        empty,
        malformed
    };

    // From the character after '<': a name, quoted attributes, then '>' or "/>".
    Tag readTag (Pointer& text)
    {
        if (! isNameCharacter (*text))
            return Tag::malformed;
        skipName (text);

        for (;;)
        {
            text.incrementToEndOfWhitespace();
            if (*text == '>')
            {
                ++text;
                return Tag::opening;
            }
            if (*text == '/' && text[1] == '>')
            {
                text += 2;
                return Tag::empty;
            }
            if (! isNameCharacter (*text))
                return Tag::malformed;

            skipName (text);
            text.incrementToEndOfWhitespace();
            if (*text != '=')
                return Tag::malformed;
            ++text;
            text.incrementToEndOfWhitespace();
            if ((*text != '"' && *text != '\'') || ! skipQuoted (text))
                return Tag::malformed;
        }
    }

    bool hasTextElements (const juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildIterator())
            if (child->isTextElement() || hasTextElements (*child))
                return true;
        return false;
    }

    void dropTextElements (juce::XmlElement& xml)
    {
        xml.deleteAllTextElements();
        for (auto* child : xml.getChildIterator())
            dropTextElements (*child);
    }

    void dropRepeatedProperties (juce::ValueTree tree)
    {
        std::set<juce::String> names;
        std::vector<std::pair<juce::Identifier, juce::var>> firsts;
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            if (names.insert (name.toString()).second)
                firsts.emplace_back (name, tree.getProperty (name));
        }

        if ((int) firsts.size() < tree.getNumProperties())
        {
            tree.removeAllProperties (nullptr);
            for (const auto& [name, value] : firsts)
                tree.setProperty (name, value, nullptr);
        }

        for (auto child : tree)
            dropRepeatedProperties (child);
    }
} // namespace

bool isShortestFormUtf8 (const char* text, int numBytes)
{
    // JUCE's own check lets longer forms through ("\xC0\xB2" for "2"), keeps their bytes, but
    // measures them by the shortest form when writing, so a save cuts them in half and writes
    // text that no longer reads back.
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return false;

    // Every sequence is complete now, so decoding stays inside the text.
    juce::CharPointer_UTF8 character (text);
    const auto* end = text + numBytes;
    while (character.getAddress() < end && ! character.isEmpty())
    {
        const auto* start = character.getAddress();
        const auto code = character.getAndAdvance();
        if ((size_t) (character.getAddress() - start) != juce::CharPointer_UTF8::getBytesRequiredFor (code))
            return false;
    }
    return true;
}

juce::String textOfStateBlock (const void* data, int sizeInBytes)
{
    // "VC2!", the text's length, the text. Read here rather than by getXmlFromBinary, which
    // asserts on text that is not UTF-8 but keeps its bytes as they stand, and parses it with
    // nothing turned away. Text that is not UTF-8 is damage, like text that does not parse.
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + headerSize;
    const auto textSize = juce::jmin (sizeInBytes - headerSize, length);
    if (! isShortestFormUtf8 (text, textSize))
        return {};

    return juce::String::fromUTF8 (text, textSize);
}

juce::String textOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = (int) bytes.getSize();
    if (size < 2 || juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
        || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data))
        return juce::String::createStringFromData (data, size);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += 3;
        size -= 3;
    }

    if (isShortestFormUtf8 (data, size))
        return juce::String::fromUTF8 (data, size);

    // Read as Windows-1252, as JUCE reads a file that is not UTF-8. Built in one buffer: appending
    // to a juce::String one character at a time reallocates it each time, which a few hundred
    // kilobytes turn into minutes and gigabytes.
    std::vector<juce::juce_wchar> characters;
    characters.reserve ((size_t) size + 1);
    for (int i = 0; i < size && data[i] != 0; ++i)
        characters.push_back (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage ((juce::uint8) data[i]));
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

// JUCE 7.0.5's reader recurses for every nested element and every entity a document type
// defines, so a self-referring entity or tens of thousands of nested elements overflow the
// stack; a processing instruction inside an element followed by text (`<a><?x?>y</a>`)
// makes it loop for ever. This walk follows the reader's own reading of the text, without
// recursion, and stops at the end of the root element as the reader does.
bool hasKorvanDocumentShape (const juce::String& text)
{
    auto rest = text.getCharPointer().findEndOfWhitespace();
    if (startsWith (rest, "<?") && ! skipPast (rest, "?>"))
        return false;

    int depth = 0;
    for (;;)
    {
        const auto c = *rest;
        if (c == 0)
            return false;

        if (c == '&')
        {
            if (depth == 0 || ! skipReference (rest))
                return false;
            continue;
        }

        if (c != '<')
        {
            if (depth == 0 && ! juce::CharacterFunctions::isWhitespace (c))
                return false;
            ++rest;
            continue;
        }

        if (startsWith (rest, "<!--"))
        {
            rest += 4;
            if (! skipPast (rest, "-->"))
                return false;
            continue;
        }

        if (startsWith (rest, "<![CDATA["))
        {
            rest += 9;
            if (depth == 0 || ! skipPast (rest, "]]>"))
                return false;
            continue;
        }

        // A document type, another declaration or a processing instruction.
        if (rest[1] == '!' || rest[1] == '?')
            return false;

        if (rest[1] == '/')
        {
            if (depth == 0 || ! skipPast (rest, ">"))
                return false;
            if (--depth == 0)
                return true;
            continue;
        }

        ++rest;
        switch (readTag (rest))
        {
            case Tag::malformed:
                return false;
            case Tag::empty:
                if (depth == 0)
                    return true;
                if (depth + 1 > maximumElementDepth)
                    return false;
                break;
            case Tag::opening:
                if (++depth > maximumElementDepth)
                    return false;
                break;
        }
    }
}

std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    if (! hasKorvanDocumentShape (text))
        return {};

    // Parsed from the text, not a file, so nothing else can be read in.
    return juce::parseXML (text);
}

juce::ValueTree cleanTree (const juce::XmlElement& document, const juce::Identifier& stateType)
{
    if (! document.getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    // A tree has no place for text between elements: JUCE drops it, but asserts.
    auto tree = [&document]
    {
        if (! hasTextElements (document))
            return juce::ValueTree::fromXml (document);

        juce::XmlElement withoutText (document);
        dropTextElements (withoutText);
        return juce::ValueTree::fromXml (withoutText);
    }();

    dropRepeatedProperties (tree);
    return tree;
}

juce::ValueTree stateFromText (const juce::String& text, const juce::Identifier& stateType)
{
    if (const auto document = parseDocument (text))
        return cleanTree (*document, stateType);
    return {};
}
} // namespace tarn::untrusted
