#include "Bench.h"

#include "processor/KorvanAudioProcessor.h"
#include "ui/editor/KorvanAudioProcessorEditor.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int opens = 20;
constexpr int paints = 50;
constexpr int knobDrags = 100;
constexpr double frameBudgetMs = 16.7;

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

// The editor writes its window size into the product's settings file when it closes: point
// HOME at a throw-away folder while it runs, so a benchmark never touches the user's files.
class TemporaryHome
{
public:
    TemporaryHome()
        : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        folder.getFile().createDirectory();
        setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previous.c_str(), 1);
        folder.getFile().deleteRecursively();
    }

private:
    std::string previous;
    juce::TemporaryFile folder;
};

std::unique_ptr<KorvanAudioProcessorEditor> openEditor (KorvanAudioProcessor& processor)
{
    return std::unique_ptr<KorvanAudioProcessorEditor> (dynamic_cast<KorvanAudioProcessorEditor*> (processor.createEditor()));
}

void closeEditor (KorvanAudioProcessor& processor, std::unique_ptr<KorvanAudioProcessorEditor>& editor)
{
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

// One full repaint of the whole editor, as JUCE paints a window: itself and every child.
void paintInto (juce::Image& image, KorvanAudioProcessorEditor& editor)
{
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
}

double medianPaintMs (KorvanAudioProcessorEditor& editor, int width, int height)
{
    editor.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    paintInto (image, editor);

    std::vector<double> times;
    for (int i = 0; i < paints; ++i)
    {
        const auto start = bench::Clock::now();
        paintInto (image, editor);
        times.push_back (bench::secondsSince (start) * 1000.0);
    }
    return median (times);
}

// One step of a drag on a matrix knob: the value moves (through its binding to the parameter),
// the editor asks for a repaint, and the whole editor is painted again, as a window would.
double medianKnobDragMs (KorvanAudioProcessorEditor& editor)
{
    editor.setSize (1555, 998);
    juce::Image image (juce::Image::ARGB, 1555, 998, true);
    paintInto (image, editor);

    auto& knob = editor.modKnobs[4];
    std::vector<double> times;
    for (int i = 0; i < knobDrags; ++i)
    {
        const auto start = bench::Clock::now();
        knob.setValue (i % 2 == 0 ? 0.37 : 0.0, juce::sendNotificationSync);
        paintInto (image, editor);
        times.push_back (bench::secondsSince (start) * 1000.0);
    }
    return median (times);
}

void runEditor()
{
    const TemporaryHome home;

    KorvanAudioProcessor processor;
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::vector<double> openTimes;
    for (int i = 0; i < opens; ++i)
    {
        juce::Image image (juce::Image::ARGB, KorvanAudioProcessorEditor::defaultWidth, KorvanAudioProcessorEditor::defaultHeight, true);

        const auto start = bench::Clock::now();
        auto editor = openEditor (processor);
        editor->setSize (KorvanAudioProcessorEditor::defaultWidth, KorvanAudioProcessorEditor::defaultHeight);
        paintInto (image, *editor);
        openTimes.push_back (bench::secondsSince (start) * 1000.0);

        closeEditor (processor, editor);
    }

    auto editor = openEditor (processor);
    const auto paint1036 = medianPaintMs (*editor, 1036, 665);
    const auto paint1555 = medianPaintMs (*editor, 1555, 998);
    const auto knobDrag = medianKnobDragMs (*editor);
    closeEditor (processor, editor);

    bench::report ("editor.open_ms", median (openTimes));
    bench::report ("editor.paint_ms_1036", paint1036);
    bench::report ("editor.paint_ms_1555", paint1555);
    bench::report ("editor.frame_budget_ms", frameBudgetMs);
    bench::report ("editor.knob_drag_repaint_ms", knobDrag);
}

const bench::Registration editorBench ("editor", runEditor);
} // namespace
