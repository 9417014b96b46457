/*
 * Exercises tarn::UpdateChecker, the update box, against a LoopbackHttpServer or a RefusingPort on
 * 127.0.0.1. It covers whether the version query shows the box, the box's layout and buttons, and
 * downloading into a chosen file. TestChecker replaces the save dialog, alert and output lines
 * with hooks that record what the box does. Each test presses buttons through onClick, waits for
 * the query thread or for isDownloading to turn false, then compares lines, alerts, visibility and
 * the file on disk. Table tests build a fresh server, port and folder per row, so rows never see
 * each other's requests or files.
 */
#include "LoopbackHttpServer.h"
#include "UpdateTestSupport.h"
#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using korvan::test::HttpReply;
using korvan::test::HttpRequest;
using korvan::test::LoopbackHttpServer;
using korvan::test::RefusingPort;

namespace
{
// The update box with its query thread in reach, and its dialog, alert and output lines
// replaced: the dialog answers with a given file, the alert and the lines are recorded.
struct TestChecker : tarn::UpdateChecker
{
    // Installs all three hooks before any test can click. The dialog hook counts each opening and
    // keeps the completion in pendingDialog. When answer is set, it answers at once, so one click
    // runs straight on into the download; otherwise the test answers later through answerDialog.
    TestChecker (const std::string& server, bool enabled = true)
        : tarn::UpdateChecker ("Korvan", enabled, juce::String (server))
    {
        chooseTargetFile = [this] (std::function<void (const juce::File&)> completion)
        {
            ++dialogsOpened;
            pendingDialog = std::move (completion);

            if (answer.has_value())
                answerDialog (*answer);
        };
        showAlert = [this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
        { alerts.add (title + ": " + message); };
        writeLine = [this] (const juce::String& line)
        { lines.add (line); };
    }

    // True at once when the box started no query thread, as with the check disabled; otherwise
    // waits up to 8000 ms for that thread to exit.
    bool waitForQuery() { return requestThread == nullptr || requestThread->waitForThreadToExit (8000); }

    // The download runs on its own thread and reports back on the message thread.
    bool waitForDownload (int timeoutMs = 20000)
    {
        // Ends when isDownloading turns false; returns false if that has not happened within
        // timeoutMs.
        return korvan::test::pumpUntil ([this]
                                        { return ! isDownloading(); },
                                        timeoutMs);
    }

    // Returns the first Label child, and throws rather than returning a dangling reference when
    // there is none.
    juce::Label& label() const
    {
        for (auto* child : getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                return *l;

        throw std::logic_error ("the box has no label");
    }

    // The completion runs from a local copy with pendingDialog already empty, so the dialog hook
    // may store a new completion while it runs; setting nullptr makes the member empty whatever
    // state the move left it in.
    void answerDialog (const juce::File& file)
    {
        auto completion = std::move (pendingDialog);
        pendingDialog = nullptr;
        completion (file);
    }

    juce::TextButton& cancelButton() { return *getButton (cancelButtonIndex); }
    juce::TextButton& downloadButton() { return *getButton (downloadButtonIndex); }

    // When set, every dialog opening is answered with this file at once.
    std::optional<juce::File> answer;
    std::function<void (const juce::File&)> pendingDialog;
    // Counts every call of the dialog hook, whether answered or not.
    int dialogsOpened = 0;
    juce::StringArray alerts, lines;
};

// The exact line and alert texts the box must produce; recorded alerts read title, colon, space,
// message.
const juce::String successLine = "Download completed successfully!";
const juce::String inputFailedLine = "Failed to open input stream.";
const juce::String outputFailedLine = "Failed to open output file.";
const juce::String alertText = "Update Downloaded: The update has finished downloading!";
const juce::String inputFailedAlert = "Download Failed: The update could not be downloaded from the update server. Check the network connection and try again.";

// The output failure alert names the full path of the file that could not be written.
juce::String outputFailedAlert (const juce::File& target)
{
    return "Download Failed: The update could not be saved as " + target.getFullPathName() + ". Choose a folder you can write to and try again.";
}

// The fixed seed gives the same bytes on every run, so a failure repeats.
std::string packageBytes (size_t size)
{
    // Binary, with zero bytes, and more than a few copy blocks long.
    std::string bytes (size, '\0');
    juce::Random random (19);

    for (auto& b : bytes)
        b = (char) random.nextInt (256);

    // Makes the bytes begin like a zip file; the rest stays random.
    bytes.replace (0, 4, "PK\x03\x04", 4);
    return bytes;
}

// Reads the whole file as raw bytes, zero bytes included, for exact comparison.
std::string contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

// Direct children only, sorted case-sensitively, so two listings compare equal whatever order the
// file system returns them in.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());

    names.sort (false);
    return names;
}

// A fresh folder under the test's temporary HOME.
juce::File freshFolder (const juce::String& name)
{
    // Deleting first means a folder from an earlier row or run starts empty.
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("downloads").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// The one path the servers below answer with the package; the box is expected to ask for exactly
// this.
const std::string downloadPath = "/plugin-files/a/Korvan-Linux.zip";
} // namespace

// Each row gets its own server and box; refused rows point the box at the refusing port instead.
TEST (UpdateChecker, ShowsTheBoxOnlyForStatus200AndAnotherVersion)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        bool refused;
        bool shown;
    };

    // HttpReply takes status, body, then delayMs in that order, so the slow row answers after 400
    // ms and must still show the box. The rows treat 1.0.0 as the running version: surrounding
    // white space still matches it, while 1.0.0-RC differs and shows the box.
    const Case cases[] = {
        { "this version", { 200, "1.0.0" }, false, false },
        { "a newer version", { 200, "1.0.1" }, false, true },
        { "this version and a line feed", { 200, "1.0.0\n" }, false, false },
        { "this version in white space", { 200, " \t1.0.0\r\n" }, false, false },
        { "an empty reply names no version", { 200, "" }, false, false },
        { "white space names no version", { 200, " \r\n" }, false, false },
        { "a newer version and a line feed", { 200, "2.0.0\n" }, false, true },
        { "case counts", { 200, "1.0.0-RC" }, false, true },
        { "404 with a page", { 404, "<html>1.0.1</html>" }, false, false },
        { "500", { 500, "1.0.1" }, false, false },
        { "a refused port", {}, true, false },
        { "a slow reply", { 200, "1.0.1", 400 }, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        LoopbackHttpServer server ([&] (const HttpRequest&)
                                   { return c.reply; });
        // Built for every row but used only where refused is set.
        RefusingPort refusing;
        TestChecker box (c.refused ? refusing.address() : server.address());

        EXPECT_FALSE (box.isVisible()) << "hidden until the reply says otherwise";
        // The query runs on its own thread; once it exits, posted calls are flushed so a show it
        // posted runs before visibility is read.
        ASSERT_TRUE (box.waitForQuery());
        ASSERT_TRUE (korvan::test::flushPostedCalls());
        EXPECT_EQ (box.isVisible(), c.shown);
        EXPECT_TRUE (box.lines.isEmpty()) << "the query writes nothing";

        if (! c.refused)
        {
            const auto requests = server.requests();
            // Exactly one request per box: the query is never repeated.
            ASSERT_EQ (requests.size(), 1u);
            EXPECT_EQ (requests[0].method, "POST");
            EXPECT_EQ (requests[0].path, "/plugin-info/Korvan.txt");
        }
    }
}

TEST (UpdateChecker, WithTheCheckDisabledItAsksNothingAndStaysHidden)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "1.0.1" }; });

    {
        TestChecker box (server.address(), false);
        ASSERT_TRUE (box.waitForQuery());
        // The predicate is never true, so this waits the full 200 ms, giving any stray show time
        // to happen.
        korvan::test::pumpUntil ([]
                                 { return false; },
                                 200);
        EXPECT_FALSE (box.isVisible());
    }

    // Checked after the box is gone, so a request made at any point in its life would count.
    EXPECT_TRUE (server.requests().empty());
}

TEST (UpdateChecker, DestroyedRightAfterStartOrDuringASlowReplyItReturnsAtOnceAndNeverShows)
{
    for (const bool waitForTheRequest : { false, true })
    {
        SCOPED_TRACE (waitForTheRequest ? "during a slow reply" : "right after start");

        LoopbackHttpServer server ([] (const HttpRequest&)
                                   { return HttpReply { 200, "1.0.1", 10000 }; });
        auto box = std::make_unique<TestChecker> (server.address());
        // Becomes null once the component is deleted, proving below that the box really went.
        juce::Component::SafePointer<juce::Component> watch (box.get());

        if (waitForTheRequest)
        {
            ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                                  { return server.requests().size() == 1; }));
        }

        const auto start = juce::Time::getMillisecondCounterHiRes();
        box.reset();
        const auto destroyMs = korvan::test::millisecondsSince (start);

        // Under 1 s, although the server would answer only after 10 s.
        EXPECT_LT (destroyMs, 1000.0);
        ASSERT_TRUE (korvan::test::flushPostedCalls());
        EXPECT_EQ (watch.getComponent(), nullptr);
        // No thread with the request thread's system name may remain.
        EXPECT_TRUE (korvan::test::pumpUntil ([]
                                              { return korvan::test::threadsNamed (tarn::WebRequestThread::systemThreadName().toStdString()) == 0; },
                                              1000));

        if (waitForTheRequest)
        {
            // Only when the request reached the server can it see a hang-up; its delay ends early
            // and counts one.
            EXPECT_TRUE (korvan::test::pumpUntil ([&]
                                                  { return server.hangUps() == 1; },
                                                  2000))
                << "the request was cancelled";
        }
    }
}

TEST (UpdateChecker, AShowPostedForABoxThatIsGoneDoesNothing)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "1.0.1" }; });
    auto box = std::make_unique<TestChecker> (server.address());
    ASSERT_TRUE (box->waitForQuery());

    // The show is posted but not yet run when the box goes.
    box.reset();
    // The posted show must do nothing once its box is deleted; only that flushing completes is
    // checked.
    EXPECT_TRUE (korvan::test::flushPostedCalls());
}

TEST (UpdateChecker, LaysOutTheLabelAndTwoButtonsInTheTwoHundredBySixtyBox)
{
    // Port 1 with the check disabled: nothing is asked, and the box only needs some address.
    TestChecker box ("http://127.0.0.1:1", false);
    // The box's own position does not move its children, whose bounds are relative to the box.
    box.setBounds (10, 595, 200, 60);

    ASSERT_EQ (box.getNumChildComponents(), 3);
    juce::Label* label = nullptr;

    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;

    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "UpdateLabel");
    EXPECT_EQ (label->getText(), "A new version is available!");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_TRUE (label->isVisible());

    EXPECT_EQ (box.cancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (box.downloadButton().getButtonText(), "Download");
    // Only the two buttons exist; the next index gives nullptr.
    EXPECT_EQ (box.getButton (2), nullptr);

    // Worked layout for 200 by 60: the label spans 10 to 190 and 6 to 28. The buttons are 84 wide
    // at 10 to 94 and 106 to 190, with a 12 px gap. They span 34 to 54 in height, leaving 10 px
    // side and 6 px bottom margins.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (10, 6, 180, 22));
    EXPECT_EQ (box.cancelButton().getBounds(), juce::Rectangle<int> (10, 34, 84, 20));
    EXPECT_EQ (box.downloadButton().getBounds(), juce::Rectangle<int> (106, 34, 84, 20));
}

TEST (UpdateChecker, CancelHidesTheBox)
{
    TestChecker box ("http://127.0.0.1:1", false);
    box.setVisible (true);
    box.cancelButton().onClick();
    EXPECT_FALSE (box.isVisible());
    // Cancel only hides; it never opens the save dialog.
    EXPECT_EQ (box.dialogsOpened, 0);
}

TEST (UpdateChecker, DownloadsIntoTheChosenFileOnlyWhenThePackageArrivesWhole)
{
    const auto package = packageBytes (40000);
    // Longer than the package, so an overwrite that kept the old tail would be caught.
    const std::string oldFile = "an older file, longer than nothing " + std::string (50000, 'o');

    enum class Target
    {
        fresh,
        existing,
        unwritableFolder
    };

    struct Case
    {
        const char* name;
        HttpReply reply;
        bool refused;
        Target target;
        juce::String line;
    };

    // Rows with {200, package, 0, 15000} set sendBodyBytes to 15000. The server sends 15000 of
    // 40000 body bytes while its header promises all of them, then hangs up at once because
    // stallMs defaults to 0.
    const Case cases[] = {
        { "a whole package", { 200, package }, false, Target::fresh, successLine },
        { "an existing file is replaced whole", { 200, package }, false, Target::existing, successLine },
        { "an empty package", { 200, "" }, false, Target::fresh, successLine },
        { "404 with a page", { 404, "<html>Not here</html>" }, false, Target::fresh, inputFailedLine },
        { "404 keeps the existing file", { 404, "<html>Not here</html>" }, false, Target::existing, inputFailedLine },
        { "a reply cut short", { 200, package, 0, 15000 }, false, Target::fresh, inputFailedLine },
        { "a reply cut short keeps the existing file", { 200, package, 0, 15000 }, false, Target::existing, inputFailedLine },
        { "a refused port", {}, true, Target::fresh, inputFailedLine },
        { "a folder that cannot be written", { 200, package }, false, Target::unwritableFolder, outputFailedLine },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Any other path gets a 404, so a request to the wrong address fails the download instead
        // of passing.
        LoopbackHttpServer server ([&] (const HttpRequest& r)
                                   { return r.path == downloadPath ? c.reply : HttpReply { 404, "wrong path" }; });
        RefusingPort refusing;
        const auto folder = freshFolder ("table");

        auto target = folder.getChildFile ("Korvan.zip");

        if (c.target == Target::existing)
        {
            // The old file must already exist when the box starts, so the existing rows can check
            // it survives or is replaced whole.
            ASSERT_TRUE (target.replaceWithData (oldFile.data(), oldFile.size()));
        }

        // A path through a plain file: no one, root included, can create a file there.
        if (c.target == Target::unwritableFolder)
        {
            const auto plainFile = folder.getChildFile ("not-a-folder");
            ASSERT_TRUE (plainFile.replaceWithText ("x"));
            target = plainFile.getChildFile ("Korvan.zip");
        }

        // Taken before the box runs, to prove afterwards that no extra file remains.
        const auto namesBefore = namesIn (folder);

        // The check is disabled so the server sees only the download's request.
        TestChecker box (c.refused ? refusing.address() : server.address(), false);
        box.setVisible (true);
        // With answer set, the click opens the dialog, gets its answer and starts the download in
        // one go.
        box.answer = target;
        box.downloadButton().onClick();
        ASSERT_TRUE (box.waitForDownload()) << "waited for the download to end";

        // The expected line picks the outcome: success, input failure or output failure; the
        // expected alert follows from it.
        const auto succeeded = c.line == successLine;
        const auto alert = succeeded ? alertText : c.line == inputFailedLine ? inputFailedAlert
                                                                             : outputFailedAlert (target);
        EXPECT_EQ (box.lines, juce::StringArray (c.line));
        EXPECT_EQ (box.alerts, juce::StringArray (alert)) << "a failure is shown too, not only written";
        EXPECT_EQ (box.isVisible(), ! succeeded) << "the box stays after a failure, so the user can try again";

        if (succeeded)
        {
            // Compared with == so a failure does not print 40000 binary bytes.
            EXPECT_TRUE (contentsOf (target) == c.reply.body) << "the file is the package, byte for byte";
        }
        else if (c.target == Target::existing)
        {
            EXPECT_TRUE (contentsOf (target) == oldFile) << "a failed download leaves the old file as it was";
        }
        else
        {
            EXPECT_FALSE (target.exists());
        }

        // A success adds only Korvan.zip, which is already there in the existing rows; any other
        // new name is a left-over temporary file.
        auto namesAfter = namesBefore;
        namesAfter.addIfNotAlreadyThere ("Korvan.zip");
        namesAfter.sort (false);
        EXPECT_EQ (namesIn (folder), succeeded ? namesAfter : namesBefore) << "no temporary file is left behind";

        if (! c.refused)
        {
            const auto requests = server.requests();
            ASSERT_EQ (requests.size(), 1u);
            EXPECT_EQ (requests[0].method, "POST");
            EXPECT_EQ (requests[0].path, downloadPath);
        }
    }
}

TEST (UpdateChecker, AReadOnlyFolderFailsTheDownloadForAUserWithoutRights)
{
    // Root can write into a folder whatever its mode, so this case cannot fail for root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the plain-file row covers this case";

    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "package" }; });
    const auto folder = freshFolder ("read-only");
    // Mode 0555 removes write permission for everyone.
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    TestChecker box (server.address(), false);
    box.setVisible (true);
    box.answer = folder.getChildFile ("Korvan.zip");
    box.downloadButton().onClick();
    const auto ended = box.waitForDownload();

    // Restored before any ASSERT can return, so freshFolder can delete the folder on a later run.
    chmod (folder.getFullPathName().toRawUTF8(), 0755);
    ASSERT_TRUE (ended) << "waited for the download to end";
    EXPECT_EQ (box.lines, juce::StringArray (outputFailedLine));
    EXPECT_EQ (box.alerts, juce::StringArray (outputFailedAlert (folder.getChildFile ("Korvan.zip"))));
    EXPECT_TRUE (box.isVisible());
}

TEST (UpdateChecker, AStalledDownloadFailsInsteadOfHangingTheWindow)
{
    const auto package = packageBytes (40000);
    // sendBodyBytes 0 sends the headers and no body, then the server waits 30000 ms before hanging
    // up.
    LoopbackHttpServer server ([&] (const HttpRequest&)
                               { return HttpReply { 200, package, 0, 0, 30000 }; });
    const auto target = freshFolder ("stalled").getChildFile ("Korvan.zip");

    TestChecker box (server.address(), false);
    // A 1 s download timeout must end the transfer long before the stall does.
    box.downloadTimeoutMs = 1000;
    box.setVisible (true);
    box.answer = target;

    box.downloadButton().onClick();

    ASSERT_TRUE (box.waitForDownload (15000)) << "waited for the download to end well before the server's thirty-second stall does";
    EXPECT_EQ (box.lines, juce::StringArray (inputFailedLine));
    EXPECT_EQ (box.alerts, juce::StringArray (inputFailedAlert));
    EXPECT_TRUE (box.isVisible());
    EXPECT_FALSE (target.exists());
}

TEST (UpdateChecker, OnlyOneSaveDialogIsOpenAtATime)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "package" }; });
    TestChecker box (server.address(), false);
    box.setVisible (true);

    box.downloadButton().onClick();
    // Clicked while pendingDialog still holds the first dialog's completion.
    box.downloadButton().onClick();
    EXPECT_EQ (box.dialogsOpened, 1) << "a second click while the dialog is open does nothing";

    // Cancelling the dialog changes nothing, and the next click opens it again.
    box.answerDialog (juce::File());
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.lines.isEmpty());
    EXPECT_TRUE (server.requests().empty());

    box.downloadButton().onClick();
    EXPECT_EQ (box.dialogsOpened, 2);

    // Answering the second dialog with a real file starts the download.
    box.answerDialog (freshFolder ("one-dialog").getChildFile ("Korvan.zip"));
    ASSERT_TRUE (box.waitForDownload()) << "waited for the download to end";
    EXPECT_EQ (box.lines, juce::StringArray (successLine));
    EXPECT_FALSE (box.isVisible());
}

TEST (UpdateChecker, ADialogAnsweredAfterTheBoxIsGoneDoesNothing)
{
    std::function<void (const juce::File&)> completion;

    {
        TestChecker box ("http://127.0.0.1:1", false);
        box.downloadButton().onClick();
        // Moved out so the completion outlives the box; calling it below with the box gone must
        // simply return.
        completion = std::move (box.pendingDialog);
    }

    ASSERT_TRUE (completion != nullptr);
    completion (freshFolder ("late").getChildFile ("Korvan.zip"));
}

TEST (UpdateChecker, AddressesNameTheProductAndThisPlatformsPackage)
{
    tarn::UpdateChecker box ("Korvan", false, "https://updates.example.invalid");
    // toString(false) leaves out any parameters, so only the address itself is compared.
    EXPECT_EQ (box.getVersionQueryAddress().toString (false), "https://updates.example.invalid/plugin-info/Korvan.txt");
    EXPECT_EQ (box.getDownloadAddress().toString (false), "https://updates.example.invalid/plugin-files/a/Korvan-Linux.zip");
}

TEST (UpdateChecker, AfterADownloadAnAlertWindowSaysHowItWentWithoutWaiting)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        const char* title;
        bool boxStays;
    };

    const Case cases[] = {
        { "a whole package", { 200, "package" }, "Update Downloaded", false },
        { "an error status", { 404, "Not here" }, "Download Failed", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        LoopbackHttpServer server ([&] (const HttpRequest&)
                                   { return c.reply; });
        const auto target = freshFolder ("alert").getChildFile ("Korvan.zip");

        // Only the dialog and the lines are replaced: the alert is the real one.
        tarn::UpdateChecker box ("Korvan", false, juce::String (server.address()));
        // The dialog answers at once with target, so the click starts the download straight away.
        box.chooseTargetFile = [&] (std::function<void (const juce::File&)> completion)
        { completion (target); };
        box.writeLine = [] (const juce::String&) {};
        box.setVisible (true);

        box.getButton (1)->onClick();
        ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                              { return ! box.isDownloading(); },
                                              20000))
            << "waited for the download to end";
        EXPECT_EQ (box.isVisible(), c.boxStays);

        // The alert is the topmost modal component while isDownloading is already false, so the
        // box did not wait for it to close.
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        auto* alert = dynamic_cast<juce::AlertWindow*> (modal);
        ASSERT_NE (alert, nullptr) << "the download ended with the alert still open";
        EXPECT_EQ (alert->getName(), c.title);
        EXPECT_EQ (alert->getNumButtons(), 1);

        juce::Component::SafePointer<juce::Component> watch (alert);
        // Dismisses the alert as its one button would.
        alert->exitModalState (0);
        EXPECT_TRUE (korvan::test::pumpUntil ([&]
                                              { return watch == nullptr; },
                                              2000))
            << "the alert deletes itself once dismissed";
    }
}

namespace
{
// Half a package at once, then nothing for longer than any test waits.
HttpReply stalledPackage (const std::string& package)
{
    // Sends half the package, 20000 of 40000 bytes, then waits 60000 ms before hanging up.
    HttpReply reply { 200, package };
    reply.sendBodyBytes = (int) package.size() / 2;
    reply.stallMs = 60000;
    return reply;
}

// A name starting Korvan_temp marks the download's temporary file in the folder.
bool holdsATemporaryFile (const juce::File& folder)
{
    for (const auto& name : namesIn (folder))
        if (name.startsWith ("Korvan_temp"))
            return true;

    return false;
}
} // namespace

TEST (UpdateChecker, ADownloadLeavesTheWindowAnsweringAndCancelOrTheBoxGoingStopsItLeavingNothing)
{
    for (const bool destroyTheBox : { false, true })
    {
        SCOPED_TRACE (destroyTheBox ? "the box destroyed, as when the app quits" : "Cancel clicked");

        const auto package = packageBytes (40000);
        LoopbackHttpServer server ([&] (const HttpRequest&)
                                   { return stalledPackage (package); });
        const auto folder = freshFolder ("stopped");
        const auto target = folder.getChildFile ("Korvan.zip");

        // Kept outside the box, so a word from a box that is gone would still be seen.
        juce::StringArray lines, alerts;
        auto box = std::make_unique<TestChecker> (server.address(), false);
        box->writeLine = [&lines] (const juce::String& line)
        { lines.add (line); };
        box->showAlert = [&alerts] (juce::MessageBoxIconType, const juce::String& title, const juce::String&)
        { alerts.add (title); };
        box->setVisible (true);
        box->answer = target;
        box->downloadButton().onClick();

        // The click has returned with the download under way, and the message loop serves
        // other calls while the package arrives.
        EXPECT_TRUE (box->isDownloading());
        // A temporary file appearing shows the download is writing the arriving bytes.
        ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                              { return holdsATemporaryFile (folder); },
                                              10000))
            << "waited for the package to start arriving";
        // A call posted now must run while the download is still under way, showing the message
        // loop is not blocked.
        ASSERT_TRUE (korvan::test::flushPostedCalls()) << "waited for a call posted during the download";
        EXPECT_TRUE (box->isDownloading()) << "the posted call ran while the download went on";
        EXPECT_EQ (box->label().getText(), "Downloading the update...");
        EXPECT_FALSE (box->downloadButton().isEnabled());
        EXPECT_TRUE (box->cancelButton().isEnabled());

        // Each pass stops the stalled download one way: by destroying the box or by clicking
        // Cancel.
        if (destroyTheBox)
            box.reset();
        else
            box->cancelButton().onClick();

        // The box's destructor waits for the worker, which removes the file on its way out;
        // Cancel returns at once and the worker follows.
        if (destroyTheBox)
            EXPECT_FALSE (holdsATemporaryFile (folder)) << "nothing is left behind once the box is gone";
        else
            EXPECT_TRUE (korvan::test::pumpUntil ([&]
                                                  { return ! holdsATemporaryFile (folder); },
                                                  10000))
                << "nothing is left behind once the download is cancelled";
        // Neither way leaves the target file behind.
        EXPECT_FALSE (target.exists());
        // The server counts a hang-up when the client drops the connection during the stall.
        EXPECT_TRUE (korvan::test::pumpUntil ([&]
                                              { return server.hangUps() == 1; },
                                              5000))
            << "waited for the connection to be dropped";
        // After posted calls have run, neither way has reported a line or an alert.
        ASSERT_TRUE (korvan::test::flushPostedCalls());
        EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString (", ");
        EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString (", ");

        if (! destroyTheBox)
        {
            // Cancel restores the offer: the label text, the download button enabled and the box
            // visible.
            EXPECT_FALSE (box->isDownloading());
            EXPECT_TRUE (box->isVisible()) << "a cancelled download offers the update again";
            EXPECT_EQ (box->label().getText(), "A new version is available!");
            EXPECT_TRUE (box->downloadButton().isEnabled());
        }
    }
}

TEST (UpdateChecker, ADownloadFollowsAtMostFiveRedirectsAndNeverToAnotherScheme)
{
    const auto package = packageBytes (20000);

    struct Case
    {
        const char* name;
        int redirects;
        int redirectStatus;
        std::string lastLocation; ///< where the last hop points, when not to the package
        bool succeeds;
    };

    // In the ftp row, PORT is replaced with the server's real port, so only the scheme makes the
    // hop fail.
    const Case cases[] = {
        { "no redirect", 0, 302, {}, true },
        { "five redirects", 5, 302, {}, true },
        { "six redirects", 6, 302, {}, false },
        { "five 307 redirects", 5, 307, {}, true },
        { "a redirect to ftp", 1, 302, "ftp://127.0.0.1:PORT/Korvan-Linux.zip", false },
        { "a redirect to a local file", 1, 302, "file:///etc/hostname", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The package's address sends the client along /hop/1 ... /hop/<redirects>, which then
        // answers with the package (or points elsewhere).
        std::unique_ptr<LoopbackHttpServer> server;
        // The handler reads the port through the captured unique_ptr, which is assigned before the
        // click that makes the first request.
        server = std::make_unique<LoopbackHttpServer> ([&] (const HttpRequest& r)
                                                       {
            // The package path is hop 0, and /hop/N gives N from the text after the prefix.
            // Example: with redirects 3, /hop/3 gives 3, which equals redirects and is answered
            // with the package.
            const auto hop = r.path == downloadPath ? 0 : std::atoi (r.path.c_str() + std::strlen ("/hop/"));

            if (hop == c.redirects)
                return HttpReply { 200, package };

            auto location = "/hop/" + std::to_string (hop + 1);

            // Only the last redirect, the one from hop redirects minus one, points to
            // lastLocation.
            if (hop + 1 == c.redirects && ! c.lastLocation.empty())
                location = juce::String (c.lastLocation).replace ("PORT", juce::String (server->port())).toStdString();

            HttpReply redirect { c.redirectStatus, "moved" };
            // The location goes out as an extra header line, ended by CR LF as HttpReply requires.
            redirect.extraHeaders = "Location: " + location + "\r\n";
            return redirect; });

        const auto target = freshFolder ("redirects").getChildFile ("Korvan.zip");
        TestChecker box (server->address(), false);
        box.setVisible (true);
        box.answer = target;
        box.downloadButton().onClick();
        ASSERT_TRUE (box.waitForDownload()) << "waited for the download to end";

        EXPECT_EQ (box.lines, juce::StringArray (c.succeeds ? successLine : inputFailedLine));
        EXPECT_EQ (target.existsAsFile(), c.succeeds);

        if (c.succeeds)
        {
            EXPECT_TRUE (contentsOf (target) == package);
        }

        const auto requests = server->requests();
        // Without a foreign location, the count is the first request plus one per hop followed,
        // capped by maxRedirects. For five redirects that is 5 + 1 = 6. With a foreign location
        // the last hop is never fetched, so the ftp and file rows see just 1 request.
        ASSERT_EQ ((int) requests.size(), c.lastLocation.empty() ? juce::jmin (c.redirects, tarn::HttpTransfer::maxRedirects) + 1 : c.redirects);

        // A 307 asks for the same request again; after a 302 the new address is fetched.
        for (size_t i = 1; i < requests.size(); ++i)
            EXPECT_EQ (requests[i].method, c.redirectStatus == 307 ? "POST" : "GET") << requests[i].path;
    }
}

TEST (UpdateChecker, TheSaveDialogProposesKorvanZipOnTheDesktopAndAsksBeforeReplacingIt)
{
    const auto package = packageBytes (20000);
    LoopbackHttpServer server ([&] (const HttpRequest&)
                               { return HttpReply { 200, package }; });

    // The desktop is created and given an existing Korvan.zip, so saving over it must ask first.
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    ASSERT_TRUE (desktop.createDirectory());
    const auto proposed = desktop.getChildFile ("Korvan.zip");
    ASSERT_TRUE (proposed.replaceWithText ("an older package"));

    // The real dialog (JUCE's own where no platform dialog is installed); any JUCE assertion
    // while launching it fails the test.
    tarn::UpdateChecker box ("Korvan", false, juce::String (server.address()));
    juce::StringArray lines;
    box.writeLine = [&lines] (const juce::String& line)
    { lines.add (line); };
    box.showAlert = [] (juce::MessageBoxIconType, const juce::String&, const juce::String&) {};
    box.setVisible (true);
    box.getButton (tarn::UpdateChecker::downloadButtonIndex)->onClick();

    juce::FileChooserDialogBox* dialog = nullptr;
    ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                          {
        // Polls until the topmost modal component is the file chooser dialog.
        dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        return dialog != nullptr; }))
        << "waited for the save dialog";

    juce::FileBrowserComponent* browser = nullptr;
    juce::TextButton* saveButton = nullptr;
    // Searches the dialog's component tree depth first for the browser and for the button labelled
    // Save.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (&c))
            browser = b;
        if (auto* t = dynamic_cast<juce::TextButton*> (&c); t != nullptr && t->getButtonText() == "Save")
            saveButton = t;
        for (auto* child : c.getChildren())
            find (*child);
    };
    find (*dialog);
    ASSERT_NE (browser, nullptr);
    ASSERT_NE (saveButton, nullptr);

    EXPECT_EQ (dialog->getName(), "Choose a location to save the update");
    EXPECT_TRUE (browser->isSaveMode());
    EXPECT_EQ (browser->getRoot().getFullPathName(), desktop.getFullPathName());
    EXPECT_EQ (browser->getSelectedFile (0).getFullPathName(), proposed.getFullPathName());
    // A suitable .zip name and an unsuitable .txt name show the browser's filter.
    EXPECT_TRUE (browser->isFileSuitable (desktop.getChildFile ("Other.zip")));
    EXPECT_FALSE (browser->isFileSuitable (desktop.getChildFile ("Korvan.txt"))) << "only zip files are shown";

    // Saving over the existing file asks first, and nothing is downloaded before the answer.
    saveButton->onClick();
    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                          {
        question = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        return question != nullptr; }))
        << "waited for the question before replacing the file";
    EXPECT_EQ (question->getName(), "File already exists");
    // Nothing is requested or downloaded while the question is open.
    EXPECT_TRUE (server.requests().empty());
    EXPECT_FALSE (box.isDownloading());

    // Closes the question with result 1; the download that follows shows this is the answer that
    // replaces the file.
    question->exitModalState (1);
    ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                          { return lines.size() == 1; },
                                          20000))
        << "waited for the download after the answer";
    EXPECT_EQ (lines, juce::StringArray (successLine));
    // The proposed file now holds the package byte for byte, replacing the older text.
    EXPECT_TRUE (contentsOf (proposed) == package);
}
