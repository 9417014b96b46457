#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading the XML of a preset file or a saved state, which may come from anywhere, past the
// places where JUCE's text and XML readers go wrong on input no Korvan file ever holds.
namespace tarn
{
// UTF-8 as JUCE reads and writes it back unchanged: every character complete and in its
// shortest form. JUCE's own check lets longer forms through ("\xC0\xB2" for "2"), keeps
// their bytes, but measures them by the shortest form when writing, so a save cuts them in
// half and writes text that no longer reads back.
inline bool isShortestFormUtf8 (const char* text, int numBytes)
{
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

// A file's text as JUCE's loadFileAsString reads it (UTF-16 with a byte-order mark, UTF-8,
// else Windows-1252), except that UTF-8 in longer forms counts as not UTF-8.
inline juce::String loadUntrustedText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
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

    juce::String text;
    text.preallocateBytes ((size_t) size * 3);
    for (int i = 0; i < size && data[i] != 0; ++i)
        text += juce::String::charToString (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage ((juce::uint8) data[i]));
    return text;
}

// JUCE's parseXML, after turning away the one shape of text its reader never finishes: a
// processing instruction inside an element's content followed by text (`<a><?x?>y</a>`)
// makes it loop for ever. Korvan's files hold no processing instruction but the declaration
// that opens them, so a document with any other is no preset and is refused. Returns null
// for anything refused or not parsed.
inline std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    auto rest = text.getCharPointer().findEndOfWhitespace();
    if (juce::CharacterFunctions::compareUpTo (rest, juce::CharPointer_ASCII ("<?"), 2) == 0)
    {
        const auto endOfDeclaration = rest.indexOf (juce::CharPointer_ASCII ("?>"));
        if (endOfDeclaration < 0)
            return {};
        rest += endOfDeclaration + 2;
    }

    if (rest.indexOf (juce::CharPointer_ASCII ("<?")) >= 0)
        return {};

    return juce::parseXML (text);
}
} // namespace tarn
