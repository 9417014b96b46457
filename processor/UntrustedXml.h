#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tarn
{
// Parses XML that came from outside (a preset file, a saved state) with JUCE's reader, after
// turning away the one shape of text that reader never finishes: a processing instruction
// inside an element's content followed by text (`<a><?x?>y</a>`) makes it loop for ever.
// Korvan's own files hold no processing instruction but the declaration that opens them, so
// a document with any other is no preset and is refused. Returns null for anything refused
// or not parsed, as JUCE's parseXML does.
inline std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto rest = start;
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
