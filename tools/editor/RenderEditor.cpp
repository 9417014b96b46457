// Draws the real editor, on a real processor and under its own look-and-feels, into a PNG.
//
//   tools/render_editor.sh
//   build/korvan_render_editor [--dense-routing] <output PNG> [width height] [factory preset] [operator 1-6]
//
// --dense-routing sets most of the modulation matrix and three output levels after the preset,
// so the picture shows the routing diagram lit along many paths.
//
// The editor is painted with createComponentSnapshot, so no window is opened. Its destructor
// writes the window size into the product's settings file: run it with a throw-away HOME, as
// the script does.

#include "processor/KorvanAudioProcessor.h"
#include "ui/editor/KorvanAudioProcessorEditor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
[[noreturn]] void fail (const juce::String& message)
{
    std::cerr << "korvan_render_editor: " << message << std::endl;
    std::_Exit (1); // JUCE's singletons must not be torn down from here
}

// A stack of modulators over three carriers: most arrows of the diagram carry signal.
void setDenseRouting (KorvanAudioProcessor& processor)
{
    const std::pair<const char*, float> values[] = {
        { "op_1_level", 0.8f },
        { "op_2_level", 0.55f },
        { "op_4_level", 0.4f },
        { "mod_2_1", 0.5f },
        { "mod_3_1", 0.3f },
        { "mod_3_2", 0.6f },
        { "mod_4_2", 0.25f },
        { "mod_4_3", 0.45f },
        { "mod_5_1", 0.2f },
        { "mod_5_3", 0.35f },
        { "mod_5_4", 0.5f },
        { "mod_6_2", 0.3f },
        { "mod_6_4", 0.4f },
        { "mod_6_5", 0.7f },
    };

    for (const auto& [id, value] : values)
    {
        auto* parameter = processor.apvts.getParameter (id);
        if (parameter == nullptr)
            fail (juce::String ("no parameter ") + id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto dense = argc > 1 && juce::String (argv[1]) == "--dense-routing";
    if (dense)
    {
        --argc;
        ++argv;
    }

    if (argc < 2)
        fail ("usage: korvan_render_editor [--dense-routing] <output PNG> [width height] [factory preset] [operator 1-6]");

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto width = argc > 3 ? juce::String (argv[2]).getIntValue() : KorvanAudioProcessorEditor::defaultWidth;
    const auto height = argc > 3 ? juce::String (argv[3]).getIntValue() : KorvanAudioProcessorEditor::defaultHeight;
    const auto preset = argc > 4 ? juce::String (argv[4]) : juce::String();
    const auto selected = argc > 5 ? juce::String (argv[5]).getIntValue() : 1;

    if (width <= 0 || height <= 0 || selected < 1 || selected > 6)
        fail ("width, height or operator out of range");

    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;
    {
        KorvanAudioProcessor processor;
        if (preset.isNotEmpty())
        {
            processor.presetManager.loadPreset (preset);
            if (processor.presetManager.currentPresetName != preset)
                fail ("no factory preset named " + preset);
        }
        if (dense)
            setDenseRouting (processor);

        std::unique_ptr<KorvanAudioProcessorEditor> editor (dynamic_cast<KorvanAudioProcessorEditor*> (processor.createEditor()));
        editor->setSize (width, height);
        // A click, then long enough for the button to be drawn released again.
        if (selected != 1)
            editor->operatorButtons[(size_t) selected - 1].triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

        output.deleteFile();
        juce::FileOutputStream stream (output);
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            result = 1;

        processor.editorBeingDeleted (editor.get());
    }

    if (result != 0)
        fail ("cannot write " + output.getFullPathName());

    std::cout << "wrote " << output.getFullPathName() << " (" << width << " x " << height << ")" << std::endl;
    return 0;
}
