// Alerts while an editor is open are drawn in Korvan's look; what they carry (text editors,
// combo boxes, progress bars, custom components) must show and work in it, JUCE's own file
// dialog's "New Folder" question included. Its dialogs float over Korvan's window.

#include "DialogMarks.h"
#include "EditorTestSupport.h"
#include "PresetBarTestSupport.h"

#include <gtest/gtest.h>

using namespace korvan::test;

namespace
{
/** Pixels of an area that change when one component of a window is hidden: what it draws. */
int pixelsDrawnBy (juce::Component& window, juce::Component& part)
{
    const auto area = window.getLocalArea (part.getParentComponent(), part.getBounds());
    const auto shown = window.createComponentSnapshot (area, false);
    part.setVisible (false);
    const auto hidden = window.createComponentSnapshot (area, false);
    part.setVisible (true);

    int changed = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
    {
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const auto a = shown.getPixelAt (x, y), b = hidden.getPixelAt (x, y);
            const auto difference = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
            changed += difference > 24 ? 1 : 0;
        }
    }
    return changed;
}

template <typename Type>
Type* findOnDesktop (const std::function<bool (Type&)>& wanted = [] (Type&)
                     { return true; })
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = dynamic_cast<Type*> (desktop.getComponent (i)); c != nullptr && c->isVisible() && wanted (*c))
            return c;
    return nullptr;
}

juce::TextButton* findButton (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text && button->isShowing())
            return button;
        if (auto* inside = findButton (*child, text))
            return inside;
    }
    return nullptr;
}

} // namespace

TEST (AlertFields, EveryComponentAnAlertCarriesIsSeenInsideTheAlert)
{
    EditorFixture f;
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    ASSERT_EQ (&look, &f.editor->windowLAF) << "alerts are drawn in Korvan's look";

    // What the alert does not own outlives it.
    double progress = 0.4;
    juce::ToggleButton remember ("Remember this choice");
    remember.setSize (200, 24);
    std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow ("Export", "Choose how the sound is kept.", "OK", "Cancel", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
    alert->addTextEditor ("name", {}, "Name");
    alert->addComboBox ("format", { "Preset file", "Bank" }, "Format");
    alert->addProgressBarComponent (progress);
    alert->addCustomComponent (&remember);

    struct Part
    {
        const char* what;
        juce::Component* component;
        float drawnShare; // of its pixels, at least
    };
    const Part parts[] = {
        { "text editor", alert->getTextEditor ("name"), 0.5f },
        { "combo box", alert->getComboBoxComponent ("format"), 0.5f },
        { "progress bar", alert->getChildComponent (alert->getNumChildComponents() - 1), 0.0f },
        { "custom component", &remember, 0.02f },
    };

    for (const auto& part : parts)
    {
        SCOPED_TRACE (part.what);
        ASSERT_NE (part.component, nullptr);
        auto& c = *part.component;
        EXPECT_TRUE (c.isVisible());
        EXPECT_TRUE (alert->getLocalBounds().contains (c.getBounds())) << "inside the alert";
        for (auto* child : alert->getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button != &c)
            {
                EXPECT_FALSE (c.getBounds().intersects (button->getBounds())) << "clear of the buttons";
            }
        }

        const auto pixels = c.getWidth() * c.getHeight();
        EXPECT_GE ((float) pixelsDrawnBy (*alert, c), juce::jmax (1.0f, part.drawnShare * (float) pixels)) << "it can be seen";
    }

    // The progress bar is the one of the four JUCE makes itself; find it by what it is.
    bool foundProgressBar = false;
    for (auto* child : alert->getChildren())
    {
        if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
        {
            foundProgressBar = true;
            EXPECT_GE (pixelsDrawnBy (*alert, *bar), bar->getWidth() * bar->getHeight() / 2) << "the progress bar can be seen";
        }
    }
    EXPECT_TRUE (foundProgressBar);
    alert.reset();
}

// JUCE's own file dialog (used where no desktop dialog tool is installed): its "New Folder"
// question shows its name field, takes a typed name and makes the folder. The dialog and the
// question are marked as dialogs of Korvan's window, so tiling window managers float them.
TEST (FileDialogInWindow, NewFolderTakesATypedNameAndMakesTheFolder)
{
    EditorFixture f;
    auto& editor = *f.editor;
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return editor.isShowing(); }));

    const auto folder = juce::File::createTempFile ("korvan-dialog");
    ASSERT_TRUE (folder.createDirectory());
    const auto made = folder.getChildFile ("Pads of mine");

    juce::FileChooser chooser ("Save Preset", folder.getChildFile ("Bell.kvprst"), "*.kvprst", false);
    bool closed = false;
    chooser.launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, [&] (const juce::FileChooser&)
                         { closed = true; });

    juce::FileChooserDialogBox* dialog = nullptr;
    ASSERT_TRUE (pumpUntil ([&]
                            { return (dialog = findOnDesktop<juce::FileChooserDialogBox>()) != nullptr && dialog->isShowing(); },
                            10000))
        << "waited for JUCE's file dialog";

#if JUCE_LINUX || JUCE_BSD
    const auto editorWindow = (juce::pointer_sized_uint) editor.getPeer()->getNativeHandle();
    EXPECT_EQ (dialogMarksOf (*dialog).transientFor, editorWindow) << "the file dialog floats over Korvan";
    EXPECT_TRUE (dialogMarksOf (*dialog).isDialog);
#endif

    auto* newFolder = findButton (*dialog, "New Folder");
    ASSERT_NE (newFolder, nullptr);
    clickOn (*newFolder);

    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE (pumpUntil ([&]
                            { return (question = findOnDesktop<juce::AlertWindow>()) != nullptr && question->isShowing(); },
                            10000))
        << "waited for the New Folder question";

#if JUCE_LINUX || JUCE_BSD
    EXPECT_EQ (dialogMarksOf (*question).transientFor, editorWindow) << "the question floats over Korvan";
    EXPECT_TRUE (dialogMarksOf (*question).isDialog);
#endif

    auto* name = question->getTextEditor ("Folder Name");
    ASSERT_NE (name, nullptr);
    EXPECT_TRUE (name->isShowing());
    EXPECT_TRUE (question->getLocalBounds().contains (name->getBounds()));
    EXPECT_GE (pixelsDrawnBy (*question, *name), name->getWidth() * name->getHeight() / 2) << "the name field can be seen";
    // The question takes typing in its field as soon as its window has the focus, without a
    // click into the field first. A busy window manager may hand the focus over late: ask for it
    // as a click on the question's title bar would, and wait.
    question->toFront (true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return question->getPeer() != nullptr && question->getPeer()->isFocused(); }))
        << "waited for the New Folder question to have the focus";
    ASSERT_TRUE (pumpUntil ([&]
                            { return name->hasKeyboardFocus (false); }))
        << "waited for the name field to take the keys; they are with "
        << (juce::Component::getCurrentlyFocusedComponent() != nullptr ? juce::Component::getCurrentlyFocusedComponent()->getName() : juce::String ("nothing"));

    for (auto character : juce::String (made.getFileName()))
        pressKey (*question, juce::KeyPress (character, {}, character));
    EXPECT_EQ (name->getText(), made.getFileName());

    auto* create = findButton (*question, "Create Folder");
    ASSERT_NE (create, nullptr);
    clickOn (*create);
    EXPECT_TRUE (pumpUntil ([&]
                            { return made.isDirectory(); }))
        << "waited for the folder " << made.getFullPathName();

    if (auto* cancel = findButton (*dialog, "Cancel"))
        clickOn (*cancel);
    EXPECT_TRUE (pumpUntil ([&]
                            { return closed; }));
    folder.deleteRecursively();
}

#if JUCE_LINUX || JUCE_BSD
// A window manager decides whether a window floats when the window is mapped, and JUCE maps its
// windows before it tells anyone that they show: the marks must be on the window while JUCE
// builds it, before it is made visible.
TEST (FileDialogInWindow, DialogsAreMarkedBeforeTheyShow)
{
    EditorFixture f;
    auto& editor = *f.editor;
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return editor.isShowing(); }));
    const auto editorWindow = (juce::pointer_sized_uint) editor.getPeer()->getNativeHandle();

    const auto folder = juce::File::createTempFile ("korvan-dialog");
    ASSERT_TRUE (folder.createDirectory());

    // Each case builds a dialog window as JUCE does, up to the moment it would show it.
    struct FileDialog
    {
        explicit FileDialog (const juce::File& start)
            : browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, start, nullptr, nullptr)
            , box ("Save Preset", {}, browser, false, juce::Colours::darkgrey)
        {
            box.centreWithDefaultSize (nullptr);
        }
        juce::FileBrowserComponent browser;
        juce::FileChooserDialogBox box;
    };
    std::unique_ptr<juce::AlertWindow> alert;
    std::unique_ptr<FileDialog> fileDialog;

    const std::pair<const char*, std::function<juce::Component&()>> cases[] = {
        { "an alert with a button",
          [&]() -> juce::Component&
          {
              alert = std::make_unique<juce::AlertWindow> ("Replace?", "Bell exists.", juce::MessageBoxIconType::QuestionIcon);
              alert->addButton ("Replace", 1);
              return *alert;
          } },
        { "JUCE's own file dialog",
          [&]() -> juce::Component&
          {
              fileDialog = std::make_unique<FileDialog> (folder);
              return fileDialog->box;
          } },
    };

    for (const auto& [what, build] : cases)
    {
        SCOPED_TRACE (what);
        auto& window = build();
        ASSERT_TRUE (window.isOnDesktop());
        ASSERT_FALSE (window.isVisible());
        EXPECT_EQ (dialogMarksOf (window).transientFor, editorWindow) << "marked as Korvan's before it shows";
        EXPECT_TRUE (dialogMarksOf (window).isDialog);
    }

    fileDialog.reset();
    alert.reset();
    folder.deleteRecursively();
}
#endif
