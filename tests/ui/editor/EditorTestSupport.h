#pragma once

#include "processor/KorvanAudioProcessor.h"
#include "ui/editor/KorvanAudioProcessorEditor.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvan::test
{
// A real processor and the editor it makes, deleted the way JUCE's window deletes it. Every
// fixture starts without a settings file, as on a first run.
struct EditorFixture
{
    EditorFixture()
        : processor (makeProcessor())
    {
        openEditor();
    }

    ~EditorFixture() { deleteEditor(); }

    void openEditor()
    {
        editor.reset (dynamic_cast<KorvanAudioProcessorEditor*> (processor->createEditor()));
    }

    void deleteEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    static std::unique_ptr<KorvanAudioProcessor> makeProcessor()
    {
        KorvanAudioProcessor::getSettingsFileLocation().deleteFile();
        return std::make_unique<KorvanAudioProcessor>();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        auto* p = processor->apvts.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    // Sets a parameter as the host would, from its own range.
    void setParameter (const juce::String& id, float value) const
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float value (const juce::String& id) const
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Replaces the whole parameter state, the way a preset load does.
    void loadState (const std::function<void (juce::ValueTree& param, const juce::String& id)>& change) const
    {
        auto state = processor->apvts.copyState();
        for (auto child : state)
            change (child, child.getProperty ("id").toString());

        const auto xml = state.createXml();
        ASSERT_TRUE (processor->presetManager.restoreState (*xml));
    }

    std::unique_ptr<KorvanAudioProcessor> processor;
    std::unique_ptr<KorvanAudioProcessorEditor> editor;
};

// Lets every message already posted be delivered.
inline void pumpMessages (int milliseconds = 30) { pump (milliseconds); }
} // namespace korvan::test
