#include "processor/SettingsFiles.h"

#include <juce_data_structures/juce_data_structures.h>

#include <iostream>

juce::File SettingsFiles::standaloneSettingsFile()
{
    // The options JUCE's standalone application gives its ApplicationProperties on Linux.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    return options.getDefaultFile();
}

juce::File SettingsFiles::clearWayFor (const juce::File& file)
{
    if (! file.isDirectory())
        return file;

    auto aside = file.getSiblingFile (file.getFileName() + ".folder");
    for (int n = 2; aside.exists(); ++n)
        aside = file.getSiblingFile (file.getFileName() + ".folder-" + juce::String (n));
    if (file.moveFileTo (aside))
        std::cerr << "Korvan: a folder stood where the settings file " << file.getFullPathName()
                  << " belongs; it was moved to " << aside.getFullPathName() << std::endl;
    else
        std::cerr << "Korvan: a folder stands where the settings file " << file.getFullPathName()
                  << " belongs and cannot be moved; settings will not be saved" << std::endl;
    return file;
}
