#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace tarn
{
/** One HTTP POST with an empty body, run on the calling thread, that any other thread may
    cancel at once.

    Redirects are followed here, not by the network library, so that every hop is checked by
    mayRedirect: an https address never leads to plain http, where anyone on the path could
    replace the reply. Only a reply that arrived whole counts as complete. */
class HttpTransfer
{
public:
    static constexpr int maxRedirects = 5;

    /** Fewer bytes a second than this for the stall time end the transfer. */
    static constexpr long stallBytesPerSecond = 100;

    struct Options
    {
        juce::StringArray headers;
        int connectTimeoutMs = 10000;
        int totalTimeoutMs = 0; ///< 0: the whole transfer may take as long as it keeps moving
        int stallTimeoutMs = 0; ///< 0: a slow transfer is never ended for being slow
    };

    enum class Outcome
    {
        complete, ///< the final reply arrived whole
        stoppedByReceiver, ///< the receiver wanted no more
        failed, ///< no connection, a broken or short reply, a time-out or a refused redirect
        cancelled
    };

    struct Result
    {
        Outcome outcome = Outcome::failed;
        int status = 0; ///< of the final reply; 0 when none arrived
    };

    /** Takes the body bytes of a 2xx reply as they arrive; false stops the transfer. The bodies
        of other replies are never read. */
    using Receiver = std::function<bool (const char* data, size_t size)>;

    HttpTransfer (juce::URL address, Options options);
    ~HttpTransfer();

    /** Runs the request to its end; call once. */
    Result perform (const Receiver& receive);

    /** Ends a perform under way at once, or makes a later one fail at once; any thread. */
    void cancel() noexcept;

    /** Whether a reply from one address may send the request on to another: from https only to
        https, from http to http or https, never to any other scheme. */
    static bool mayRedirect (const juce::String& from, const juce::String& to);

    static bool isSuccessStatus (int status) { return status >= 200 && status < 300; }

private:
    struct Hop;

    bool performHop (Hop& hop);

    const juce::URL address;
    const Options options;
    void* multi = nullptr;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpTransfer)
};
} // namespace tarn
