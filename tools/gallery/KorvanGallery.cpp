// Renders Korvan's look into a PNG: buttons, the three kinds of knob, sliders, combo boxes with
// the shape menu open, and the on-screen keyboard, at three window scales. Run by
// tools/render_korvan_gallery.sh (it needs a display for the open menu).
#include "ui/look/AdsrLookAndFeel.h"
#include "ui/look/CustomKeyboardComponent.h"
#include "ui/look/CustomLAF.h"
#include "ui/look/FocusDelegatingSlider.h"
#include "ui/look/FontAudioComboBoxLAF.h"
#include "ui/look/MatrixSlider.h"

#include "GalleryMain.h"

#include <typeinfo>

namespace
{
using Props = CustomLAF::Properties;

// pageColour fills each stage; panelColour is the rounded strip behind the top row of buttons.
const juce::Colour pageColour (0xff181c20);
const juce::Colour panelColour (0xff23282c);

// Runs this thread's message loop for ms milliseconds, so posted repaints, timers and menu events
// take place.
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// Everything of one scale, laid out as the editor would size it at that scale.
struct Stage : juce::Component
{
    // The scale goes to all three look-and-feels before any child is added, so every widget of the
    // stage is drawn at it.
    explicit Stage (float s)
        : scale (s)
    {
        // The two other looks are cast to CustomLAF so a single loop can set scale on all three.
        for (auto* laf : { (CustomLAF*) &look, (CustomLAF*) &adsrLook, (CustomLAF*) &shapeLook })
            laf->scale = s;

        // The stage's look is used by every child that sets none of its own.
        setLookAndFeel (&look);
        setOpaque (true);

        // Operator selector: "1" selected, "2" under the mouse, "3" pressed.
        for (int i = 0; i < 6; ++i)
        {
            auto* b = operatorButtons.add (new juce::TextButton (juce::String (i + 1)));
            // With toggling off, a click cannot change the toggle states set here.
            b->setClickingTogglesState (false);
            b->setColour (juce::TextButton::textColourOffId, look.textColour);
            b->setColour (juce::TextButton::textColourOnId, look.accentColour);
            b->setToggleState (i == 0, juce::dontSendNotification);
            addAndMakeVisible (b);
        }
        // setState forces a visual state without a real pointer, so the snapshot shows three
        // different states side by side.
        operatorButtons[1]->setState (juce::Button::buttonOver);
        operatorButtons[2]->setState (juce::Button::buttonDown);

        // Preset bar: previous, next, the preset combo, save, load; then randomize.
        setUpPresetButton (previous, "<", 1.2, false);
        setUpPresetButton (next, ">", 1.2, false);
        setUpPresetButton (save, fontaudio::Save, 1.5, true);
        setUpPresetButton (load, fontaudio::Open, 1.5, true);
        setUpPresetButton (randomize, fontaudio::Random1dice, 1.8, true);
        next.setState (juce::Button::buttonOver);

        presetCombo.addItem ("Initial Preset", 1);
        presetCombo.setSelectedId (1, juce::dontSendNotification);
        // Gets the same arrow size as the other combo boxes.
        presetCombo.getProperties().set (Props::arrowSize, 10.745);
        presetCombo.getProperties().set ("squareCombo", true);
        addAndMakeVisible (presetCombo);

        plainButton.setButtonText ("Cancel");
        addAndMakeVisible (plainButton);

        // Knobs: plain, carrier and mod strips at 0, 0.5 and 1.
        const char* kinds[] = { nullptr, "carrier", "mod" };
        // Nine knobs, three kinds by three values in kind-major order; resized lays them out in a
        // single row.
        for (int k = 0; k < 3; ++k)
        {
            for (int p = 0; p < 3; ++p)
            {
                auto* knob = knobs.add (new MatrixSlider());
                knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                knob->setRange (0.0, 1.0);
                knob->setNumDecimalPlacesToDisplay (2);
                knob->setValue (0.5 * p, juce::dontSendNotification);
                // The text box is sized in scaled pixels, unlike the envelope sliders' fixed 50 by
                // 20.
                knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, juce::roundToInt (60 * s), juce::roundToInt (20 * s));
                if (kinds[k] != nullptr)
                    knob->getProperties().set (Props::knobType, kinds[k]);
                addAndMakeVisible (knob);
            }
        }

        // Envelope sliders and a horizontal slider.
        const double envelope[] = { 0.08, 0.6, 0.7, 0.35 };
        for (double v : envelope)
        {
            auto* slider = envelopeSliders.add (new tarn::FocusDelegatingSlider());
            slider->setLookAndFeel (&adsrLook);
            slider->setSliderStyle (juce::Slider::LinearVertical);
            slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
            slider->setRange (0.0, 1.0, 0.01);
            slider->setValue (v, juce::dontSendNotification);
            addAndMakeVisible (slider);
        }

        glide.setSliderStyle (juce::Slider::LinearHorizontal);
        glide.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        glide.setRange (0.0, 1.0);
        glide.setValue (0.4, juce::dontSendNotification);
        addAndMakeVisible (glide);

        // Combo boxes: play mode, chorus type and an operator shape.
        mode.addItemList ({ "Poly", "Mono" }, 1);
        mode.setSelectedId (1, juce::dontSendNotification);
        chorus.addItemList ({ "I", "II", "I+II" }, 1);
        chorus.setSelectedId (3, juce::dontSendNotification);
        for (auto* box : { &mode, &chorus })
        {
            box->getProperties().set (Props::arrowSize, 10.745);
            addAndMakeVisible (box);
        }

        // The shape box has its own look, because its items are fontaudio glyph strings.
        shape.setLookAndFeel (&shapeLook);
        shape.addItemList ({ fontaudio::Modsine, fontaudio::Modtri, fontaudio::Modsawdown, fontaudio::Modsquare, fontaudio::Modrandom }, 1);
        shape.setSelectedId (1, juce::dontSendNotification);
        addAndMakeVisible (shape);

        // The keyboard, a chord held.
        keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, LookColours::Keyboard::keyOutline);
        keyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, LookColours::Keyboard::blackKeyBody);
        keyboard.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, LookColours::Keyboard::whiteKeyBottom);
        addAndMakeVisible (keyboard);
        // Four notes held on MIDI channel 1 at full velocity, so the keyboard shows pressed keys.
        for (int note : { 60, 63, 67, 70 })
            keyboardState.noteOn (1, note, 1.0f);

        // 1520 by 700 units at scale 1; at 0.5 that is 760 by 350 pixels.
        setSize (juce::roundToInt (1520 * s), juce::roundToInt (700 * s));
    }

    // The Component base is destroyed after all members, so the stage must drop its pointer to
    // look before look dies; the sliders and the shape box drop their looks too.
    ~Stage() override
    {
        for (auto* slider : envelopeSliders)
            slider->setLookAndFeel (nullptr);
        shape.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    // Marks the button for preset-bar drawing through component properties, with a transparent
    // background so the panel shows through.
    void setUpPresetButton (juce::TextButton& b, const juce::String& text, double fontScale, bool icon)
    {
        b.setButtonText (text);
        b.getProperties().set (Props::presetButton, true);
        b.getProperties().set (Props::fontScale, fontScale);
        if (icon)
            b.getProperties().set (Props::fontAudio, true);
        b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b.setColour (juce::TextButton::textColourOffId, look.textColour);
        addAndMakeVisible (b);
    }

    // Scales a rectangle given in scale-1 units about the origin and rounds it to whole pixels.
    // Example: at scale 0.666, area (480, 20, 44, 44) gives (320, 13, 29, 29).
    juce::Rectangle<int> area (float x, float y, float w, float h) const
    {
        return juce::Rectangle<float> (x, y, w, h).transformedBy (juce::AffineTransform::scale (scale)).toNearestInt();
    }

    void resized() override
    {
        // Six buttons, each 70 units wide and touching its neighbour, from x 20.
        for (int i = 0; i < operatorButtons.size(); ++i)
            operatorButtons[i]->setBounds (area (20.0f + 70.0f * (float) i, 20, 70, 44));

        previous.setBounds (area (480, 20, 44, 44));
        presetCombo.setBounds (area (528, 20, 320, 44));
        next.setBounds (area (852, 20, 44, 44));
        save.setBounds (area (910, 20, 44, 44));
        load.setBounds (area (958, 20, 44, 44));
        randomize.setBounds (area (1030, 14, 56, 56));
        plainButton.setBounds (area (1110, 24, 100, 36));

        // 135 units apart, so the nine knobs span x 20 to 1220.
        for (int i = 0; i < knobs.size(); ++i)
            knobs[i]->setBounds (area (20.0f + 135.0f * (float) i, 100, 120, 140));

        for (int i = 0; i < envelopeSliders.size(); ++i)
            envelopeSliders[i]->setBounds (area (20.0f + 70.0f * (float) i, 270, 60, 230));

        glide.setBounds (area (320, 300, 300, 40));
        mode.setBounds (area (320, 370, 150, 40));
        chorus.setBounds (area (480, 370, 150, 40));
        shape.setBounds (area (660, 290, 90, 44));

        // Key width follows the window width of 1555 units per scale, at 25 px per 1036.6666; at
        // scale 1 that is 37.5 px.
        keyboard.setKeyWidth (25.0f * (1555.0f * scale) / 1036.6666f);
        keyboard.setBounds (area (0, 560, 1520, 140));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (pageColour);
        g.setColour (panelColour);
        // The corner radius scales with the stage as well.
        g.fillRoundedRectangle (area (10, 8, 1500, 70).toFloat(), 8.0f * scale);
    }

    // Declared first, so it is set before the looks and widgets are constructed.
    float scale;
    CustomLAF look;
    AdsrLookAndFeel adsrLook;
    FontAudioComboBoxLAF shapeLook;

    juce::OwnedArray<juce::TextButton> operatorButtons;
    juce::TextButton previous, next, save, load, randomize, plainButton;
    juce::ComboBox presetCombo, mode, chorus, shape;
    juce::OwnedArray<MatrixSlider> knobs;
    juce::OwnedArray<tarn::FocusDelegatingSlider> envelopeSliders;
    tarn::FocusDelegatingSlider glide;
    juce::MidiKeyboardState keyboardState;
    // Declared after keyboardState, which it refers to, so the state is built first and destroyed
    // last.
    CustomKeyboardComponent keyboard { keyboardState, juce::KeyboardComponentBase::horizontalKeyboard };
};

// The desktop window of the open popup menu, if one is showing.
juce::Component* findMenuWindow (juce::Component* besides)
{
    // Scans the desktop's top-level components for a showing one, other than the stage, whose
    // dynamic type name contains MenuWindow, and returns the first it finds.
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != besides && c->isShowing() && juce::String (typeid (*c).name()).contains ("MenuWindow"))
            return c;

    return nullptr;
}
} // namespace

// Stacks the three stages in one image, each under a caption, with its open shape menu drawn over
// its snapshot.
juce::Image renderPage()
{
    // As in the app: the main look is the default, so plain text is Lato.
    CustomLAF defaultLook;
    // defaultLook must outlive every component drawn with it, which is why the default is reset to
    // null before the function returns.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&defaultLook);
    // Cleared so that fonts are looked up again through the new default look; it is cleared again
    // once the default is reset.
    juce::Typeface::clearTypefaceCache();

    const float scales[] = { 0.5f, 0.666f, 1.0f };
    constexpr int margin = 20, captionHeight = 34;

    // Example: 20 + (34 + 350 + 20) + (34 + 466 + 20) + (34 + 700 + 20) gives 1698 pixels.
    int pageHeight = margin;
    for (float s : scales)
        pageHeight += captionHeight + juce::roundToInt (700 * s) + margin;

    // 40 px wider than a scale-1 stage, for a margin on each side.
    juce::Image page (juce::Image::RGB, 1520 + 2 * margin, pageHeight, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (0xff101316));

    int y = margin;
    for (float s : scales)
    {
        g.setColour (defaultLook.textColour);
        g.setFont (juce::Font (18.0f, juce::Font::bold));
        // The caption baseline sits 22 px down its 34 px band; the window width shown is 1555
        // times the scale, rounded.
        g.drawSingleLineText ("scale " + juce::String (s, 3) + "  (window " + juce::String (juce::roundToInt (1555 * s)) + " px wide)", margin, y + 22);
        y += captionHeight;

        Stage stage (s);
        stage.setTopLeftPosition (40, 40);
        // The stage has to be on the desktop and visible for the shape menu to open from it.
        stage.addToDesktop (0);
        stage.setVisible (true);
        // Gives the stage time to lay out and paint before its snapshot.
        pump (100);

        g.drawImageAt (stage.createComponentSnapshot (stage.getLocalBounds()), margin, y);

        // Open the shape menu, point at its second item and draw it where it opened.
        stage.shape.showPopup();
        // Gives the menu window time to appear before it is searched for.
        pump (300);

        if (auto* menu = findMenuWindow (&stage))
        {
            // The menu follows the real pointer.
            for (float ry : { 0.5f, 0.3f })
            {
                // The pointer is moved to the middle, then to 30% of the way down, so the menu
                // highlights the item under it at the second position.
                juce::Desktop::setMousePosition (menu->localPointToGlobal (juce::Point<int> (menu->getWidth() / 2, juce::roundToInt ((float) menu->getHeight() * ry))));
                pump (150);
            }

            // The menu's offset from the stage, on screen, places its snapshot over the stage's
            // snapshot on the page.
            const auto at = menu->getScreenPosition() - stage.getScreenPosition();
            g.drawImageAt (menu->createComponentSnapshot (menu->getLocalBounds()), margin + at.x, y + at.y);
        }
        else
        {
            // The page is still written, but the tool then exits with a failure.
            gallery::fail ("the shape menu did not open at scale " + juce::String (s));
        }

        // The menu is closed and the stage taken off the desktop before the next scale, so no
        // window is left behind when the stage is destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (100);
        stage.removeFromDesktop();

        // Moves past this stage's height and the margin, to the next caption.
        y += juce::roundToInt (700 * s) + margin;
    }

    // Resets the default before defaultLook is destroyed at the end of this function.
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    return page;
}

int main (int argc, char** argv)
{
    // Passes the page renderer and default file name to the shared frame, which writes the PNG and
    // returns the exit code.
    return gallery::run (argc, argv, "korvan-gallery.png", renderPage);
}
