#pragma once

#include "update/AtomicSharedPtr.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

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

        if (started)
            request->finished.wait (stopTimeoutMs);
    }

    /** Starts the request; call once, right after construction. */
    bool startThread (juce::Thread::Priority priority = juce::Thread::Priority::normal)
    {
        jassert (! started);

        if (started)
            return false;

        started = juce::Thread::launch (priority, [r = request]
                                        {
            juce::Thread::setCurrentThreadName (systemThreadName());
            run (*r);
            r->finished.signal(); });

        return started;
    }

    /** Waits until the worker has returned (or was never started); false on time-out. */
    bool waitForThreadToExit (int timeoutMs) const { return ! started || request->finished.wait (timeoutMs); }

    /** How long the destructor waits for a cancelled worker before leaving it to end alone. */
    int stopTimeoutMs = 4000;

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
        AtomicSharedPtr<juce::WebInputStream> stream;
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
            auto stream = std::make_shared<juce::WebInputStream> (address, true);
            r.stream.store (stream);

            stream->withExtraHeaders ("Accept: application/json");
            stream->withConnectionTimeout (r.timeoutMs);

            if (! r.shouldExit && stream->connect (nullptr))
            {
                status = stream->getStatusCode();

                // A refused or failed connection reports no HTTP status; JUCE says -1 or 0.
                if (status < 0)
                    status = 0;

                if (status == 200 && ! r.shouldExit)
                    body = readBody (*stream);
            }

            r.stream.store (nullptr);
        }

        const std::scoped_lock lock (r.callbackLock);

        if (! r.shouldExit)
            r.onFinished (body, status);
    }

    static juce::String readBody (juce::InputStream& in)
    {
        juce::MemoryBlock bytes;
        char buffer[256];

        while ((int) bytes.getSize() < maxBodyBytes)
        {
            const auto wanted = juce::jmin ((int) sizeof (buffer), maxBodyBytes - (int) bytes.getSize());
            const auto got = in.read (buffer, wanted);

            if (got <= 0)
                break;

            bytes.append (buffer, (size_t) got);
        }

        return textFromBytes (bytes);
    }

    std::shared_ptr<Request> request;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebRequestThread)
};
} // namespace tarn
