#include "ui/look/KeysToKeyboard.h"

#include "ui/look/DetectableKeyRepeat.h"

namespace tarn
{
KeysToKeyboard::KeysToKeyboard (juce::MidiKeyboardComponent& keyboardToPlay)
    : keyboard (keyboardToPlay)
{
    keyboard.addComponentListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    listenToKeyboardsWindow();
}

KeysToKeyboard::~KeysToKeyboard()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    keyboard.removeComponentListener (this);
    if (auto* w = window.getComponent())
        w->removeKeyListener (this);
}

bool KeysToKeyboard::textFieldHasKeys()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* field = dynamic_cast<juce::TextInputTarget*> (focused);
    return field != nullptr && field->isTextInputActive();
}

void KeysToKeyboard::listenToKeyboardsWindow()
{
    auto* topLevel = keyboard.getTopLevelComponent();
    if (topLevel == window.getComponent())
        return;

    if (auto* old = window.getComponent())
        old->removeKeyListener (this);

    window = topLevel;
    topLevel->addKeyListener (this);
}

void KeysToKeyboard::componentParentHierarchyChanged (juce::Component&)
{
    // The editor is built before the app's window puts it inside itself.
    listenToKeyboardsWindow();
}

bool KeysToKeyboard::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (textFieldHasKeys())
        return false;

    // The notes change in keyStateChanged; a mapped key is used up here, as the keyboard does.
    return keyboard.keyPressed (key);
}

bool KeysToKeyboard::keyStateChanged (bool isKeyDown, juce::Component*)
{
    // A text field uses every key going down but lets the releases through: a release seen here
    // would make the keyboard start the notes of the other keys still held in the field.
    if (textFieldHasKeys())
        return false;

    // A held key must hold one note here too, also when the keyboard itself never had the focus.
    if (! keyRepeatAsked)
    {
        keyRepeatAsked = true;
        enableDetectableKeyRepeat();
    }

    return keyboard.keyStateChanged (isKeyDown);
}

bool KeysToKeyboard::windowHasTheKeys() const
{
    auto* w = window.getComponent();
    auto* peer = w != nullptr ? w->getPeer() : nullptr;
    if (peer == nullptr || ! peer->isFocused() || textFieldHasKeys())
        return false;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused == nullptr || focused == w || w->isParentOf (focused);
}

void KeysToKeyboard::globalFocusChanged (juce::Component*)
{
    // The keyboard ends its own notes when it loses the focus; notes started from here would
    // hang once the keys go elsewhere, as their releases would not come back.
    if (! keyboard.hasKeyboardFocus (false) && ! windowHasTheKeys())
        releaseComputerKeys();
}

void KeysToKeyboard::releaseComputerKeys()
{
    // JUCE's keyboard ends its key-held notes on a focus loss, and offers no other way.
    keyboard.focusLost (juce::Component::focusChangedDirectly);
}
} // namespace tarn
