/*
 * Tests the preset bar against a real processor's preset manager: what it builds, the text and
 * selected id in the list box, its own and owner-given layouts, stepping, the category browser,
 * and saving and loading files. PanelFixture builds a processor, a host sized like the editor, and
 * a panel placed by the editor layout with the browser switched on. FileFixture adds handlers that
 * record each file request, replace question and failure instead of showing a dialog, so a test
 * ends a dialog by calling the stored answer with a file of its choosing. The PresetFilesInWindow
 * tests clear one handler so that JUCE's real alert window appears, then find it among the
 * desktop's components and press its buttons.
 */
#include "ui/editor/PresetPanel.h"

#include "processor/KorvanAudioProcessor.h"
#include "ui/look/CustomLAF.h"
#include "ui/look/FontAudioIcons.h"

#include "PresetBarTestSupport.h"

#include <gtest/gtest.h>

using tarn::PresetPanel;

namespace
{
// Members are built in declaration order: the processor, the reference into its manager, the host,
// and then the panel, which needs that reference. The constructor body sizes the host before
// placing the panel, so the layout is computed for 1036 x 665.
struct PanelFixture
{
    PanelFixture()
    {
        host.setSize (1036, 665);
        host.addAndMakeVisible (panel);
        // placeInEditor takes the bar's rectangles from the editor layout. PlacedByItsOwner shows
        // that it also installs layoutOverride, so later resizes leave the children where they
        // were put.
        panel.placeInEditor (EditorLayout (host.getWidth(), host.getHeight()).presetBar());
        // This creates the category browser. The browser tests depend on it existing from here on.
        panel.setUseCategoryBrowser (true);
    }

    // Moving one parameter is enough for the manager to mark the preset as modified, which makes
    // the list show a star.
    void edit()
    {
        processor.apvts.getParameter ("op_1_ratio")->setValueNotifyingHost (0.3f);
        processor.apvts.copyState(); // the value reaches the tree now, not on the state's timer
    }

    KorvanAudioProcessor processor;
    tarn::PresetManager& presets = processor.presetManager;
    juce::Component host;
    PresetPanel panel { presets };
};

struct Bounds
{
    const char* child;
    juce::Rectangle<int> bounds;
};

// Only the children named in expected are compared, looked up by their short key. An unknown key
// throws from map::at. The key is streamed into the failure message, so it says which child is
// wrong.
void expectChildren (PresetPanel& panel, const std::vector<Bounds>& expected)
{
    const std::map<juce::String, juce::Component*> children {
        { "previous", &panel.previousButton },
        { "next", &panel.nextButton },
        { "list", &panel.presetList },
        { "save", &panel.saveButton },
        { "load", &panel.loadButton },
    };

    for (const auto& e : expected)
        EXPECT_EQ (children.at (e.child)->getBounds(), e.bounds) << e.child;
}
} // namespace

// Both manager callbacks start as handlers that fail. If the panel's constructor called them
// instead of replacing them, the test would fail; the ASSERT_TRUE checks at the end only confirm
// that new handlers were installed.
TEST (PresetPanel, BuildsItsChildrenAndTakesTheManagersCallbacks)
{
    KorvanAudioProcessor processor;
    auto& presets = processor.presetManager;
    presets.onPresetChanged = []
    { FAIL() << "an earlier handler must be replaced"; };
    presets.onDirtyChanged = []
    { FAIL() << "an earlier handler must be replaced"; };

    PresetPanel panel (presets);

    EXPECT_TRUE (panel.getName().isEmpty());
    EXPECT_EQ (panel.previousButton.getName(), "<");
    EXPECT_EQ (panel.previousButton.getButtonText(), "<");
    EXPECT_EQ (panel.nextButton.getName(), ">");
    EXPECT_EQ (panel.nextButton.getButtonText(), ">");
    EXPECT_EQ (panel.saveButton.getButtonText(), fontaudio::Save);
    EXPECT_EQ (panel.loadButton.getButtonText(), fontaudio::Open);
    EXPECT_TRUE ((bool) panel.saveButton.getProperties()[CustomLAF::Properties::fontAudio]);
    EXPECT_TRUE ((bool) panel.loadButton.getProperties()[CustomLAF::Properties::fontAudio]);
    EXPECT_EQ (panel.presetList.getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_EQ (panel.categoryBrowser, nullptr);
    EXPECT_EQ (panel.fileChooser, nullptr);
    EXPECT_FALSE (panel.layoutOverride);
    EXPECT_TRUE (panel.onSaveClicked);
    EXPECT_TRUE (panel.onLoadClicked);

    // This is the expected child order and edge joining: previous, list and next are drawn as one
    // group, and save and load as another. The list's -1 is never read, because the dynamic_cast
    // below skips it as it is no Button.
    const std::pair<juce::Component*, int> children[] = {
        { &panel.previousButton, juce::Button::ConnectedOnRight },
        { &panel.presetList, -1 },
        { &panel.nextButton, juce::Button::ConnectedOnLeft },
        { &panel.saveButton, juce::Button::ConnectedOnRight },
        { &panel.loadButton, juce::Button::ConnectedOnLeft },
    };

    for (int i = 0; i < 5; ++i)
    {
        auto [child, edges] = children[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (panel.getIndexOfChildComponent (child), i);
        EXPECT_TRUE (child->isVisible());
        EXPECT_FALSE (child->getWantsKeyboardFocus());
        EXPECT_FALSE (child->getMouseClickGrabsKeyboardFocus());
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            EXPECT_EQ (button->getConnectedEdgeFlags(), edges);
        }
    }

    // One item per factory preset, in the manager's order, with the index plus one as id.
    ASSERT_EQ (panel.presetList.getNumItems(), 102);
    // The assert above fixes the item count at 102. Ids start at 1 because a ComboBox reserves id
    // 0 for no selection.
    for (int i = 0; i < 102; ++i)
    {
        EXPECT_EQ (panel.presetList.getItemId (i), i + 1);
        EXPECT_EQ (panel.presetList.getItemText (i), panel.getDisplayName (presets.factoryPresets[i]));
    }

    ASSERT_TRUE (presets.onPresetChanged);
    ASSERT_TRUE (presets.onDirtyChanged);
    // A fresh manager starts on the initial preset, shown with its underscore turned into a space.
    EXPECT_EQ (panel.presetList.getText(), "Initial Preset");
}

TEST (PresetPanel, ShowsTheDisplayNameWithAStarWhileModified)
{
    PanelFixture f;
    auto& box = f.panel.presetList;

    // Loading a factory preset selects its item, at index plus one. Editing drops the selection to
    // id 0 and appends a star. Loading again restores both.
    f.presets.loadPreset ("Mistery_Bell");
    EXPECT_EQ (box.getText(), "Mistery Bell");
    EXPECT_EQ (box.getSelectedId(), f.presets.factoryPresets.indexOf ("Mistery_Bell") + 1);

    f.edit();
    EXPECT_EQ (box.getText(), "Mistery Bell*");
    EXPECT_EQ (box.getSelectedId(), 0);

    f.presets.loadPreset ("Initial_Preset");
    EXPECT_EQ (box.getText(), "Initial Preset");
    EXPECT_EQ (box.getSelectedId(), f.presets.factoryPresets.indexOf ("Initial_Preset") + 1);

    struct Case
    {
        juce::String name;
        bool dirty;
        juce::String shown;
    };

    // Each row sets the manager's name and dirty flag directly and calls updateButtons, bypassing
    // loadPreset. Each row gives the exact text expected. An empty name shows Initial_Preset with
    // its underscore, and calm_pad is left as typed, unlike the factory Calm_Pad.
    const Case cases[] = {
        { "", false, "Initial_Preset" },
        { "", true, "Initial_Preset*" },
        { "My_Sound", false, "My_Sound" },
        { "My_Sound", true, "My_Sound*" },
        { "pluck_exe", false, "pluck.exe" },
        { "_888_Organ", true, "888 Organ*" },
        { "calm_pad", false, "calm_pad" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name + (c.dirty ? " modified" : ""));
        f.presets.currentPresetName = c.name;
        f.presets.dirty = c.dirty;
        f.panel.updateButtons();

        EXPECT_EQ (box.getText(), c.shown);
        const auto index = f.presets.factoryPresets.indexOf (c.name);
        // The selection is index plus one only for a clean factory name. A modified sound, or a
        // name not found in factoryPresets (indexOf gives -1), leaves id 0, so the text is shown
        // without any item selected.
        EXPECT_EQ (box.getSelectedId(), c.dirty || index < 0 ? 0 : index + 1);
    }
}

TEST (PresetPanel, OwnLayoutKeepsSquareButtonsAndAGapBeforeTheFileButtons)
{
    struct Case
    {
        int width, height;
        std::vector<Bounds> children;
    };

    // In the first row, the 30 pixel height gives four square 30 x 30 buttons and a 10 pixel gap
    // before save, and the list takes the rest: 300 - 4 * 30 - 10 = 170. At 50 wide, load keeps
    // 30, save gets the remaining 20, and everything else shrinks to 0. At 95, the file buttons
    // (60) and the gap (10) leave 25, which all goes to previous.
    const Case cases[] = {
        { 300, 30, { { "previous", { 0, 0, 30, 30 } }, { "list", { 30, 0, 170, 30 } }, { "next", { 200, 0, 30, 30 } }, { "save", { 240, 0, 30, 30 } }, { "load", { 270, 0, 30, 30 } } } },
        { 50, 30, { { "previous", { 0, 0, 0, 30 } }, { "list", { 0, 0, 0, 30 } }, { "next", { 0, 0, 0, 30 } }, { "save", { 0, 0, 20, 30 } }, { "load", { 20, 0, 30, 30 } } } },
        { 95, 30, { { "previous", { 0, 0, 25, 30 } }, { "list", { 25, 0, 0, 30 } }, { "next", { 25, 0, 0, 30 } }, { "save", { 35, 0, 30, 30 } }, { "load", { 65, 0, 30, 30 } } } },
    };

    // Each case uses a fresh panel that has not been through placeInEditor, so no layoutOverride
    // is set and setSize runs the bar's own resized.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        KorvanAudioProcessor processor;
        PresetPanel panel (processor.presetManager);
        panel.setSize (c.width, c.height);
        expectChildren (panel, c.children);
    }

    // A hook takes the layout over entirely.
    KorvanAudioProcessor processor;
    PresetPanel panel (processor.presetManager);
    int calls = 0;
    // With layoutOverride set, resized calls only the hook, so the load button keeps its default
    // empty bounds.
    panel.layoutOverride = [&]
    { ++calls; };
    panel.setSize (300, 30);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (panel.loadButton.getBounds(), juce::Rectangle<int>());
}

TEST (PresetPanel, PlacedByItsOwnerTheBarKeepsItsChildrenWhereTheyWerePut)
{
    PanelFixture f;
    // These rectangles are arbitrary and are relative to the bar. The panel must apply them
    // exactly as given, not compute its own.
    const EditorLayout::PresetBar place { { 100, 10, 300, 40 }, { 0, 0, 40, 40 }, { 40, 0, 180, 40 }, { 220, 0, 30, 40 }, { 260, 0, 20, 40 }, { 280, 0, 20, 40 } };
    f.panel.placeInEditor (place);

    const std::vector<Bounds> children { { "previous", place.previous }, { "list", place.list }, { "next", place.next }, { "save", place.save }, { "load", place.load } };
    EXPECT_EQ (f.panel.getBounds(), place.bounds);
    expectChildren (f.panel, children);

    // The bar's own layout stays out of it from then on.
    EXPECT_TRUE (f.panel.layoutOverride);
    // A resize after placement must not move any child, because the installed override replaces
    // the bar's own layout.
    f.panel.setSize (500, 30);
    expectChildren (f.panel, children);
}

TEST (PresetPanel, PreviousAndNextStepThroughTheManager)
{
    PanelFixture f;
    // The category is set after loading, so the load cannot overwrite it. The expected neighbours
    // are those of Calm_Pad with Pad as the current category.
    f.presets.loadPreset ("Calm_Pad");
    f.presets.currentCategory = "Pad";

    f.panel.nextButton.triggerClick();
    // triggerClick delivers the click asynchronously, so the message loop is pumped before
    // checking.
    korvan::test::pump (20);
    EXPECT_EQ (f.presets.currentPresetName, "Celestial_Garden");
    EXPECT_EQ (f.panel.presetList.getText(), "Celestial Garden");

    f.panel.previousButton.triggerClick();
    // Two steps back from Celestial_Garden: one returns to Calm_Pad, and the next goes to the
    // preset before it.
    f.panel.previousButton.triggerClick();
    korvan::test::pump (20);
    EXPECT_EQ (f.presets.currentPresetName, "A_New_Beginning");
    EXPECT_EQ (f.panel.presetList.getText(), "A New Beginning");
}

// Without setUseCategoryBrowser, the box's own change callback loads the chosen item.
// sendNotificationSync makes that callback run inside setSelectedId.
TEST (PresetPanel, WithoutTheBrowserTheListLoadsTheChosenPreset)
{
    KorvanAudioProcessor processor;
    PresetPanel panel (processor.presetManager);

    const auto index = processor.presetManager.factoryPresets.indexOf ("Ice_Pad");
    panel.presetList.setSelectedId (index + 1, juce::sendNotificationSync);
    EXPECT_EQ (processor.presetManager.currentPresetName, "Ice_Pad");
    EXPECT_EQ (panel.presetList.getText(), "Ice Pad");

    // An id beyond the list or none loads nothing.
    panel.presetList.addItem ("Beyond", 500);
    // Id 500 lies past the factory items, so it maps to no preset and the current name stays
    // Ice_Pad.
    panel.presetList.setSelectedId (500, juce::sendNotificationSync);
    EXPECT_EQ (processor.presetManager.currentPresetName, "Ice_Pad");
}

TEST (PresetPanel, OpeningTheBoxShowsTheBrowserOverTheWholeWindowInTheCurrentCategory)
{
    PanelFixture f;
    // The fixture has already created the browser, but it has no parent until the box's popup is
    // asked for. showPopup then goes to the browser through onShowPopup instead of the box's own
    // menu.
    ASSERT_NE (f.panel.categoryBrowser, nullptr);
    auto& browser = *f.panel.categoryBrowser;
    EXPECT_EQ (browser.getParentComponent(), nullptr) << "not yet shown";
    EXPECT_TRUE (browser.onPresetSelected);

    struct Case
    {
        juce::String currentCategory, shown;
    };

    for (const auto& c : { Case { "", "All" }, Case { "Bass", "Bass" }, Case { "Pluck", "Pluck" } })
    {
        SCOPED_TRACE (c.shown);
        f.presets.currentCategory = c.currentCategory;
        f.panel.presetList.showPopup();

        EXPECT_EQ (browser.getParentComponent(), &f.host);
        EXPECT_EQ (browser.getBounds(), f.host.getLocalBounds());
        EXPECT_TRUE (browser.isVisible());
        EXPECT_EQ (f.host.getIndexOfChildComponent (&browser), f.host.getNumChildComponents() - 1) << "in front";
        // The anchor and panel rectangles are exact values for the 1036 x 665 host the fixture
        // builds.
        EXPECT_EQ (browser.anchorBounds, juce::Rectangle<int> (421, 22, 231, 42));
        EXPECT_EQ (browser.selectedCategory, c.shown);
        // The button of the shown category carries the highlight colour, looked up by that
        // category's position in the manager's list. An empty current category shows All.
        EXPECT_EQ (browser.categoryButtons[f.presets.categories.indexOf (c.shown)]->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffcf5c36));
        EXPECT_EQ (browser.panelBounds, juce::Rectangle<int> (237, 64, 600, 400));
        EXPECT_FALSE (f.panel.presetList.isPopupActive()) << "the box's own list never opens";

        // Hiding the browser lets the next case open it again from the box.
        browser.setVisible (false);
    }

    // Switched off, the box opens its own list again.
    f.panel.setUseCategoryBrowser (false);
    // Switching the browser off removes the hook, so the box falls back to its own popup.
    // Switching it on again reuses the same browser instead of making a new one.
    EXPECT_FALSE (f.panel.presetList.onShowPopup);
    f.panel.setUseCategoryBrowser (true);
    EXPECT_EQ (f.panel.categoryBrowser.get(), &browser) << "created once";
}

// The panel lives in an inner scope so its destructor runs before the checks. It must clear both
// manager callbacks and remove the browser from the host, or the manager's next load would call
// into a destroyed panel.
TEST (PresetPanel, ManagerCallsNoBarCodeOnceTheBarIsGone)
{
    KorvanAudioProcessor processor;
    juce::Component host;
    host.setSize (1036, 665);

    {
        PresetPanel panel (processor.presetManager);
        panel.setUseCategoryBrowser (true);
        host.addAndMakeVisible (panel);
        panel.presetList.showPopup();
        // The two children are the panel and the browser that showPopup added to the host.
        ASSERT_EQ (host.getNumChildComponents(), 2);
    }

    EXPECT_FALSE (processor.presetManager.onPresetChanged);
    EXPECT_FALSE (processor.presetManager.onDirtyChanged);
    EXPECT_EQ (host.getNumChildComponents(), 0) << "the browser leaves the window with the bar";

    // The load and the step must now run with no bar attached. The final name shows the manager
    // still steps normally.
    processor.presetManager.loadPreset ("Ice_Pad");
    processor.presetManager.loadNextPreset();
    EXPECT_EQ (processor.presetManager.currentPresetName, "Industrial_Pluck");
}

//==============================================================================
namespace
{
// The bar with its file dialogs answered by the test.
struct FileFixture : PanelFixture
{
    // The handlers store each request and its answer instead of opening a dialog, so the test
    // decides when a dialog ends and with which file. onShowFailure joins the title and the
    // message into one string for comparison.
    FileFixture()
    {
        panel.onChooseFile = [this] (const PresetPanel::FileRequest& request, PresetPanel::FileAnswer answer)
        {
            requests.push_back (request);
            answers.push_back (std::move (answer));
        };
        panel.onConfirmReplace = [this] (const juce::File& file, PresetPanel::ReplaceAnswer answer)
        {
            questions.add (file);
            replaceAnswers.push_back (std::move (answer));
        };
        panel.onShowFailure = [this] (const juce::String& title, const juce::String& message)
        { failures.push_back (title + ": " + message); };
    }

    // This clicks save, lets the queued click run, and then answers the newest request. The tests
    // pass juce::File() for a cancelled dialog and expect nothing to change.
    void save (const juce::File& chosen)
    {
        panel.saveButton.triggerClick();
        korvan::test::pump (20);
        ASSERT_FALSE (answers.empty());
        answers.back() (chosen);
    }

    void load (const juce::File& chosen)
    {
        panel.loadButton.triggerClick();
        korvan::test::pump (20);
        ASSERT_FALSE (answers.empty());
        answers.back() (chosen);
    }

    // This reads the raw value of the parameter that edit() moves, so a test can tell whether a
    // load restored the sound or left it alone.
    float ratio() const { return processor.apvts.getRawParameterValue ("op_1_ratio")->load(); }

    // getNonexistentChildFile picks an unused presets name. The folder is created on construction
    // and deleted with its contents on destruction.
    struct TemporaryFolder
    {
        TemporaryFolder() { folder.createDirectory(); }
        ~TemporaryFolder() { folder.deleteRecursively(); }
        // Under the test process's own temporary home: tests run side by side never share it.
        const juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("presets", "");
    };

    // temporary is declared before folder, so the File exists before anything reads through the
    // reference.
    TemporaryFolder temporary;
    const juce::File& folder = temporary.folder;

    std::vector<PresetPanel::FileRequest> requests;
    // answers[i] belongs to requests[i]. The callbacks are kept here so a test can call them after
    // the click has returned.
    std::vector<PresetPanel::FileAnswer> answers;
    juce::Array<juce::File> questions;
    std::vector<PresetPanel::ReplaceAnswer> replaceAnswers;
    std::vector<juce::String> failures;
};
} // namespace

// The dialogs start in the documents folder, or in the home folder when there is none. The save
// dialog proposes the sound's name: given a folder, the platform's dialog would propose the
// folder's own name ("Documents") as the file to write.
TEST (PresetPanel, SaveAndLoadDialogsAskForPresetFilesInTheDocumentsFolder)
{
    // This test deletes and recreates the real documents folder. documentsExisted records whether
    // it has to be removed again at the end.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // If documents and home were the same folder, the two cases could not be told apart.
    ASSERT_NE (documents, home);
    const bool documentsExisted = documents.isDirectory();
    using Flags = juce::FileBrowserComponent::FileChooserFlags;

    for (const bool documentsExist : { false, true })
    {
        SCOPED_TRACE (documentsExist ? "with a documents folder" : "without a documents folder");
        if (documentsExist)
            ASSERT_TRUE (documents.createDirectory());
        else
            ASSERT_TRUE (documents.deleteRecursively());
        const auto folder = documentsExist ? documents : home;

        FileFixture f;
        f.presets.loadPreset ("Ice_Pad");
        f.edit();
        // Both clicks are queued and run in the single pump below, and the handler records the
        // save request first.
        f.panel.saveButton.triggerClick();
        f.panel.loadButton.triggerClick();
        korvan::test::pump (20);
        ASSERT_EQ (f.requests.size(), 2u);

        const auto& save = f.requests[0];
        EXPECT_EQ (save.title, "Save Preset");
        // The save request names a file in the folder, built from the display name plus the
        // extension. It must not be the folder itself.
        EXPECT_EQ (save.initialLocation, folder.getChildFile ("Ice Pad.kvprst"));
        EXPECT_FALSE (save.initialLocation.isDirectory());
        EXPECT_EQ (save.filePatterns, "*.kvprst");
        EXPECT_EQ (save.flags, Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting);

        // JUCE's own dialog opens in the folder with that name in its box.
        juce::FileBrowserComponent browser (save.flags, save.initialLocation, nullptr, nullptr);
        // A FileBrowserComponent built from the same flags and location shows which folder and
        // file name the dialog would open with.
        EXPECT_EQ (browser.getRoot(), folder);
        EXPECT_EQ (browser.getSelectedFile (0), folder.getChildFile ("Ice Pad.kvprst"));

        const auto& load = f.requests[1];
        EXPECT_EQ (load.title, "Load Preset");
        EXPECT_EQ (load.initialLocation, folder);
        EXPECT_EQ (load.filePatterns, "*.kvprst");
        EXPECT_EQ (load.flags, Flags::openMode | Flags::canSelectFiles);
    }

    // After the loop the documents folder always exists, so it is deleted only if it was missing
    // before the test.
    if (! documentsExisted)
        documents.deleteRecursively();

    // A new fixture with its own folder, used to check that a replaced save handler takes over.
    FileFixture f;
    // The buttons run whatever the owner puts in their place.
    int saves = 0;
    f.panel.onSaveClicked = [&]
    { ++saves; };
    f.panel.saveButton.triggerClick();
    korvan::test::pump (20);
    EXPECT_EQ (saves, 1);
    EXPECT_TRUE (f.requests.empty());
}

// A name chosen without the extension gets .kvprst appended. The file stores presetName as the
// file's name, and loading it brings back the edited ratio. A sound loaded from a file shows its
// name but selects no factory item.
TEST (PresetPanel, SavedSoundComesBackUnderItsFileName)
{
    FileFixture f;
    f.presets.loadPreset ("Ice_Pad");
    f.edit();
    const auto edited = f.ratio();
    ASSERT_EQ (f.panel.presetList.getText(), "Ice Pad*");

    f.save (f.folder.getChildFile ("My Sound"));

    const auto file = f.folder.getChildFile ("My Sound.kvprst");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (f.questions.isEmpty()) << "nothing was there to replace";
    EXPECT_EQ (f.panel.presetList.getText(), "My Sound");
    EXPECT_EQ (f.panel.presetList.getSelectedId(), 0);
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "My Sound");

    f.presets.loadPreset ("Calm_Pad");
    // Calm_Pad must change the ratio; otherwise a later successful load could not be told apart
    // from no load at all.
    ASSERT_NE (f.ratio(), edited);

    f.load (file);
    EXPECT_EQ (f.presets.currentPresetName, "My Sound");
    EXPECT_FALSE (f.presets.dirty);
    EXPECT_EQ (f.panel.presetList.getText(), "My Sound");
    EXPECT_EQ (f.panel.presetList.getSelectedId(), 0);
    EXPECT_EQ (f.ratio(), edited);

    // A cancelled dialog changes nothing.
    f.save (juce::File());
    f.load (juce::File());
    EXPECT_EQ (f.panel.presetList.getText(), "My Sound");
    // There is still only the one file, so the cancelled save wrote nothing.
    EXPECT_EQ (f.folder.findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST (PresetPanel, AddingTheExtensionAsksBeforeReplacingAnotherFile)
{
    struct Case
    {
        const char* what;
        juce::String chosen, target;
        bool targetExists, asked, replace;
    };

    // Only a name that the extension was added to leads to a question, since the platform dialog
    // never saw that file. A chosen file that already exists, such as Bass.kvprst or Bass.KVPRST
    // (the extension matches whatever its case), is written at once.
    const Case cases[] = {
        { "a new name", "Bass", "Bass.kvprst", false, false, false },
        { "the name of an existing preset file, kept", "Bass", "Bass.kvprst", true, true, false },
        { "the name of an existing preset file, replaced", "Bass", "Bass.kvprst", true, true, true },
        { "a name with a dot", "Bass.old", "Bass.old.kvprst", true, true, true },
        { "the existing file itself: the dialog has asked", "Bass.kvprst", "Bass.kvprst", true, false, false },
        { "the extension in capitals", "Bass.KVPRST", "Bass.KVPRST", true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FileFixture f;
        f.presets.loadPreset ("Ice_Pad");
        f.edit();

        const auto target = f.folder.getChildFile (c.target);
        const juce::String oldContent = "kept";
        if (c.targetExists)
        {
            ASSERT_TRUE (target.replaceWithText (oldContent));
        }

        f.save (f.folder.getChildFile (c.chosen));

        ASSERT_EQ (f.questions.size(), c.asked ? 1 : 0);
        // A case that asks must write nothing before the answer. A case that does not ask writes
        // immediately.
        const auto savedAtOnce = ! c.asked;
        if (c.asked)
        {
            EXPECT_EQ (f.questions[0], target);
            EXPECT_EQ (target.loadFileAsString(), oldContent) << "nothing is written before the answer";
            EXPECT_EQ (f.panel.presetList.getText(), "Ice Pad*");
            // Answering true replaces the file. Answering false keeps it, and the sound stays
            // modified with its starred text.
            f.replaceAnswers[0](c.replace);
        }

        const auto written = savedAtOnce || c.replace;
        EXPECT_EQ (target.loadFileAsString() != oldContent, written);
        // A written file renames the sound after the file without its extension; for example,
        // Bass.old.kvprst shows Bass.old.
        EXPECT_EQ (f.panel.presetList.getText(), written ? target.getFileNameWithoutExtension() : juce::String ("Ice Pad*"));
        // There is exactly one file in every case: either the pre-made target or the newly written
        // one.
        EXPECT_EQ (f.folder.findChildFiles (juce::File::findFiles, false).size(), 1) << "no other file appears";
    }
}

TEST (PresetPanel, FailedSaveOrLoadSaysWhatWentWrongAndLeavesTheSoundAndTheBar)
{
    FileFixture f;
    f.presets.loadPreset ("Ice_Pad");
    f.edit();
    const auto ratio = f.ratio();

    const auto path = [&f] (const juce::String& name)
    { return f.folder.getChildFile (name).getFullPathName(); };

    const auto notAPreset = f.folder.getChildFile ("Other.kvprst");
    ASSERT_TRUE (notAPreset.replaceWithText ("<?xml version=\"1.0\"?>\n<Something presetName=\"x\"/>\n"));
    const auto garbage = f.folder.getChildFile ("Garbage.kvprst");
    ASSERT_TRUE (garbage.replaceWithText ("not xml at all"));
    const auto busy = f.folder.getChildFile ("Busy.kvprst");
    ASSERT_TRUE (busy.createDirectory());

    struct Case
    {
        bool save;
        juce::File chosen;
        juce::String shown;
    };
    // Each case expects exactly one failure, joined as title and message. The paths are built from
    // the fixture's folder so the texts match wherever the test runs.
    std::vector<Case> cases {
        { true, f.folder.getChildFile ("missing").getChildFile ("Bass"), "Preset not saved: Could not save \"" + path ("missing/Bass.kvprst") + "\": the folder \"" + path ("missing") + "\" does not exist." },
        { true, busy, "Preset not saved: Could not save \"" + busy.getFullPathName() + "\": a folder of that name is in the way." },
        { false, notAPreset, "Preset not loaded: Could not load \"" + notAPreset.getFullPathName() + "\": it is not a Korvan preset." },
        { false, garbage, "Preset not loaded: Could not load \"" + garbage.getFullPathName() + "\": it is not a Korvan preset." },
        { false, f.folder.getChildFile ("Missing.kvprst"), "Preset not loaded: Could not load \"" + path ("Missing.kvprst") + "\": the file does not exist." },
        { false, f.folder, "Preset not loaded: Could not load \"" + f.folder.getFullPathName() + "\": it is a folder, not a preset file." },
        { false, juce::File ("/dev/zero"), "Preset not loaded: Could not load \"/dev/zero\": it is not an ordinary file." },
    };
    // Nobody may write there, whoever runs the test.
    if (juce::File ("/sys").isDirectory())
        cases.push_back ({ true, juce::File ("/sys/Bass"), "Preset not saved: Could not save \"/sys/Bass.kvprst\": the folder \"/sys\" cannot be written to (Permission denied)." });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen.getFullPathName());
        f.failures.clear();
        // A failed attempt must leave the name, the dirty flag, the ratio and the starred text as
        // they were.
        c.save ? f.save (c.chosen) : f.load (c.chosen);

        EXPECT_EQ (f.failures, (std::vector<juce::String> { c.shown }));
        EXPECT_EQ (f.panel.presetList.getText(), "Ice Pad*");
        EXPECT_EQ (f.presets.currentPresetName, "Ice_Pad");
        EXPECT_TRUE (f.presets.dirty);
        EXPECT_EQ (f.ratio(), ratio);
    }

    // A cancelled dialog is no failure.
    f.failures.clear();
    f.save (juce::File());
    f.load (juce::File());
    EXPECT_TRUE (f.failures.empty());
}

// The panel is destroyed while its save dialog is still pending. The held answer is then called
// and must write no file.
TEST (PresetPanel, DialogThatEndsAfterTheBarIsGoneDoesNothing)
{
    FileFixture f;
    auto gone = std::make_unique<PresetPanel> (f.presets);
    PresetPanel::FileAnswer lateAnswer;
    gone->onChooseFile = [&] (const PresetPanel::FileRequest&, PresetPanel::FileAnswer answer)
    { lateAnswer = std::move (answer); };

    // savePreset calls onChooseFile directly, so the answer is already held without pumping.
    gone->savePreset();
    ASSERT_TRUE (lateAnswer);
    gone.reset();

    lateAnswer (f.folder.getChildFile ("Late"));
    EXPECT_FALSE (f.folder.getChildFile ("Late.kvprst").exists());
}

TEST (PresetFilesInWindow, AlertAsksBeforeTheExtensionLeadsToAnotherFile)
{
    // With onConfirmReplace cleared, the panel asks through JUCE's alert. The test finds the alert
    // among the desktop's components, presses a button by its text, and waits until the alert is
    // gone.
    for (const auto* answer : { "Cancel", "Overwrite" })
    {
        SCOPED_TRACE (answer);
        FileFixture f;
        f.panel.onConfirmReplace = nullptr; // the real question, in an alert window
        f.presets.loadPreset ("Ice_Pad");

        const auto target = f.folder.getChildFile ("Bass.kvprst");
        ASSERT_TRUE (target.replaceWithText ("kept"));
        // No edit was made after loading, so the text is expected without a star.
        f.save (f.folder.getChildFile ("Bass"));

        juce::AlertWindow* alert = nullptr;
        ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                              {
                                                  for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                                                      if (auto* a = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                                                          alert = a;
                                                  return alert != nullptr; }));
        EXPECT_EQ (alert->getName(), "File already exists");
        EXPECT_EQ (target.loadFileAsString(), "kept");

        alert->triggerButtonClick (answer);
        // The alert counts as closed once the desktop is empty or its first component is no alert
        // window.
        ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                              { return juce::Desktop::getInstance().getNumComponents() == 0
                                                       || dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (0)) == nullptr; }));
        // Pumping further lets any messages posted by the answer run before the checks.
        korvan::test::pump (50);

        const auto replaced = juce::String (answer) == "Overwrite";
        EXPECT_EQ (target.loadFileAsString() != "kept", replaced);
        EXPECT_EQ (f.panel.presetList.getText(), replaced ? "Bass" : "Ice Pad");
    }
}

TEST (PresetFilesInWindow, FailedLoadShowsAnAlertUntilItIsDismissed)
{
    FileFixture f;
    f.panel.onShowFailure = nullptr; // the real alert window
    f.presets.loadPreset ("Ice_Pad");

    // The missing file fails the load, and with onShowFailure cleared the panel shows JUCE's alert
    // window.
    f.load (f.folder.getChildFile ("Missing.kvprst"));

    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                          {
                                              for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                                                  if (auto* a = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                                                      alert = a;
                                              return alert != nullptr; },
                                          10000))
        << "waited for the alert window";
    EXPECT_EQ (alert->getName(), "Preset not loaded");
    EXPECT_TRUE (alert->isShowing());
    // An open alert leaves the bar's text unchanged, and with no edit there is no star.
    EXPECT_EQ (f.panel.presetList.getText(), "Ice Pad");

    // Pressing OK must close the alert, and the bar stays as it was.
    alert->triggerButtonClick ("OK");
    ASSERT_TRUE (korvan::test::pumpUntil ([&]
                                          {
                                              for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                                                  if (dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                                                      return false;
                                              return true; },
                                          10000))
        << "waited for the alert to close";
    EXPECT_EQ (f.panel.presetList.getText(), "Ice Pad");
}
