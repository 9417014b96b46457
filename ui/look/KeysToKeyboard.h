#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace tarn
{
/** Hands the computer keys that reach the keyboard's window to the on-screen keyboard's note
    mapping, wherever the keyboard focus is inside that window. JUCE passes a key from the focused
    component up through its parents until one uses it, so a listener on the window's top-level
    component hears every key that nothing inside wanted: after a menu, a title-bar click, a
    restore or a closed dialog the keys play, whatever JUCE or the window manager did with the
    focus. A text field being typed into keeps its keys; the keyboard itself, when focused, plays
    its keys before they get here, and asking it again for a key it has seen changes nothing.
    Notes the computer keys hold end when the keys go to a text field or leave the window, as
    they do when the keyboard itself loses the focus. Message thread only. */
class KeysToKeyboard : private juce::KeyListener,
                       private juce::ComponentListener,
                       private juce::FocusChangeListener
{
public:
    explicit KeysToKeyboard (juce::MidiKeyboardComponent& keyboardToPlay);
    ~KeysToKeyboard() override;

    /** The top-level component whose keys are heard (the keyboard's own, or none). */
    juce::Component* getWindow() const noexcept { return window.getComponent(); }

    /** Whether a component that takes typed text (an open value box, a name field) has the keys. */
    static bool textFieldHasKeys();

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

    void listenToKeyboardsWindow();
    bool windowHasTheKeys() const;
    void releaseComputerKeys();

    juce::MidiKeyboardComponent& keyboard;
    juce::Component::SafePointer<juce::Component> window;
    bool keyRepeatAsked = false;

    JUCE_DECLARE_NON_COPYABLE (KeysToKeyboard)
};
} // namespace tarn
