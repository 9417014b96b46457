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
        showAlert = [this] (const juce::String& title, const juce::String& message)
        { alerts.add (title + ": " + message); };
        writeLine = [this] (const juce::String& line)
        { lines.add (line); };
    }

    bool waitForQuery() { return requestThread == nullptr || requestThread->waitForThreadToExit (8000); }

    void answerDialog (const juce::File& file)
    {
        auto completion = std::move (pendingDialog);
        pendingDialog = nullptr;
        completion (file);
    }

    juce::TextButton& cancelButton() { return *getButton (cancelButtonIndex); }
    juce::TextButton& downloadButton() { return *getButton (downloadButtonIndex); }

    std::optional<juce::File> answer;
    std::function<void (const juce::File&)> pendingDialog;
    int dialogsOpened = 0;
    juce::StringArray alerts, lines;
};

const juce::String successLine = "Download completed successfully!";
const juce::String inputFailedLine = "Failed to open input stream.";
const juce::String outputFailedLine = "Failed to open output file.";
const juce::String alertText = "Update Downloaded: The update has finished downloading!";

std::string packageBytes (size_t size)
{
    // Binary, with zero bytes, and more than a few copy blocks long.
    std::string bytes (size, '\0');
    juce::Random random (19);

    for (auto& b : bytes)
        b = (char) random.nextInt (256);

    bytes.replace (0, 4, "PK\x03\x04", 4);
    return bytes;
}

std::string contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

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
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("downloads").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

const std::string downloadPath = "/plugin-files/a/Korvan-Linux.zip";
} // namespace

TEST (UpdateChecker, ShowsTheBoxOnlyForStatus200AndAnotherVersion)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        bool refused;
        bool shown;
    };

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
        RefusingPort refusing;
        TestChecker box (c.refused ? refusing.address() : server.address());

        EXPECT_FALSE (box.isVisible()) << "hidden until the reply says otherwise";
        ASSERT_TRUE (box.waitForQuery());
        ASSERT_TRUE (korvan::test::flushPostedCalls());
        EXPECT_EQ (box.isVisible(), c.shown);
        EXPECT_TRUE (box.lines.isEmpty()) << "the query writes nothing";

        if (! c.refused)
        {
            const auto requests = server.requests();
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
        korvan::test::pumpUntil ([]
                                 { return false; },
                                 200);
        EXPECT_FALSE (box.isVisible());
    }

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
        juce::Component::SafePointer<juce::Component> watch (box.get());

        if (waitForTheRequest)
        {
            ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                                  { return server.requests().size() == 1; }));
        }

        const auto start = juce::Time::getMillisecondCounterHiRes();
        box.reset();
        const auto destroyMs = korvan::test::millisecondsSince (start);

        EXPECT_LT (destroyMs, 1000.0);
        ASSERT_TRUE (korvan::test::flushPostedCalls());
        EXPECT_EQ (watch.getComponent(), nullptr);
        EXPECT_TRUE (korvan::test::pumpUntil ([]
                                              { return korvan::test::threadsNamed (tarn::WebRequestThread::systemThreadName().toStdString()) == 0; },
                                              1000));

        if (waitForTheRequest)
        {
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
    EXPECT_TRUE (korvan::test::flushPostedCalls());
}

TEST (UpdateChecker, LaysOutTheLabelAndTwoButtonsInTheTwoHundredBySixtyBox)
{
    TestChecker box ("http://127.0.0.1:1", false);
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
    EXPECT_EQ (box.getButton (2), nullptr);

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
    EXPECT_EQ (box.dialogsOpened, 0);
}

TEST (UpdateChecker, DownloadsIntoTheChosenFileOnlyWhenThePackageArrivesWhole)
{
    const auto package = packageBytes (40000);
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

        LoopbackHttpServer server ([&] (const HttpRequest& r)
                                   { return r.path == downloadPath ? c.reply : HttpReply { 404, "wrong path" }; });
        RefusingPort refusing;
        const auto folder = freshFolder ("table");

        auto target = folder.getChildFile ("Korvan.zip");

        if (c.target == Target::existing)
        {
            ASSERT_TRUE (target.replaceWithData (oldFile.data(), oldFile.size()));
        }

        // A path through a plain file: no one, root included, can create a file there.
        if (c.target == Target::unwritableFolder)
        {
            const auto plainFile = folder.getChildFile ("not-a-folder");
            ASSERT_TRUE (plainFile.replaceWithText ("x"));
            target = plainFile.getChildFile ("Korvan.zip");
        }

        const auto namesBefore = namesIn (folder);

        TestChecker box (c.refused ? refusing.address() : server.address(), false);
        box.setVisible (true);
        box.answer = target;
        box.downloadButton().onClick();

        const auto succeeded = c.line == successLine;
        EXPECT_EQ (box.lines, juce::StringArray (c.line));
        EXPECT_EQ (box.alerts, succeeded ? juce::StringArray (alertText) : juce::StringArray());
        EXPECT_EQ (box.isVisible(), ! succeeded) << "the box stays after a failure, so the user can try again";

        if (succeeded)
        {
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
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the plain-file row covers this case";

    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "package" }; });
    const auto folder = freshFolder ("read-only");
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    TestChecker box (server.address(), false);
    box.setVisible (true);
    box.answer = folder.getChildFile ("Korvan.zip");
    box.downloadButton().onClick();

    chmod (folder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (box.lines, juce::StringArray (outputFailedLine));
    EXPECT_TRUE (box.alerts.isEmpty());
    EXPECT_TRUE (box.isVisible());
}

TEST (UpdateChecker, AStalledDownloadFailsInsteadOfHangingTheWindow)
{
    const auto package = packageBytes (40000);
    LoopbackHttpServer server ([&] (const HttpRequest&)
                               { return HttpReply { 200, package, 0, 0, 30000 }; });
    const auto target = freshFolder ("stalled").getChildFile ("Korvan.zip");

    TestChecker box (server.address(), false);
    box.downloadTimeoutMs = 1000;
    box.setVisible (true);
    box.answer = target;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    box.downloadButton().onClick();
    const auto elapsedMs = korvan::test::millisecondsSince (start);

    EXPECT_LT (elapsedMs, 15000.0) << "well before the server's thirty-second stall ends";
    EXPECT_EQ (box.lines, juce::StringArray (inputFailedLine));
    EXPECT_TRUE (box.alerts.isEmpty());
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
    box.downloadButton().onClick();
    EXPECT_EQ (box.dialogsOpened, 1) << "a second click while the dialog is open does nothing";

    // Cancelling the dialog changes nothing, and the next click opens it again.
    box.answerDialog (juce::File());
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.lines.isEmpty());
    EXPECT_TRUE (server.requests().empty());

    box.downloadButton().onClick();
    EXPECT_EQ (box.dialogsOpened, 2);

    box.answerDialog (freshFolder ("one-dialog").getChildFile ("Korvan.zip"));
    EXPECT_EQ (box.lines, juce::StringArray (successLine));
    EXPECT_FALSE (box.isVisible());
}

TEST (UpdateChecker, ADialogAnsweredAfterTheBoxIsGoneDoesNothing)
{
    std::function<void (const juce::File&)> completion;

    {
        TestChecker box ("http://127.0.0.1:1", false);
        box.downloadButton().onClick();
        completion = std::move (box.pendingDialog);
    }

    ASSERT_TRUE (completion != nullptr);
    completion (freshFolder ("late").getChildFile ("Korvan.zip"));
}

TEST (UpdateChecker, AddressesNameTheProductAndThisPlatformsPackage)
{
    tarn::UpdateChecker box ("Korvan", false, "https://updates.example.invalid");
    EXPECT_EQ (box.getVersionQueryAddress().toString (false), "https://updates.example.invalid/plugin-info/Korvan.txt");
    EXPECT_EQ (box.getDownloadAddress().toString (false), "https://updates.example.invalid/plugin-files/a/Korvan-Linux.zip");
}

TEST (UpdateChecker, AfterADownloadTheAlertWindowSaysSoWithoutWaiting)
{
    LoopbackHttpServer server ([] (const HttpRequest&)
                               { return HttpReply { 200, "package" }; });
    const auto target = freshFolder ("alert").getChildFile ("Korvan.zip");

    // Only the dialog and the lines are replaced: the alert is the real one.
    tarn::UpdateChecker box ("Korvan", false, juce::String (server.address()));
    box.chooseTargetFile = [&] (std::function<void (const juce::File&)> completion)
    { completion (target); };
    box.writeLine = [] (const juce::String&) {};
    box.setVisible (true);

    box.getButton (1)->onClick();
    EXPECT_FALSE (box.isVisible());

    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    auto* alert = dynamic_cast<juce::AlertWindow*> (modal);
    ASSERT_NE (alert, nullptr) << "the download returned with the alert still open";
    EXPECT_EQ (alert->getName(), "Update Downloaded");
    EXPECT_EQ (alert->getNumButtons(), 1);

    juce::Component::SafePointer<juce::Component> watch (alert);
    alert->exitModalState (0);
    EXPECT_TRUE (korvan::test::pumpUntil ([&]
                                          { return watch == nullptr; },
                                          2000))
        << "the alert deletes itself once dismissed";
}
