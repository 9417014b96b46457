/*
 * Draws keys as rounded shapes whose corner radii and line widths scale with the key width through
 * unit(). White and black keys paint their own fill, then share drawOverlayAndOutline, which adds
 * the accent overlay on a pressed or hovered key and the outline on every key. Gaining focus turns
 * on detectable key repeat before the base class handles it.
 */
#include "ui/look/CustomKeyboardComponent.h"

#include "ui/look/CustomLAF.h"
#include "ui/look/DetectableKeyRepeat.h"

namespace
{
constexpr juce::uint8 pressedAlpha = 0xb2;
constexpr juce::uint8 hoverAlpha = 0x80;
} // namespace

void CustomKeyboardComponent::focusGained (FocusChangeType cause)
{
    enableDetectableKeyRepeat();
    juce::MidiKeyboardComponent::focusGained (cause);
}

juce::Colour CustomKeyboardComponent::overlayColour (bool isDown) const
{
    // The accent comes from the look-and-feel when it is a CustomLAF, else from the fixed
    // LookColours accent.
    auto* custom = dynamic_cast<CustomLAF*> (&getLookAndFeel());
    const auto accent = custom != nullptr ? custom->accentColour : LookColours::accent;

    return accent.withAlpha (isDown ? pressedAlpha : hoverAlpha);
}

void CustomKeyboardComponent::drawOverlayAndOutline (juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver) const
{
    const auto k = unit();

    // An idle key gets only the outline; pressed takes precedence over hover in the overlay's
    // alpha.
    if (isDown || isOver)
    {
        g.setColour (overlayColour (isDown));
        g.fillRoundedRectangle (area, 2.5f * k);
    }

    g.setColour (LookColours::Keyboard::keyOutline);
    g.drawRoundedRectangle (area, 2.5f * k, 1.5f * k);
}

void CustomKeyboardComponent::drawWhiteNote (int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver, juce::Colour, juce::Colour)
{
    // The gradient runs down the rectangle whatever the orientation.
    g.setGradientFill (juce::ColourGradient (LookColours::Keyboard::whiteKeyTop, area.getX(), area.getY(), LookColours::Keyboard::whiteKeyBottom, area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, 2.0f * unit());

    drawOverlayAndOutline (g, area, isDown, isOver);
}

juce::Rectangle<float> CustomKeyboardComponent::blackKeyTopFace (juce::Rectangle<float> key) const
{
    const auto x = key.getX(), y = key.getY();
    const auto w = juce::jmax (0.0f, key.getWidth());
    const auto h = juce::jmax (0.0f, key.getHeight());

    // Horizontally the face drops an eighth of the width on each side and the bottom eighth: a
    // 16×80 key at (0, 0) gives a face at (2, 0) sized 12×70.
    switch (getOrientation())
    {
        case horizontalKeyboard:
            return { x + w / 8.0f, y, juce::jmax (0.0f, w - w / 4.0f), 0.875f * h };
        // Vertical keyboards swap the axes, keeping 7/8 of the width at the right edge when facing
        // left and at the left edge when facing right.
        case verticalKeyboardFacingLeft:
            return { x + w - 0.875f * w, y + h / 8.0f, 0.875f * w, juce::jmax (0.0f, h - h / 4.0f) };
        case verticalKeyboardFacingRight:
            return { x, y + h / 8.0f, 0.875f * w, juce::jmax (0.0f, h - h / 4.0f) };
    }

    // Fallback for an orientation the switch does not list.
    return key;
}

void CustomKeyboardComponent::drawBlackNote (int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver, juce::Colour)
{
    const auto k = unit();

    g.setColour (LookColours::Keyboard::blackKeyBody);
    g.fillRoundedRectangle (area, 4.0f * k);

    const auto face = blackKeyTopFace (area);
    juce::ColourGradient shade (LookColours::Keyboard::blackFaceTop, face.getX(), face.getY(), LookColours::Keyboard::blackFaceBottom, face.getX(), face.getBottom(), false);
    shade.addColour (0.5, LookColours::Keyboard::blackFaceMiddle);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (face, 2.0f * k);

    drawOverlayAndOutline (g, area, isDown, isOver);
}
