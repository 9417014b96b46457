/*
 * Runs the preset bar. The stepping buttons and the list call the preset manager directly. The
 * save and load buttons go through replaceable hooks to file dialogs, an overwrite question and
 * failure messages, and each of those can also be swapped out through a callback. The manager
 * drives every refresh: its preset-changed callback rebuilds the list and its text, and its
 * dirty-changed callback only rewrites the text. List item ids are a preset's index in the
 * manager's factory list plus one, and both updatePresetList and presetChosen rely on that
 * mapping. The category browser is created on first request and, while shown, lives in the
 * top-level component.
 */
#include "ui/editor/PresetPanel.h"

#include "ui/look/CustomLAF.h"
#include "ui/look/FocusPriorityOwner.h"
#include "ui/look/FontAudioIcons.h"

#include <BinaryData.h>

namespace tarn
{
namespace
{
    // The bar's own layout: a gap between the stepping group and the file buttons.
    constexpr int fileGroupGap = 10;

    const juce::String saveTitle { "Save Preset" };
    const juce::String loadTitle { "Load Preset" };
    const juce::String saveFailedTitle { "Preset not saved" };
    const juce::String loadFailedTitle { "Preset not loaded" };

    // Clicking a button never takes keyboard focus, so keys stay where the editor put them.
    // connectedEdges squares off the side that touches a neighbour, so each pair draws as one
    // group.
    void configureButton (juce::TextButton& button, int connectedEdges)
    {
        button.setWantsKeyboardFocus (false);
        button.setMouseClickGrabsKeyboardFocus (false);
        button.setConnectedEdges (connectedEdges);
    }
} // namespace

PresetPanel::PresetPanel (PresetManager& manager)
    : presetManager (manager)
{
    addAndMakeVisible (previousButton);
    configureButton (previousButton, juce::Button::ConnectedOnRight);
    previousButton.onClick = [this]
    { presetManager.loadPreviousPreset(); };

    addAndMakeVisible (presetList);
    presetList.setWantsKeyboardFocus (false);
    presetList.setMouseClickGrabsKeyboardFocus (false);
    presetList.setJustificationType (juce::Justification::centred);
    presetList.onChange = [this]
    { presetChosen(); };

    addAndMakeVisible (nextButton);
    configureButton (nextButton, juce::Button::ConnectedOnLeft);
    nextButton.onClick = [this]
    { presetManager.loadNextPreset(); };

    addAndMakeVisible (saveButton);
    configureButton (saveButton, juce::Button::ConnectedOnRight);
    // The save and load buttons call through onSaveClicked and onLoadClicked rather than
    // savePreset and loadPreset, so code holding the bar can replace what a click does. An emptied
    // hook makes the click do nothing.
    saveButton.onClick = [this]
    {
        if (onSaveClicked)
            onSaveClicked();
    };

    addAndMakeVisible (loadButton);
    configureButton (loadButton, juce::Button::ConnectedOnLeft);
    loadButton.onClick = [this]
    {
        if (onLoadClicked)
            onLoadClicked();
    };

    // These are the default actions for the two hooks; assigning either hook later replaces its
    // action.
    onSaveClicked = [this]
    { savePreset(); };
    onLoadClicked = [this]
    { loadPreset(); };

    saveButton.setButtonText (fontaudio::Save);
    saveButton.getProperties().set (CustomLAF::Properties::fontAudio, true);
    loadButton.setButtonText (fontaudio::Open);
    loadButton.getProperties().set (CustomLAF::Properties::fontAudio, true);

    // A new preset changes both the list's contents and its text, while a change in the dirty flag
    // only needs the text and its "*". Assigning these replaces whatever callbacks the manager
    // held before, so only one bar listens at a time.
    presetManager.onPresetChanged = [this]
    {
        updatePresetList();
        updateButtons();
    };
    presetManager.onDirtyChanged = [this]
    { updateButtons(); };

    // Fills the list and the text once, before any manager callback has fired.
    updatePresetList();
    updateButtons();
}

PresetPanel::~PresetPanel()
{
    // The preset manager outlives the bar and must never call into it once it is gone.
    presetManager.onPresetChanged = nullptr;
    presetManager.onDirtyChanged = nullptr;

    // The browser exists only after setUseCategoryBrowser (true), which is also where the panel
    // starts listening to it.
    if (categoryBrowser != nullptr)
        categoryBrowser->removeComponentListener (this);
}

void PresetPanel::setUseCategoryBrowser (bool shouldUseBrowser)
{
    // Turning the browser off only unhooks the popup. A browser already made is kept, and turning
    // it on again reuses it without adding the listener a second time.
    if (! shouldUseBrowser)
    {
        presetList.onShowPopup = nullptr;
        return;
    }

    if (categoryBrowser == nullptr)
    {
        categoryBrowser = std::make_unique<CategoryBrowser> (presetManager);
        // Choosing a preset in the browser runs nothing in the panel.
        categoryBrowser->onPresetSelected = [] (const juce::String&) {};
        categoryBrowser->addComponentListener (this);
    }

    presetList.onShowPopup = [this]
    { showBrowser(); };
}

void PresetPanel::showBrowser()
{
    if (categoryBrowser == nullptr)
        return;

    auto& browser = *categoryBrowser;
    auto* top = getTopLevelComponent();

    // The browser becomes a child of the top-level component and is sized to cover it.
    // anchorBounds gets the list's size, with its position converted from this panel's space into
    // the top-level component's.
    top->addChildComponent (browser);
    browser.setBounds (top->getLocalBounds());
    browser.anchorBounds = presetList.getBounds().withPosition (top->getLocalPoint (this, presetList.getPosition()));

    browser.resized();
    browser.toFront (true);
    browser.setVisible (true);
    // Focus is asked for only when the browser is showing, which also needs every parent to be
    // visible.
    if (browser.isShowing())
        browser.grabKeyboardFocus();

    // The category is set after the browser is visible. It is the manager's current category, or
    // the all-categories entry when the manager has none. The buttons are then rebuilt, and the
    // second resized call lays out the new buttons.
    browser.selectedCategory = presetManager.currentCategory.isNotEmpty() ? presetManager.currentCategory : CategoryBrowser::allCategory;
    browser.rebuildCategoryButtons();
    browser.resized();
}

void PresetPanel::componentVisibilityChanged (juce::Component& component)
{
    // Only the browser hiding triggers the hand-back; the browser becoming visible is ignored.
    if (&component == categoryBrowser.get() && ! component.isVisible())
        FocusPriorityOwner::giveFocusToNearestTarget (*this);
}

void PresetPanel::updatePresetList()
{
    // Cleared without notification, so rebuilding the list never reaches presetChosen and never
    // reloads a preset.
    presetList.clear (juce::dontSendNotification);

    const auto presets = presetManager.factoryPresets;
    // Ids are index plus one because a ComboBox id of 0 means no selection. A preset whose display
    // name is empty is left out but still uses up its id, so the index-to-id mapping holds for the
    // rest. Example: index 0 gets id 1, and index 4 gets id 5.
    for (int i = 0; i < presets.size(); ++i)
        if (const auto text = getDisplayName (presets[i]); text.isNotEmpty())
            presetList.addItem (text, i + 1);
}

void PresetPanel::updateButtons()
{
    const auto& name = presetManager.currentPresetName;
    // indexOf gives -1 for a name outside the factory list, so the id becomes 0 and nothing is
    // selected.
    presetList.setSelectedId (presetManager.factoryPresets.indexOf (name) + 1, juce::dontSendNotification);

    // setText then overrides the selected item's text. The box shows the display name, or the
    // default name when no name is current, with "*" appended while the manager's dirty flag is
    // set.
    auto text = name.isNotEmpty() ? getDisplayName (name) : presetManager.defaultPresetName;
    if (presetManager.dirty)
        text << "*";

    presetList.setText (text, juce::dontSendNotification);
}

juce::String PresetPanel::getDisplayName (const juce::String& presetName) const
{
    // A factory preset's display name is the original file name of the embedded resource named
    // presetName plus resourceSuffix, with as many trailing characters cut as the preset extension
    // has. Without such a resource, or when the resource's name is empty, the preset name is shown
    // as it is.
    const auto resourceName = presetName + presetManager.resourceSuffix;
    const auto* fileName = BinaryData::getNamedResourceOriginalFilename (resourceName.toRawUTF8());

    if (fileName == nullptr || *fileName == 0)
        return presetName;

    return juce::String::fromUTF8 (fileName).dropLastCharacters (presetManager.presetExtension.length());
}

void PresetPanel::presetChosen()
{
    const auto id = presetList.getSelectedId();
    // Id 0 means no item is selected, which updateButtons produces for a preset outside the
    // factory list.
    if (id < 1)
        return;

    const auto presets = presetManager.factoryPresets;
    // Ids beyond the current factory list load nothing.
    if (id <= presets.size())
        presetManager.loadPreset (presets[id - 1]);
}

//==============================================================================
juce::File PresetPanel::presetFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void PresetPanel::savePreset()
{
    // The dialog starts in the folder with the current sound's name proposed. Given the folder
    // itself, the platform's dialog would propose the folder's name ("Documents") as the file.
    auto proposed = juce::File::createLegalFileName (getDisplayName (presetManager.currentPresetName));
    // createLegalFileName can leave an empty name; in that case the default preset's display name
    // is proposed.
    if (proposed.isEmpty())
        proposed = getDisplayName (presetManager.defaultPresetName);

    // Replacing a file is always asked first: the platform's dialog asks for the file it
    // returns, saveToChosenFile for the one the preset extension leads to.
    const FileRequest request { saveTitle,
                                presetFolder().getChildFile (proposed + presetManager.presetExtension),
                                "*" + presetManager.presetExtension,
                                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting };

    // The answer arrives later through chooseFile, which drops it if the panel is gone by then.
    chooseFile (request, [this] (const juce::File& chosen)
                { saveToChosenFile (chosen); });
}

void PresetPanel::loadPreset()
{
    // Loading starts in the folder itself with no file proposed, and lists only files with the
    // preset extension.
    const FileRequest request { loadTitle,
                                presetFolder(),
                                "*" + presetManager.presetExtension,
                                juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles };

    chooseFile (request, [this] (const juce::File& chosen)
                { load (chosen); });
}

void PresetPanel::saveToChosenFile (const juce::File& chosen)
{
    // A default-constructed File is the answer of a cancelled dialog, so nothing is saved.
    if (chosen == juce::File())
        return;

    // The dialog only warned about the file it returned. When the file the manager writes differs
    // from it and already exists, a separate confirmation is needed; otherwise the save runs at
    // once.
    const auto target = presetManager.presetFileFor (chosen);
    if (target == chosen || ! target.existsAsFile())
    {
        save (chosen);
        return;
    }

    // The question can be answered after the panel is destroyed, so the save goes through a
    // SafePointer. A cancel saves nothing.
    confirmReplace (target, [safeThis = juce::Component::SafePointer<PresetPanel> (this), chosen] (bool replace)
                    {
                        if (replace && safeThis != nullptr)
                            safeThis->save (chosen); });
}

void PresetPanel::save (const juce::File& chosen)
{
    // Only a failed Result is reported; a successful save shows nothing here.
    if (const auto result = presetManager.savePresetToFile (chosen); result.failed())
        showFailure (saveFailedTitle, result.getErrorMessage());
}

void PresetPanel::load (const juce::File& chosen)
{
    if (const auto result = presetManager.loadPresetFromFile (chosen); result.failed())
        showFailure (loadFailedTitle, result.getErrorMessage());
}

void PresetPanel::showFailure (const juce::String& title, const juce::String& message)
{
    // With onShowFailure set, the message goes only there. Otherwise it goes to an asynchronous
    // warning box, which does not block the message thread.
    if (onShowFailure)
    {
        onShowFailure (title, message);
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, TRANS ("OK"));
}

void PresetPanel::chooseFile (const FileRequest& request, FileAnswer answer)
{
    // A dialog that ends after the bar is gone has nobody to answer.
    auto guardedAnswer = [safeThis = juce::Component::SafePointer<PresetPanel> (this), answer] (const juce::File& file)
    {
        if (safeThis != nullptr)
            answer (file);
    };

    // A replacement chooser also gets the guarded answer, so the same rule holds whoever shows the
    // dialog.
    if (onChooseFile)
    {
        onChooseFile (request, std::move (guardedAnswer));
        return;
    }

    // The chooser is kept in a member because launchAsync needs the FileChooser alive until it
    // calls back, and a new request replaces the previous one. The arguments ask for the native
    // dialog, do not treat file packages as folders, and give no parent component.
    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.filePatterns, true, false, nullptr);
    fileChooser->launchAsync (request.flags, [guardedAnswer] (const juce::FileChooser& chooser)
                              { guardedAnswer (chooser.getResult()); });
}

void PresetPanel::confirmReplace (const juce::File& existingFile, ReplaceAnswer answer)
{
    // The hook receives the answer unguarded; the save path adds its own SafePointer check. The
    // alert box reports 1 for Overwrite and 0 for Cancel, so any nonzero result means replace.
    if (onConfirmReplace)
    {
        onConfirmReplace (existingFile, std::move (answer));
        return;
    }

    // The same question the file dialog asks for the file it returns.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                        TRANS ("File already exists"),
                                        TRANS ("There's already a file called: FLNM").replace ("FLNM", existingFile.getFullPathName())
                                            + "\n\n" + TRANS ("Are you sure you want to overwrite it?"),
                                        TRANS ("Overwrite"),
                                        TRANS ("Cancel"),
                                        nullptr,
                                        juce::ModalCallbackFunction::create ([answer] (int result)
                                                                             { answer (result != 0); }));
}

//==============================================================================
void PresetPanel::paint (juce::Graphics&) {}

void PresetPanel::resized()
{
    // The override wins completely. After placeInEditor it is an empty function, so resizing
    // leaves the children where the editor put them.
    if (layoutOverride)
    {
        layoutOverride();
        return;
    }

    const auto width = getWidth();
    const auto height = getHeight();

    // Every width is clamped so that none goes negative. The right group is the load and save
    // buttons, each a square of the bar's height, plus the gap. Square stepping buttons sit at
    // both ends of what is left, with the list between them. Example: 300 by 20 puts load at 280,
    // save at 260 (20 wide), previous at 0, next at 230, and the list from 20 to 230. At 30 wide,
    // save shrinks to 10 and the list to nothing.
    const auto rightGroup = juce::jmin (width, 2 * height + fileGroupGap);
    const auto fileGroup = juce::jmin (rightGroup, 2 * height);
    const auto loadWidth = juce::jmin (fileGroup, height);
    loadButton.setBounds (width - loadWidth, 0, loadWidth, height);
    saveButton.setBounds (width - fileGroup, 0, fileGroup - loadWidth, height);

    const auto left = width - rightGroup;
    const auto previousWidth = juce::jmin (left, height);
    const auto nextWidth = juce::jmin (left - previousWidth, height);
    previousButton.setBounds (0, 0, previousWidth, height);
    nextButton.setBounds (left - nextWidth, 0, nextWidth, height);
    presetList.setBounds (previousWidth, 0, left - previousWidth - nextWidth, height);
}

void PresetPanel::placeInEditor (const EditorLayout::PresetBar& place)
{
    // The empty override is set before any bounds change. The resized call that setBounds
    // triggers, and every later one, then leaves the placed children alone.
    layoutOverride = [] {};

    setBounds (place.bounds);
    previousButton.setBounds (place.previous);
    presetList.setBounds (place.list);
    nextButton.setBounds (place.next);
    saveButton.setBounds (place.save);
    loadButton.setBounds (place.load);
}
} // namespace tarn
