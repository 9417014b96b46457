/*
 * Builds the synth's editor window. The constructor installs the look-and-feels, both the editor's
 * own and an application-wide one, loads the artwork, creates every control and binds it to its
 * parameter through attach, then restores the stored window size and constrains later resizes.
 * resized asks an EditorLayout of the current size for each child's rectangle. paint copies the
 * cached background and draws the routing arrows and operator highlight behind the children;
 * paintOverChildren adds the matrix marks and the glide shade. The operator buttons set
 * activeOperator, which updateActiveOperator turns into the strip sliders, feedback knob and label
 * text that show.
 */
#include "ui/editor/KorvanAudioProcessorEditor.h"

#include "processor/KorvanAudioProcessor.h"
#include "processor/ParameterLayout.h"
#include "ui/editor/AboutText.h"
#include "ui/editor/OperatorCompaction.h"
#include "ui/editor/SoundRandomiser.h"
#include "ui/editor/WindowSize.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
// What the standalone window adds around the editor: its title bar and resizable border.
const juce::Point<int> standaloneWindowChrome { 8, 34 };

// Component properties are doubles that the look reads back; the values are the single-precision
// constants the face was tuned with.
constexpr float comboArrowSize = 10.745f;
// Font multipliers stored as button properties for the look to read: one for the dice icon, one
// for the previous and next buttons, and one for save and load.
constexpr float randomizeFontScale = 1.8f;
constexpr float presetStepFontScale = 1.2f;
constexpr float presetFileFontScale = 1.5f;

// The text box size sliders start with; resized replaces it with the layout's stripTextBoxSize.
constexpr int initialTextBoxWidth = 50;
constexpr int initialTextBoxHeight = 20;
constexpr float velocityLabelFontHeight = 25.0f;

const juce::Colour keySeparatorColour = juce::Colour::fromString ("FF181C20");
const juce::Colour scrollButtonColour = juce::Colour::fromString ("FF23282C");
const juce::Colour scrollArrowColour = juce::Colour::fromString ("FFF1F1F1");

// Overlay colours the logo button lays over its image when hovered and when pressed.
const juce::Colour logoOverColour { 0x33ffffff };
const juce::Colour logoDownColour { 0x22000000 };

// 40% black over the glide knob while glide has no effect.
constexpr juce::uint32 disabledGlideShade = 0x66000000;

// resized casts the editor's slot numbers to EditorLayout::StripSlot and compares them with
// velSlot, so the two enumerations must agree.
static_assert ((int) EditorLayout::releaseSlot == (int) KorvanAudioProcessorEditor::releaseSlot && (int) EditorLayout::velSlot == (int) KorvanAudioProcessorEditor::velSlot,
               "the layout's strip slots are the editor's");

// Item ids start at 1, so id 1 is the first entry. The constructor and followMode disable glide
// while id 1 is selected.
const juce::StringArray modeItems { "Polyphonic", "Monophonic" };
const juce::StringArray chorusTypeItems { "I", "II", "I+II" };

// index is a shape item's zero-based position, and the five glyphs must cover every choice in
// ParameterChoices::shapes.
juce::String operatorShapeIcon (int index)
{
    const juce::String icons[] = { fontaudio::Modsine, fontaudio::Modtri, fontaudio::Modsawdown, fontaudio::Modsquare, fontaudio::Modrandom };
    return icons[index];
}
} // namespace

// The parameter id suffix of a strip slot, in StripSlot order, which id::op combines with the
// operator number.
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
    , presetPanel (p.presetManager)
{
    // The whole application draws in Korvan's look while an editor lives: the window's title
    // bar, menus, dialogs and alert windows too, but at scale 1: the editor's own look grows
    // with the window, and an "Options" button or a file chooser must not. Fonts resolved
    // before keep their typeface unless the cache is cleared.
    setLookAndFeel (&customLAF);
    // Opaque holds because the background paints the whole editor, black around the face, so
    // nothing behind the editor needs painting first.
    setOpaque (true);
    juce::Desktop::getInstance().setDefaultLookAndFeel (&windowLAF);
    juce::Typeface::clearTypefaceCache();
    // File dialogs and alerts float over Korvan's window, also under tiling window managers.
    windowLAF.dialogs.setOwner (this);
    // When they close the keys play again at once: the window manager may give the focus back to
    // Korvan's window late or not at all, and JUCE gives it to the window, not to the keyboard.
    windowLAF.dialogs.onAllClosed = [this]
    {
        // Checked first, because a component that is not showing cannot take the focus.
        if (keyboardComponent.isShowing())
            keyboardComponent.grabKeyboardFocus();
    };

    // ImageCache can hand back an already decoded copy of an embedded picture.
    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::Background_png, BinaryData::Background_pngSize);
    modButtonOverlayImage = juce::ImageCache::getFromMemory (BinaryData::ModButtonOverlay_png, BinaryData::ModButtonOverlay_pngSize);
    modButtonCarrierImage = juce::ImageCache::getFromMemory (BinaryData::ModButtonCarrier_png, BinaryData::ModButtonCarrier_pngSize);
    // setArtwork empties the background's cached picture, so the first paint draws it.
    background.setArtwork (backgroundImage);

    // The editor does not ask for the focus; the keyboard does, and the editor listens to its keys
    // as a KeyListener.
    setWantsKeyboardFocus (false);
    focusTarget = &keyboardComponent;
    keyboardComponent.addKeyListener (this);
    keyboardComponent.setWantsKeyboardFocus (true);

    keyboardComponent.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, keySeparatorColour);
    keyboardComponent.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, scrollButtonColour);
    keyboardComponent.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, scrollArrowColour);
    addAndMakeVisible (keyboardComponent);

    setUpControls();

    // A delayed, one-shot grab of the focus; see timerCallback.
    startTimer (focusTimerId, focusDelayMs);

    const auto logo = juce::ImageCache::getFromMemory (BinaryData::Tarnwick_png, BinaryData::Tarnwick_pngSize);
    // The same logo serves for normal, hover and pressed, each with its own overlay. The final 0
    // threshold makes the whole button area clickable, whatever the image's alpha.
    logoButton.setImages (false, true, true, logo, 1.0f, juce::Colours::transparentBlack, logo, 1.0f, logoOverColour, logo, 1.0f, logoDownColour, 0.0f);
    addAndMakeVisible (logoButton);
    logoButton.onClick = [this]
    { showAboutBubble(); };

    // Hidden until showAboutBubble shows it.
    addChildComponent (aboutBubble);
    aboutBubble.setColour (juce::BubbleComponent::backgroundColourId, LookColours::panel);

    addAndMakeVisible (presetPanel);
    auto& bar = presetPanel;
    // The four bar buttons share a transparent fill and the presetButton flag; the two step
    // buttons get a smaller font scale than save and load.
    for (auto* button : { &bar.previousButton, &bar.nextButton, &bar.saveButton, &bar.loadButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        const auto steps = button == &bar.previousButton || button == &bar.nextButton;
        button->getProperties().set (CustomLAF::Properties::fontScale, (double) (steps ? presetStepFontScale : presetFileFontScale));
        button->getProperties().set (CustomLAF::Properties::presetButton, true);
    }
    bar.presetList.getProperties().set (CustomLAF::Properties::arrowSize, (double) comboArrowSize);
    modeBox.getProperties().set (CustomLAF::Properties::arrowSize, (double) comboArrowSize);
    bar.previousButton.setButtonText ({});
    bar.nextButton.setButtonText ({});
    bar.setUseCategoryBrowser (true);

    // The button's text is a glyph of the icon font, which the fontAudio property marks.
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
    // Either button may be absent, so each one is looked up and checked before its colours are
    // set.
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
    // Added hidden, though resized still gives it its bounds.
    addChildComponent (updateChecker);

    // A damaged or hand-edited settings file must not open a window the user cannot resize back
    // nor one larger than the screen; a missing or unreadable value reads as 0.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto size = WindowSize::fit ({ audioProcessor.settingsFile.getIntValue (KorvanAudioProcessor::SettingsKeys::windowWidth), audioProcessor.settingsFile.getIntValue (KorvanAudioProcessor::SettingsKeys::windowHeight) },
                                       display != nullptr ? display->userArea : juce::Rectangle<int>(),
                                       standaloneWindowChrome,
                                       { { defaultWidth, defaultHeight }, { minWidth, minHeight }, { maxWidth, maxHeight } });
    setSize (size.x, size.y);

    // Drags keep the face's shape; a size the window manager imposes is taken and letterboxed.
    setConstrainer (&boundsConstrainer);
    // The constrainer is set before setResizable, so the resize corner it creates works through
    // boundsConstrainer. The ratio and limits below then hold for drags only, because checkBounds
    // passes imposed sizes through unchanged.
    setResizable (true, true);
    if (auto* c = getConstrainer())
    {
        c->setFixedAspectRatio ((double) EditorLayout::aspectRatio);
        c->setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    }

    // Run after every child exists. The second call starts from the keyboard because the first
    // skips it, and so covers the keyboard's own children, such as its scroll buttons.
    leaveKeysWithKeyboard (*this);
    leaveKeysWithKeyboard (keyboardComponent);
}

// Walks the whole subtree depth first, so a click on a control leaves the focus with the keyboard.
// The keyboard and open text editors are skipped together with everything below them.
void KorvanAudioProcessorEditor::leaveKeysWithKeyboard (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (child == &keyboardComponent)
            continue;

        // A value box being typed into keeps the keys until it closes.
        if (dynamic_cast<juce::TextEditor*> (child) != nullptr)
            continue;

        // JUCE's buttons and boxes want the focus, and so does a slider's editable value box
        // (its text editor, opened by a click, takes the keys by itself).
        child->setWantsKeyboardFocus (false);

        leaveKeysWithKeyboard (*child);
    }
}

KorvanAudioProcessorEditor::~KorvanAudioProcessorEditor()
{
    // The editor's own size is stored, without the window's frame.
    audioProcessor.settingsFile.setValue (KorvanAudioProcessor::SettingsKeys::windowWidth, getWidth());
    audioProcessor.settingsFile.setValue (KorvanAudioProcessor::SettingsKeys::windowHeight, getHeight());
    // Written at once (under the file's lock), not by the file's delayed save.
    audioProcessor.settingsFile.saveIfNeeded();

    // Look-and-feels are detached while both they and the components still exist. The
    // application-wide default is reset before the windowLAF member is destroyed, and the typeface
    // cache is cleared again so that later windows do not keep the editor's fonts.
    updateChecker.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    windowLAF.dialogs.setOwner (nullptr);
    windowLAF.dialogs.onAllClosed = nullptr;
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    // Removed last; the keyboard is a member and outlives this body.
    keyboardComponent.removeKeyListener (this);
}

// The wrap must come after the attachment, which installs the parameter's own text-to-value
// conversion; the lambda moves that conversion inside it. Example: text the parameter turns into
// NaN or infinity leaves the slider at its current value. The lambda holds the slider by reference
// and is owned by that slider.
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

    // Shared setup for rotary knobs with no value box; it also makes each knob visible.
    const auto knob = [this] (juce::Slider& s)
    {
        s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (s);
    };

    // k counts in source-major order: (2,1) is 0, (3,1) is 1, (3,2) is 2, and so on up to (6,5),
    // which is 14. This equals EditorLayout::modIndex, so resized and knobAmounts find each knob
    // at the same index.
    for (int source = 2, k = 0; source <= numOperators; ++source)
    {
        for (int destination = 1; destination < source; ++destination, ++k)
        {
            modKnobs[(size_t) k].getProperties().set (CustomLAF::Properties::knobType, CustomLAF::modKnob);
            knob (modKnobs[(size_t) k]);
            modAttachments[(size_t) k] = attach (modKnobs[(size_t) k], id::mod (source, destination));
        }
    }

    // For operator n = i + 1: a level knob, a button, and a shape box whose item ids start at 1,
    // offset by one from the choice index.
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

    // For the last operator, updateActiveOperator swaps this text for feedbackText.
    velocityLabel.setText (velocityText, juce::dontSendNotification);
    velocityLabel.setFont (juce::Font (velocityLabelFontHeight, juce::Font::plain));
    velocityLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (velocityLabel);

    feedbackKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    feedbackKnob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, initialTextBoxWidth, initialTextBoxHeight);
    // Hidden until the last operator is active.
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
    // Set by hand, because onChange was not yet installed when the binding made its first
    // selection.
    glideKnob.setEnabled (modeBox.getSelectedId() != 1);

    knob (driftKnob);
    driftAttachment = attach (driftKnob, id::drift);

    // Each effect knob paired with its parameter id; effectAttachments keeps the same order.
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

    // One slider per operator and slot, all created hidden, and none for a slot stripSlotExists
    // rejects. updateActiveOperator shows the active operator's sliders.
    for (int o = 0; o < numOperators; ++o)
    {
        for (int s = 0; s < numStripSlots; ++s)
        {
            if (! stripSlotExists (o, s))
                continue;

            auto& slider = stripSliders[(size_t) o][(size_t) s];
            // The four knob slots are rotary; the four envelope slots are vertical faders drawn by
            // the ADSR look.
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

    // Sent synchronously, the change from off to on runs the button's onClick. That makes operator
    // 0 active and shows its sliders before the constructor goes on.
    operatorButtons[0].setToggleState (true, juce::sendNotificationSync);

    // paint and paintOverChildren read these knobs' values for the arrows and marks, so any change
    // repaints the editor.
    for (auto& k : modKnobs)
        k.onValueChange = [this]
        { repaint(); };
    for (auto& k : levelKnobs)
        k.onValueChange = [this]
        { repaint(); };

    addAndMakeVisible (adsrVisualizer);
}

// The text is the operator number, 1 to 6. The colours match whether on or off, so the active
// operator is marked by paintHighlight, not by the button.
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

// Glide is disabled in polyphonic mode (item id 1); the repaint brings the shade in
// paintOverChildren up to date.
void KorvanAudioProcessorEditor::followMode()
{
    glideKnob.setEnabled (modeBox.getSelectedId() != 1);
    repaint();
}

void KorvanAudioProcessorEditor::updateActiveOperator()
{
    // Every operator's sliders share the same slot rectangles, so only the active operator's set
    // is made visible.
    for (int o = 0; o < numOperators; ++o)
        for (int s = 0; s < numStripSlots; ++s)
            if (stripSlotExists (o, s))
                stripSliders[(size_t) o][(size_t) s].setVisible (o == activeOperator);

    repaint();

    // The visualiser counts operators from 1.
    if (activeOperator >= 0 && activeOperator < numOperators)
        adsrVisualizer.setOperator (activeOperator + 1);

    // The last operator has a feedback knob in place of a velocity slot, and the label names it.
    const auto feedbackShown = activeOperator == numOperators - 1;
    feedbackKnob.setVisible (feedbackShown);
    velocityLabel.setText (feedbackShown ? feedbackText : velocityText, juce::dontSendNotification);
}

// As the keyboard's key listener, the editor hands each key to its own keyPressed, which returns
// false, so the key is left to the rest of JUCE's key handling.
bool KorvanAudioProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyPressed (key);
}

// Declines key state changes as well, leaving them to the rest of key handling.
bool KorvanAudioProcessorEditor::keyStateChanged (bool, juce::Component*)
{
    return false;
}

bool KorvanAudioProcessorEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}

// Only the focus timer is acted on, and it is stopped after its first tick whatever happens.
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
    // Built anew on each click, so the text follows the window's size.
    const auto face = currentLayout().face();
    // The text's size follows the face's height.
    const auto text = AboutText::build ((float) face.getHeight(), customLAF.textColour, customLAF.accentColour);
    aboutBubble.showAt (AboutText::target (face), text, 0, true, false);
}

void KorvanAudioProcessorEditor::randomizePreset()
{
    // A freshly seeded generator on each click, so successive randomisations differ.
    juce::Random random;
    random.setSeedRandomly();
    SoundRandomiser::randomise (audioProcessor.apvts, audioProcessor.resetRequested, random);

    // setToggleState notifies only when the state changes, and operator 1's button stays on once
    // set. updateActiveOperator is therefore called directly here.
    activeOperator = 0;
    operatorButtons[0].setToggleState (true, juce::sendNotificationSync);
    updateActiveOperator();
    repaint();
}

void KorvanAudioProcessorEditor::compactModMatrixToLeft()
{
    OperatorCompaction::compactToLeft (audioProcessor.apvts);
}

// Level index i is operator i + 1, and mod index k follows modIndex, the order in which
// setUpControls filled the knobs.
RoutingDiagram::Amounts KorvanAudioProcessorEditor::knobAmounts() const
{
    RoutingDiagram::Amounts amounts;
    for (size_t i = 0; i < levelKnobs.size(); ++i)
        amounts.level[i] = (float) levelKnobs[i].getValue();
    for (size_t k = 0; k < modKnobs.size(); ++k)
        amounts.mod[k] = (float) modKnobs[k].getValue();
    return amounts;
}

// Drawn beneath the children in this order: background, routing arrows, then the active operator's
// highlight.
void KorvanAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto layout = currentLayout();
    background.paint (g, layout, getWidth(), getHeight());
    RoutingDiagram::paintArrows (g, layout, knobAmounts());
    RoutingDiagram::paintHighlight (g, layout, activeOperator);
}

void KorvanAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    RoutingDiagram::paintMarks (g, currentLayout(), knobAmounts(), modButtonCarrierImage, modButtonOverlayImage);

    // A disabled glide knob (polyphonic play) is darkened where it is opaque, not around it.
    if (! glideKnob.isEnabled())
    {
        // The snapshot keeps the knob's transparency. drawImageAt with its last argument true
        // paints the current colour through the image's alpha, so only the knob's opaque pixels
        // take the shade.
        const auto shot = glideKnob.createComponentSnapshot (glideKnob.getLocalBounds(), true, 1.0f);
        g.setColour (juce::Colour (disabledGlideShade));
        g.drawImageAt (shot, glideKnob.getX(), glideKnob.getY(), true);
    }
}

void KorvanAudioProcessorEditor::resized()
{
    using Single = EditorLayout::Single;
    // The look scales are set before any bounds change, so children that lay out or repaint during
    // setBounds already use the new scale.
    const auto layout = currentLayout();

    const auto scale = layout.scale();
    customLAF.scale = scale;
    adsrLookAndFeel.scale = scale;
    fontAudioComboBoxLAF.scale = scale;

    updateChecker.setBounds (layout.updateBox());

    // JUCE's keyboard scrolls down when, between its new key width and its new bounds, all the
    // keys it has would fit; it never scrolls back. The key the musician last saw (or scrolled
    // to) is set again once both are in place.
    if (keyboardComponent.getLowestVisibleKey() != lowestKeyShown)
        lowestKeyWanted = keyboardComponent.getLowestVisibleKey();
    keyboardComponent.setKeyWidth (layout.keyWidth());
    keyboardComponent.setBounds (layout.keyboard());
    keyboardComponent.setLowestVisibleKey (lowestKeyWanted);
    // lowestKeyShown records where this method left the keyboard. A different value on the next
    // call means the musician scrolled, and that key becomes the one restored.
    lowestKeyShown = keyboardComponent.getLowestVisibleKey();

    logoButton.setBounds (layout.get (Single::logo));
    randomizeButton.setBounds (layout.get (Single::randomize));

    // The master label stays hidden at every size.
    masterLabel.setVisible (false);

    masterKnob.setBounds (layout.get (Single::master));
    chorusMixKnob.setBounds (layout.get (Single::chorusMix));
    chorusTypeBox.setBounds (layout.get (Single::chorusType));
    reverbMixKnob.setBounds (layout.get (Single::reverbMix));
    reverbSizeKnob.setBounds (layout.get (Single::reverbSize));
    glideKnob.setBounds (layout.get (Single::glide));
    driftKnob.setBounds (layout.get (Single::drift));

    for (int source = 2; source <= numOperators; ++source)
    {
        for (int destination = 1; destination < source; ++destination)
        {
            // Looked up through modIndex, the same order setUpControls filled the array in.
            auto& knob = modKnobs[(size_t) EditorLayout::modIndex (source, destination)];
            knob.setBounds (layout.modKnob (source, destination));
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        }
    }

    for (int k = 0; k < numOperators; ++k)
    {
        levelKnobs[(size_t) k].setBounds (layout.levelKnob (k + 1));
        levelKnobs[(size_t) k].setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        shapeBoxes[(size_t) k].setBounds (layout.shapeBox (k + 1));
    }

    for (int k = 0; k < numOperators; ++k)
        operatorButtons[(size_t) k].setBounds (layout.operatorButton (k + 1));

    modeBox.setBounds (layout.get (Single::mode));

    for (int slot = 0; slot < numStripSlots; ++slot)
    {
        const auto stripSlot = (EditorLayout::StripSlot) slot;
        const auto textBox = layout.stripTextBoxSize (stripSlot);
        const auto bounds = layout.stripSlot (stripSlot);

        // The velocity label is placed once, from its own rectangle, while the velocity slot is
        // handled.
        if (slot == velSlot)
            velocityLabel.setBounds (layout.get (Single::velocityLabel));

        // All six operators get the same rectangles; visibility decides which ones are seen.
        for (int o = 0; o < numOperators; ++o)
        {
            // Operator 6's feedback knob stands in its missing velocity slot.
            juce::Slider& slider = stripSlotExists (o, slot) ? static_cast<juce::Slider&> (stripSliders[(size_t) o][(size_t) slot]) : feedbackKnob;
            // Each pass resizes the text boxes as well, since their pixel size follows the face.
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBox.x, textBox.y);
            slider.setBounds (bounds);
        }
    }

    adsrVisualizer.setBounds (layout.get (Single::envelope));

    presetPanel.placeInEditor (layout.presetBar());

    // New sizes rebuild the sliders' value boxes, which want the focus again.
    leaveKeysWithKeyboard (*this);
}
