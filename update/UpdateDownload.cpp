#include "update/UpdateDownload.h"

#include "update/LiveWorkers.h"

#include <optional>
#include <system_error>
#include <thread>

namespace tarn
{
namespace
{
    HttpTransfer::Options downloadOptions (int timeoutMs)
    {
        // No limit on the whole download (a package may be large), but one on the connection
        // and on a server that stops sending.
        HttpTransfer::Options options;
        options.connectTimeoutMs = timeoutMs;
        options.stallTimeoutMs = timeoutMs;
        return options;
    }
} // namespace

UpdateDownload::State::State (juce::URL address, juce::File file, int timeoutMs, Completion callback)
    : transfer (std::move (address), downloadOptions (timeoutMs))
    , target (std::move (file))
    , onFinished (std::move (callback))
{
}

UpdateDownload::UpdateDownload (juce::URL address, juce::File target, int timeoutMs, Completion onFinished)
    : state (std::make_shared<State> (std::move (address), std::move (target), timeoutMs, std::move (onFinished)))
{
    jassert (state->onFinished != nullptr);
}

UpdateDownload::~UpdateDownload()
{
    cancel();

    if (started)
        state->finished.wait (stopTimeoutMs);
}

void UpdateDownload::cancel() noexcept
{
    {
        // A completion already under way returns first, and no later one starts.
        const std::scoped_lock lock (state->callbackLock);
        state->shouldExit = true;
    }

    state->transfer.cancel();
}

bool UpdateDownload::start()
{
    jassert (! started);

    if (started)
        return false;

    // Detached and co-owning the state, as the version query's worker: nothing it frees can
    // still be in use here.
    LiveWorkers::starting();

    try
    {
        std::thread ([s = state]() mutable
                     {
            juce::Thread::setCurrentThreadName (threadName);
            const auto result = run (*s);

            {
                const std::scoped_lock lock (s->callbackLock);

                if (! s->shouldExit)
                    s->onFinished (result);
            }

            s->finished.signal();
            s.reset();
            LiveWorkers::finished(); })
            .detach();
        started = true;
    }
    catch (const std::system_error&)
    {
        LiveWorkers::finished();
        started = false;
    }

    return started;
}

bool UpdateDownload::waitForWorkerToExit (int timeoutMs) const { return ! started || state->finished.wait (timeoutMs); }

UpdateDownload::Result UpdateDownload::run (State& s)
{
    // The temporary file is made only once the server sends a package, and is deleted when it
    // goes out of scope unless it has replaced the target; the stream closes before that.
    std::optional<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::FileOutputStream> out;
    bool writeFailed = false;

    auto openOutput = [&]
    {
        temporary.emplace (s.target);
        out = std::make_unique<juce::FileOutputStream> (temporary->getFile(), bufferBytes);
        return ! out->failedToOpen();
    };

    const auto result = s.transfer.perform ([&] (const char* data, size_t size)
                                            {
        if (out == nullptr && ! openOutput())
            writeFailed = true;
        else if (! out->write (data, size))
            writeFailed = true;

        return ! writeFailed; });

    if (writeFailed)
        return Result::outputFailed;

    if (result.outcome != HttpTransfer::Outcome::complete || ! HttpTransfer::isSuccessStatus (result.status))
        return Result::inputFailed;

    // An empty package sent no bytes, so nothing has been opened yet.
    if (out == nullptr && ! openOutput())
        return Result::outputFailed;

    out->flush();
    const auto written = out->getStatus().wasOk();
    out.reset();

    // A download cancelled as it ended leaves the chosen file as it was, as any cancel does.
    if (written && s.shouldExit)
        return Result::inputFailed;

    if (! written || ! temporary->overwriteTargetFileWithTemporary())
        return Result::outputFailed;

    return Result::succeeded;
}
} // namespace tarn
