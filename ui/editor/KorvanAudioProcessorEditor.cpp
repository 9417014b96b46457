#include "ui/editor/KorvanAudioProcessorEditor.h"

#include "processor/KorvanAudioProcessor.h"
#include "processor/ParameterLayout.h"
#include "ui/editor/OperatorCompaction.h"
#include "ui/editor/SoundRandomiser.h"
#include "ui/editor/WindowSize.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
const char* const windowWidthKey = "WindowWidth";
const char* const windowHeightKey = "WindowHeight";
// What the standalone window adds around the editor: its title bar and resizable border.
const juce::Point<int> standaloneWindowChrome { 8, 34 };

// Component properties are doubles that the look reads back; the values are the single-precision
// constants the face was tuned with.
constexpr float comboArrowSize = 10.745f;
constexpr float randomizeFontScale = 1.8f;

constexpr int initialTextBoxWidth = 50;
constexpr int initialTextBoxHeight = 20;
constexpr float velocityLabelFontHeight = 25.0f;

const juce::Colour keySeparatorColour = juce::Colour::fromString ("FF181C20");
const juce::Colour scrollButtonColour = juce::Colour::fromString ("FF23282C");
const juce::Colour scrollArrowColour = juce::Colour::fromString ("FFF1F1F1");

const juce::Colour logoOverColour { 0x33ffffff };
const juce::Colour logoDownColour { 0x22000000 };

const juce::StringArray modeItems { "Polyphonic", "Monophonic" };
const juce::StringArray chorusTypeItems { "I", "II", "I+II" };

juce::String operatorShapeIcon (int index)
{
    const juce::String icons[] = { fontaudio::Modsine, fontaudio::Modtri, fontaudio::Modsawdown, fontaudio::Modsquare, fontaudio::Modrandom };
    return icons[index];
}
} // namespace

const char* KorvanAudioProcessorEditor::stripSlotSuffix (int slot)
{
    namespace id = ParameterIds;
    const char* suffixes[] = { id::ratio, id::fine, id::gain, id::vel, id::attack, id::decay, id::sustain, id::release };
    return suffixes[slot];
}

KorvanAudioProcessorEditor::KorvanAudioProcessorEditor (KorvanAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , audioProcessor (p)
    , adsrVisualizer (p.apvts)
    , keyboardComponent (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    // The whole application draws in Korvan's look while an editor lives: the window's title
    // bar, menus, dialogs and alert windows too. Fonts resolved before keep their typeface
    // unless the cache is cleared.
    setLookAndFeel (&customLAF);
    setOpaque (true);
    juce::Desktop::getInstance().setDefaultLookAndFeel (&customLAF);
    juce::Typeface::clearTypefaceCache();

    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize);
    modButtonOverlayImage = juce::ImageCache::getFromMemory (BinaryData::ModButtonOverlay_png, BinaryData::ModButtonOverlay_pngSize);
    modButtonCarrierImage = juce::ImageCache::getFromMemory (BinaryData::ModButtonCarrier_png, BinaryData::ModButtonCarrier_pngSize);

    setWantsKeyboardFocus (false);
    focusTarget = &keyboardComponent;
    keyboardComponent.addKeyListener (this);
    keyboardComponent.setWantsKeyboardFocus (true);

    keyboardComponent.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, keySeparatorColour);
    keyboardComponent.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, scrollButtonColour);
    keyboardComponent.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, scrollArrowColour);
    addAndMakeVisible (keyboardComponent);

    setUpControls();

    startTimer (focusTimerId, focusDelayMs);

    const auto logo = juce::ImageCache::getFromMemory (BinaryData::Tarnwick_png, BinaryData::Tarnwick_pngSize);
    logoButton.setImages (false, true, true, logo, 1.0f, juce::Colours::transparentBlack, logo, 1.0f, logoOverColour, logo, 1.0f, logoDownColour, 0.0f);
    addAndMakeVisible (logoButton);
    logoButton.onClick = [this]
    { showAboutBubble(); };

    addChildComponent (aboutBubble);
    aboutBubble.setColour (juce::BubbleComponent::backgroundColourId, LookColours::panel);

    addAndMakeVisible (presetPanel);

    modeBox.getProperties().set (CustomLAF::Properties::arrowSize, (double) comboArrowSize);

    randomizeButton.setButtonText (fontaudio::Random1dice);
    randomizeButton.onClick = [this]
    { randomizePreset(); };
    randomizeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    randomizeButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    randomizeButton.getProperties().set (CustomLAF::Properties::fontScale, (double) randomizeFontScale);
    randomizeButton.getProperties().set (CustomLAF::Properties::presetButton, true);
    randomizeButton.getProperties().set (CustomLAF::Properties::fontAudio, true);
    addAndMakeVisible (randomizeButton);

    updateChecker.setLookAndFeel (&updateCheckerLookAndFeel);
    if (auto* download = updateChecker.getButton (tarn::UpdateChecker::downloadButtonIndex))
    {
        download->setColour (juce::TextButton::buttonColourId, customLAF.accentColour);
        download->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        download->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }
    if (auto* cancel = updateChecker.getButton (tarn::UpdateChecker::cancelButtonIndex))
    {
        cancel->setColour (juce::TextButton::buttonColourId, updateCheckerLookAndFeel.findColour (juce::TextButton::buttonColourId));
        cancel->setColour (juce::TextButton::textColourOffId, customLAF.textColour);
        cancel->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }
    addChildComponent (updateChecker);

    // A damaged or hand-edited settings file must not open a window the user cannot resize back
    // nor one larger than the screen; a missing or unreadable value reads as 0.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto size = WindowSize::fit ({ audioProcessor.settingsFile.getIntValue (windowWidthKey), audioProcessor.settingsFile.getIntValue (windowHeightKey) },
                                       display != nullptr ? display->userArea : juce::Rectangle<int>(),
                                       standaloneWindowChrome,
                                       { { defaultWidth, defaultHeight }, { minWidth, minHeight }, { maxWidth, maxHeight } });
    setSize (size.x, size.y);

    setResizable (true, true);
    if (auto* c = getConstrainer())
    {
        c->setFixedAspectRatio ((double) ((float) defaultWidth / (float) defaultHeight));
        c->setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    }
}

KorvanAudioProcessorEditor::~KorvanAudioProcessorEditor()
{
    audioProcessor.settingsFile.setValue (windowWidthKey, getWidth());
    audioProcessor.settingsFile.setValue (windowHeightKey, getHeight());
    // Written at once (under the file's lock), not by the file's delayed save.
    audioProcessor.settingsFile.saveIfNeeded();

    updateChecker.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    keyboardComponent.removeKeyListener (this);
}

std::unique_ptr<KorvanAudioProcessorEditor::SliderAttachment> KorvanAudioProcessorEditor::attach (juce::Slider& slider, const juce::String& parameterID)
{
    auto attachment = std::make_unique<SliderAttachment> (audioProcessor.apvts, parameterID, slider);

    // Typed text becomes a number by the parameter's own rule; should that ever give no finite
    // number, the value stays where it was rather than reach the sound.
    slider.valueFromTextFunction = [&slider, fromText = std::move (slider.valueFromTextFunction)] (const juce::String& text)
    {
        const auto value = fromText != nullptr ? fromText (text) : slider.getValue();
        return std::isfinite (value) ? value : slider.getValue();
    };

    return attachment;
}

std::unique_ptr<KorvanAudioProcessorEditor::ComboBoxAttachment> KorvanAudioProcessorEditor::attach (juce::ComboBox& box, const juce::String& parameterID)
{
    return std::make_unique<ComboBoxAttachment> (audioProcessor.apvts, parameterID, box);
}

void KorvanAudioProcessorEditor::setUpControls()
{
    namespace id = ParameterIds;

    const auto knob = [this] (juce::Slider& s)
    {
        s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (s);
    };

    for (int source = 2, k = 0; source <= numOperators; ++source)
    {
        for (int destination = 1; destination < source; ++destination, ++k)
        {
            modKnobs[(size_t) k].getProperties().set (CustomLAF::Properties::knobType, CustomLAF::modKnob);
            knob (modKnobs[(size_t) k]);
            modAttachments[(size_t) k] = attach (modKnobs[(size_t) k], id::mod (source, destination));
        }
    }

    for (int i = 0; i < numOperators; ++i)
    {
        const auto n = i + 1;
        auto& level = levelKnobs[(size_t) i];
        level.getProperties().set (CustomLAF::Properties::knobType, CustomLAF::carrierKnob);
        knob (level);
        levelAttachments[(size_t) i] = attach (level, id::op (n, id::level));

        setUpOperatorButton (i);

        auto& shape = shapeBoxes[(size_t) i];
        shape.setLookAndFeel (&fontAudioComboBoxLAF);
        for (int item = 0; item < ParameterChoices::shapes.size(); ++item)
            shape.addItem (operatorShapeIcon (item), item + 1);
        addAndMakeVisible (shape);
        shapeAttachments[(size_t) i] = attach (shape, id::op (n, id::shape));
    }

    velocityLabel.setText (velocityText, juce::dontSendNotification);
    velocityLabel.setFont (juce::Font (velocityLabelFontHeight, juce::Font::plain));
    velocityLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (velocityLabel);

    feedbackKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    feedbackKnob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, initialTextBoxWidth, initialTextBoxHeight);
    addChildComponent (feedbackKnob);
    feedbackAttachment = attach (feedbackKnob, id::feedback);

    modeBox.addItemList (modeItems, 1);
    addAndMakeVisible (modeBox);
    modeAttachment = attach (modeBox, id::mode);

    knob (glideKnob);
    glideAttachment = attach (glideKnob, id::glide);
    // Installed after the binding, so the binding's first selection does not run it.
    modeBox.onChange = [this]
    { followMode(); };
    glideKnob.setEnabled (modeBox.getSelectedId() != 1);

    knob (driftKnob);
    driftAttachment = attach (driftKnob, id::drift);

    const std::pair<tarn::FocusDelegatingSlider*, const char*> effects[] = {
        { &chorusMixKnob, id::chorusMix },
        { &reverbMixKnob, id::reverbMix },
        { &reverbSizeKnob, id::reverbSize },
    };
    for (size_t e = 0; e < std::size (effects); ++e)
    {
        knob (*effects[e].first);
        effectAttachments[e] = attach (*effects[e].first, effects[e].second);
    }

    chorusTypeBox.addItemList (chorusTypeItems, 1);
    addAndMakeVisible (chorusTypeBox);
    chorusTypeBox.getProperties().set (CustomLAF::Properties::arrowSize, (double) comboArrowSize);
    chorusTypeAttachment = attach (chorusTypeBox, id::chorusType);

    knob (masterKnob);
    masterAttachment = attach (masterKnob, id::masterOut);

    masterLabel.setText ("MASTER OUT", juce::dontSendNotification);
    masterLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (masterLabel);

    for (int o = 0; o < numOperators; ++o)
    {
        for (int s = 0; s < numStripSlots; ++s)
        {
            if (! stripSlotExists (o, s))
                continue;

            auto& slider = stripSliders[(size_t) o][(size_t) s];
            if (s < attackSlot)
            {
                slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            }
            else
            {
                slider.setSliderStyle (juce::Slider::LinearVertical);
                slider.setLookAndFeel (&adsrLookAndFeel);
            }
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, initialTextBoxWidth, initialTextBoxHeight);
            addChildComponent (slider);
            stripAttachments[(size_t) o][(size_t) s] = attach (slider, id::op (o + 1, stripSlotSuffix (s)));
        }
    }

    operatorButtons[0].setToggleState (true, juce::sendNotificationSync);

    for (auto& k : modKnobs)
        k.onValueChange = [this]
        { repaint(); };
    for (auto& k : levelKnobs)
        k.onValueChange = [this]
        { repaint(); };

    addAndMakeVisible (adsrVisualizer);
}

void KorvanAudioProcessorEditor::setUpOperatorButton (int index)
{
    auto& button = operatorButtons[(size_t) index];
    button.setButtonText (juce::String (index + 1));
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, customLAF.textColour);
    button.setColour (juce::TextButton::textColourOnId, customLAF.textColour);
    // In a radio group so that it can hold a toggle state; a click itself never toggles it.
    button.setRadioGroupId (operatorRadioGroup);
    button.onClick = [this, index]
    {
        activeOperator = index;
        updateActiveOperator();
    };
    addAndMakeVisible (button);
}

void KorvanAudioProcessorEditor::followMode()
{
    glideKnob.setEnabled (modeBox.getSelectedId() != 1);
    repaint();
}

void KorvanAudioProcessorEditor::updateActiveOperator()
{
    for (int o = 0; o < numOperators; ++o)
        for (int s = 0; s < numStripSlots; ++s)
            if (stripSlotExists (o, s))
                stripSliders[(size_t) o][(size_t) s].setVisible (o == activeOperator);

    repaint();

    if (activeOperator >= 0 && activeOperator < numOperators)
        adsrVisualizer.setOperator (activeOperator + 1);

    const auto feedbackShown = activeOperator == numOperators - 1;
    feedbackKnob.setVisible (feedbackShown);
    velocityLabel.setText (feedbackShown ? feedbackText : velocityText, juce::dontSendNotification);
}

bool KorvanAudioProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyPressed (key);
}

bool KorvanAudioProcessorEditor::keyStateChanged (bool, juce::Component*)
{
    return false;
}

bool KorvanAudioProcessorEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}

void KorvanAudioProcessorEditor::timerCallback (int timerID)
{
    if (timerID != focusTimerId)
        return;

    // Off screen the request would be ignored anyway; there is no second attempt.
    if (keyboardComponent.isShowing())
        keyboardComponent.grabKeyboardFocus();

    stopTimer (focusTimerId);
}

void KorvanAudioProcessorEditor::showAboutBubble()
{
}

void KorvanAudioProcessorEditor::randomizePreset()
{
    juce::Random random;
    random.setSeedRandomly();
    SoundRandomiser::randomise (audioProcessor.apvts, audioProcessor.resetRequested, random);

    activeOperator = 0;
    operatorButtons[0].setToggleState (true, juce::sendNotificationSync);
    updateActiveOperator();
    repaint();
}

void KorvanAudioProcessorEditor::compactModMatrixToLeft()
{
    OperatorCompaction::compactToLeft (audioProcessor.apvts);
}

void KorvanAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (backgroundImage.isValid())
        g.drawImageAt (backgroundAt (getWidth(), getHeight()), 0, 0);
}

const juce::Image& KorvanAudioProcessorEditor::backgroundAt (int width, int height)
{
    // Scaling the 3077 x 2000 artwork takes most of a frame: it is done once per size, and each
    // paint only copies the result.
    if (scaledBackgroundImage.getWidth() != width || scaledBackgroundImage.getHeight() != height)
        scaledBackgroundImage = backgroundImage.rescaled (juce::jmax (1, width), juce::jmax (1, height), juce::Graphics::highResamplingQuality);

    return scaledBackgroundImage;
}

void KorvanAudioProcessorEditor::paintOverChildren (juce::Graphics&)
{
}

// Places every control on the design canvas, scaled to the window.
void KorvanAudioProcessorEditor::resized()
{
    // The face's design canvas: every rectangle below is in its units.
    constexpr float canvasWidth = 1555.0f;
    constexpr float canvasHeight = 998.0f;

    struct Units
    {
        float x, y, w, h;
    };

    constexpr Units stripSlotUnits[] = {
        { 846.0f, 221.4f, 86.0f, 138.6f },
        { 1026.1f, 221.4f, 86.0f, 138.6f },
        { 1204.7f, 221.4f, 86.0f, 138.6f },
        { 1385.0f, 221.4f, 86.0f, 138.6f },
        { 827.5f, 406.0f, 66.0f, 205.0f },
        { 907.5f, 406.0f, 66.0f, 205.0f },
        { 987.5f, 406.0f, 66.0f, 205.0f },
        { 1067.5f, 406.0f, 66.0f, 205.0f },
    };
    constexpr float operatorButtonX[] = { 1205.5f, 1251.5f, 1295.0f, 1338.0f, 1380.5f, 1425.5f };
    constexpr float operatorButtonW[] = { 45.0f, 43.0f, 43.0f, 40.5f, 45.0f, 45.0f };
    constexpr float shapeBoxX[] = { 159.0f, 262.4f, 361.6f, 463.8f, 565.9f, 667.5f };

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto sx = width / canvasWidth;
    const auto sy = height / canvasHeight;

    const auto place = [sx, sy] (juce::Component& c, Units u)
    {
        c.setBounds (juce::Rectangle<float> (u.x * sx, u.y * sy, u.w * sx, u.h * sy).getSmallestIntegerContainer());
    };

    customLAF.scale = sx;
    adsrLookAndFeel.scale = sx;
    fontAudioComboBoxLAF.scale = sx;

    updateChecker.setBounds (10, getHeight() - 70, 200, 60);

    keyboardComponent.setKeyWidth (width / 1036.66663f * 25.0f);
    place (keyboardComponent, { 20.0f, 855.0f, 1516.0f, 143.0f });
    keyboardComponent.setBounds (keyboardComponent.getBounds().reduced ((int) (width / 350.0f)));

    place (logoButton, { 44.8f, 36.9f, 53.6f, 53.6f });
    place (randomizeButton, { 486.0f, 34.45f, 61.0f, 60.0f });
    place (presetPanel, { 564.0f, 30.0f, 630.0f, 70.0f });

    masterLabel.setVisible (false);

    place (masterKnob, { 1441.0f, 27.0f, 78.0f, 78.0f });
    place (chorusMixKnob, { 253.0f, 707.1f, 86.0f, 86.0f });
    place (chorusTypeBox, { 71.0f, 730.0f, 137.0f, 40.0f });
    place (reverbMixKnob, { 620.0f, 707.1f, 86.0f, 86.0f });
    place (reverbSizeKnob, { 453.0f, 707.1f, 86.0f, 86.0f });
    place (glideKnob, { 1114.6f, 707.1f, 86.0f, 86.0f });
    place (driftKnob, { 1326.7f, 707.1f, 86.0f, 86.0f });
    place (modeBox, { 851.4f, 730.0f, 190.4f, 40.0f });

    for (int source = 2, k = 0; source <= numOperators; ++source)
        for (int destination = 1; destination < source; ++destination, ++k)
            place (modKnobs[(size_t) k], { (float) (source - 1) * 101.4f + 170.0f, (float) destination * -59.8f + 518.0f, 42.0f, 42.0f });

    for (int k = 0; k < numOperators; ++k)
    {
        place (levelKnobs[(size_t) k], { (float) k * 101.4f + 170.0f, 518.0f, 42.0f, 42.0f });
        place (shapeBoxes[(size_t) k], { shapeBoxX[k], 580.1f, 64.5f, 30.7f });
        place (operatorButtons[(size_t) k], { operatorButtonX[k], 138.0f, operatorButtonW[k], 31.5f });
    }

    place (velocityLabel, { 1354.47f, 183.87f, 152.35f, 24.86f });

    const auto knobTextWidth = juce::roundToInt (65.0f * width / 1036.66663f);
    const auto sliderTextWidth = juce::roundToInt (55.0f * width / 1036.66663f);
    const auto textHeight = juce::roundToInt (24.0f * height / 665.333313f);

    for (int slot = 0; slot < numStripSlots; ++slot)
    {
        for (int o = 0; o < numOperators; ++o)
        {
            tarn::FocusDelegatingSlider* slider = stripSlotExists (o, slot) ? &stripSliders[(size_t) o][(size_t) slot] : &feedbackKnob;
            slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, slot < attackSlot ? knobTextWidth : sliderTextWidth, textHeight);
            place (*slider, stripSlotUnits[slot]);
        }
    }

    place (adsrVisualizer, { 1224.9f, 437.0f, 222.3f, 129.9f });
}
