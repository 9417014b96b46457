// Opens the real editor on a real processor, chooses a Pad preset, opens the category browser
// from the preset bar the way a click on the preset box does and writes the editor as it then
// looks into a PNG.
//
//   tools/render_preset_browser.sh
//   build/korvan_preset_browser_picture <PNG>

#include "processor/KorvanAudioProcessor.h"
#include "ui/editor/PresetPanel.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
template <typename Type>
Type* findChild (juce::Component& parent)
{
    // Searches depth first in pre-order: each child is tested before its own children, so the
    // first match in that order wins. Returns nullptr when no descendant has the type.
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* found = findChild<Type> (*child))
            return found;
    }
    return nullptr;
}

// Runs the message loop for 200 ms so that messages posted by the preceding calls are handled
// before their effect is checked.
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (200); }

int render (const juce::File& output)
{
    KorvanAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // A fixed size makes the snapshot, and with it the PNG, always 1036 × 665.
    editor->setSize (1036, 665);

    auto* panel = findChild<tarn::PresetPanel> (*editor);
    if (panel == nullptr)
    {
        std::cerr << "the editor has no preset bar" << std::endl;
        return 1;
    }

    // The category is set before the preset loads. The check below expects the browser to open on
    // this same category.
    processor.presetManager.currentCategory = "Pad";
    processor.presetManager.loadPreset ("Ice_Pad");
    // Opens the list the way a click would. The browser is only examined after pump has run the
    // loop.
    panel->presetList.showPopup();
    pump();

    auto* browser = panel->categoryBrowser.get();
    // Any of the three failures ends with exit code 1, and no file is written.
    if (browser == nullptr || ! browser->isVisible() || browser->selectedCategory != "Pad")
    {
        std::cerr << "the browser did not open on Pad" << std::endl;
        return 1;
    }

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // FileOutputStream appends to a file that already exists, so the old PNG is removed first;
    // otherwise the new image would land after its bytes.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    // openedOk is tested first, so nothing is written into a stream that failed to open.
    const auto written = stream.openedOk() && png.writeImageToStream (image, stream);

    // The processor is told before the editor is destroyed. Because written is only checked
    // afterwards, this runs on both the success and the failure path.
    processor.editorBeingDeleted (editor.get());
    editor.reset();

    if (! written)
    {
        std::cerr << "cannot write " << output.getFullPathName() << std::endl;
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // A usage error exits with 2, unlike the 1 that render returns on failure.
    if (argc != 2)
    {
        std::cerr << "usage: korvan_preset_browser_picture <PNG>" << std::endl;
        return 2;
    }

    // A relative argument resolves against the current directory. The path is worked out before
    // the GUI initialiser exists, which it does not need.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    // Keeps JUCE's GUI side initialised for the whole of render and shuts it down once render
    // returns.
    juce::ScopedJuceInitialiser_GUI juce;
    return render (output);
}
