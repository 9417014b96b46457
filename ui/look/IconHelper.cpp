#include "ui/look/IconHelper.h"

namespace fontaudio
{
namespace
{
#include "FontAudioData.h"
} // namespace

IconHelper::IconHelper()
    : typeface (juce::Typeface::createSystemTypefaceFor (data, sizeof (data)))
{
}

juce::Font IconHelper::getFont (float height)
{
    // Built once from the first helper asked; later helpers load the same bytes, so the
    // glyphs are the same either way.
    static const juce::Font FontAudioFont (typeface);

    auto font = FontAudioFont;
    font.setHeight (height);
    return font;
}
} // namespace fontaudio
