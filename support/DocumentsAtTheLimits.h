#pragma once

#include "processor/UntrustedState.h"

#include <string>
#include <vector>

namespace korvan::support
{
// Documents that go as far as the untrusted-input limits let them, each in another direction:
// the costliest inputs a preset file or a saved state can be. Names carry the salt, so each
// call brings attribute names that JUCE's name pool has not seen yet.
struct LimitDocument
{
    std::string name;
    std::string text;
    bool taken = true; // false for one that is refused only once it has been read whole
};

namespace detail
{
    inline std::string padded (std::string text, std::size_t length, char filler)
    {
        if (text.size() < length)
            text.append (length - text.size(), filler);
        return text;
    }

    inline std::string attributeName (const std::string& salt, int index)
    {
        return padded ("a" + salt + "_" + std::to_string (index) + "_", (std::size_t) tarn::untrusted::maximumNameCharacters, 'n');
    }

    // Text that JUCE's writer would escape as references: e with an acute accent.
    inline std::string accented (int characters)
    {
        std::string text;
        for (int i = 0; i < characters; ++i)
            text += "\xc3\xa9";
        return text;
    }

    inline std::string references (int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "&#233;";
        return text;
    }

    // Closes the root, with whitespace before the closing tag up to the size limit.
    inline std::string closed (std::string text)
    {
        const std::string end = "</Parameters>";
        const auto size = (std::size_t) tarn::untrusted::maximumDocumentBytes - end.size();
        return padded (std::move (text), size, ' ') + end;
    }

    inline std::string params (const std::vector<std::string>& ids, int count, const std::string& value)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<PARAM id=\"" + ids[(std::size_t) i % ids.size()] + "\" value=\"" + value + "\"/>";
        return text;
    }
} // namespace detail

inline std::vector<LimitDocument> documentsAtTheLimits (const std::vector<std::string>& parameterIds, const std::string& salt)
{
    using namespace tarn::untrusted;
    using namespace detail;

    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string plain = "0.5";
    const auto paramCount = (int) parameterIds.size();
    std::vector<LimitDocument> documents;

    // Every reference the limit allows, as many to an attribute as an attribute may hold: the
    // reader copies the attribute's text again for each one.
    {
        std::string text = declaration + "<Parameters presetName=\"" + references (maximumAttributeCharacters) + "\" isDirty=\"1\"";
        for (int i = 1; i < maximumReferences / maximumAttributeCharacters; ++i)
            text += " " + attributeName (salt, i) + "=\"" + references (maximumAttributeCharacters) + "\"";
        text += ">" + params (parameterIds, paramCount, plain);
        documents.push_back ({ "references", closed (text) });
    }

    // Every attribute the limits allow, as many to an element as an element may hold, each with
    // a new long name and as long a value as fits.
    {
        const auto perElement = maximumAttributesPerElement;
        const auto spare = maximumAttributes - 2 * paramCount;
        const auto valueLength = juce::jmin (maximumAttributeCharacters,
                                             (maximumDocumentBytes - 8 * 1024 - paramCount * 64) / spare - maximumNameCharacters - 4);
        const auto attribute = [&] (int index)
        { return " " + attributeName (salt, index) + "='" + std::string ((std::size_t) valueLength, 'v') + "'"; };

        std::string text = declaration + "<Parameters presetName=\"x\" isDirty=\"0\"";
        int index = 2;
        for (; index < perElement; ++index)
            text += attribute (index);
        text += ">" + params (parameterIds, paramCount, plain);
        while (index < spare)
        {
            text += "<x";
            for (int i = 0; i < perElement && index < spare; ++i)
                text += attribute (index++);
            text += "/>";
        }
        documents.push_back ({ "attributes", closed (text) });
    }

    // Every element the limit allows, each naming a parameter with a value of accented text as
    // long as fits: only the first for each parameter is kept.
    {
        const auto elements = juce::jmin (maximumNodes - 1, maximumAttributes / 2 - 1);
        const auto valueCharacters = juce::jmin (maximumAttributeCharacters, (maximumDocumentBytes - 8 * 1024) / elements / 2 - 24);
        std::string text = declaration + "<Parameters presetName=\"x\" isDirty=\"1\">";
        text += params (parameterIds, elements, "1" + accented (valueCharacters - 1));
        documents.push_back ({ "elements", closed (text) });
    }

    // Runs of text between comments, with every reference the limit allows.
    {
        const auto runs = (maximumNodes - paramCount - 1) / 2;
        const auto referencesPerRun = maximumReferences / runs;
        const auto runLength = (maximumDocumentBytes - 8 * 1024 - paramCount * 64) / runs;
        std::string text = declaration + "<Parameters presetName=\"x\" isDirty=\"1\">" + params (parameterIds, paramCount, plain);
        for (int i = 0; i < runs; ++i)
            text += padded ("t" + references (referencesPerRun), (std::size_t) runLength, 't') + "<!---->";
        documents.push_back ({ "text", closed (text) });
    }

    // Every attribute value as long as it may be, of characters JUCE's writer spells as
    // references: read whole, written out at six times its size, and only then refused.
    {
        const auto perElement = maximumAttributesPerElement;
        const auto attributeBytes = maximumNameCharacters + 4 + 2 * maximumAttributeCharacters;
        const auto count = juce::jmin (maximumAttributes - 2 * paramCount, (maximumDocumentBytes - 8 * 1024 - paramCount * 64) / attributeBytes);
        const auto attribute = [&] (int index)
        { return " " + attributeName (salt, index) + "=\"" + accented (maximumAttributeCharacters) + "\""; };

        std::string text = declaration + "<Parameters presetName=\"x\" isDirty=\"0\"";
        int index = 0;
        for (; index < perElement - 2 && index < count; ++index)
            text += attribute (index);
        text += ">" + params (parameterIds, paramCount, plain);
        while (index < count)
        {
            text += "<x";
            for (int i = 0; i < perElement && index < count; ++i)
                text += attribute (index++);
            text += "/>";
        }
        documents.push_back ({ "written_references", closed (text), false });
    }

    return documents;
}
} // namespace korvan::support
