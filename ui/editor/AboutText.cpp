/*
 * Builds the logo bubble's styled text, with every font height derived from the editor's height,
 * and gives the point the bubble opens beside.
 */
#include "ui/editor/AboutText.h"

juce::AttributedString AboutText::build (float editorHeight, juce::Colour text, juce::Colour accent)
{
    // For an editor 660 px tall the body is 15 px, the title 27.5 px and the small lines about
    // 12.2 px.
    const juce::Font body (editorHeight / bodyDivisor);
    const juce::Font title (editorHeight / titleDivisor, juce::Font::bold);
    const juce::Font small (editorHeight / smallDivisor);
    const auto dim = text.withAlpha (dimAlpha);

    // The name's last letter is set off in the accent colour.
    juce::AttributedString s;
    s.append (productName.dropLastCharacters (1), title, text);
    s.append (productName.getLastCharacters (1), title, accent);
    s.append ("\nv" + version + "\n", small, dim);
    s.append (makerLine + "\n", body, text);
    s.append (webAddress + "\n\n", body, text);
    s.append (fontCredit + "\n", body, text);
    s.append (fontNotice + "\n", small, dim);
    return s;
}

juce::Rectangle<int> AboutText::target (juce::Rectangle<int> face)
{
    // Returns a 1×1 rectangle on the face's left edge; a face 425 px tall puts it 100 px below the
    // top.
    return { face.getX(), face.getY() + juce::roundToInt ((float) face.getHeight() / 4.25f), 1, 1 };
}
