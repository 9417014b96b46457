#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarn
{
/** Keeps the application's own dialog windows (JUCE's file dialog, alert windows) floating over
    the owner's window. A tiling window manager tiles every ordinary new window beside the others
    and squeezes the owner to make room; a window marked, before it first shows, as a dialog
    transient for the owner's window floats over it instead. The look-and-feel hands each dialog
    window to watch() while JUCE builds it, before it is shown. Message thread only. */
class FloatingDialogs : private juce::ComponentListener
{
public:
    FloatingDialogs() = default;
    ~FloatingDialogs() override;

    /** The component whose window the dialogs float over (the editor); nullptr for none. */
    void setOwner (juce::Component* ownerComponent);
    juce::Component* getOwner() const noexcept { return owner.getComponent(); }

    /** Marks a dialog's window now (before it first shows) and again whenever JUCE builds its
        window anew. A component that is not a window of its own, or the owner's window itself,
        is left alone. */
    void watch (juce::Component& dialog);

    /** Called, once the message loop is free again, when the last shown dialog has closed (hidden
        or deleted): the owner takes the keys back, which no window manager is bound to give it. */
    std::function<void()> onAllClosed;

    /** Marks a window as a dialog transient for another, both given by their native handles.
        Does nothing where the windowing system has no such notion. */
    static void markAsDialog (void* dialogWindow, void* ownerWindow);

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void mark (juce::Component& dialog);
    void dialogClosed();

    juce::Component::SafePointer<juce::Component> owner;
    std::vector<juce::Component*> watched;
    // Tells a call posted to the message loop whether this is still there.
    std::shared_ptr<FloatingDialogs*> token = std::make_shared<FloatingDialogs*> (this);

    JUCE_DECLARE_NON_COPYABLE (FloatingDialogs)
};
} // namespace tarn
