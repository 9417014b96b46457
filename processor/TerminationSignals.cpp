#include "processor/TerminationSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace
{
int wakeFds[2] = { -1, -1 };
std::atomic<bool> signalled { false };
static_assert (std::atomic<bool>::is_always_lock_free);

extern "C" void onTerminationSignal (int sig)
{
    if (signalled.exchange (true))
    {
        // Quitting hangs or the user insists: the default action, as if nothing were installed.
        std::signal (sig, SIG_DFL);
        std::raise (sig);
        return;
    }

    const auto savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (wakeFds[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

void quitOnTerminationSignals()
{
    JUCE_ASSERT_MESSAGE_THREAD

    static bool installed = false;
    if (installed)
        return;

    if (::pipe2 (wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        std::cerr << "Korvan: no pipe for SIGTERM and SIGINT; they will end the app without saving" << std::endl;
        return;
    }
    installed = true;

    juce::LinuxEventLoop::registerFdCallback (wakeFds[0], [] (int fd)
                                              {
                                                  char buffer[16];
                                                  while (::read (fd, buffer, sizeof buffer) > 0)
                                                  {
                                                  }

                                                  // The same road as the window's close button
                                                  // and the desktop's quit: state first, then
                                                  // the window and the device setup.
                                                  if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                      app->systemRequestedQuit(); });

    // Replaces JUCE's own SIGINT handler, which quits without storing the sound.
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);
}
