#pragma once

#include "update/AtomicSharedPtr.h"
#include "update/HttpTransfer.h"
#include "update/LiveWorkers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tarn
{
/** One HTTP POST with an empty body on a worker thread of its own ("WebRequestThread"); the
    body and status go to the completion callback, on the worker.

    Everything the worker touches lives in a shared request that the worker co-owns, so the
    worker is never killed: destroying this object cancels the request, waits a while for the
    worker, and if it still has not returned, leaves it to end on its own. Once the destructor
    has returned the callback is never called. */
class WebRequestThread
{
public:
    using Callback = std::function<void (const juce::String& body, int status)>;

    static constexpr int connectionTimeoutMs = 10000;

    /** Replies longer than this are cut here: a version text is a few bytes. */
    static constexpr int maxBodyBytes = 1024;

    /** The callback must be set: the worker calls it without a check. */
    WebRequestThread (juce::URL address, Callback onFinished)
        : request (std::make_shared<Request> (std::move (address), std::move (onFinished)))
    {
        jassert (request->onFinished != nullptr);
    }

    ~WebRequestThread()
    {
        cancel();

        if (started)
            request->finished.wait (stopTimeoutMs);
    }

    /** Ends the request at once without waiting for the worker: past this call the callback is
        never called. Any thread but the worker's; the destructor calls it too. */
    void cancel() noexcept
    {
        {
            // Under the callback's lock, so a callback already under way returns first and no
            // later one starts.
            const std::scoped_lock lock (request->callbackLock);
            request->shouldExit = true;
        }

        // The flag is raised before the stream is looked at, and the worker stores the stream
        // before it looks at the flag: either the stream is cancelled here or it never connects.
        if (auto stream = request->stream.load())
            stream->cancel();
    }

    /** Starts the request; call once, right after construction. The priority is the
        platform's normal one whatever is asked: a version query needs no other. */
    bool startThread ([[maybe_unused]] juce::Thread::Priority priority = juce::Thread::Priority::normal)
    {
        jassert (! started);

        if (started)
            return false;

        request->timeoutMs = timeoutMs;

        // A detached thread that co-owns the request: everything the worker touches stays alive
        // until it has returned, and nothing it frees on the way out is still held here, however
        // soon it ends (a self-deleting juce::Thread can free the lock its launcher still holds).
        LiveWorkers::starting();

        try
        {
            std::thread ([r = request]() mutable
                         {
                juce::Thread::setCurrentThreadName (systemThreadName());
                run (*r);
                r->finished.signal();
                r.reset();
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

    /** Waits until the worker has returned (or was never started); false on time-out. */
    bool waitForThreadToExit (int waitMs) const { return ! started || request->finished.wait (waitMs); }

    /** How long the destructor waits for a cancelled worker before leaving it to end alone. */
    int stopTimeoutMs = 4000;

    /** How long the request may take from connecting to its last byte; set before starting. */
    int timeoutMs = connectionTimeoutMs;

    static constexpr const char* threadName = "WebRequestThread";

    /** The name as the system shows it: Linux refuses a name longer than 15 characters. */
    static juce::String systemThreadName()
    {
#if JUCE_LINUX
        return juce::String (threadName).substring (0, 15);
#else
        return threadName;
#endif
    }

    /** Whether the address can never be reached: the ".invalid" domain is reserved never to
        resolve, so asking the network for it only leaks a lookup. */
    static bool isNeverResolving (const juce::URL& address)
    {
        const auto host = address.getDomain().trimCharactersAtEnd (".").toLowerCase();
        return host == "invalid" || host.endsWith (".invalid");
    }

    /** The reply's bytes as text: UTF-8 when they are, else one character per byte, so a
        malformed reply is still a plain string and never an assertion. */
    static juce::String textFromBytes (const juce::MemoryBlock& bytes)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto size = (int) bytes.getSize();

        if (size == 0)
            return {};

        if (juce::CharPointer_UTF8::isValidString (data, size))
            return juce::String::fromUTF8 (data, size);

        juce::String text;
        text.preallocateBytes ((size_t) size * 2);

        for (int i = 0; i < size; ++i)
            text += juce::String::charToString ((juce::juce_wchar) (unsigned char) data[i]);

        return text;
    }

private:
    struct Request
    {
        Request (juce::URL address, Callback callback)
            : onFinished (std::move (callback))
            , url (std::move (address))
        {
        }

        Callback onFinished;
        AtomicSharedPtr<HttpTransfer> stream;
        juce::URL url;
        int timeoutMs = connectionTimeoutMs;

        std::atomic<bool> shouldExit { false };
        std::mutex callbackLock;
        juce::WaitableEvent finished { true };
    };

    static void run (Request& r)
    {
        if (r.shouldExit)
            return;

        const auto address = r.url;
        juce::String body;
        int status = 0;

        if (! isNeverResolving (address))
        {
            // A version text is a few bytes: the whole query, not only its connection, has
            // the time-out, so a server that accepts and never answers ends it too.
            HttpTransfer::Options options;
            options.headers.add ("Accept: application/json");
            options.connectTimeoutMs = r.timeoutMs;
            options.totalTimeoutMs = r.timeoutMs;

            auto stream = std::make_shared<HttpTransfer> (address, options);
            r.stream.store (stream);

            if (! r.shouldExit)
            {
                juce::MemoryBlock bytes;
                const auto result = stream->perform ([&bytes] (const char* data, size_t size)
                                                     {
                    bytes.append (data, juce::jmin (size, (size_t) maxBodyBytes - bytes.getSize()));
                    return bytes.getSize() < (size_t) maxBodyBytes; });

                // Only a reply that arrived whole, or filled the cap, tells anything; one cut
                // short is a failed request.
                if (result.outcome == HttpTransfer::Outcome::complete || result.outcome == HttpTransfer::Outcome::stoppedByReceiver)
                {
                    status = result.status;

                    if (status == 200)
                        body = textFromBytes (bytes);
                }
            }

            r.stream.store (nullptr);
        }

        const std::scoped_lock lock (r.callbackLock);

        if (! r.shouldExit)
            r.onFinished (body, status);
    }

    std::shared_ptr<Request> request;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebRequestThread)
};
} // namespace tarn
