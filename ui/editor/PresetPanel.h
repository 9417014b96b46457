#pragma once

#include "processor/PresetManager.h"
#include "ui/editor/CategoryBrowser.h"
#include "ui/editor/CustomPopupComboBox.h"
#include "ui/editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarn
{
/** The preset bar: the current preset's name (with "*" while modified) in a box that opens the
    category browser, buttons for the previous and next preset, and buttons that save the sound
    to a preset file and load one back. It keeps no preset state of its own: it shows what the
    preset manager holds and refreshes through the manager's two callbacks, which it owns for
    its whole life. Message thread only. */
class PresetPanel : public juce::Component,
                    private juce::ComponentListener
{
public:
    /** What a file dialog is opened with. */
    struct FileRequest
    {
        juce::String title;
        juce::File initialLocation;
        juce::String filePatterns;
        int flags = 0;
    };

    /** Takes the chosen file, or the empty file when the dialog was cancelled. */
    using FileAnswer = std::function<void (const juce::File&)>;

    /** Takes whether an existing file may be replaced. */
    using ReplaceAnswer = std::function<void (bool)>;

    explicit PresetPanel (PresetManager&);
    ~PresetPanel() override;

    void setUseCategoryBrowser (bool shouldUseBrowser);
    void updatePresetList();
    void updateButtons();
    juce::String getDisplayName (const juce::String& presetName) const;

    void savePreset();
    void loadPreset();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Takes the children's layout over from the bar and places the bar and its five children
        where the editor's layout puts them. */
    void placeInEditor (const EditorLayout::PresetBar&);

    /** When set, resized() calls it instead of laying the children out. */
    std::function<void()> layoutOverride;

    std::function<void()> onSaveClicked;
    std::function<void()> onLoadClicked;

    /** When set, called instead of opening the platform's file dialog. */
    std::function<void (const FileRequest&, FileAnswer)> onChooseFile;

    /** When set, called instead of asking in an alert window whether to replace a file. */
    std::function<void (const juce::File& existingFile, ReplaceAnswer)> onConfirmReplace;

    /** When set, called instead of showing a failed save or load in an alert window. */
    std::function<void (const juce::String& title, const juce::String& message)> onShowFailure;

    /** Where the file dialogs start: the documents folder when it exists, else the home folder. */
    static juce::File presetFolder();

    PresetManager& presetManager;

    CustomPopupComboBox presetList;
    std::unique_ptr<CategoryBrowser> categoryBrowser;
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton saveButton;
    juce::TextButton loadButton;
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    // The browser takes the keys while it is open; once it closes they go back where the
    // editor wants them (the on-screen keyboard), not to whatever button JUCE picks next.
    void componentVisibilityChanged (juce::Component&) override;

    void presetChosen();
    void showBrowser();
    void chooseFile (const FileRequest&, FileAnswer);
    void confirmReplace (const juce::File& existingFile, ReplaceAnswer);
    void saveToChosenFile (const juce::File& chosen);
    void save (const juce::File& chosen);
    void load (const juce::File& chosen);
    void showFailure (const juce::String& title, const juce::String& message);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};
} // namespace tarn
