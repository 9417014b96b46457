#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where every child of the editor goes at a given editor size: Korvan's face is drawn on a
    1555 x 998 design canvas and each child is a fixed fraction of it, rounded outward to whole
    pixels in single precision.

    The face keeps the artwork's proportions. When the window is given a size of another shape
    (a window manager that imposes one, a stored size from an older run) the face is the largest
    rectangle of the editor's ratio centred in it, and everything is placed inside that face, so
    the artwork is never stretched. At the editor's own ratio the face is the whole editor. */
class EditorLayout
{
public:
    struct Fraction
    {
        float x, y, w, h;
    };

    static constexpr float designWidth = 1555.0f;
    static constexpr float designHeight = 998.0f;

    /** The window's own shape: 1036 x 665 pixels by default. */
    static constexpr int defaultWidth = 1036;
    static constexpr int defaultHeight = 665;
    static constexpr float aspectRatio = (float) defaultWidth / (float) defaultHeight;

    enum StripSlot
    {
        ratioSlot,
        fineSlot,
        gainSlot,
        velSlot,
        attackSlot,
        decaySlot,
        sustainSlot,
        releaseSlot,
        numStripSlots
    };

    /** Children of the editor placed by one fractional rectangle each. */
    enum class Single
    {
        logo,
        randomize,
        master,
        chorusMix,
        chorusType,
        reverbMix,
        reverbSize,
        glide,
        drift,
        mode,
        velocityLabel,
        envelope
    };

    /** The preset bar and its five children, the children relative to the bar. */
    struct PresetBar
    {
        juce::Rectangle<int> bounds, previous, list, next, save, load;
    };

    EditorLayout (int editorWidth, int editorHeight);

    /** The part of the editor the face is drawn in; W and H below are its size. */
    juce::Rectangle<int> face() const noexcept { return faceArea; }
    float width() const noexcept { return (float) faceArea.getWidth(); }
    float height() const noexcept { return (float) faceArea.getHeight(); }

    /** Factor for the look-and-feels' sizes: W / 1555. */
    float scale() const noexcept;
    /** Width of a white key of the on-screen keyboard. */
    float keyWidth() const noexcept;

    /** The fractional-rectangle rule: the smallest whole-pixel rectangle holding the fraction of
        the face, all arithmetic in single precision. */
    juce::Rectangle<int> place (Fraction) const noexcept;

    juce::Rectangle<int> get (Single) const noexcept;
    juce::Rectangle<int> keyboard() const noexcept;
    /** The update box keeps its pixel size, 70 pixels above the face's bottom edge. */
    juce::Rectangle<int> updateBox() const noexcept;

    /** Matrix knob of operator source modulating operator destination (source > destination). */
    juce::Rectangle<int> modKnob (int source, int destination) const noexcept;
    /** Output-level knob of an operator, 1 to 6. */
    juce::Rectangle<int> levelKnob (int op) const noexcept;
    juce::Rectangle<int> shapeBox (int op) const noexcept;
    juce::Rectangle<int> operatorButton (int op) const noexcept;
    juce::Rectangle<int> stripSlot (StripSlot) const noexcept;

    /** Text box under a strip control: knob slots are wider than envelope slots. */
    juce::Point<int> stripTextBoxSize (StripSlot) const noexcept;

    PresetBar presetBar() const noexcept;

    /** Index of mod_S_D among the 15 matrix amounts (mod_2_1 first, mod_6_5 last). */
    static constexpr int modIndex (int source, int destination) noexcept
    {
        return (source - 1) * (source - 2) / 2 + destination - 1;
    }

    static constexpr int numOperators = 6;
    static constexpr int numModKnobs = 15;

    /** The largest rectangle of the window's ratio that fits the editor, centred; the whole
        editor when its size is that ratio to the pixel (as the window's own resizing makes it). */
    static juce::Rectangle<int> faceWithin (int editorWidth, int editorHeight) noexcept;

private:
    juce::Rectangle<int> faceArea;
};
