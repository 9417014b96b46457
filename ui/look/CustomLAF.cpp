/*
 * Holds the editor's look: it loads the knob and slider-thumb images and the embedded typeface,
 * makes backgrounds transparent and text follow the theme, and overrides drawing for buttons,
 * combo boxes, sliders and labels. Many choices are steered by component properties, read through
 * hasProperty and numberProperty, and most sizes are multiplied by the member scale. Buttons whose
 * text is one digit from 1 to 6 are drawn as segments of one operator bar, and components inside a
 * tarn::MessageBox get fixed, unscaled font heights.
 */
#include "ui/look/CustomLAF.h"

#include "ui/look/MessageBox.h"
#include "ui/look/TransparentLabel.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
const auto& hoverShade = LookColours::Button::hoverShade;
const auto& pressShade = LookColours::Button::pressShade;

// Font heights at a scale of 1; the button and slider text heights are multiplied by scale, the
// message-box heights are used as they stand.
constexpr float buttonFontHeight = 19.8f;
constexpr float messageBoxButtonFontHeight = 13.0f;
constexpr float messageBoxLabelFontHeight = 13.5f;
constexpr float sliderTextBoxFontHeight = 20.25f;
constexpr float presetButtonCornerRatio = 0.3f;
constexpr float comboArrowRatio = 0.35f;

// ImageCache returns a cached image for the same data and an invalid image when the data cannot be
// decoded, which the drawing code checks with isValid.
juce::Image loadImage (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The fallback is used only when the key is absent; a stored 0 is returned as 0.
float numberProperty (const juce::Component& c, const juce::Identifier& key, float fallback)
{
    if (const auto* value = c.getProperties().getVarPointer (key))
        return (float) (double) *value;

    return fallback;
}

bool hasProperty (const juce::Component& c, const juce::Identifier& key)
{
    return c.getProperties().contains (key);
}
} // namespace

// Both thumb members load the same image; drawLinearSlider picks one by the slider's orientation.
CustomLAF::CustomLAF()
    : knobImage (loadImage (BinaryData::Knob_png, BinaryData::Knob_pngSize))
    , knobModCarrierImage (loadImage (BinaryData::KnobModCarrier_png, BinaryData::KnobModCarrier_pngSize))
    , knobModModImage (loadImage (BinaryData::KnobModMod_png, BinaryData::KnobModMod_pngSize))
    , sliderThumbVerticalImage (loadImage (BinaryData::SliderThumb_png, BinaryData::SliderThumb_pngSize))
    , sliderThumbHorizontalImage (loadImage (BinaryData::SliderThumb_png, BinaryData::SliderThumb_pngSize))
{
    // Backgrounds and outlines are transparent so whatever is drawn behind shows through; text
    // colours follow textColour and the menu highlight follows accentColour.
    const auto transparent = juce::Colours::transparentBlack;

    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::TextEditor::backgroundColourId, transparent);
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    setColour (juce::ComboBox::backgroundColourId, transparent);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::textColourId, textColour);
    setColour (juce::ComboBox::arrowColourId, textColour);
    setColour (juce::PopupMenu::textColourId, textColour);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentColour);
    setColour (juce::Slider::textBoxTextColourId, textColour);
    setColour (juce::Label::textColourId, textColour);
    setColour (juce::TextEditor::textColourId, textColour);
    setColour (juce::BubbleComponent::backgroundColourId, LookColours::panel);
}

juce::Typeface::Ptr CustomLAF::getTypefaceForFont (const juce::Font&)
{
    // A function-local static: the embedded font is created once, on first use, and shared by
    // every font request of every instance.
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::Lato_ttf, BinaryData::Lato_ttfSize);
    return typeface;
}

bool CustomLAF::isOperatorButtonText (const juce::String& text)
{
    // True only for a single character from '1' to '6'; "7" or "12" are drawn as ordinary buttons.
    return text.length() == 1 && text[0] >= '1' && text[0] <= '6';
}

void CustomLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool isHighlighted, bool isDown)
{
    const auto text = button.getButtonText();
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    if (isOperatorButtonText (text))
    {
        // The six buttons form one segmented bar, rounded only at its two ends.
        if (! isHighlighted && ! isDown)
            return;

        // Button 1 curves its left corners and button 6 its right; with the corner at half the
        // height a 30-pixel-high end is a full semicircle.
        const auto first = text == "1";
        const auto last = text == "6";
        const auto corner = 0.5f * h;

        juce::Path path;
        path.addRoundedRectangle (0.0f, 0.0f, w, h, corner, corner, first, last, first, last);
        g.setColour (isDown ? pressShade : hoverShade);
        g.fillPath (path);
        return;
    }

    if (hasProperty (button, Properties::presetButton))
    {
        // An idle preset button with a fully transparent colour draws nothing; one with a visible
        // colour still fills it.
        if (! isHighlighted && ! isDown && backgroundColour.getAlpha() == 0)
            return;

        // Radius precedence: cornerRadius times scale, then cornerRadiusRatio times height, else
        // 0.3 of the height, so a 40-pixel-high button gets 12.
        float radius = presetButtonCornerRatio * h;

        if (hasProperty (button, Properties::cornerRadius))
            radius = numberProperty (button, Properties::cornerRadius, 0.0f) * scale;
        else if (hasProperty (button, Properties::cornerRadiusRatio))
            radius = numberProperty (button, Properties::cornerRadiusRatio, 0.0f) * h;

        // Edges connected to a neighbour stay square so grouped buttons join flush.
        const auto roundLeft = ! button.isConnectedOnLeft();
        const auto roundRight = ! button.isConnectedOnRight();

        juce::Path path;
        path.addRoundedRectangle (0.0f, 0.0f, w, h, radius, radius, roundLeft, roundRight, roundLeft, roundRight);
        g.setColour (isDown ? pressShade : (isHighlighted ? hoverShade : backgroundColour));
        g.fillPath (path);
        return;
    }

    tarn::LookAndFeel_T1::drawButtonBackground (g, button, backgroundColour, isHighlighted, isDown);
}

juce::Font CustomLAF::getTextButtonFont (juce::TextButton& button, int)
{
    if (button.findParentComponentOfClass<tarn::MessageBox>() != nullptr)
        return juce::Font (messageBoxButtonFontHeight);

    // Height is fontScale × scale × 19.8: at scale 1.5 and fontScale 0.8 that is 23.76, drawn with
    // the iconHelper font when fontAudio is set.
    const auto size = numberProperty (button, Properties::fontScale, 1.0f) * (scale * buttonFontHeight);

    if (hasProperty (button, Properties::fontAudio))
        return iconHelper->getFont (size);

    return juce::Font (size);
}

void CustomLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto operatorButton = isOperatorButtonText (button.getButtonText());

    // Only operator numbers and icon-font buttons get the font, colour and placement below; every
    // other button keeps the V2 text drawing.
    if (! operatorButton && ! hasProperty (button, Properties::fontAudio))
    {
        juce::LookAndFeel_V2::drawButtonText (g, button, false, false);
        return;
    }

    g.setFont (getTextButtonFont (button, button.getHeight()));
    // The colour follows the toggle state and is drawn at half alpha when the button is disabled.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // A 50×30 operator button draws its number in (0, -1, 41, 30): the 18 % cut is 9 pixels and
    // the lift rounds 0.6 up to 1.
    auto area = button.getLocalBounds();

    // Operator numbers sit in the left 82 % of the button, a little above its middle.
    if (operatorButton)
        area = { 0, -juce::roundToInt (0.02f * (float) area.getHeight()), juce::jmax (0, area.getWidth() - juce::roundToInt (0.18f * (float) area.getWidth())), area.getHeight() };

    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1);
}

void CustomLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // A box in an alert window is a field of its own, not a part of the face.
    if (isInAlert (box))
        drawAlertField (g, { (float) width, (float) height }, box.hasKeyboardFocus (true));

    // With the transparent default set in the constructor this fill leaves the face, or the alert
    // field, visible unless the box sets its own background.
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    const auto w = (float) width;
    const auto h = (float) height;
    // A 24-pixel-high box with no arrowSize property gets an arrow size of 8.4.
    const auto a = hasProperty (box, Properties::arrowSize) ? numberProperty (box, Properties::arrowSize, 0.0f) * scale
                                                            : h * comboArrowRatio;

    // The arrow sits in the middle of a square of the box's height at its right end.
    const auto cx = (w - h) + h * 0.5f;
    const auto cy = h * 0.5f;

    juce::Path arrow;
    // The triangle points down: its top edge is 1.2a wide at 0.3a above the centre, and its tip is
    // 0.4a below.
    arrow.addTriangle (cx - 0.6f * a, cy - 0.3f * a, cx + 0.6f * a, cy - 0.3f * a, cx, cy + 0.4f * a);

    // A disabled box dims the arrow to 30 % alpha.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath (arrow);
}

void CustomLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts a tenth of the width in and stops where the arrow's square begins: a 100×24
    // box places it at x 10 with width 66.
    const auto inset = juce::roundToInt ((float) box.getWidth() * 0.1f);

    label.setBounds (inset, 0, box.getWidth() - box.getHeight() - inset, box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    label.setBorderSize (juce::BorderSize<int> (0));
}

juce::Font CustomLAF::getLabelFont (juce::Label& label)
{
    if (label.findParentComponentOfClass<tarn::MessageBox>() != nullptr)
        return label.getFont().withHeight (messageBoxLabelFontHeight);

    // Slider text boxes from createSliderTextBox are TransparentLabels and get 20.25 × scale; any
    // other label multiplies its current height by scale.
    if (dynamic_cast<TransparentLabel*> (&label) != nullptr)
        return label.getFont().withHeight (scale * sliderTextBoxFontHeight);

    return label.getFont().withHeight (label.getFont().getHeight() * scale);
}

int CustomLAF::getSliderThumbRadius (juce::Slider& slider)
{
    // A horizontal thumb spans 85 % of the slider's height and a vertical one 60 % of its width,
    // so a 40-pixel-high horizontal slider gets radius 17.
    if (slider.isHorizontal())
        return (int) ((float) slider.getHeight() * 0.85f * 0.5f);

    return (int) ((float) slider.getWidth() * 0.6f * 0.5f);
}

void CustomLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Two-value sliders keep the V4 drawing.
    if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto r = (float) getSliderThumbRadius (slider);
    const auto vertical = slider.isVertical();

    // The track runs from the minimum end, the bottom of a vertical slider or the left of a
    // horizontal one, to the thumb centre, so only the filled part is drawn.
    const juce::Point<float> start = vertical ? juce::Point<float> ((float) x + (float) width * 0.5f, (float) (y + height))
                                              : juce::Point<float> ((float) x, (float) y + (float) height * 0.5f);
    const juce::Point<float> thumb = vertical ? juce::Point<float> ((float) x + (float) width * 0.5f, sliderPos)
                                              : juce::Point<float> (sliderPos, (float) y + (float) height * 0.5f);

    juce::Path track;
    track.addLineSegment ({ start, thumb }, 1.0f);
    g.setColour (accentColour);
    // The stroke is 0.32 of the thumb radius: radius 17 gives about 5.4 pixels.
    g.strokePath (track, juce::PathStrokeType (r * 0.5f * 0.64f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto thumbArea = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (thumb);
    const auto& thumbImage = vertical ? sliderThumbVerticalImage : sliderThumbHorizontalImage;

    // Without a decoded thumb image, an ellipse in the slider's thumb colour is drawn instead.
    if (! thumbImage.isValid())
    {
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillEllipse (thumbArea);
        return;
    }

    g.setOpacity (1.0f);
    g.drawImage (thumbImage, thumbArea, juce::RectanglePlacement::centred);
}

const juce::Image& CustomLAF::knobImageFor (const juce::Slider& slider) const
{
    // A knobType equal to carrierKnob or modKnob picks that modulation strip; a missing or any
    // other value gives the plain knob.
    if (const auto* type = slider.getProperties().getVarPointer (Properties::knobType))
    {
        const auto name = type->toString();

        if (name == carrierKnob)
            return knobModCarrierImage;

        if (name == modKnob)
            return knobModModImage;
    }

    return knobImage;
}

int CustomLAF::knobFrameIndex (const juce::Image& strip, float sliderPosProportional)
{
    if (! strip.isValid())
        return -1;

    // The strip stacks square frames vertically, so the count is height over width: a 64×6400
    // strip holds 100 frames, and position 0.5 picks frame lround(49.5) = 50.
    const auto frames = strip.getHeight() / strip.getWidth();

    if (frames < 1)
        return -1;

    const auto index = (int) std::lround ((double) ((float) (frames - 1) * sliderPosProportional));
    // jlimit keeps a position outside 0 to 1 on the first or last frame.
    return juce::jlimit (0, frames - 1, index);
}

void CustomLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional, float, float, juce::Slider& slider)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto& image = knobImageFor (slider);
    const auto frame = knobFrameIndex (image, sliderPosProportional);

    // A strip wider than tall holds no frame: nothing to show.
    if (frame < 0)
        return;

    const auto frameHeight = image.getHeight() / (image.getHeight() / image.getWidth());
    // Each frame fills a square of the smaller bounds side, centred: a 100×80 area draws an
    // 80-pixel square starting 10 pixels in.
    const auto side = juce::jmin (width, height);

    juce::Graphics::ScopedSaveState state (g);
    g.drawImage (image, x + (width - side) / 2, y + (height - side) / 2, side, side, 0, frame * frameHeight, image.getWidth(), frameHeight, false);
}

juce::Label* CustomLAF::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes ownership of the label returned here.
    auto* label = new TransparentLabel();
    const auto transparent = juce::Colours::transparentBlack;
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);

    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    label->setColour (juce::Label::textColourId, text);
    label->setColour (juce::TextEditor::textColourId, text);
    label->setColour (juce::Label::backgroundColourId, transparent);
    label->setColour (juce::Label::outlineColourId, transparent);
    label->setColour (juce::TextEditor::backgroundColourId, transparent);
    label->setColour (juce::TextEditor::outlineColourId, transparent);
    // The text selection uses the accent at alpha 0x66, about 40 %, and the caret uses the full
    // accent.
    label->setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha ((juce::uint8) 0x66));
    label->setColour (juce::CaretComponent::caretColourId, accentColour);

    return label;
}
