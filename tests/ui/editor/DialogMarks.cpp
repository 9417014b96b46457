// JUCE's X11 declarations (only where JUCE runs on X11), to read through JUCE's own connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DialogMarks.h"

namespace korvan::test
{
// Returns default marks, with transientFor 0 and isDialog false, when the component has no native
// peer or JUCE's X11 window system has not been created yet. Only a peer that is already on the
// desktop has properties to read.
DialogMarks dialogMarksOf (juce::Component& window)
{
    DialogMarks marks;
#if JUCE_LINUX || JUCE_BSD
    auto* peer = window.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || system == nullptr)
        return marks;

    auto* display = system->getDisplay();
    auto& x = *juce::X11Symbols::getInstance();
    // The peer's native handle is the X window id, converted through pointer_sized_uint.
    const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    // The lock holds JUCE's display for both property reads below.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Asks for at most one item of type WINDOW. Only a reply holding exactly one window is taken,
    // and the buffer is freed either way.
    if (x.xGetWindowProperty (display, handle, XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success && data != nullptr)
    {
        if (count == 1)
            marks.transientFor = (juce::pointer_sized_uint) * reinterpret_cast<::Window*> (data);
        x.xFree (data);
    }

    // Reset, so the test after the second read cannot see the buffer already freed.
    data = nullptr;
    const auto typeAtom = x.xInternAtom (display, "_NET_WM_WINDOW_TYPE", False);
    const auto dialogAtom = x.xInternAtom (display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Reads up to eight window-type atoms. isDialog becomes true if any of them is the dialog
    // atom.
    if (x.xGetWindowProperty (display, handle, typeAtom, 0, 8, False, XA_ATOM, &type, &format, &count, &remaining, &data) == Success && data != nullptr)
    {
        for (unsigned long i = 0; i < count; ++i)
            marks.isDialog = marks.isDialog || reinterpret_cast<Atom*> (data)[i] == dialogAtom;
        x.xFree (data);
    }
#else
    juce::ignoreUnused (window);
#endif
    return marks;
}
} // namespace korvan::test
