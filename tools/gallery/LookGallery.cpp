// Renders the look gallery (alert windows, message boxes, a bubble and every icon with its name)
// into a PNG. Run by tools/render_look_gallery.sh.
#include "ui/look/BubbleMessageComponent.h"
#include "ui/look/IconHelper.h"
#include "ui/look/LookAndFeel_T1.h"
#include "ui/look/LookColours.h"
#include "ui/look/MessageBox.h"

#include "GalleryMain.h"

namespace
{
const juce::Colour pageColour (0xff1b1f23);
const juce::Colour captionColour (0xffcececc);
const juce::Colour panelColour (0xff2d363e);
const juce::Colour accentColour (0xffcf5c36);

// Pairs a fontaudio glyph with its identifier as text. The ICON macro below builds both from one
// name with #name, so a caption always matches the glyph it labels.
struct NamedIcon
{
    // Points at the fontaudio string rather than holding a copy. renderPage draws the whole string
    // and reads its first character as the code point printed under the name.
    const juce::String* icon;
    const char* name;
};

// clang-format off
const NamedIcon galleryIcons[] = {
#define ICON(name) { &fontaudio::name, #name },
    ICON (Adr) ICON (Adsr) ICON (Ahdsr) ICON (Ar) ICON (Armrecording) ICON (Arpchord) ICON (Arpdown) ICON (Arpdownandup) ICON (Arpdownup) ICON (Arpplayorder)
    ICON (Arprandom) ICON (Arpup) ICON (Arpupandown) ICON (Arpupdown) ICON (ArrowsHorz) ICON (ArrowsVert) ICON (Automation2p) ICON (Automation3p) ICON (Automation4p) ICON (Backward)
    ICON (Bluetooth) ICON (CaretDown) ICON (CaretLeft) ICON (CaretRight) ICON (CaretUp) ICON (Close) ICON (Copy) ICON (Cpu) ICON (Cutter) ICON (DigitalColon)
    ICON (DigitalDot) ICON (Digital0) ICON (Digital1) ICON (Digital2) ICON (Digital3) ICON (Digital4) ICON (Digital5) ICON (Digital6) ICON (Digital7) ICON (Digital8)
    ICON (Digital9) ICON (Diskio) ICON (Drumpad) ICON (Duplicate) ICON (Eraser) ICON (Ffwd) ICON (FilterBandpass) ICON (FilterBell) ICON (FilterBypass) ICON (FilterHighpass)
    ICON (FilterLowpass) ICON (FilterNotch) ICON (FilterRezHighpass) ICON (FilterRezLowpass) ICON (FilterShelvingHi) ICON (FilterShelvingLo) ICON (Foldback) ICON (Forward) ICON (HExpand) ICON (Hardclip)
    ICON (Hardclipcurve) ICON (Headphones) ICON (Keyboard) ICON (Lock) ICON (LogoAax) ICON (LogoAbletonlink) ICON (LogoAu) ICON (LogoAudacity) ICON (LogoAudiobus) ICON (LogoCubase)
    ICON (LogoFl) ICON (LogoJuce) ICON (LogoLadspa) ICON (LogoLive) ICON (LogoLv2) ICON (LogoProtools) ICON (LogoRackext) ICON (LogoReaper) ICON (LogoReason) ICON (LogoRewire)
    ICON (LogoStudioone) ICON (LogoTracktion) ICON (LogoVst) ICON (LogoWaveform) ICON (Loop) ICON (Metronome) ICON (Microphone) ICON (Midiplug) ICON (Modrandom) ICON (Modsawdown)
    ICON (Modsawup) ICON (Modsh) ICON (Modsine) ICON (Modsquare) ICON (Modtri) ICON (Modularplug) ICON (Mono) ICON (Mute) ICON (Next) ICON (Open)
    ICON (Paste) ICON (Pause) ICON (Pen) ICON (Phase) ICON (Play) ICON (Pointer) ICON (Powerswitch) ICON (PresetA) ICON (PresetAb) ICON (PresetB)
    ICON (PresetBa) ICON (Prev) ICON (PunchIn) ICON (PunchOut) ICON (Ram) ICON (Random1dice) ICON (Random2dice) ICON (Record) ICON (Redo) ICON (RepeatOne)
    ICON (Repeat) ICON (Rew) ICON (RoundswitchOff) ICON (RoundswitchOn) ICON (Save) ICON (Saveas) ICON (Scissors) ICON (Shuffle) ICON (SliderRound1) ICON (SliderRound2)
    ICON (SliderRound3) ICON (Sliderhandle1) ICON (Sliderhandle2) ICON (Softclip) ICON (Softclipcurve) ICON (Solo) ICON (Speaker) ICON (SquareswitchOff) ICON (SquareswitchOn) ICON (Stereo)
    ICON (Stop) ICON (Thunderbolt) ICON (Timeselect) ICON (Undo) ICON (Unlock) ICON (Usb) ICON (VExpand) ICON (VroundswitchOff) ICON (VroundswitchOn) ICON (VsquareswitchOff)
    ICON (VsquareswitchOn) ICON (Waveform) ICON (Xlrplug) ICON (Zoomin) ICON (Zoomout)
#undef ICON
};
// clang-format on

// The update box as the editor dresses it.
struct UpdateLikeBox : tarn::MessageBox
{
    UpdateLikeBox()
    {
        // Only the window background is recoloured on the box itself; the label and both buttons
        // get their colours one by one before they are added.
        setColour (juce::ResizableWindow::backgroundColourId, panelColour);
        auto* label = new juce::Label ("UpdateLabel", "A new version is available!");
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, captionColour);
        label->setFont (13.5f);

        auto* cancel = new juce::TextButton ("Cancel");
        cancel->setColour (juce::TextButton::buttonColourId, LookColours::UpdateBox::button);
        cancel->setColour (juce::TextButton::textColourOffId, captionColour);
        auto* download = new juce::TextButton ("Download");
        download->setColour (juce::TextButton::buttonColourId, accentColour);
        download->setColour (juce::TextButton::textColourOffId, juce::Colours::white);

        // Set before addButton and addContent, so the value is already in place when the two
        // buttons and the label are handed over.
        buttonAreaRatio = 0.475f;
        // Cancel is added before Download, which fixes the order in which MessageBox receives
        // them.
        addButton (cancel);
        addButton (download);
        addContent (label);
    }
};

// drawSingleLineText puts the text's baseline at y, so callers place content under a caption by
// adding about 14 to y.
void caption (juce::Graphics& g, const juce::String& text, int x, int y)
{
    g.setColour (captionColour);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawSingleLineText (text, x, y);
}

void drawSnapshot (juce::Graphics& g, juce::Component& c, int x, int y)
{
    // createComponentSnapshot paints the component and its children into a new image at the
    // component's current size. Each box must therefore be sized first, but none of them needs to
    // be on screen.
    g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds()), x, y);
}
} // namespace

juce::Image renderPage()
{
    // A local look and feel is made the desktop default, so every window and box built inside this
    // function draws with it. It must be taken off the desktop before it goes out of scope.
    tarn::LookAndFeel_T1 laf;
    juce::Desktop::getInstance().setDefaultLookAndFeel (&laf);

    constexpr int columns = 10, cellW = 132, cellH = 84, iconSize = 44;
    const int sheetTop = 470;
    // Rounds up so a part-filled row still gets a row. With the 155 icons listed, (155 + 9) / 10 =
    // 16 rows, so the page is 40 + 10 × 132 = 1360 wide and 470 + 16 × 84 + 30 = 1844 tall.
    const int rows = ((int) std::size (galleryIcons) + columns - 1) / columns;
    juce::Image page (juce::Image::RGB, 40 + columns * cellW, sheetTop + rows * cellH + 30, true);
    juce::Graphics g (page);
    g.fillAll (pageColour);

    {
        caption (g, "Alert windows", 20, 30);
        // Passing 1 as the button count makes createAlertWindow show only the first label, so the
        // two empty ones go unused. The unique_ptr owns the returned window until the block ends.
        std::unique_ptr<juce::AlertWindow> done (laf.createAlertWindow ("Update Downloaded", "The update has finished downloading!", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
        drawSnapshot (g, *done, 20, 44);
        // Here the count is 3, so all three labels appear, next to a warning icon.
        std::unique_ptr<juce::AlertWindow> warning (laf.createAlertWindow ("Replace preset?", "A preset with this name already exists.", "Replace", "Keep both", "Cancel", juce::MessageBoxIconType::WarningIcon, 3, nullptr));
        // The second window starts 20 px past the first one's right edge (20 + width + 20),
        // whatever width the first window came out at.
        drawSnapshot (g, *warning, 40 + done->getWidth(), 44);
    }

    {
        const int x = 20, y = 270;
        caption (g, "Message box (200 x 60 and 400 x 120)", x, y);
        UpdateLikeBox small;
        // The size must be set before the snapshot, because the snapshot is taken at the box's
        // current bounds.
        small.setSize (200, 60);
        drawSnapshot (g, small, x, y + 14);
        UpdateLikeBox large;
        large.setSize (400, 120);
        // 220 is the small box's width of 200 plus a 20 px gap.
        drawSnapshot (g, large, x + 220, y + 14);
    }

    {
        const int x = 700, y = 284;
        caption (g, "Bubble", x, y - 14);
        // The bubble is laid out inside a bare parent, and the parent is what gets painted, so the
        // bubble appears wherever showAt placed it within the 600 × 120 stage.
        juce::Component stage;
        stage.setSize (600, 120);
        tarn::BubbleMessageComponent bubble;
        bubble.setColour (juce::BubbleComponent::backgroundColourId, panelColour);
        stage.addChildComponent (bubble);

        juce::AttributedString about;
        about.append ("Korvan 1.0.0", juce::Font (15.0f, juce::Font::bold), accentColour);
        about.append ("\nSix-operator FM synthesiser by Tarnwick", juce::Font (13.0f), captionColour);
        // {0, 40, 10, 10} is the spot the bubble points at, in stage coordinates: a 10 px square
        // on the stage's left edge, 40 px down.
        bubble.showAt ({ 0, 40, 10, 10 }, about, 0, true, false);

        // The ARGB image is cleared to transparent, so the page colour shows through wherever the
        // bubble does not cover the stage.
        juce::Image stageImage (juce::Image::ARGB, stage.getWidth(), stage.getHeight(), true);
        {
            // This Graphics is scoped so it has finished with stageImage before that image is
            // drawn onto the page.
            juce::Graphics sg (stageImage);
            stage.paintEntireComponent (sg, false);
        }
        g.drawImageAt (stageImage, x, y);
    }

    // The baseline sits 14 px above sheetTop, just over the first row of cells.
    caption (g, "Icon font: fontaudio, U+F101 to U+F19B", 20, sheetTop - 14);
    // SharedResourcePointer creates one IconHelper and shares it with any other live pointer to
    // that type. The font is fetched once at iconSize and reused for every cell.
    juce::SharedResourcePointer<fontaudio::IconHelper> icons;
    const auto iconFont = icons->getFont ((float) iconSize);

    for (int i = 0; i < (int) std::size (galleryIcons); ++i)
    {
        // Cells fill left to right, then downward. Entry 23 lands in column 3, row 2, at x = 20 +
        // 3 × 132 = 416 and y = 470 + 2 × 84 = 638.
        const int x = 20 + (i % columns) * cellW;
        const int y = sheetTop + (i / columns) * cellH;

        g.setColour (juce::Colour (0xff23282c));
        // A 2 px inset on every side leaves a 4 px gap between neighbouring cells.
        g.fillRoundedRectangle ((float) x + 2, (float) y + 2, (float) cellW - 4, (float) cellH - 4, 6.0f);

        g.setColour (juce::Colours::white);
        g.setFont (iconFont);
        // The glyph is centred in a band iconSize tall that starts 6 px below the cell top.
        // Ellipsis is off, so the glyph is never replaced by dots.
        g.drawText (*galleryIcons[i].icon, x, y + 6, cellW, iconSize, juce::Justification::centred, false);

        g.setColour (captionColour.withAlpha (0.8f));
        g.setFont (juce::Font (11.0f));
        // The name sits in a 14 px band 26 px above the cell bottom. Ellipsis is on, so a name
        // wider than 132 px is shortened instead of running into the next cell.
        g.drawText (galleryIcons[i].name, x, y + cellH - 26, cellW, 14, juce::Justification::centred, true);
        g.setColour (captionColour.withAlpha (0.45f));
        g.setFont (juce::Font (9.5f));
        // Prints the first character's value as upper-case hex: a glyph whose first character is
        // 0xf101 reads U+F101.
        g.drawText ("U+" + juce::String::toHexString ((int) (*galleryIcons[i].icon)[0]).toUpperCase(), x, y + cellH - 14, cellW, 11, juce::Justification::centred, false);
    }

    // Clears the default before laf is destroyed at the end of this function, so the desktop is
    // never left pointing at a destroyed look and feel.
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);

    return page;
}

int main (int argc, char** argv)
{
    // Hands the command line, the output file name and this page renderer to gallery::run, whose
    // result becomes the exit code.
    return gallery::run (argc, argv, "look-gallery.png", renderPage);
}
