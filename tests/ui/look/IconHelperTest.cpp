/*
 * Checks the fontaudio icon names and the helper that loads their embedded typeface. Each name
 * must be a single private-use character in the font's order, every glyph must fit the em and look
 * different from every other, and getFont must hand out independent fonts over one shared
 * typeface. The allIcons table drives the per-icon loops, outlineOf measures a glyph's vector
 * path, and pixelsOf turns a rendering into a string that can be compared. Holders are
 * SharedResourcePointers, so all holders alive at once share one helper, and the last test relies
 * on that helper being destroyed and rebuilt once every holder is gone.
 */
#include "ui/look/IconHelper.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Holder = juce::SharedResourcePointer<fontaudio::IconHelper>;

// Every name in the font's order; name i must be U+F101 + i.
// clang-format off
const juce::String* const allIcons[] = {
    &fontaudio::Adr, &fontaudio::Adsr, &fontaudio::Ahdsr, &fontaudio::Ar, &fontaudio::Armrecording, &fontaudio::Arpchord, &fontaudio::Arpdown, &fontaudio::Arpdownandup, &fontaudio::Arpdownup, &fontaudio::Arpplayorder,
    &fontaudio::Arprandom, &fontaudio::Arpup, &fontaudio::Arpupandown, &fontaudio::Arpupdown, &fontaudio::ArrowsHorz, &fontaudio::ArrowsVert, &fontaudio::Automation2p, &fontaudio::Automation3p, &fontaudio::Automation4p, &fontaudio::Backward,
    &fontaudio::Bluetooth, &fontaudio::CaretDown, &fontaudio::CaretLeft, &fontaudio::CaretRight, &fontaudio::CaretUp, &fontaudio::Close, &fontaudio::Copy, &fontaudio::Cpu, &fontaudio::Cutter, &fontaudio::DigitalColon,
    &fontaudio::DigitalDot, &fontaudio::Digital0, &fontaudio::Digital1, &fontaudio::Digital2, &fontaudio::Digital3, &fontaudio::Digital4, &fontaudio::Digital5, &fontaudio::Digital6, &fontaudio::Digital7, &fontaudio::Digital8,
    &fontaudio::Digital9, &fontaudio::Diskio, &fontaudio::Drumpad, &fontaudio::Duplicate, &fontaudio::Eraser, &fontaudio::Ffwd, &fontaudio::FilterBandpass, &fontaudio::FilterBell, &fontaudio::FilterBypass, &fontaudio::FilterHighpass,
    &fontaudio::FilterLowpass, &fontaudio::FilterNotch, &fontaudio::FilterRezHighpass, &fontaudio::FilterRezLowpass, &fontaudio::FilterShelvingHi, &fontaudio::FilterShelvingLo, &fontaudio::Foldback, &fontaudio::Forward, &fontaudio::HExpand, &fontaudio::Hardclip,
    &fontaudio::Hardclipcurve, &fontaudio::Headphones, &fontaudio::Keyboard, &fontaudio::Lock, &fontaudio::LogoAax, &fontaudio::LogoAbletonlink, &fontaudio::LogoAu, &fontaudio::LogoAudacity, &fontaudio::LogoAudiobus, &fontaudio::LogoCubase,
    &fontaudio::LogoFl, &fontaudio::LogoJuce, &fontaudio::LogoLadspa, &fontaudio::LogoLive, &fontaudio::LogoLv2, &fontaudio::LogoProtools, &fontaudio::LogoRackext, &fontaudio::LogoReaper, &fontaudio::LogoReason, &fontaudio::LogoRewire,
    &fontaudio::LogoStudioone, &fontaudio::LogoTracktion, &fontaudio::LogoVst, &fontaudio::LogoWaveform, &fontaudio::Loop, &fontaudio::Metronome, &fontaudio::Microphone, &fontaudio::Midiplug, &fontaudio::Modrandom, &fontaudio::Modsawdown,
    &fontaudio::Modsawup, &fontaudio::Modsh, &fontaudio::Modsine, &fontaudio::Modsquare, &fontaudio::Modtri, &fontaudio::Modularplug, &fontaudio::Mono, &fontaudio::Mute, &fontaudio::Next, &fontaudio::Open,
    &fontaudio::Paste, &fontaudio::Pause, &fontaudio::Pen, &fontaudio::Phase, &fontaudio::Play, &fontaudio::Pointer, &fontaudio::Powerswitch, &fontaudio::PresetA, &fontaudio::PresetAb, &fontaudio::PresetB,
    &fontaudio::PresetBa, &fontaudio::Prev, &fontaudio::PunchIn, &fontaudio::PunchOut, &fontaudio::Ram, &fontaudio::Random1dice, &fontaudio::Random2dice, &fontaudio::Record, &fontaudio::Redo, &fontaudio::RepeatOne,
    &fontaudio::Repeat, &fontaudio::Rew, &fontaudio::RoundswitchOff, &fontaudio::RoundswitchOn, &fontaudio::Save, &fontaudio::Saveas, &fontaudio::Scissors, &fontaudio::Shuffle, &fontaudio::SliderRound1, &fontaudio::SliderRound2,
    &fontaudio::SliderRound3, &fontaudio::Sliderhandle1, &fontaudio::Sliderhandle2, &fontaudio::Softclip, &fontaudio::Softclipcurve, &fontaudio::Solo, &fontaudio::Speaker, &fontaudio::SquareswitchOff, &fontaudio::SquareswitchOn, &fontaudio::Stereo,
    &fontaudio::Stop, &fontaudio::Thunderbolt, &fontaudio::Timeselect, &fontaudio::Undo, &fontaudio::Unlock, &fontaudio::Usb, &fontaudio::VExpand, &fontaudio::VroundswitchOff, &fontaudio::VroundswitchOn, &fontaudio::VsquareswitchOff,
    &fontaudio::VsquareswitchOn, &fontaudio::Waveform, &fontaudio::Xlrplug, &fontaudio::Zoomin, &fontaudio::Zoomout,
};
// clang-format on

juce::Path outlineOf (const juce::Font& font, const juce::String& text)
{
    // Laying the text out at x 0 with its baseline at y 0 puts the glyph's ascent at negative y,
    // which the em bounds in the glyph test rely on.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

// A small rendering of the text, as a string of its pixels' alpha values.
juce::String pixelsOf (const juce::Font& font, const juce::String& text)
{
    // The image starts cleared, so a pixel's alpha stays zero unless the glyph covers it.
    juce::Image image (juce::Image::SingleChannel, 48, 48, true);
    {
        // The scope ends the Graphics context, and with it the drawing, before the pixels are read
        // below.
        juce::Graphics g (image);
        // Whatever height the passed font had, drawing at 48 with the baseline on the bottom edge
        // makes a full-ascent glyph fill the 48 by 48 square.
        g.setFont (font.withHeight (48.0f));
        g.drawSingleLineText (text, 0, 48);
    }

    // One byte per pixel, row by row, 2304 bytes in all.
    juce::MemoryOutputStream pixels;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            pixels.writeByte ((char) image.getPixelAt (x, y).getAlpha());

    // Hex with no separators, so two equal strings mean two renderings that match pixel for pixel,
    // which the set in the glyph test depends on.
    return juce::String::toHexString (pixels.getData(), (int) pixels.getDataSize(), 0);
}

// The segment-display glyphs (DigitalColon to Digital9) take half the em.
bool isHalfWidth (const juce::String& name) { return name[0] >= fontaudio::DigitalColon[0] && name[0] <= fontaudio::Digital9[0]; }
} // namespace

TEST (IconHelper, NamesAreTheFontsCodePointsInOrder)
{
    // 155 names cover U+F101 to U+F19B; the count is asserted first because every check in the
    // loop is tied to a table position.
    ASSERT_EQ (std::size (allIcons), 155u);

    for (size_t i = 0; i < std::size (allIcons); ++i)
    {
        const auto& name = *allIcons[i];
        // Exactly one character, or name[0] alone would not identify the icon.
        ASSERT_EQ (name.length(), 1) << "icon " << i;
        // Table position i must be code point 0xf101 + i; for example, entry 92 (Modsine) must be
        // 0xf15d.
        EXPECT_EQ ((int) name[0], 0xf101 + (int) i) << "icon " << i;
        // A code point in this range takes three bytes in UTF-8, so this catches a name stored as
        // anything but that single character.
        EXPECT_EQ (std::strlen (name.toRawUTF8()), 3u);
    }

    // Pins the raw UTF-8 bytes of the first name, apart from how juce::String indexes its
    // characters.
    EXPECT_EQ (fontaudio::Adr, juce::String::fromUTF8 ("\xef\x84\x81"));
    // These tie a few names to fixed code points whatever the table's order: Zoomout is entry 154
    // (0xf19b - 0xf101), Save 124, Open 99, Random1dice 115 and Modsine 92.
    EXPECT_EQ ((int) fontaudio::Zoomout[0], 0xf19b);
    EXPECT_EQ ((int) fontaudio::Save[0], 0xf17d);
    EXPECT_EQ ((int) fontaudio::Open[0], 0xf164);
    EXPECT_EQ ((int) fontaudio::Random1dice[0], 0xf174);
    EXPECT_EQ ((int) fontaudio::Modsine[0], 0xf15d);
}

TEST (IconHelper, EmbeddedFontIsTheFontaudioFamilyWithFullHeightAscent)
{
    Holder helper;
    auto typeface = helper->getTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "fontaudio");
    EXPECT_EQ (typeface->getStyle(), "Regular");
    // With an ascent of 1 and a descent of 0, the whole em lies above the baseline, which the
    // glyph test reads as y 0 up to minus the height.
    EXPECT_FLOAT_EQ (typeface->getAscent(), 1.0f);
    EXPECT_FLOAT_EQ (typeface->getDescent(), 0.0f);
}

TEST (IconHelper, EveryNameDrawsItsOwnGlyphWithinTheEm)
{
    Holder helper;
    // At height 100 the em spans exactly 100 units, so bounds and advances read directly as
    // hundredths of the em.
    const auto font = helper->getFont (100.0f);
    // One rendering per glyph; a duplicate collapses in the set and makes its size come up short.
    std::set<juce::String> drawings;

    for (size_t i = 0; i < std::size (allIcons); ++i)
    {
        const auto path = outlineOf (font, *allIcons[i]);
        const auto bounds = path.getBounds();
        EXPECT_FALSE (path.isEmpty()) << "icon " << i << " has no outline";
        // The baseline is at y 0 and the em (ascent 1, descent 0) reaches up to -100.
        EXPECT_GE (bounds.getY(), -100.5f) << "icon " << i;
        EXPECT_LE (bounds.getBottom(), 0.5f) << "icon " << i;
        // Each bound gets 0.5 of slack, so only a glyph reaching visibly past the em fails.
        EXPECT_GE (bounds.getX(), -0.5f) << "icon " << i;

        // The advance at height 100 is 50 for the twelve segment-display glyphs (entries 29 to 40)
        // and 100 for every other.
        const auto advance = font.getStringWidthFloat (*allIcons[i]);
        EXPECT_FLOAT_EQ (advance, isHalfWidth (*allIcons[i]) ? 50.0f : 100.0f) << "icon " << i;
        // The outline must also end within its own advance, so icons placed side by side in one
        // string cannot overlap.
        EXPECT_LE (bounds.getRight(), advance + 0.5f) << "icon " << i;

        // Renderings are compared rather than outlines, so two names drawn the same way count only
        // once.
        drawings.insert (pixelsOf (font, *allIcons[i]));
    }

    EXPECT_EQ (drawings.size(), std::size (allIcons)) << "every icon is a drawing of its own";
}

TEST (IconHelper, GetFontReturnsIndependentCopiesAtTheAskedHeight)
{
    Holder helper;

    auto small = helper->getFont (20.0f);
    auto large = helper->getFont (36.0f);
    EXPECT_FLOAT_EQ (small.getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (large.getHeight(), 36.0f);
    // Both fonts share one typeface object, so getFont does not load the font again on each call.
    EXPECT_EQ (small.getTypefacePtr(), large.getTypefacePtr());
    EXPECT_EQ (small.getTypefaceName(), "fontaudio");

    // Changing one returned font must leave the other font and later fonts from the helper
    // untouched.
    small.setHeight (80.0f);
    small.setBold (true);
    EXPECT_FLOAT_EQ (large.getHeight(), 36.0f);

    auto again = helper->getFont (12.0f);
    EXPECT_FLOAT_EQ (again.getHeight(), 12.0f);
    // The bold set on small above must not carry into a font made afterwards.
    EXPECT_FALSE (again.isBold());
    EXPECT_EQ (again.getTypefacePtr(), large.getTypefacePtr());
}

TEST (IconHelper, HoldersShareOneHelperThatGoesWithTheLast)
{
    juce::Typeface::Ptr firstTypeface;
    int referencesWhileHeld = 0;
    {
        // The first holder is on the heap so it can be released while the second is still in
        // scope.
        auto first = std::make_unique<Holder>();
        Holder second;
        EXPECT_EQ (&first->get(), &second.get());
        // The count belongs to the shared helper, so it counts both holders.
        EXPECT_EQ (second.getReferenceCount(), 2);

        // Dropping one holder keeps the helper alive for the other, and its font must still
        // produce outlines.
        first.reset();
        EXPECT_EQ (second.getReferenceCount(), 1);
        EXPECT_FALSE (outlineOf (second->getFont (30.0f), fontaudio::Modsine).isEmpty()) << "the other holder's font still draws";

        // This reference keeps the typeface alive past the helper, so its count can be read after
        // the scope.
        firstTypeface = second->getTypeface();
        // The count here includes the reference the helper holds, which the check after the scope
        // expects to be gone.
        referencesWhileHeld = firstTypeface->getReferenceCount();
    }

    // When the last holder ends, the helper is destroyed and exactly one reference goes with it.
    EXPECT_EQ (firstTypeface->getReferenceCount(), referencesWhileHeld - 1) << "the helper released its typeface";

    // With no holder left, this one builds a fresh helper, hence a count of 1 and a typeface other
    // than the one kept.
    Holder later;
    EXPECT_EQ (later.getReferenceCount(), 1);
    EXPECT_NE (later->getTypeface(), firstTypeface) << "a new helper loads the font again";
    EXPECT_FALSE (outlineOf (later->getFont (30.0f), fontaudio::Save).isEmpty());
}
