// The editor inside JUCE's own standalone window, on the test display whose window manager
// (matchbox) imposes the window's size, as tiling managers do.
#include "processor/KorvanAudioProcessor.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/KorvanAudioProcessorEditor.h"
#include "tests/support/MessageLoop.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
struct ResizeCounter : juce::ComponentListener
{
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }
    int resizes = 0;
};

// The window's size as the X server has it, which the window manager decides.
juce::Point<int> serverSizeOf (juce::Component& window)
{
    auto* display = XOpenDisplay (nullptr);
    ::Window root;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry (display, (::Window) (juce::pointer_sized_int) window.getPeer()->getNativeHandle(), &root, &x, &y, &width, &height, &border, &depth);
    XCloseDisplay (display);
    return { (int) width, (int) height };
}

void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        korvan::test::pump (10);
}

// Opens the app's window as a musician would, checks that it settles, and closes it.
void openSettleAndClose()
{
    juce::StandaloneFilterWindow window ("Korvan", juce::Colours::black, nullptr, false);
    window.setVisible (true);

    // The window manager answers in its own time on a busy machine: wait until the window has
    // the size the server gives it, or give up after a while.
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;
    while (juce::Time::getMillisecondCounter() < giveUp && (window.getPeer() == nullptr || serverSizeOf (window) != juce::Point<int> (window.getWidth(), window.getHeight())))
        pumpFor (100);
    ASSERT_EQ (serverSizeOf (window), juce::Point<int> (window.getWidth(), window.getHeight())) << "the window never took the size the window manager gave it";

    auto* editor = dynamic_cast<KorvanAudioProcessorEditor*> (window.getAudioProcessor()->getActiveEditor());
    ASSERT_NE (editor, nullptr);

    // A slow machine may still see the manager's last answer arrive: a few resizes while it
    // settles, where a tug of war would give hundreds a second.
    int settlingResizes = 0;
    for (ResizeCounter quiet; juce::Time::getMillisecondCounter() < giveUp; quiet.resizes = 0)
    {
        window.addComponentListener (&quiet);
        pumpFor (300);
        window.removeComponentListener (&quiet);
        settlingResizes += quiet.resizes;
        if (quiet.resizes == 0)
            break;
    }
    EXPECT_LE (settlingResizes, 4);

    // Once settled, nothing resizes the window or the editor again: no tug of war with the
    // window manager.
    ResizeCounter windowResizes, editorResizes;
    window.addComponentListener (&windowResizes);
    editor->addComponentListener (&editorResizes);
    pumpFor (700);
    window.removeComponentListener (&windowResizes);
    editor->removeComponentListener (&editorResizes);
    EXPECT_EQ (windowResizes.resizes, 0);
    EXPECT_EQ (editorResizes.resizes, 0);

    // The window is the size the window manager gave it (matchbox: the whole screen), not one
    // JUCE keeps asking for in vain.
    const auto server = serverSizeOf (window);
    EXPECT_EQ (window.getWidth(), server.x);
    EXPECT_EQ (window.getHeight(), server.y);

    // The editor fills the window's content, whatever its shape, with its face letterboxed.
    auto* content = window.getContentComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (editor->getBounds(), content->getLocalBounds());
    const auto face = EditorLayout (editor->getWidth(), editor->getHeight()).face();
    EXPECT_NEAR ((double) face.getWidth() / face.getHeight(), 1036.0 / 665.0, 0.005);

    // And it keeps drawing at that size: the window's picture shows the face.
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_NE (shot.getPixelAt (face.getCentreX(), face.getY() + face.getHeight() / 4), juce::Colours::black);

    window.getAudioProcessor()->editorBeingDeleted (editor);
}
} // namespace

TEST (StandaloneWindowInWindow, EditorSettlesAtTheSizeTheWindowManagerImposes)
{
    // The editor itself must wake JUCE for the manager's resize: the test loop's nudge would do
    // it too and hide a fault there.
    const korvan::test::ScopedNoPumpHook editorWakesItself;

    // The first run, then a second with the size the first one stored on closing.
    KorvanAudioProcessor::getSettingsFileLocation().deleteFile();
    {
        SCOPED_TRACE ("first run");
        openSettleAndClose();
    }
    {
        SCOPED_TRACE ("the next run");
        openSettleAndClose();
    }
}
