#pragma once

#include "ui/look/MessageBox.h"
#include "update/UpdateDownload.h"
#include "update/WebRequestThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarn
{
/** The small box that tells the user a newer version exists and downloads its package.

    It asks the update server once, from its constructor, on a worker thread; it stays hidden
    unless the server answers 200 with a version other than this one. "Download" asks for a
    file and downloads into a temporary file beside it, which replaces the chosen file only
    once the whole package has arrived. The download runs on a worker thread: meanwhile the box
    says so, and its Cancel stops the download. */
class UpdateChecker : public MessageBox
{
public:
    static constexpr const char* currentVersion = "1.0.0";
    static constexpr const char* defaultServerAddress = KORVAN_UPDATE_SERVER;

    /** The name of this platform in the package's file name. */
#if JUCE_MAC
    static constexpr const char* platformName = "Mac";
#else
    static constexpr const char* platformName = "Linux";
#endif

    static constexpr int cancelButtonIndex = 0;
    static constexpr int downloadButtonIndex = 1;

    static constexpr float buttonRowShare = 0.475f;

    static constexpr const char* offerText = "A new version is available!";
    static constexpr const char* downloadingText = "Downloading the update...";

    UpdateChecker (juce::String productName, bool checkEnabled, juce::String serverAddress = defaultServerAddress);
    ~UpdateChecker() override;

    void resized() override;

    /** Whether a version reply names another version: status 200 and a text other than this
        version once surrounding white space is trimmed. An empty reply names none. */
    static bool isNewerVersionReply (const juce::String& body, int status);

    juce::URL getVersionQueryAddress() const;
    juce::URL getDownloadAddress() const;

    /** The save dialog's completion: starts downloading the package into the chosen file; the
        empty file (a cancelled dialog) does nothing. */
    void downloadUpdate (const juce::File& target);

    /** Whether a download is under way (from its start until its outcome is shown). */
    bool isDownloading() const { return download != nullptr; }

    /** Opens the save dialog and later hands the chosen file, or the empty file when the user
        cancels, to the completion. The default is the native save dialog. */
    std::function<void (std::function<void (const juce::File&)> completion)> chooseTargetFile;

    /** Shows the alert after a download; the default is an alert window without waiting. */
    std::function<void (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)> showAlert;

    /** Writes one line about the download's outcome; the default is standard error. */
    std::function<void (const juce::String& line)> writeLine;

    /** How long the destructor waits, in all, for the query's and the download's workers once
        both are cancelled; a worker still running then ends alone. */
    int stopTimeoutMs = 4000;

    /** How long the download may wait for the server to connect or to send more bytes. */
    int downloadTimeoutMs = WebRequestThread::connectionTimeoutMs;

protected:
    const juce::String productName;
    const juce::String serverAddress;
    const bool checkEnabled;
    juce::FileChooser saveChooser;
    std::unique_ptr<WebRequestThread> requestThread;

private:
    static void handleVersionReply (juce::Component::SafePointer<UpdateChecker> box, const juce::String& body, int status);

    void openSaveDialog();
    void cancelClicked();
    void showDownloading (bool downloading);
    void downloadFinished (UpdateDownload::Result result, const juce::File& target);

    bool saveDialogOpen = false;
    juce::Label* label = nullptr;
    std::unique_ptr<UpdateDownload> download;
    int downloadSerial = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
} // namespace tarn
