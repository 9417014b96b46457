// JUCE's X11 declarations (only where JUCE runs on X11), to work through JUCE's own connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/look/StrandedWindowEvents.h"

namespace tarn
{
namespace
{
    constexpr int checkIntervalMs = 100;
}

StrandedWindowEvents::StrandedWindowEvents (juce::Component& componentInWindow)
    : component (componentInWindow)
{
#if JUCE_LINUX || JUCE_BSD
    startTimer (checkIntervalMs);
#endif
}

StrandedWindowEvents::~StrandedWindowEvents()
{
    stopTimer();
}

void StrandedWindowEvents::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || system == nullptr || peer->getNativeHandle() == nullptr)
        return;

    auto* display = system->getDisplay();
    if (display == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();

    // Only what is already read: this asks the server nothing.
    if (x.xEventsQueued (display, QueuedAlready) == 0)
        return;

    // An empty property of Korvan's own on the window: setting it changes nothing anyone reads,
    // but the server still sends its owner (JUCE) a PropertyNotify.
    if (wakeAtom == 0)
        wakeAtom = x.xInternAtom (display, "_KORVAN_WAKE", False);

    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    unsigned char nothing = 0;
    x.xChangeProperty (display, window, (Atom) wakeAtom, XA_CARDINAL, 8, PropModeReplace, &nothing, 0);
    x.xFlush (display);
#endif
}
} // namespace tarn
