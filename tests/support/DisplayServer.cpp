/*
 * Reads back what the X server shows under the tests' JUCE windows and keeps those windows' event
 * handling moving. screenColourAt opens a connection for each call and splits the one pixel under
 * the point into channels by the image's masks. nudgeWindows keeps one connection for the process
 * and posts a client message to every desktop window. settleWindow waits through pumpUntil, first
 * for a stable size and then for focus.
 */
#include "DisplayServer.h"

#include "MessageLoop.h"

// Kept apart from the tests: Xlib's macros (KeyPress, None, Bool ...) clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace korvan::test
{
namespace
{
    juce::uint8 channel (unsigned long pixel, unsigned long mask)
    {
        auto value = pixel & mask;
        // Drops the mask's trailing zero bits from the value: pixel 0x123456 with mask 0x00ff00
        // gives 0x3400, shifted 8 times to 0x34. A zero mask ends the loop at once and yields 0.
        for (; mask != 0 && (mask & 1) == 0; mask >>= 1)
            value >>= 1;
        return (juce::uint8) value;
    }
} // namespace

juce::Colour screenColourAt (juce::Component& component, juce::Point<int> point)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return {};

    // XGetImage takes coordinates in the native window, which belongs to the peer's component, not
    // to the component asked about.
    const auto inPeer = peer->getComponent().getLocalPoint (&component, point);
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const auto window = (::Window) (juce::pointer_sized_int) peer->getNativeHandle();
    juce::Colour colour;
    if (auto* image = XGetImage (display, window, inPeer.x, inPeer.y, 1, 1, AllPlanes, ZPixmap))
    {
        const auto pixel = XGetPixel (image, 0, 0);
        colour = juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask), channel (pixel, image->blue_mask));
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return colour;
}

void nudgeWindows()
{
    auto& desktop = juce::Desktop::getInstance();
    if (desktop.getNumComponents() == 0)
        return;

    // Opened once and kept. If that fails it stays null, and every later call returns here.
    static auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    static const auto nudge = XInternAtom (display, "KORVAN_TEST_NUDGE", False);
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* peer = desktop.getComponent (i)->getPeer())
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = (::Window) (juce::pointer_sized_int) peer->getNativeHandle();
            event.xclient.message_type = nudge;
            event.xclient.format = 32;
            XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        }
    }
    XFlush (display);
}

bool settleWindow (juce::Component& window)
{
    auto size = window.getScreenBounds();
    // Holds only when two reads of the bounds taken 200 ms apart agree, since size carries the
    // previous read.
    const auto sizeKept = pumpUntil ([&]
                                     {
                                         pump (200);
                                         const auto now = window.getScreenBounds();
                                         const auto same = now == size;
                                         size = now;
                                         return same; });

    return sizeKept && pumpUntil ([&]
                                  { return window.getPeer() != nullptr && window.getPeer()->isFocused(); });
}
} // namespace korvan::test
