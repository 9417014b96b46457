#pragma once

#include "update/HttpTransfer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tarn
{
/** Downloads the update package into a file on a worker thread of its own, so the window keeps
    answering however slow the server is.

    The package goes into a temporary file beside the chosen one, which replaces the chosen file
    only once the whole package has arrived with a 2xx status; a failed or cancelled download
    removes the temporary file and leaves an existing file as it was. Destroying this object
    cancels the download and waits for the worker (which removes the temporary file) for a
    while; the worker is never killed, and once the destructor has returned the completion is
    never called. */
class UpdateDownload
{
public:
    enum class Result
    {
        succeeded,
        inputFailed, ///< no connection, an error status, a refused redirect, a reply cut short
        outputFailed ///< the file could not be written or put in place
    };

    /** Called once on the worker thread, unless the download was cancelled. */
    using Completion = std::function<void (Result)>;

    static constexpr int bufferBytes = 16384;

    UpdateDownload (juce::URL address, juce::File target, int timeoutMs, Completion onFinished);
    ~UpdateDownload();

    /** Ends the download at once without waiting for the worker, which removes the temporary
        file on its way out: past this call the completion is never called. Message thread;
        the destructor calls it too. */
    void cancel() noexcept;

    /** Starts the download; call once. False when no thread could be started. */
    bool start();

    /** Waits until the worker has returned (or was never started); false on time-out. */
    bool waitForWorkerToExit (int timeoutMs) const;

    /** How long the destructor waits for the cancelled worker before leaving it to end alone. */
    int stopTimeoutMs = 4000;

    static constexpr const char* threadName = "UpdateDownload";

private:
    struct State
    {
        State (juce::URL address, juce::File file, int timeoutMs, Completion callback);

        HttpTransfer transfer;
        const juce::File target;
        const Completion onFinished;

        std::atomic<bool> shouldExit { false };
        std::mutex callbackLock;
        juce::WaitableEvent finished { true };
    };

    static Result run (State&);

    std::shared_ptr<State> state;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateDownload)
};
} // namespace tarn
