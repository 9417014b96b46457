// Xlib's declarations come with JUCE's X11 layer, which this file reaches into.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/look/DetectableKeyRepeat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>

namespace
{
::Display* juceDisplay()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}

// JUCE loads Xlib at run time and its symbol table lacks the XKB calls needed here: take them
// from the same library.
template <typename Function>
Function xlibFunction (const char* name)
{
    static auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
}
} // namespace

bool enableDetectableKeyRepeat()
{
    JUCE_ASSERT_MESSAGE_THREAD

    static const auto setDetectable = xlibFunction<Bool (*) (::Display*, Bool, Bool*)> ("XkbSetDetectableAutoRepeat");
    auto* display = juceDisplay();
    if (display == nullptr || setDetectable == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    return setDetectable (display, True, &supported) && supported;
}

bool detectableKeyRepeatIsOn()
{
    static const auto getDetectable = xlibFunction<Bool (*) (::Display*, Bool*)> ("XkbGetDetectableAutoRepeat");
    auto* display = juceDisplay();
    if (display == nullptr || getDetectable == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    Bool supported = False;
    return getDetectable (display, &supported) && supported;
}
#else
bool enableDetectableKeyRepeat() { return true; }
bool detectableKeyRepeatIsOn() { return true; }
#endif
