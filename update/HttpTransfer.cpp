#include "update/HttpTransfer.h"

#include <curl/curl.h>

namespace tarn
{
namespace
{
    void initialiseCurlOnce()
    {
        [[maybe_unused]] static const auto code = curl_global_init (CURL_GLOBAL_DEFAULT);
    }

    juce::String schemeOf (const juce::String& address)
    {
        const auto end = address.indexOf ("://");
        return end <= 0 ? juce::String() : address.substring (0, end).toLowerCase();
    }

    bool isRedirectStatus (int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

    // A 303, and as every browser does a 301 or 302 after a POST, asks for the new address by GET.
    bool keepsMethod (int status) { return status == 307 || status == 308; }

    constexpr int pollStepMs = 1000;
    constexpr size_t maxSkippedBytes = 65536;
} // namespace

struct HttpTransfer::Hop
{
    juce::String url;
    bool post = true;
    int remainingMs = 0;

    CURL* easy = nullptr;
    const Receiver* receive = nullptr;
    int status = 0;
    size_t skippedBytes = 0;
    bool bodyRefused = false;
    bool receiverStopped = false;
    juce::String redirectTo;

    static size_t writeBody (char* data, size_t size, size_t count, void* user)
    {
        auto& hop = *static_cast<Hop*> (user);
        const auto bytes = size * count;

        long status = 0;
        curl_easy_getinfo (hop.easy, CURLINFO_RESPONSE_CODE, &status);

        // Only a 2xx body is anything the caller wants. Another reply's body is passed over,
        // since the network library finishes a redirect only once its body is through, but
        // never read further than a redirect page needs, however long the server makes it.
        if (! isSuccessStatus ((int) status))
        {
            hop.skippedBytes += bytes;

            if (hop.skippedBytes <= maxSkippedBytes)
                return bytes;

            hop.bodyRefused = true;
            return 0;
        }

        if (bytes > 0 && ! (*hop.receive) (data, bytes))
        {
            hop.receiverStopped = true;
            return 0;
        }

        return bytes;
    }
};

HttpTransfer::HttpTransfer (juce::URL a, Options o)
    : address (std::move (a))
    , options (std::move (o))
{
    initialiseCurlOnce();
    multi = curl_multi_init();
}

HttpTransfer::~HttpTransfer()
{
    if (multi != nullptr)
        curl_multi_cleanup (static_cast<CURLM*> (multi));
}

void HttpTransfer::cancel() noexcept
{
    cancelled = true;

    // Wakes a wait under way, or makes the next one return at once.
    if (multi != nullptr)
        curl_multi_wakeup (static_cast<CURLM*> (multi));
}

bool HttpTransfer::mayRedirect (const juce::String& from, const juce::String& to)
{
    const auto fromScheme = schemeOf (from);
    const auto toScheme = schemeOf (to);

    if (toScheme == "https")
        return fromScheme == "https" || fromScheme == "http";

    if (toScheme == "http")
        return fromScheme == "http";

    return false;
}

HttpTransfer::Result HttpTransfer::perform (const Receiver& receive)
{
    Hop hop;
    hop.url = address.toString (false);
    hop.receive = &receive;

    const auto start = juce::Time::getMillisecondCounter();

    for (int redirects = 0;; ++redirects)
    {
        hop.status = 0;
        hop.skippedBytes = 0;
        hop.bodyRefused = hop.receiverStopped = false;
        hop.redirectTo = {};

        // One time limit for the whole chain of redirects.
        if (options.totalTimeoutMs > 0)
        {
            hop.remainingMs = options.totalTimeoutMs - (int) (juce::Time::getMillisecondCounter() - start);

            if (hop.remainingMs <= 0)
                return {};
        }

        const auto replied = performHop (hop);

        if (cancelled)
            return { Outcome::cancelled, 0 };

        if (! replied)
            return {};

        if (hop.receiverStopped)
            return { Outcome::stoppedByReceiver, hop.status };

        if (! isRedirectStatus (hop.status) || hop.redirectTo.isEmpty())
            return { Outcome::complete, hop.status };

        if (redirects == maxRedirects || ! mayRedirect (hop.url, hop.redirectTo))
            return {};

        hop.post = hop.post && keepsMethod (hop.status);
        hop.url = hop.redirectTo;
    }
}

bool HttpTransfer::performHop (Hop& hop)
{
    auto* m = static_cast<CURLM*> (multi);
    auto* easy = curl_easy_init();

    if (m == nullptr || easy == nullptr)
    {
        if (easy != nullptr)
            curl_easy_cleanup (easy);

        return false;
    }

    hop.easy = easy;
    curl_slist* headerList = nullptr;

    for (const auto& header : options.headers)
        headerList = curl_slist_append (headerList, header.toRawUTF8());

    curl_easy_setopt (easy, CURLOPT_URL, hop.url.toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup runs on a thread of the network library's own, which ends of itself. Without
    // this, removing the transfer waits for that thread, so a cancel, and every owner that waits
    // for the worker, would wait for as long as the system's resolver takes to give up.
    curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &Hop::writeBody);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, &hop);
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) options.connectTimeoutMs);

    if (hop.post)
    {
        curl_easy_setopt (easy, CURLOPT_POST, 1L);
        curl_easy_setopt (easy, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE, 0L);
    }
    else
    {
        curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L);
    }

    if (options.totalTimeoutMs > 0)
        curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, (long) hop.remainingMs);

    if (options.stallTimeoutMs > 0)
    {
        curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, stallBytesPerSecond);
        curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, (long) juce::jmax (1, options.stallTimeoutMs / 1000));
    }

    auto code = CURLE_FAILED_INIT;

    if (curl_multi_add_handle (m, easy) == CURLM_OK)
    {
        for (int running = 1; running > 0 && ! cancelled;)
        {
            if (curl_multi_perform (m, &running) != CURLM_OK)
                break;

            if (running > 0)
                curl_multi_poll (m, nullptr, 0, pollStepMs, nullptr);
        }

        int queued = 0;

        while (auto* message = curl_multi_info_read (m, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                code = message->data.result;

        long status = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);
        hop.status = (int) status;

        char* location = nullptr;
        if (curl_easy_getinfo (easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
            hop.redirectTo = juce::String::fromUTF8 (location);

        curl_multi_remove_handle (m, easy);
    }

    curl_easy_cleanup (easy);
    curl_slist_free_all (headerList);
    hop.easy = nullptr;

    // A reply whose body was refused on purpose has still told its status.
    const auto replied = code == CURLE_OK || (code == CURLE_WRITE_ERROR && (hop.bodyRefused || hop.receiverStopped));
    return replied && hop.status > 0;
}
} // namespace tarn
