#include "processor/SettingsFiles.h"

#include "processor/UntrustedState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace
{
using SettingsFiles::Damage;

// JUCE's two binary formats begin with these, little-endian.
constexpr const char* plainMagic = "PROP";
constexpr const char* compressedMagic = "CPRP";
constexpr const char* rootTag = "PROPERTIES";

// The file's bytes, read as a preset file is: never waiting on a pipe or a device, never past
// the cap. `found` stays false for a missing file or a folder.
Damage readBytes (const juce::File& file, std::vector<char>& bytes, bool& found)
{
    using tarn::untrusted::FileProblem;
    auto read = tarn::untrusted::readFileBytes (file, SettingsFiles::maximumBytes);
    switch (read.problem)
    {
        case FileProblem::none:
            bytes = std::move (read.bytes);
            found = true;
            return Damage::none;
        case FileProblem::missing:
            return read.error == ENOENT ? Damage::none : Damage::unreadable;
        case FileProblem::folder:
            return Damage::none;
        case FileProblem::notRegularFile:
            return Damage::notRegularFile;
        case FileProblem::tooLarge:
            return Damage::tooLarge;
        case FileProblem::unreadable:
            break;
    }
    return Damage::unreadable;
}

// JUCE's binary body: a count, then that many pairs of non-empty key and value, each ended by
// a zero byte.
Damage damageOfBinaryBody (const char* data, size_t size)
{
    if (size < 4)
        return Damage::unreadable;

    const auto count = (int) juce::ByteOrder::littleEndianInt (data);
    if (count < 0)
        return Damage::unreadable;

    size_t position = 4;
    const auto nextString = [&] (bool mayBeEmpty)
    {
        const auto* end = static_cast<const char*> (std::memchr (data + position, 0, size - position));
        if (end == nullptr || (! mayBeEmpty && end == data + position))
            return false;
        position = (size_t) (end - data) + 1;
        return true;
    };

    for (int i = 0; i < count; ++i)
        if (! nextString (false) || ! nextString (true))
            return Damage::unreadable;
    return Damage::none;
}

Damage damageOfCompressed (const char* data, size_t size)
{
    juce::MemoryInputStream compressed (data, size, false);
    juce::GZIPDecompressorInputStream inflating (compressed);
    juce::MemoryBlock body ((size_t) SettingsFiles::maximumBytes + 1);
    size_t used = 0;
    while (used < body.getSize())
    {
        const auto got = inflating.read (static_cast<char*> (body.getData()) + used, (int) (body.getSize() - used));
        if (got <= 0)
            break;
        used += (size_t) got;
    }

    if (used > (size_t) SettingsFiles::maximumBytes)
        return Damage::tooLarge;
    return damageOfBinaryBody (static_cast<const char*> (body.getData()), used);
}

bool startsWith (const char* text, const char* end, const char* prefix)
{
    const auto length = std::strlen (prefix);
    return (size_t) (end - text) >= length && std::memcmp (text, prefix, length) == 0;
}

// Moves past the next occurrence of `marker`; false when there is none.
bool skipPast (const char*& text, const char* end, const char* marker)
{
    for (; text < end; ++text)
        if (startsWith (text, end, marker))
        {
            text += std::strlen (marker);
            return true;
        }
    return false;
}

// Follows the markup of the document up to the end of its root, as JUCE's reader does, and
// refuses what makes that reader go wrong: nesting deeper than allowed, a document type (its
// entities recurse), a processing instruction after the declaration (one inside an element
// followed by text makes the reader loop for ever). Whether the rest is well-formed is left to
// JUCE, which may then read it safely.
Damage damageOfMarkup (const char* text, const char* end)
{
    if (startsWith (text, end, "\xef\xbb\xbf"))
        text += 3;
    while (text < end && juce::CharacterFunctions::isWhitespace (*text))
        ++text;
    if (startsWith (text, end, "<?") && ! skipPast (text, end, "?>"))
        return Damage::unreadable;

    int depth = 0;
    for (;;)
    {
        while (text < end && *text != '<')
            ++text;
        if (text == end)
            return Damage::unreadable;

        if (startsWith (text, end, "<!--"))
        {
            if (! skipPast (text, end, "-->"))
                return Damage::unreadable;
            continue;
        }
        if (startsWith (text, end, "<![CDATA["))
        {
            if (! skipPast (text, end, "]]>"))
                return Damage::unreadable;
            continue;
        }
        if (startsWith (text, end, "<?") || startsWith (text, end, "<!"))
            return Damage::unreadable;

        if (startsWith (text, end, "</"))
        {
            if (! skipPast (text, end, ">"))
                return Damage::unreadable;
            if (--depth <= 0)
                return Damage::none;
            continue;
        }

        // An opening tag: its attribute values may hold anything but their own quote.
        char quote = 0;
        for (++text; text < end; ++text)
        {
            if (quote != 0)
            {
                if (*text == quote)
                    quote = 0;
            }
            else if (*text == '"' || *text == '\'')
                quote = *text;
            else if (*text == '>')
                break;
        }
        if (text == end)
            return Damage::unreadable;

        const auto closesItself = text[-1] == '/';
        ++text;
        if (closesItself)
        {
            if (depth == 0)
                return Damage::none;
            continue;
        }
        if (++depth > SettingsFiles::maximumElementDepth)
            return Damage::nestedTooDeeply;
    }
}

Damage damageOfXml (const char* data, size_t size)
{
    if (! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return Damage::unreadable;

    if (const auto damage = damageOfMarkup (data, data + size); damage != Damage::none)
        return damage;

    const auto document = juce::parseXMLIfTagMatches (juce::String::fromUTF8 (data, (int) size), rootTag);
    return document != nullptr ? Damage::none : Damage::unreadable;
}

const char* describe (Damage damage)
{
    switch (damage)
    {
        case Damage::notRegularFile:
            return "is not a regular file";
        case Damage::tooLarge:
            return "is too large";
        case Damage::nestedTooDeeply:
            return "nests its elements too deeply";
        case Damage::unreadable:
        case Damage::none:
            break;
    }
    return "is damaged";
}
} // namespace

juce::File SettingsFiles::standaloneSettingsFile()
{
    // The options JUCE's standalone application gives its ApplicationProperties on Linux.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    return options.getDefaultFile();
}

juce::File SettingsFiles::clearWayFor (const juce::File& file)
{
    if (! file.isDirectory())
        return file;

    auto aside = file.getSiblingFile (file.getFileName() + ".folder");
    for (int n = 2; aside.exists(); ++n)
        aside = file.getSiblingFile (file.getFileName() + ".folder-" + juce::String (n));
    if (file.moveFileTo (aside))
        std::cerr << "Korvan: a folder stood where the settings file " << file.getFullPathName()
                  << " belongs; it was moved to " << aside.getFullPathName() << std::endl;
    else
        std::cerr << "Korvan: a folder stands where the settings file " << file.getFullPathName()
                  << " belongs and cannot be moved; settings will not be saved" << std::endl;
    return file;
}

SettingsFiles::Damage SettingsFiles::damageOf (const juce::File& file)
{
    std::vector<char> bytes;
    bool found = false;
    if (const auto damage = readBytes (file, bytes, found); damage != Damage::none || ! found)
        return damage;

    const auto* data = bytes.data();
    const auto size = bytes.size();
    if (size >= 4 && std::memcmp (data, compressedMagic, 4) == 0)
        return damageOfCompressed (data + 4, size - 4);
    if (size >= 4 && std::memcmp (data, plainMagic, 4) == 0)
        return damageOfBinaryBody (data + 4, size - 4);
    return damageOfXml (data, size);
}

juce::File SettingsFiles::prepareForReading (const juce::File& file)
{
    const auto damage = damageOf (file);
    if (damage == Damage::none)
        return clearWayFor (file);

    auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
    for (int n = 2; aside.exists() || aside.isSymbolicLink(); ++n)
        aside = file.getSiblingFile (file.getFileName() + ".damaged-" + juce::String (n));

    // A rename moves a link, not what it points at, and never opens the file.
    if (std::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
    {
        std::cerr << "Korvan: the settings file " << file.getFullPathName() << " " << describe (damage)
                  << "; it was moved to " << aside.getFullPathName() << " and the defaults are used" << std::endl;
        return file;
    }

    std::cerr << "Korvan: the settings file " << file.getFullPathName() << " " << describe (damage)
              << " and cannot be moved; the defaults are used and settings will not be saved" << std::endl;
    return {};
}
