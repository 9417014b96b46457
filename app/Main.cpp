// The app's entry point: JUCE's own standalone application, run between two steps of Korvan's.
// Before it, the wrapper's settings file is vetted, since the wrapper reads it before any of
// Korvan's code runs; after it, the update workers are waited for once, before anything static
// is freed.

#include "processor/SettingsFiles.h"
#include "update/LiveWorkers.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
// A cancelled worker returns within milliseconds; this bounds a quit that waits for one.
constexpr int workerWaitMs = 4000;
} // namespace

int main (int argc, char* argv[])
{
    SettingsFiles::prepareForReading (SettingsFiles::standaloneSettingsFile());

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    const auto status = juce::JUCEApplicationBase::main (argc, (const char**) argv);

    if (! tarn::LiveWorkers::waitUntilNone (workerWaitMs))
    {
        // A worker still running could meet statics freed under it: end without freeing them.
        std::cerr << std::flush;
        std::fflush (nullptr);
        std::_Exit (status);
    }

    return status;
}
