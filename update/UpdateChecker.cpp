#include "update/UpdateChecker.h"

namespace tarn
{
namespace
{
    constexpr const char* dialogTitle = "Choose a location to save the update";
    constexpr const char* labelText = "A new version is available!";
    constexpr const char* downloadedTitle = "Update Downloaded";
    constexpr const char* downloadedMessage = "The update has finished downloading!";
    constexpr const char* successLine = "Download completed successfully!";
    constexpr const char* outputFailedLine = "Failed to open output file.";
    constexpr const char* inputFailedLine = "Failed to open input stream.";
    constexpr int maxRedirects = 5;

    bool isSuccessStatus (int status) { return status >= 200 && status < 300; }
} // namespace

UpdateChecker::UpdateChecker (juce::String name, bool enabled, juce::String server)
    : productName (std::move (name))
    , serverAddress (std::move (server))
    , checkEnabled (enabled)
    , saveChooser (dialogTitle,
                   juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile (productName + ".zip"),
                   "*.zip",
                   true)
{
    auto* download = new juce::TextButton ("Download");
    auto* cancel = new juce::TextButton ("Cancel");
    auto* label = new juce::Label ("UpdateLabel", labelText);
    label->setJustificationType (juce::Justification::centred);

    download->onClick = [this]
    { openSaveDialog(); };
    cancel->onClick = [this]
    { setVisible (false); };

    buttonAreaRatio = buttonRowShare;

    addButton (cancel);
    addButton (download);
    addContent (label, { 0.0f, 0.0f, 1.0f, 1.0f });

    chooseTargetFile = [this] (std::function<void (const juce::File&)> completion)
    {
        saveChooser.launchAsync (juce::FileBrowserComponent::saveMode,
                                 [done = std::move (completion)] (const juce::FileChooser& chooser)
                                 { done (chooser.getResult()); });
    };
    showAlert = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
    };
    writeLine = [] (const juce::String& line)
    { juce::Logger::outputDebugString (line); };

    if (checkEnabled)
    {
        juce::Component::SafePointer<UpdateChecker> safeThis (this);
        requestThread = std::make_unique<WebRequestThread> (getVersionQueryAddress(), [safeThis] (const juce::String& body, int status)
                                                            { handleVersionReply (safeThis, body, status); });
        requestThread->startThread (juce::Thread::Priority::normal);
    }
}

UpdateChecker::~UpdateChecker()
{
    // The query goes first: it is cancelled, and past this line it calls nothing.
    requestThread.reset();
}

void UpdateChecker::resized()
{
    MessageBox::resized();
}

bool UpdateChecker::isNewerVersionReply (const juce::String& body, int status)
{
    if (status != 200)
        return false;

    const auto version = body.trim();
    return version.isNotEmpty() && version != currentVersion;
}

juce::URL UpdateChecker::getVersionQueryAddress() const
{
    return juce::URL (serverAddress + "/plugin-info/" + productName + ".txt");
}

juce::URL UpdateChecker::getDownloadAddress() const
{
    return juce::URL (serverAddress + "/plugin-files/a/" + productName + "-" + platformName + ".zip");
}

void UpdateChecker::handleVersionReply (juce::Component::SafePointer<UpdateChecker> box, const juce::String& body, int status)
{
    // On the worker thread: touch no component, only post.
    if (! isNewerVersionReply (body, status))
        return;

    juce::MessageManager::callAsync ([box]
                                     {
        if (auto* b = box.getComponent())
            b->setVisible (true); });
}

void UpdateChecker::openSaveDialog()
{
    // A second dialog on top of an open one would lose the first one's answer.
    if (saveDialogOpen || chooseTargetFile == nullptr)
        return;

    saveDialogOpen = true;
    juce::Component::SafePointer<UpdateChecker> safeThis (this);

    chooseTargetFile ([safeThis] (const juce::File& chosen)
                      {
        if (auto* box = safeThis.getComponent())
        {
            box->saveDialogOpen = false;
            box->downloadUpdate (chosen);
        } });
}

void UpdateChecker::downloadUpdate (const juce::File& target)
{
    if (target == juce::File())
        return;

    auto report = [this] (const char* line)
    {
        if (writeLine != nullptr)
            writeLine (line);
    };

    juce::WebInputStream in (getDownloadAddress(), true);
    in.withNumRedirectsToFollow (maxRedirects);
    in.withConnectionTimeout (downloadTimeoutMs);

    // An error page is not the package: only a 2xx answer is downloaded.
    if (! in.connect (nullptr) || in.isError() || ! isSuccessStatus (in.getStatusCode()))
    {
        report (inputFailedLine);
        return;
    }

    // The package lands beside the chosen file and replaces it only when it is whole, so a
    // failed download leaves an existing file as it was and nothing is ever appended to it.
    juce::TemporaryFile temporary (target);
    auto result = CopyResult::writeFailed;

    {
        juce::FileOutputStream out (temporary.getFile(), downloadBufferBytes);

        if (out.failedToOpen())
        {
            report (outputFailedLine);
            return;
        }

        result = copyWhole (in, out);
    }

    if (result == CopyResult::readFailed)
    {
        report (inputFailedLine);
        return;
    }

    if (result == CopyResult::writeFailed || ! temporary.overwriteTargetFileWithTemporary())
    {
        report (outputFailedLine);
        return;
    }

    report (successLine);

    if (showAlert != nullptr)
        showAlert (downloadedTitle, downloadedMessage);

    setVisible (false);
}

UpdateChecker::CopyResult UpdateChecker::copyWhole (juce::WebInputStream& in, juce::FileOutputStream& out)
{
    juce::HeapBlock<char> block ((size_t) copyBlockBytes);
    juce::int64 copied = 0;

    for (;;)
    {
        const auto got = in.read (block.get(), copyBlockBytes);

        if (got <= 0)
            break;

        if (! out.write (block.get(), (size_t) got))
            return CopyResult::writeFailed;

        copied += got;
    }

    // A connection that broke off, or fewer bytes than the server announced, is not a package.
    const auto announced = in.getTotalLength();

    if (in.isError() || (announced >= 0 && copied != announced))
        return CopyResult::readFailed;

    out.flush();
    return out.getStatus().wasOk() ? CopyResult::complete : CopyResult::writeFailed;
}
} // namespace tarn
