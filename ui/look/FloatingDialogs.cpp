// JUCE's X11 declarations (only where JUCE runs on X11), to work through JUCE's own connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/look/FloatingDialogs.h"

#include <algorithm>

namespace tarn
{
FloatingDialogs::~FloatingDialogs()
{
    for (auto* c : watched)
        c->removeComponentListener (this);
}

void FloatingDialogs::setOwner (juce::Component* ownerComponent)
{
    owner = ownerComponent;
}

void FloatingDialogs::watch (juce::Component& dialog)
{
    if (! dialog.isOnDesktop())
        return;

    if (std::find (watched.begin(), watched.end(), &dialog) == watched.end())
    {
        watched.push_back (&dialog);
        dialog.addComponentListener (this);
    }

    // Now, while JUCE builds the window and before it maps it: a window manager decides whether
    // a window floats when it is mapped, and JUCE's windows map themselves (bringing themselves
    // to the front) before they tell their listeners that they show.
    mark (dialog);
}

void FloatingDialogs::componentParentHierarchyChanged (juce::Component& dialog)
{
    // A window JUCE builds again (a new title bar or border) is a new native window.
    mark (dialog);
}

void FloatingDialogs::componentVisibilityChanged (juce::Component& dialog)
{
    if (dialog.isVisible())
        mark (dialog);
    else
        dialogClosed();
}

void FloatingDialogs::componentBeingDeleted (juce::Component& dialog)
{
    dialog.removeComponentListener (this);
    watched.erase (std::remove (watched.begin(), watched.end(), &dialog), watched.end());

    // Closed without being hidden first (JUCE deletes a dismissed alert as it shows).
    if (dialog.isVisible())
        dialogClosed();
}

void FloatingDialogs::dialogClosed()
{
    if (onAllClosed == nullptr)
        return;

    // Later, when JUCE has finished closing it and a dialog that follows it has been shown.
    juce::MessageManager::callAsync ([self = std::weak_ptr<FloatingDialogs*> (token)]
                                     {
                                         auto alive = self.lock();
                                         if (alive == nullptr)
                                             return;

                                         auto& dialogs = **alive;
                                         const auto anyShown = std::any_of (dialogs.watched.begin(), dialogs.watched.end(), [] (auto* d)
                                                                            { return d->isVisible(); });
                                         if (! anyShown && dialogs.onAllClosed != nullptr)
                                             dialogs.onAllClosed(); });
}

void FloatingDialogs::mark (juce::Component& dialog)
{
    auto* ownerComponent = owner.getComponent();
    if (ownerComponent == nullptr)
        return;

    auto* dialogPeer = dialog.getPeer();
    auto* ownerPeer = ownerComponent->getPeer();
    if (dialogPeer == nullptr || ownerPeer == nullptr || dialogPeer == ownerPeer)
        return;

    markAsDialog (dialogPeer->getNativeHandle(), ownerPeer->getNativeHandle());
}

void FloatingDialogs::markAsDialog (void* dialogWindow, void* ownerWindow)
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr || dialogWindow == nullptr || ownerWindow == nullptr)
        return;

    auto* display = system->getDisplay();
    if (display == nullptr)
        return;

    // Through JUCE's own connection, so the server sees these before JUCE's request to map it.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) dialogWindow;
    ::Window transientFor = (::Window) (juce::pointer_sized_uint) ownerWindow;

    x.xChangeProperty (display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*> (&transientFor), 1);

    const auto typeAtom = x.xInternAtom (display, "_NET_WM_WINDOW_TYPE", False);
    auto dialogType = x.xInternAtom (display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    x.xChangeProperty (display, window, typeAtom, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*> (&dialogType), 1);
    x.xFlush (display);
#else
    juce::ignoreUnused (dialogWindow, ownerWindow);
#endif
}
} // namespace tarn
