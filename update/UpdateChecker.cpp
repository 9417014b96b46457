#include "update/UpdateChecker.h"

namespace tarn
{
namespace
{
    constexpr const char* dialogTitle = "Choose a location to save the update";
    constexpr const char* downloadedTitle = "Update Downloaded";
    constexpr const char* downloadedMessage = "The update has finished downloading!";
    constexpr const char* failedTitle = "Download Failed";
    constexpr const char* inputFailedMessage = "The update could not be downloaded from the update server. Check the network connection and try again.";
    constexpr const char* outputFailedMessage = "The update could not be saved as FILE. Choose a folder you can write to and try again.";
    constexpr const char* successLine = "Download completed successfully!";
    constexpr const char* outputFailedLine = "Failed to open output file.";
    constexpr const char* inputFailedLine = "Failed to open input stream.";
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
    auto* downloadButton = new juce::TextButton ("Download");
    auto* cancel = new juce::TextButton ("Cancel");
    label = new juce::Label ("UpdateLabel", offerText);
    label->setJustificationType (juce::Justification::centred);

    downloadButton->onClick = [this]
    { openSaveDialog(); };
    cancel->onClick = [this]
    { cancelClicked(); };

    buttonAreaRatio = buttonRowShare;

    addButton (cancel);
    addButton (downloadButton);
    addContent (label, { 0.0f, 0.0f, 1.0f, 1.0f });

    chooseTargetFile = [this] (std::function<void (const juce::File&)> completion)
    {
        // Picking a file to save to is what the dialog is for; replacing one is asked first.
        saveChooser.launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                     | juce::FileBrowserComponent::warnAboutOverwriting,
                                 [done = std::move (completion)] (const juce::FileChooser& chooser)
                                 { done (chooser.getResult()); });
    };
    showAlert = [] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, message);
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
    // Both workers are stopped before either is waited for, and the waits share one deadline:
    // past these calls neither calls anything of this box. A worker still running at the
    // deadline ends alone (the download's removes its temporary file).
    if (requestThread != nullptr)
        requestThread->cancel();

    if (download != nullptr)
        download->cancel();

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + stopTimeoutMs;
    const auto remainingMs = [deadline]
    { return (int) juce::jmax (0.0, deadline - juce::Time::getMillisecondCounterHiRes()); };

    if (requestThread != nullptr)
    {
        requestThread->waitForThreadToExit (remainingMs());
        requestThread->stopTimeoutMs = 0;
    }

    if (download != nullptr)
    {
        download->waitForWorkerToExit (remainingMs());
        download->stopTimeoutMs = 0;
    }

    requestThread.reset();
    download.reset();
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

void UpdateChecker::cancelClicked()
{
    // During a download Cancel stops it, and the box offers the update again.
    if (download != nullptr)
    {
        // The click returns at once: the worker ends alone and calls nothing of this box.
        download->cancel();
        download->stopTimeoutMs = 0;
        download.reset();
        showDownloading (false);
        return;
    }

    setVisible (false);
}

void UpdateChecker::showDownloading (bool downloading)
{
    label->setText (downloading ? downloadingText : offerText, juce::dontSendNotification);
    getButton (downloadButtonIndex)->setEnabled (! downloading);
}

void UpdateChecker::downloadUpdate (const juce::File& target)
{
    if (target == juce::File() || download != nullptr)
        return;

    // The outcome comes back to the message thread for this very download only: a box that is
    // gone, or a download that was cancelled meanwhile, hears nothing.
    const auto serial = ++downloadSerial;
    juce::Component::SafePointer<UpdateChecker> safeThis (this);

    auto onFinished = [safeThis, serial, target] (UpdateDownload::Result result)
    {
        // On the worker thread: touch no component, only post.
        juce::MessageManager::callAsync ([safeThis, serial, target, result]
                                         {
            auto* box = safeThis.getComponent();

            if (box != nullptr && box->download != nullptr && box->downloadSerial == serial)
                box->downloadFinished (result, target); });
    };

    download = std::make_unique<UpdateDownload> (getDownloadAddress(), target, downloadTimeoutMs, std::move (onFinished));
    showDownloading (true);

    if (! download->start())
        downloadFinished (UpdateDownload::Result::inputFailed, target);
}

void UpdateChecker::downloadFinished (UpdateDownload::Result result, const juce::File& target)
{
    download.reset();
    showDownloading (false);

    auto report = [this] (const char* line)
    {
        if (writeLine != nullptr)
            writeLine (line);
    };

    auto alert = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        if (showAlert != nullptr)
            showAlert (icon, title, message);
    };

    switch (result)
    {
        case UpdateDownload::Result::succeeded:
            report (successLine);
            alert (juce::MessageBoxIconType::NoIcon, downloadedTitle, downloadedMessage);
            setVisible (false);
            break;

        // After a failure the box stays, so the user can try again or cancel.
        case UpdateDownload::Result::inputFailed:
            report (inputFailedLine);
            alert (juce::MessageBoxIconType::WarningIcon, failedTitle, inputFailedMessage);
            break;

        case UpdateDownload::Result::outputFailed:
            report (outputFailedLine);
            alert (juce::MessageBoxIconType::WarningIcon, failedTitle, juce::String (outputFailedMessage).replace ("FILE", target.getFullPathName()));
            break;
    }
}
} // namespace tarn
