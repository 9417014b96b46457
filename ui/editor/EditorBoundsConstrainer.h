#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's size rule. A size asked for by a drag (the resize corner, the window's border)
    keeps the editor's shape and limits. A size the window already has is taken as it is: the
    window manager chose it (tiling managers and matchbox impose one), and answering with
    another size only starts a tug of war in which the window never settles. The editor then
    letterboxes its face inside that size. */
class EditorBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorBoundsConstrainer (juce::Component& editorToConstrain)
        : editor (editorToConstrain)
    {
    }

    void checkBounds (juce::Rectangle<int>& bounds,
                      const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits,
                      bool isStretchingTop,
                      bool isStretchingLeft,
                      bool isStretchingBottom,
                      bool isStretchingRight) override
    {
        if (isImposed (bounds))
            return;

        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    }

    /** Whether a size is the one the editor's window gives it. */
    bool isImposed (juce::Rectangle<int> bounds) const
    {
        auto* parent = editor.getParentComponent();
        return parent != nullptr && parent->getWidth() == bounds.getWidth() && parent->getHeight() == bounds.getHeight();
    }

private:
    juce::Component& editor;

    JUCE_DECLARE_NON_COPYABLE (EditorBoundsConstrainer)
};
