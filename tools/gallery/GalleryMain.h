#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

// The frame of a gallery tool: JUCE's GUI up, the page rendered, written as a PNG to the path
// given as the first argument (or the default name in the working directory).
namespace gallery
{
inline bool& failed()
{
    static bool flag = false;
    return flag;
}

// Something the page should show could not be drawn; the tool still writes the page, then fails.
inline void fail (const juce::String& message)
{
    std::fprintf (stderr, "%s\n", message.toRawUTF8());
    failed() = true;
}

inline int run (int argc, char** argv, const char* defaultName, juce::Image (*renderPage)())
{
    // A window manager property JUCE asks for may be missing; that is not fatal here.
    XSetErrorHandler ([] (Display*, XErrorEvent*)
                      { return 0; });

    juce::ScopedJuceInitialiser_GUI juce;
    const auto page = renderPage();

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : defaultName));
    output.getParentDirectory().createDirectory();
    output.deleteFile();
    juce::FileOutputStream stream (output);
    if (! page.isValid() || ! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (page, stream))
    {
        std::fprintf (stderr, "could not write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    return failed() ? 1 : 0;
}
} // namespace gallery
