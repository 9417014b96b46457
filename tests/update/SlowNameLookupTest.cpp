/*
 * Checks that update workers can be destroyed or cancelled promptly while their host-name lookup
 * never answers. The workers covered are a version query thread, a download, and the update box
 * that owns both. Each test points the worker at a name under HangingResolver::domain, waits until
 * HangingResolver counts its lookup as waiting, then times the destruction or cancel against
 * returnsAtOnceMs. Afterwards it polls tarn::LiveWorkers until the worker threads have ended while
 * the lookup is still counted as waiting, and checks that no target file was written.
 */
#include "HangingResolver.h"
#include "UpdateTestSupport.h"
#include "update/LiveWorkers.h"
#include "update/UpdateChecker.h"
#include "update/UpdateDownload.h"
#include "update/WebRequestThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using korvan::test::HangingResolver;
using korvan::test::millisecondsSince;
using korvan::test::pumpUntil;

// Far longer than any of these tests may take: a worker that waits for its lookup to end
// shows as a wait this long.
constexpr int patientMs = 60000;

// Generous for a loaded machine, yet well under what an owner waited before: 4 s a worker.
constexpr double returnsAtOnceMs = 3000.0;

// Every address built from this base names a host under HangingResolver::domain, so its lookup
// waits while the fixture's resolver lives.
const juce::String unansweredServer = juce::String ("https://updates.") + HangingResolver::domain;

// Lookups hang only while the fixture lives; it starts with no worker and no lookup of an
// earlier test left.
class SlowNameLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Waits up to 20000 ms for both counts to reach zero; a failure aborts the test, so later
        // counts are not skewed by leftovers.
        ASSERT_TRUE (pumpUntil ([]
                                { return tarn::LiveWorkers::count() == 0 && HangingResolver::waitingLookups() == 0; },
                                20000));
    }

    // Waits for the exact count rather than at least it, so an extra, unexpected lookup also fails
    // the wait.
    static bool lookupsWaiting (int count)
    {
        return pumpUntil ([count]
                          { return HangingResolver::waitingLookups() == count; },
                          20000);
    }

    // Any count at or below the limit passes, so workers that ended early never fail the wait.
    static bool workersLeft (int count)
    {
        return pumpUntil ([count]
                          { return tarn::LiveWorkers::count() <= count; },
                          20000);
    }

    HangingResolver resolver;
    // Only its path is used: every test checks that nothing was ever written there.
    juce::TemporaryFile target { ".zip" };
};
} // namespace

TEST_F (SlowNameLookup, AWorkerDestroyedDuringALookupThatNeverAnswersReturnsAtOnceAndEnds)
{
    struct Case
    {
        const char* what;
        // Returns the running worker as shared_ptr<void>, so both worker types fit one row type
        // while reset() still runs the worker's own destructor.
        std::function<std::shared_ptr<void>()> start;
    };

    const Case cases[] = {
        { "version query", []
          {
              auto request = std::make_shared<tarn::WebRequestThread> (juce::URL (unansweredServer + "/plugin-info/Korvan.txt"), [] (const juce::String&, int) {});
              // Both timeouts far exceed the test, so no timeout firing can be what lets the
              // destructor return quickly.
              request->timeoutMs = patientMs;
              request->stopTimeoutMs = patientMs;
              request->startThread();
              return std::shared_ptr<void> (request);
          } },
        { "download", [this]
          {
              auto download = std::make_shared<tarn::UpdateDownload> (juce::URL (unansweredServer + "/plugin-files/a/Korvan-Linux.zip"), target.getFile(), patientMs, [] (tarn::UpdateDownload::Result) {});
              download->stopTimeoutMs = patientMs;
              download->start();
              return std::shared_ptr<void> (download);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Lookups of earlier rows wait on: nothing ends them while the fixture lives.
        const auto waitingBefore = HangingResolver::waitingLookups();
        auto worker = c.start();
        // Timing starts only once this worker's lookup is counted, so the destructor is measured
        // while the lookup is in progress.
        ASSERT_TRUE (lookupsWaiting (waitingBefore + 1));

        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Dropping the only reference runs the worker's destructor on this thread; that is the
        // time measured.
        worker.reset();
        const auto destroyMs = millisecondsSince (start);
        EXPECT_LT (destroyMs, returnsAtOnceMs);
        // Stored in the test report per row, in milliseconds with one decimal.
        RecordProperty (std::string (c.what) + " destroyMs", juce::String (destroyMs, 1).toStdString());

        // The worker has ended although its lookup still waits.
        EXPECT_TRUE (workersLeft (0));
        // Still one more than before: the worker's thread has ended but its lookup waits on until
        // the resolver goes.
        EXPECT_EQ (HangingResolver::waitingLookups(), waitingBefore + 1);
        EXPECT_FALSE (target.getFile().existsAsFile());
    }
}

TEST_F (SlowNameLookup, TheBoxsCancelAndDestructionReturnAtOnceWhileItsQueryAndDownloadWaitForALookup)
{
    // With the check enabled, construction starts the version query; downloadUpdate adds the
    // download, giving two waiting lookups.
    auto box = std::make_unique<tarn::UpdateChecker> ("Korvan", true, unansweredServer);
    box->stopTimeoutMs = patientMs;
    box->downloadTimeoutMs = patientMs;
    box->downloadUpdate (target.getFile());
    ASSERT_TRUE (box->isDownloading());
    ASSERT_TRUE (lookupsWaiting (2));

    auto start = juce::Time::getMillisecondCounterHiRes();
    // Calls the Cancel button's handler directly, as a click would.
    box->getButton (tarn::UpdateChecker::cancelButtonIndex)->onClick();
    const auto cancelMs = millisecondsSince (start);
    EXPECT_LT (cancelMs, returnsAtOnceMs);
    EXPECT_FALSE (box->isDownloading());
    // One worker may remain, the version query's; the cancelled download's must have ended.
    EXPECT_TRUE (workersLeft (1)) << "the cancelled download's worker still runs";

    start = juce::Time::getMillisecondCounterHiRes();
    box.reset();
    const auto destroyMs = millisecondsSince (start);
    EXPECT_LT (destroyMs, returnsAtOnceMs);
    EXPECT_TRUE (workersLeft (0)) << "the version query's worker still runs";
    // Both lookups still wait although every worker is gone.
    EXPECT_EQ (HangingResolver::waitingLookups(), 2);
    EXPECT_FALSE (target.getFile().existsAsFile());

    RecordProperty ("cancelMs", juce::String (cancelMs, 1).toStdString());
    RecordProperty ("destroyMs", juce::String (destroyMs, 1).toStdString());
}

TEST_F (SlowNameLookup, ABoxDestroyedWithItsQueryAndDownloadBothInALookupReturnsAtOnce)
{
    auto box = std::make_unique<tarn::UpdateChecker> ("Korvan", true, unansweredServer);
    box->stopTimeoutMs = patientMs;
    box->downloadTimeoutMs = patientMs;
    box->downloadUpdate (target.getFile());
    ASSERT_TRUE (lookupsWaiting (2));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    box.reset();
    const auto destroyMs = millisecondsSince (start);
    EXPECT_LT (destroyMs, returnsAtOnceMs);
    EXPECT_TRUE (workersLeft (0));
    EXPECT_FALSE (target.getFile().existsAsFile());
    RecordProperty ("destroyMs", juce::String (destroyMs, 1).toStdString());
}

// Tests LiveWorkers on its own, with the resolver local instead of a fixture.
TEST (LiveWorkers, CountsAWorkerUntilItHasEndedAndWaitsForItWithABound)
{
    HangingResolver resolver;
    ASSERT_TRUE (pumpUntil ([]
                            { return tarn::LiveWorkers::count() == 0 && HangingResolver::waitingLookups() == 0; },
                            20000));

    auto request = std::make_unique<tarn::WebRequestThread> (juce::URL (unansweredServer + "/plugin-info/Korvan.txt"), [] (const juce::String&, int) {});
    request->timeoutMs = patientMs;
    request->startThread();
    ASSERT_TRUE (pumpUntil ([]
                            { return HangingResolver::waitingLookups() == 1; },
                            20000));

    EXPECT_EQ (tarn::LiveWorkers::count(), 1);
    // With the worker stuck in its lookup, a 50 ms bound returns false instead of waiting on.
    EXPECT_FALSE (tarn::LiveWorkers::waitUntilNone (50));

    // cancel() alone lets the thread end although its lookup goes on; the unique_ptr still owns
    // the object afterwards.
    request->cancel();
    EXPECT_TRUE (tarn::LiveWorkers::waitUntilNone (20000));
    EXPECT_EQ (tarn::LiveWorkers::count(), 0);
}
