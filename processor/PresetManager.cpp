#include "processor/PresetManager.h"

#include "processor/UntrustedState.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarn
{
namespace
{
    // The parameter state's own names for its children.
    const juce::Identifier parameterType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    const juce::String allCategory { "All" };

    // JUCE's number reader gathers an exponent's digits in an int without a bound: from ten
    // digits on (after leading zeros) it overflows. Such a number, far beyond any range,
    // counts as no number at all, before anything reads it.
    bool hasOverlongExponent (const juce::String& text)
    {
        auto character = text.getCharPointer().findEndOfWhitespace();
        if (*character == '+' || *character == '-')
            ++character;

        for (bool pointSeen = false;; ++character)
        {
            if (character.isDigit())
                continue;
            if (*character == '.' && ! pointSeen)
            {
                pointSeen = true;
                continue;
            }
            break;
        }

        if (*character != 'e' && *character != 'E')
            return false;

        ++character;
        if (*character == '+' || *character == '-')
            ++character;
        while (*character == '0')
            ++character;

        int digits = 0;
        for (; character.isDigit(); ++character)
            ++digits;
        return digits >= 10;
    }

    // Text as number writers write it: short, and nothing a save must escape. Other text is
    // kept as the number the parameter reads from it, so a saved state never holds more than
    // the sound (a value of a thousand accented letters would be saved as a thousand references).
    bool isPlainValueText (const juce::String& text)
    {
        constexpr int longestPlainValue = 64;
        int length = 0;
        for (auto character = text.getCharPointer(); ! character.isEmpty(); ++character)
        {
            const auto c = *character;
            if (++length > longestPlainValue || c < 0x20 || c > 0x7e || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'')
                return false;
        }
        return true;
    }
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToManage)
    : apvts (stateToManage)
{
    apvts.state.addListener (this);

    if (! apvts.state.hasProperty (presetNameProperty))
        apvts.state.setProperty (presetNameProperty, defaultPresetName, nullptr);
    if (! apvts.state.hasProperty (isDirtyProperty))
        apvts.state.setProperty (isDirtyProperty, false, nullptr);

    currentPresetName = apvts.state.getProperty (presetNameProperty, defaultPresetName).toString();
    dirty = (bool) apvts.state.getProperty (isDirtyProperty, false);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String resourceName (BinaryData::namedResourceList[i]);
        if (resourceName.endsWith (resourceSuffix))
            factoryPresets.add (resourceName.dropLastCharacters (resourceSuffix.length()));
    }
    factoryPresets.sort (true);
}

PresetManager::~PresetManager()
{
    apvts.state.removeListener (this);
}

void PresetManager::setCategoryConfig (const PresetCategoryConfig& config)
{
    categories = config.categories;
    categoryOf = config.categoryOf;

    navigationCategories.clear();
    for (const auto& category : config.categories)
        if (category != allCategory)
            navigationCategories.add (category);
}

void PresetManager::loadPreset (const juce::String& presetName)
{
    if (presetName.isEmpty())
        return;

    int size = 0;
    const auto resourceName = presetName + resourceSuffix;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    if (data == nullptr)
        return;

    const auto text = juce::String::createStringFromData (data, size);
    // The embedded files take the same path as any other, so they can never hold what a file
    // from outside may not.
    if (replaceState (stateFromText (text), presetName))
        setDirty (false);
}

void PresetManager::loadNextPreset()
{
    if (factoryPresets.isEmpty())
        return;

    if (currentCategory.isNotEmpty() && categoryOf)
    {
        const auto presets = getPresetsForCategory (currentCategory);
        const auto index = presets.indexOf (currentPresetName);
        if (index + 1 < presets.size())
            loadPreset (presets[index + 1]);
        else
            stepToCategory (1);
        return;
    }

    const auto count = factoryPresets.size();
    loadPreset (factoryPresets[(factoryPresets.indexOf (currentPresetName) + 1) % count]);
}

void PresetManager::loadPreviousPreset()
{
    if (factoryPresets.isEmpty())
        return;

    if (currentCategory.isNotEmpty() && categoryOf)
    {
        const auto presets = getPresetsForCategory (currentCategory);
        const auto index = presets.indexOf (currentPresetName);
        if (index > 0)
            loadPreset (presets[index - 1]);
        else
            stepToCategory (-1);
        return;
    }

    // A name from outside the list (a preset file, a restored state) steps back from
    // beyond the end, to the last preset.
    const auto count = factoryPresets.size();
    const auto index = factoryPresets.indexOf (currentPresetName);
    loadPreset (factoryPresets[index < 0 ? count - 1 : (index + count - 1) % count]);
}

void PresetManager::stepToCategory (int direction)
{
    const auto count = navigationCategories.size();
    if (count == 0)
        return;

    auto position = juce::jmax (0, navigationCategories.indexOf (currentCategory));
    for (int attempt = 0; attempt < count; ++attempt)
    {
        position = (position + direction + count) % count;
        const auto presets = getPresetsForCategory (navigationCategories[position]);
        if (presets.isEmpty())
            continue;

        currentCategory = navigationCategories[position];
        loadPreset (direction > 0 ? presets[0] : presets[presets.size() - 1]);
        return;
    }
}

juce::StringArray PresetManager::getPresetsForCategory (const juce::String& category) const
{
    juce::StringArray presets;
    if (! categoryOf || category.isEmpty() || factoryPresets.isEmpty())
        return presets;

    for (const auto& name : factoryPresets)
        if (name != defaultPresetName && categoryOf (name) == category)
            presets.add (name);
    return presets;
}

juce::File PresetManager::presetFileFor (const juce::File& chosen) const
{
    // The extension is added, never swapped for what follows a dot: "My.Sound" must not
    // overwrite "My.kvprst".
    return chosen.hasFileExtension (presetExtension) ? chosen
                                                     : chosen.getSiblingFile (chosen.getFileName() + presetExtension);
}

juce::Result PresetManager::savePresetToFile (const juce::File& file)
{
    if (file == juce::File())
        return juce::Result::ok();

    const auto target = presetFileFor (file);
    const auto name = target.getFileNameWithoutExtension();
    const auto folder = target.getParentDirectory();
    const auto failed = [&target] (const juce::String& why)
    { return juce::Result::fail ("Could not save \"" + target.getFullPathName() + "\": " + why); };

    if (! folder.isDirectory())
        return failed ("the folder \"" + folder.getFullPathName() + "\" does not exist.");
    if (target.isDirectory())
        return failed ("a folder of that name is in the way.");

    // The name goes into a copy first, so a failed write leaves the live state as it was.
    auto state = apvts.copyState();
    state.setProperty (presetNameProperty, name, nullptr);
    const auto xml = state.createXml();
    if (xml == nullptr)
        return failed ("the sound could not be written out.");

    // As XmlElement::writeTo writes a file (a temporary file that then replaces the target),
    // keeping the system's reason when it fails.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.openedOk())
        {
            xml->writeTo (out);
            out.flush();
        }

        if (const auto status = out.getStatus(); status.failed())
        {
            const auto reason = status.getErrorMessage();
            if (! folder.hasWriteAccess() || reason.containsIgnoreCase ("permission") || reason.containsIgnoreCase ("read-only"))
                return failed ("the folder \"" + folder.getFullPathName() + "\" cannot be written to (" + reason + ").");
            return failed ("the file could not be written (" + reason + ").");
        }
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        return failed ("the file could not be replaced.");

    apvts.state.setProperty (presetNameProperty, name, nullptr);
    currentPresetName = name;
    setDirty (false);
    if (onPresetChanged)
        onPresetChanged();
    return juce::Result::ok();
}

juce::Result PresetManager::loadPresetFromFile (const juce::File& file)
{
    if (file == juce::File())
        return juce::Result::ok();

    const auto failed = [&file] (const juce::String& why)
    { return juce::Result::fail ("Could not load \"" + file.getFullPathName() + "\": " + why); };

    using Problem = untrusted::FileProblem;
    const auto read = untrusted::readFile (file);
    switch (read.problem)
    {
        case Problem::none:
            break;
        case Problem::missing:
            return failed ("the file does not exist.");
        case Problem::folder:
            return failed ("it is a folder, not a preset file.");
        case Problem::notRegularFile:
            return failed ("it is not an ordinary file.");
        case Problem::tooLarge:
            return failed ("the file is far too large to be a Korvan preset.");
        case Problem::unreadable:
            return failed ("the file cannot be read (" + juce::String (std::strerror (read.error)) + ").");
    }

    if (! replaceState (stateFromText (read.text), file.getFileNameWithoutExtension()))
        return failed ("it is not a Korvan preset.");

    setDirty (false);
    return juce::Result::ok();
}

bool PresetManager::restoreState (const juce::XmlElement& xml)
{
    return replaceState (untrusted::cleanTree (xml, apvts.state.getType()), std::nullopt);
}

bool PresetManager::restoreStateFromBlock (const void* data, int sizeInBytes)
{
    return replaceState (stateFromText (untrusted::textOfStateBlock (data, sizeInBytes)), std::nullopt);
}

juce::ValueTree PresetManager::stateFromText (const juce::String& text) const
{
    return untrusted::stateFromText (text, apvts.state.getType());
}

bool PresetManager::replaceState (juce::ValueTree newState, const std::optional<juce::String>& presetName)
{
    if (! newState.isValid())
        return false;

    if (presetName.has_value())
        newState.setProperty (presetNameProperty, *presetName, nullptr);
    prepareReplacement (newState);

    // What is taken is saved again with the sound: a tree that could not be read back once
    // written is refused now, not after the musician saved it.
    if (! untrusted::writesWithinTheLimits (newState))
        return false;

    {
        const juce::ScopedValueSetter<bool> rebinding (replacingState, true);
        apvts.replaceState (newState);
    }

    if (onStateReplaced)
        onStateReplaced();
    return true;
}

void PresetManager::prepareReplacement (juce::ValueTree& newState) const
{
    // A value that is no finite number would reach the sound as it stands.
    for (auto child : newState)
    {
        auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        const auto value = child.getProperty (valueProperty);
        if ((value.isString() && hasOverlongExponent (value.toString())) || ! std::isfinite ((float) value))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else if (value.isString() && ! isPlainValueText (value.toString()))
            child.setProperty (valueProperty, (double) (float) value, nullptr);
    }

    // The parameter state would reset a parameter the tree lacks to its default; it keeps
    // its current value instead, in a child after the loaded ones.
    juce::Array<juce::RangedAudioParameter*> missing;
    for (auto* p : apvts.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (! newState.getChildWithProperty (idProperty, parameter->paramID).isValid())
                missing.add (parameter);

    std::sort (missing.begin(), missing.end(), [] (auto* a, auto* b)
               { return a->paramID < b->paramID; });

    for (auto* parameter : missing)
    {
        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, parameter->paramID, nullptr);
        child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        newState.appendChild (child, nullptr);
    }
}

void PresetManager::setDirty (bool newDirty)
{
    if (newDirty == dirty)
        return;

    dirty = newDirty;
    apvts.state.setProperty (isDirtyProperty, newDirty, nullptr);
    if (onDirtyChanged)
        onDirtyChanged();
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (replacingState || property == presetNameProperty || property == isDirtyProperty)
        return;

    setDirty (true);
}

void PresetManager::valueTreeRedirected (juce::ValueTree& tree)
{
    tree.addListener (this);

    const auto wasDirty = dirty;
    currentPresetName = tree.getProperty (presetNameProperty, defaultPresetName).toString();
    dirty = (bool) tree.getProperty (isDirtyProperty, false);

    if (onPresetChanged)
        onPresetChanged();
    if (dirty != wasDirty && onDirtyChanged)
        onDirtyChanged();
}
} // namespace tarn
