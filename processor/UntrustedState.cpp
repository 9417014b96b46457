#include "processor/UntrustedState.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

    // As JUCE's isWhitespace, without a library call for every plain character.
    bool isSpace (juce::juce_wchar c)
    {
        if (c < 0x80)
            return c == ' ' || (c >= '\t' && c <= '\r');
        return juce::CharacterFunctions::isWhitespace (c);
    }

    // What a document has used up of its limits so far.
    struct Budget
    {
        int attributes = 0;
        int nodes = 0;
        int references = 0;

        bool takeAttribute() { return ++attributes <= maximumAttributes; }
        bool takeNode() { return ++nodes <= maximumNodes; }
        bool takeReference() { return ++references <= maximumReferences; }
    };

    bool skipName (Pointer& text)
    {
        int length = 0;
        for (; isNameCharacter (*text); ++text)
            if (++length > maximumNameCharacters)
                return false;
        return true;
    }

    // From '&': one of the five named entities or a character reference of at most as many
    // digits as JUCE's reader takes, ended by ';'. Anything else is refused: without a
    // document type JUCE skips an unknown name up to the next ';' wherever it is, which
    // would make it read the text differently from this check.
    bool skipReference (Pointer& text, Budget& budget)
    {
        if (! budget.takeReference())
            return false;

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

    bool skipQuoted (Pointer& text, Budget& budget)
    {
        const auto quote = *text;
        ++text;
        for (int length = 0;; ++length)
        {
            if (length > maximumAttributeCharacters)
                return false;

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
                if (! skipReference (text, budget))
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
    Tag readTag (Pointer& text, Budget& budget)
    {
        if (! isNameCharacter (*text) || ! skipName (text))
            return Tag::malformed;

        for (int attributes = 0;; ++attributes)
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
            if (attributes == maximumAttributesPerElement || ! isNameCharacter (*text) || ! skipName (text) || ! budget.takeAttribute())
                return Tag::malformed;

            text.incrementToEndOfWhitespace();
            if (*text != '=')
                return Tag::malformed;
            ++text;
            text.incrementToEndOfWhitespace();
            if ((*text != '"' && *text != '\'') || ! skipQuoted (text, budget))
                return Tag::malformed;
        }
    }

    const juce::Identifier isDirtyName { "isDirty" };

    // A tree holds one value of a name: the element's first, as JUCE's getStringAttribute reads it.
    void copyAttributes (const juce::XmlElement& element, juce::ValueTree& tree)
    {
        for (int i = 0, count = element.getNumAttributes(); i < count; ++i)
        {
            const juce::Identifier name (element.getAttributeName (i));
            if (! tree.hasProperty (name))
                tree.setProperty (name, element.getAttributeValue (i), nullptr);
        }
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

    // JUCE's text ends at the first zero byte: only that much counts against the limit.
    const auto* end = static_cast<const char*> (std::memchr (text, 0, (size_t) textSize));
    const auto usedSize = end != nullptr ? (int) (end - text) : textSize;
    if (usedSize > maximumDocumentBytes || ! isShortestFormUtf8 (text, usedSize))
        return {};

    return juce::String::fromUTF8 (text, usedSize);
}

namespace
{
    juce::String textOfBytes (const char* data, int size)
    {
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

        // Read as Windows-1252, as JUCE reads a file that is not UTF-8. Built in one buffer:
        // appending to a juce::String one character at a time reallocates it each time, which a
        // few hundred kilobytes turn into minutes and gigabytes.
        std::vector<juce::juce_wchar> characters;
        characters.reserve ((size_t) size + 1);
        for (int i = 0; i < size && data[i] != 0; ++i)
            characters.push_back (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage ((juce::uint8) data[i]));
        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    FileProblem problemOf (const struct stat& status, int maximumBytes)
    {
        if (S_ISDIR (status.st_mode))
            return FileProblem::folder;
        if (! S_ISREG (status.st_mode))
            return FileProblem::notRegularFile;
        if (status.st_size > maximumBytes)
            return FileProblem::tooLarge;
        return FileProblem::none;
    }
} // namespace

FileBytes readFileBytes (const juce::File& file, int maximumBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return { {}, FileProblem::missing, ENOENT };

    // `existsAsFile` is true for pipes and devices, and opening a pipe waits for a writer:
    // the kind is checked before opening, opened without waiting, and checked again on what
    // was opened, in case the path changed in between.
    struct stat status
    {
    };
    if (::stat (path.toRawUTF8(), &status) != 0)
        return { {}, errno == ENOENT || errno == ENOTDIR ? FileProblem::missing : FileProblem::unreadable, errno };
    if (const auto problem = problemOf (status, maximumBytes); problem != FileProblem::none)
        return { {}, problem, 0 };

    const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return { {}, FileProblem::unreadable, errno };
    const auto closeDescriptor = juce::ScopeGuard { [descriptor]
                                                    { ::close (descriptor); } };

    if (::fstat (descriptor, &status) != 0)
        return { {}, FileProblem::unreadable, errno };
    if (const auto problem = problemOf (status, maximumBytes); problem != FileProblem::none)
        return { {}, problem, 0 };

    // One byte more than allowed is read, to see a file that grew since.
    std::vector<char> bytes ((size_t) status.st_size + 1);
    size_t used = 0;
    for (;;)
    {
        if (used == bytes.size())
        {
            if (used > (size_t) maximumBytes)
                return { {}, FileProblem::tooLarge, 0 };
            bytes.resize (juce::jmin (bytes.size() * 2, (size_t) maximumBytes + 1));
        }

        const auto got = ::read (descriptor, bytes.data() + used, bytes.size() - used);
        if (got == 0)
            break;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return { {}, FileProblem::unreadable, errno };
        }
        used += (size_t) got;
    }

    if (used > (size_t) maximumBytes)
        return { {}, FileProblem::tooLarge, 0 };

    bytes.resize (used);
    return { std::move (bytes), FileProblem::none, 0 };
}

FileText readFile (const juce::File& file)
{
    const auto read = readFileBytes (file, maximumDocumentBytes);
    if (read.problem != FileProblem::none)
        return { {}, read.problem, read.error };
    return { textOfBytes (read.bytes.data(), (int) read.bytes.size()), FileProblem::none, 0 };
}

juce::String textOfFile (const juce::File& file)
{
    return readFile (file).text;
}

// JUCE 7.0.5's reader recurses for every nested element and every entity a document type
// defines, so a self-referring entity or tens of thousands of nested elements overflow the
// stack; a processing instruction inside an element followed by text (`<a><?x?>y</a>`)
// makes it loop for ever. This walk follows the reader's own reading of the text, without
// recursion, and stops at the end of the root element as the reader does. When given a stream,
// it writes the document's tags into it as they stand and leaves out the rest (the declaration,
// comments, CDATA, text), which the reader would only turn into text elements a tree drops, a
// character at a time.
static bool walkDocument (const juce::String& text, juce::MemoryOutputStream* tags)
{
    if (text.length() > maximumDocumentBytes)
        return false;

    auto rest = text.getCharPointer().findEndOfWhitespace();
    if (startsWith (rest, "<?") && ! skipPast (rest, "?>"))
        return false;

    Budget budget;
    int depth = 0;
    bool inText = false; // inside a run of text that the reader keeps as one text element
    for (;;)
    {
        const auto c = *rest;
        if (c == 0)
            return false;

        if (c != '<')
        {
            const auto space = isSpace (c);
            if (depth == 0 && ! space)
                return false;
            if (! space && ! inText)
            {
                inText = true;
                if (! budget.takeNode())
                    return false;
            }

            if (c == '&')
            {
                if (! skipReference (rest, budget))
                    return false;
                continue;
            }
            ++rest;
            continue;
        }

        inText = false;
        if (rest[1] != '/' && ! budget.takeNode())
            return false;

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

        const auto tagStart = rest;
        const auto copyTag = [tags, &tagStart, &rest]
        {
            if (tags != nullptr)
                tags->write (tagStart.getAddress(), (size_t) (rest.getAddress() - tagStart.getAddress()));
        };

        if (rest[1] == '/')
        {
            if (depth == 0 || ! skipPast (rest, ">"))
                return false;
            copyTag();
            if (--depth == 0)
                return true;
            continue;
        }

        ++rest;
        const auto tag = readTag (rest, budget);
        if (tag != Tag::malformed)
            copyTag();

        switch (tag)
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

bool hasKorvanDocumentShape (const juce::String& text)
{
    return walkDocument (text, nullptr);
}

juce::String tagsOfDocument (const juce::String& text)
{
    juce::MemoryOutputStream tags;
    if (! walkDocument (text, &tags))
        return {};
    return tags.toUTF8();
}

std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    const auto tags = tagsOfDocument (text);
    if (tags.isEmpty())
        return {};

    // Parsed from the text, not a file, so nothing else can be read in.
    return juce::parseXML (tags);
}

juce::ValueTree cleanTree (const juce::XmlElement& document, const juce::Identifier& stateType)
{
    if (! document.getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    // The root keeps the document's own spelling of its tag and its attributes in the
    // document's order; the flag is a flag whatever text it came as.
    juce::ValueTree tree (document.getTagName());
    copyAttributes (document, tree);
    if (tree.hasProperty (isDirtyName))
        tree.setProperty (isDirtyName, (bool) juce::var (tree[isDirtyName].toString()), nullptr);

    for (const auto* element : document.getChildIterator())
    {
        if (element->isTextElement())
            continue;

        juce::ValueTree child (element->getTagName());
        copyAttributes (*element, child);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

juce::ValueTree stateFromText (const juce::String& text, const juce::Identifier& stateType)
{
    if (const auto document = parseDocument (text))
        return cleanTree (*document, stateType);
    return {};
}

namespace
{
    // The characters JUCE's XML writer puts as they are; it spells every other one in an
    // attribute value as a reference.
    bool isWrittenPlain (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || (c < 0x80 && c != 0 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr);
    }

    // The bytes JUCE's writer spends on a character of an attribute value.
    int writtenCharacterSize (juce::juce_wchar c)
    {
        if (isWrittenPlain (c))
            return 1;
        switch (c)
        {
            case '&':
                return 5;
            case '"':
                return 6;
            case '<':
            case '>':
                return 4;
            default:
                return 3 + (c < 10 ? 1 : c < 100   ? 2
                                     : c < 1000    ? 3
                                     : c < 10000   ? 4
                                     : c < 100000  ? 5
                                     : c < 1000000 ? 6
                                                   : 7);
        }
    }

    // The tree as a preset file would be written (JUCE's default text format: the declaration,
    // CR LF line ends, two spaces of indentation, attributes wrapped after 60 bytes), measured
    // without writing it: a tree from a megabyte of accented text would be written as six, a
    // reference at a time. Counting stops at the first limit passed.
    struct WrittenMeasure
    {
        juce::int64 bytes = 0;
        int elements = 0;
        int attributes = 0;
        int references = 0;
        bool beyond = false; // a limit other than the size passed
    };

    // A name as the document walk reads one.
    bool isName (const juce::String& name)
    {
        if (name.isEmpty() || name.length() > maximumNameCharacters)
            return false;
        for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
            if (! isNameCharacter (*c))
                return false;
        return true;
    }

    void measureElement (const juce::ValueTree& element, int indentation, WrittenMeasure& measure)
    {
        constexpr int lineWrapLength = 60;
        constexpr int newLineBytes = 2;

        const auto tag = element.getType().toString();
        const auto tagBytes = (juce::int64) tag.getNumBytesAsUTF8();
        const auto count = element.getNumProperties();
        ++measure.elements;
        measure.attributes += count;
        if (count > maximumAttributesPerElement || measure.attributes > maximumAttributes || measure.elements > maximumNodes
            || indentation / 2 >= maximumElementDepth || ! isName (tag))
        {
            measure.beyond = true;
            return;
        }

        measure.bytes += indentation + 1 + tagBytes;
        juce::int64 lineLength = 0;
        for (int i = 0; i < count; ++i)
        {
            if (lineLength > lineWrapLength)
            {
                measure.bytes += newLineBytes + indentation + tag.length() + 1;
                lineLength = 0;
            }

            const auto name = element.getPropertyName (i);
            const auto value = element[name].toString();
            if (! isName (name.toString()))
            {
                measure.beyond = true;
                return;
            }
            auto attributeBytes = (juce::int64) name.toString().getNumBytesAsUTF8() + 4;
            int characters = 0;
            for (auto c = value.getCharPointer(); ! c.isEmpty(); ++c)
            {
                attributeBytes += writtenCharacterSize (*c);
                if (! isWrittenPlain (*c))
                    ++measure.references;
                if (++characters > maximumAttributeCharacters || measure.references > maximumReferences)
                {
                    measure.beyond = true;
                    return;
                }
            }
            measure.bytes += attributeBytes;
            lineLength += attributeBytes;
        }

        if (element.getNumChildren() == 0)
        {
            measure.bytes += 2;
            return;
        }

        measure.bytes += 1;
        for (const auto& child : element)
        {
            measure.bytes += newLineBytes;
            measureElement (child, indentation + 2, measure);
            if (measure.beyond)
                return;
        }
        measure.bytes += newLineBytes + indentation + 2 + tagBytes + 1;
    }
} // namespace

juce::int64 writtenSize (const juce::ValueTree& tree)
{
    // The declaration, the empty line after it and the line end after the root.
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    WrittenMeasure measure;
    measure.bytes = declaration.length() + 3 * 2;
    measureElement (tree, 0, measure);
    return measure.beyond ? -1 : measure.bytes;
}

bool writesWithinTheLimits (const juce::ValueTree& tree)
{
    const auto size = writtenSize (tree);
    return size >= 0 && size <= maximumDocumentBytes;
}
} // namespace tarn::untrusted
