#pragma once

#include "ui/look/LookColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider's value box whose text editor has no background or outline, so typed text shows
    straight over whatever lies beneath the box. */
class TransparentLabel : public juce::Label
{
public:
    TransparentLabel() = default;

protected:
    juce::TextEditor* createEditorComponent() override
    {
        auto* textEditor = juce::Label::createEditorComponent();

        textEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        textEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        textEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        textEditor->setColour (juce::TextEditor::highlightColourId, LookColours::accent.withAlpha ((juce::uint8) 0x66));
        textEditor->setColour (juce::CaretComponent::caretColourId, LookColours::accent);
        textEditor->setColour (juce::TextEditor::textColourId, findColour (juce::Label::textColourId, false));
        textEditor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);

        return textEditor;
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentLabel)
};
