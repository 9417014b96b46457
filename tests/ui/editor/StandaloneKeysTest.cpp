// Keys belong to the music in the app's own window too: after its Options menu, its Audio/MIDI
// Settings window, a click on or a drag of its title bar, or a minimise and restore, the
// computer keyboard plays at once. Mouse and keys come from the X server, as a musician's do.

#include "RealInput.h"

#include "tests/support/DisplayServer.h"

#include "processor/KorvanAudioProcessor.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace real = korvan::test::real;
using korvan::test::pumpUntil;

/** The app's window on a first run, as JUCE's standalone wrapper makes it. */
struct AppWindow
{
    AppWindow()
    {
        KorvanAudioProcessor::getSettingsFileLocation().deleteFile();
        window = std::make_unique<juce::StandaloneFilterWindow> ("Korvan", juce::Colours::black, nullptr, false);
        window->setVisible (true);
    }

    ~AppWindow()
    {
        real::xdotool ({ "keyup", "a" });
        if (auto* editor = processor().getActiveEditor())
            processor().editorBeingDeleted (editor);
        window.reset();
    }

    KorvanAudioProcessor& processor() const { return *dynamic_cast<KorvanAudioProcessor*> (window->getAudioProcessor()); }

    bool focused() const { return window->getPeer() != nullptr && window->getPeer()->isFocused(); }

    /** The window has settled with the window manager's focus, asked for as a click on it would. */
    bool ready()
    {
        window->toFront (true);
        return korvan::test::settleWindow (*window);
    }

    /** A point of the title bar clear of its buttons. */
    juce::Point<int> titleBarPoint() const
    {
        const auto bar = window->getTitleBarArea() + window->getScreenPosition();
        return { bar.getCentreX(), bar.getCentreY() };
    }

    /** Opens the Options menu with a click on its button. */
    juce::Component* openOptions()
    {
        auto* options = [this]() -> juce::Button*
        {
            for (auto* c : window->getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (c); b != nullptr && b->getButtonText() == "Options")
                    return b;
            return nullptr;
        }();
        return options != nullptr && real::click (*options) ? real::waitForMenu (*window) : nullptr;
    }

    ::testing::AssertionResult keyPlays() { return real::keyPlays (processor().keyboardState); }

    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

/** The shown window of JUCE's Audio/MIDI Settings. */
juce::DialogWindow* settingsWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* d = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); d != nullptr && d->isShowing() && d->getName() == "Audio/MIDI Settings")
            return d;
    return nullptr;
}

using Outcome = ::testing::AssertionResult;

Outcome failed (const char* step) { return ::testing::AssertionFailure() << step; }

struct WindowCase
{
    const char* what;
    // Does what a musician does with the window and tells whether it had its effect.
    std::function<Outcome (AppWindow&)> act;
};
} // namespace

TEST (StandaloneKeysInWindow, AfterEachUseOfTheAppsWindowTheComputerKeyboardPlaysAtOnce)
{
    AppWindow app;
    ASSERT_TRUE (app.ready()) << "waited for the app's window to settle with the focus";
    ASSERT_TRUE (app.keyPlays()) << "before anything was done with the window";

    const WindowCase cases[] = {
        { "the Options menu, dismissed with Escape", [] (AppWindow& a)
          {
              if (a.openOptions() == nullptr)
                  return failed ("waited for the Options menu");
              if (! real::xdotool ({ "key", "Escape" }) || ! real::waitForNoMenu (*a.window))
                  return failed ("waited for Escape to close the menu");
              return ::testing::AssertionSuccess();
          } },
        { "the Audio/MIDI Settings window, opened from the menu and closed with Escape", [] (AppWindow& a)
          {
              auto* menu = a.openOptions();
              if (menu == nullptr)
                  return failed ("waited for the Options menu");
              if (! real::pickWithMouse (*a.window, *menu, 0))
                  return failed ("waited for the menu to take the pick");
              juce::DialogWindow* settings = nullptr;
              if (! pumpUntil ([&]
                               { return (settings = settingsWindow()) != nullptr; }))
                  return failed ("waited for the settings window");
              // Escape reaches the window that has the focus, which the window manager hands
              // over in its own time: ask for it as a click on the window would, and wait.
              settings->toFront (true);
              if (! pumpUntil ([&]
                               { return settings->getPeer() != nullptr && settings->getPeer()->isFocused(); }))
                  return failed ("waited for the settings window to have the focus");
              if (! real::xdotool ({ "key", "Escape" }) || ! pumpUntil ([]
                                                                        { return settingsWindow() == nullptr; }))
                  return failed ("waited for Escape to close the settings window");
              if (! pumpUntil ([&]
                               { return a.focused(); }))
                  return failed ("waited for the app's window to have the focus back");
              return ::testing::AssertionSuccess();
          } },
        { "a click on the title bar", [] (AppWindow& a)
          {
              if (! real::clickAtScreen (a.titleBarPoint()) || ! pumpUntil ([&]
                                                                            { return a.focused(); }))
                  return failed ("waited for the click and the focus");
              return ::testing::AssertionSuccess();
          } },
        { "a drag of the title bar", [] (AppWindow& a)
          {
              if (! real::drag (a.titleBarPoint(), { 60, 40 }))
                  return failed ("the drag");
              if (! pumpUntil ([&]
                               { return a.focused(); }))
                  return failed ("waited for the focus after the drag");
              return ::testing::AssertionSuccess();
          } },
        { "a minimise with the title bar's button and a restore", [] (AppWindow& a)
          {
              auto* minimise = a.window->getMinimiseButton();
              if (minimise == nullptr || ! real::click (*minimise) || ! pumpUntil ([&]
                                                                                   { return a.window->isMinimised(); }))
                  return failed ("waited for the window to be minimised");
              // As a task bar restores it: the window manager is asked to activate the window.
              const auto id = juce::String ((juce::pointer_sized_uint) a.window->getPeer()->getNativeHandle());
              if (! real::xdotool ({ "windowactivate", id }) || ! pumpUntil ([&]
                                                                             { return ! a.window->isMinimised() && a.focused(); }))
                  return failed ("waited for the window to be restored with the focus");
              return ::testing::AssertionSuccess();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (c.act (app)) << c.what;
        EXPECT_TRUE (app.keyPlays()) << "after " << c.what;
    }
}
