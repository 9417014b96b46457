/*
 * Drives the web request thread against a loopback HTTP server and checks what its completion
 * callback reports. The body is expected only for status 200 and is capped at maxBodyBytes. Status
 * 0 is expected for refused, cut-short, timed-out, over-redirected and non-web-redirected
 * requests. The request is expected to be a POST with an empty body asking for JSON, and
 * destroying the object mid-request must make no call and leave no thread behind. Calls records
 * each callback invocation under a mutex and signals an event, and threadsNamed shows whether the
 * worker thread is gone.
 */
#include "LoopbackHttpServer.h"
#include "UpdateTestSupport.h"
#include "update/WebRequestThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using korvan::test::HttpReply;
using korvan::test::HttpRequest;
using korvan::test::LoopbackHttpServer;
using korvan::test::RefusingPort;

namespace
{
// What the completion callback saw; shared with the callback, so it outlives any request.
struct Calls
{
    struct Outcome
    {
        juce::String body;
        int status;
    };

    // The callback holds a strong reference taken from the weak self pointer, so the recorded
    // outcomes live as long as any copy of the callback does, even past the test's own handle.
    // This only works on objects built by make(); otherwise self() is null.
    tarn::WebRequestThread::Callback callback()
    {
        return [self = self()] (const juce::String& body, int status)
        {
            {
                const std::scoped_lock guard (self->lock);
                // Guarded because seen() may read the vector from the test thread at the same
                // time.
                self->outcomes.push_back ({ body, status });
            }
            // Signalled after the push, so a waiter woken by called always finds the outcome in
            // seen().
            self->called.signal();
        };
    }

    // Returns a copy taken under the lock, so the caller can inspect it without holding the lock.
    std::vector<Outcome> seen() const
    {
        const std::scoped_lock guard (lock);
        return outcomes;
    }

    std::shared_ptr<Calls> self() { return shared.lock(); }

    static std::shared_ptr<Calls> make()
    {
        auto calls = std::make_shared<Calls>();
        // A weak reference, because a strong one would make the object own itself and never be
        // freed.
        calls->shared = calls;
        return calls;
    }

    mutable std::mutex lock;
    std::vector<Outcome> outcomes;
    // true makes it a manual-reset event: once signalled it stays signalled, so any later wait
    // also returns at once.
    juce::WaitableEvent called { true };
    std::weak_ptr<Calls> shared;
};

// Every request goes to the same path, which the POST test checks exactly.
juce::URL queryAt (const std::string& base) { return juce::URL (juce::String (base) + "/plugin-info/Korvan.txt"); }

// Much longer than any wait in the destruction tests, so a quick destruction shows the request was
// cut off rather than waited out.
constexpr int slowReplyMs = 10000;
// The name the worker thread shows to the system, as threadsNamed reads it back.
const std::string threadName = tarn::WebRequestThread::systemThreadName().toStdString();
} // namespace

// Each case gets a fresh server and a fresh Calls, and the request is destroyed in its own scope
// before the outcomes are checked, so exactly one callback is expected per case.
TEST (WebRequestThread, HandsTheBodyOnlyForStatus200AndAZeroStatusForAFailedConnection)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        bool refused;
        juce::String body;
        int status;
    };

    // Longer than the body cap, so the cut can be seen.
    const std::string longReply (5000, 'x');

    // Non-200 replies are expected with an empty body and their own status, while a refused or
    // cut-short reply yields status 0 whatever its status line said. In the last case, bytes 0xff
    // and 0xfe must come back as the characters U+00FF and U+00FE, one per byte, not decoded as
    // UTF-8.
    const Case cases[] = {
        { "200 with a body", { 200, "1.0.1" }, false, "1.0.1", 200 },
        { "200 with an empty body", { 200, "" }, false, "", 200 },
        { "404 with a page: the page is not read", { 404, "<html><body>Not here</body></html>" }, false, "", 404 },
        { "500 with a page", { 500, "oops" }, false, "", 500 },
        { "a refused port", {}, true, "", 0 },
        { "a slow reply is waited for", { 200, "1.0.1", 400 }, false, "1.0.1", 200 },
        { "a reply cut short is no reply", { 200, "1.0.1", 0, 3 }, false, "", 0 },
        { "an error page cut short is no reply either", { 404, "<html>Not here</html>", 0, 3 }, false, "", 0 },
        { "a long reply is cut at the cap", { 200, longReply }, false, juce::String::repeatedString ("x", tarn::WebRequestThread::maxBodyBytes), 200 },
        { "bytes that are not UTF-8 stay one character each", { 200, "\xff\xfe"
                                                                     "1.0" },
          false,
          juce::String::charToString (0xff) + juce::String::charToString (0xfe) + "1.0",
          200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The handler captures the case by reference; both live only for this iteration.
        LoopbackHttpServer server ([&] (const HttpRequest&)
                                   { return c.reply; });
        // Built for every case, but its address is used only when refused is set.
        RefusingPort refusing;
        auto calls = Calls::make();

        {
            tarn::WebRequestThread request (queryAt (c.refused ? refusing.address() : server.address()), calls->callback());
            ASSERT_TRUE (request.startThread());
            // Leaves ample room beyond the slow case's delay.
            ASSERT_TRUE (calls->called.wait (8000));
            EXPECT_TRUE (request.waitForThreadToExit (2000));
        }

        const auto seen = calls->seen();
        // Exactly one outcome: a failed request still calls back once, and never twice.
        ASSERT_EQ (seen.size(), 1u);
        EXPECT_EQ (seen[0].body, c.body);
        EXPECT_EQ (seen[0].status, c.status);
    }
}

// The request is destroyed right after the callback, without waiting for its thread; the server's
// record is read afterwards.
TEST (WebRequestThread, PostsAnEmptyBodyAskingForJson)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "1.0.0" }; });
    auto calls = Calls::make();

    {
        tarn::WebRequestThread request (queryAt (server.address()), calls->callback());
        request.startThread();
        ASSERT_TRUE (calls->called.wait (8000));
    }

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, "/plugin-info/Korvan.txt");
    // Matched case-insensitively within the raw header block, which is printed when the check
    // fails.
    EXPECT_TRUE (juce::String (requests[0].headers).containsIgnoreCase ("Accept: application/json")) << requests[0].headers;
    EXPECT_TRUE (juce::String (requests[0].headers).containsIgnoreCase ("Content-Length: 0")) << requests[0].headers;
}

// Destroyed straight after startThread while the server holds its reply, so the destructor itself
// has to end the worker.
TEST (WebRequestThread, DestroyedRightAfterStartItMakesNoCallAndLeavesNoThread)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "1.0.1", slowReplyMs }; });
    auto calls = Calls::make();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    {
        tarn::WebRequestThread request (queryAt (server.address()), calls->callback());
        request.startThread();
    }
    const auto destroyMs = korvan::test::millisecondsSince (start);

    // The reply would take ten seconds; the stop timeout is four.
    EXPECT_LT (destroyMs, 1000.0);
    // Pumping while polling lets any posted call run, so the empty outcome list below also covers
    // calls posted during teardown.
    EXPECT_TRUE (korvan::test::pumpUntil ([]
                                          { return korvan::test::threadsNamed (threadName) == 0; },
                                          1000));
    EXPECT_TRUE (calls->seen().empty());
    // Records the destruction time in the test report.
    RecordProperty ("destroyMs", juce::String (destroyMs, 1).toStdString());
}

// optional lets the test destroy the request at a chosen moment and time just that step.
TEST (WebRequestThread, DestroyedDuringASlowReplyItCancelsTheRequestAndMakesNoCall)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "1.0.1", slowReplyMs }; });
    auto calls = Calls::make();
    std::optional<tarn::WebRequestThread> request;
    request.emplace (queryAt (server.address()), calls->callback());
    request->startThread();
    // Waits until the server holds the request, so the destruction happens mid-request.
    ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                          { return server.requests().size() == 1; }));
    // Polled, so the name check does not race the worker's start.
    EXPECT_TRUE (korvan::test::pumpUntil ([]
                                          { return korvan::test::threadsNamed (threadName) == 1; }))
        << "waited for the worker to carry its name";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    request.reset();
    const auto destroyMs = korvan::test::millisecondsSince (start);

    // Cancelled, not waited out: far below both the reply's ten seconds and the stop timeout.
    EXPECT_LT (destroyMs, 1000.0);
    EXPECT_TRUE (korvan::test::pumpUntil ([]
                                          { return korvan::test::threadsNamed (threadName) == 0; },
                                          500))
        << "the worker has ended";
    // The server must see the client drop the connection, which shows the request was aborted
    // rather than left to finish.
    EXPECT_TRUE (korvan::test::pumpUntil ([&]
                                          { return server.hangUps() == 1; },
                                          2000))
        << "the connection was dropped";
    EXPECT_TRUE (calls->seen().empty());
    RecordProperty ("destroyMs", juce::String (destroyMs, 1).toStdString());
}

// With stopTimeoutMs at 0 the destructor stops waiting at once, while the worker is still inside
// the 1.5 s reply, so the worker outlives the object.
TEST (WebRequestThread, AWorkerThatOutlastsTheStopTimeoutEndsOnItsOwnAndNeverCalls)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "1.0.1", 1500 }; });
    auto calls = Calls::make();

    {
        tarn::WebRequestThread request (queryAt (server.address()), calls->callback());
        request.stopTimeoutMs = 0;
        request.startThread();
        ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                              { return server.requests().size() == 1; }));
    }

    // The worker is left to end alone (never killed: that would be a JUCE assertion) and,
    // once it has, it has called nothing.
    EXPECT_TRUE (korvan::test::pumpUntil ([]
                                          { return korvan::test::threadsNamed (threadName) == 0; },
                                          5000));
    // The reply has arrived by now, yet it must not reach the callback of a destroyed request.
    EXPECT_TRUE (calls->seen().empty());
}

// The first three cases are names under the .invalid domain, in any letter case and with a
// trailing dot. The others are a plain loopback address, invalid as a label under another domain,
// and a label that only ends in those letters.
TEST (WebRequestThread, AnAddressThatCanNeverResolveFailsWithoutAskingTheNetwork)
{
    struct Case
    {
        const char* address;
        bool neverResolves;
    };

    const Case cases[] = {
        { "https://updates.tarnwick.invalid/plugin-info/Korvan.txt", true },
        { "https://invalid/x", true },
        { "https://UPDATES.EXAMPLE.INVALID./x", true },
        { "http://127.0.0.1:8080/plugin-info/Korvan.txt", false },
        { "https://invalid.example.com/x", false },
        { "https://notinvalid/x", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (tarn::WebRequestThread::isNeverResolving (juce::URL (c.address)), c.neverResolves);
    }

    auto calls = Calls::make();
    // No server exists for this address; the one-second bound shows the failure comes without a
    // real lookup.
    tarn::WebRequestThread request (juce::URL ("https://updates.tarnwick.invalid/plugin-info/Korvan.txt"), calls->callback());
    request.startThread();
    ASSERT_TRUE (calls->called.wait (1000));
    const auto seen = calls->seen();
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].body, "");
    EXPECT_EQ (seen[0].status, 0);
}

// The server accepts and then delays its reply for a minute, so only the shortened timeoutMs can
// end the request, with status 0.
TEST (WebRequestThread, AServerThatAcceptsAndNeverAnswersEndsTheRequestAtTheTimeOut)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "1.0.1", 60000 }; });
    auto calls = Calls::make();
    constexpr int timeoutMs = 1000;
    // Absorbs connection and scheduling delays around the one-second time-out.
    constexpr int marginMs = 5000;

    tarn::WebRequestThread request (queryAt (server.address()), calls->callback());
    request.timeoutMs = timeoutMs;
    request.startThread();

    // The worker returns by itself, long before the server's minute is up.
    ASSERT_TRUE (calls->called.wait (timeoutMs + marginMs)) << "waited for the request to end at its time-out";
    EXPECT_TRUE (request.waitForThreadToExit (marginMs));

    const auto seen = calls->seen();
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].body, "");
    EXPECT_EQ (seen[0].status, 0);
}

// The server counts hops through the path: /hop/N redirects to /hop/N+1 until N equals the case's
// redirects, then answers 200. Five hops must succeed and six must fail.
TEST (WebRequestThread, FollowsAtMostFiveRedirectsAndOnlyWithinTheWeb)
{
    struct Case
    {
        const char* name;
        int redirects;
        const char* lastLocation; ///< where the last hop points, when not to the version
        juce::String body;
        int status;
    };

    const Case cases[] = {
        { "five redirects", 5, "", "1.0.1", 200 },
        { "six redirects", 6, "", "", 0 },
        { "a redirect to ftp", 1, "ftp://127.0.0.1:1/Korvan.txt", "", 0 },
        { "a redirect to a local file", 1, "file:///etc/hostname", "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        LoopbackHttpServer server ([&] (const HttpRequest& r)
                                   {
            // rfind at position 0 tests for the /hop/ prefix and atoi reads the number after its
            // five characters; the first request, on the query path, counts as hop 0.
            const auto hop = r.path.rfind ("/hop/", 0) == 0 ? std::atoi (r.path.c_str() + 5) : 0;

            if (hop == c.redirects)
                return HttpReply { 200, "1.0.1" };

            // Only the last redirect is pointed at lastLocation, and only when one is given; in
            // the ftp and file cases redirects is 1, so it is the very first reply.
            const auto last = hop + 1 == c.redirects && *c.lastLocation != 0;
            HttpReply redirect { 302, "moved" };
            // Example: with redirects 6, hop 0 points to /hop/1 and so on up to /hop/6, whose 200
            // the client must never reach.
            redirect.extraHeaders = "Location: " + (last ? std::string (c.lastLocation) : "/hop/" + std::to_string (hop + 1)) + "\r\n";
            return redirect; });

        auto calls = Calls::make();

        {
            tarn::WebRequestThread request (queryAt (server.address()), calls->callback());
            request.startThread();
            ASSERT_TRUE (calls->called.wait (8000));
        }

        const auto seen = calls->seen();
        ASSERT_EQ (seen.size(), 1u);
        EXPECT_EQ (seen[0].body, c.body);
        EXPECT_EQ (seen[0].status, c.status);
    }
}
