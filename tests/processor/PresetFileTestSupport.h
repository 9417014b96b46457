/*
 * Shared helpers for the preset file tests. ScopedFolder creates a uniquely named folder, writes
 * files into it and lists them, then deletes it when it goes out of scope. readBytes and
 * replaceAll read and edit raw file contents. CallbackLog records the preset manager's
 * notifications until it is destroyed.
 */
#pragma once

#include "processor/PresetManager.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace korvan::test
{
// A fresh folder for the files one test writes, removed afterwards. It lives in the test
// process's own temporary HOME, so tests running in parallel never share one.
struct ScopedFolder
{
    ScopedFolder()
        : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("korvan-presets", ""))
    {
        folder.createDirectory();
    }

    ~ScopedFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const std::string& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        // The listing is not recursive but includes subfolders, so stray directories also show up
        // in the names.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // A case-sensitive sort gives the same order whatever order the filesystem returns.
        names.sort (false);
        return names;
    }

    const juce::File folder;
};

inline std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

inline std::string replaceAll (std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not matched again.
    for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
        text.replace (at, from.size(), to);
    return text;
}

// The preset manager's notifications, in the order they came.
struct CallbackLog
{
    explicit CallbackLog (tarn::PresetManager& managerToWatch)
        : manager (managerToWatch)
    {
        // The constructor overwrites any callbacks the manager already had; the destructor clears
        // them so the manager never calls into a destroyed log.
        manager.onPresetChanged = [this]
        { events.push_back ("preset"); };
        manager.onDirtyChanged = [this]
        { events.push_back (manager.dirty ? "dirty:1" : "dirty:0"); };
    }

    ~CallbackLog()
    {
        manager.onPresetChanged = nullptr;
        manager.onDirtyChanged = nullptr;
    }

    tarn::PresetManager& manager;
    std::vector<std::string> events;
};
} // namespace korvan::test
