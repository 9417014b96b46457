#include "FuzzRig.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
// The preset file the inputs are written to, in a folder of this run's own, removed at exit.
const juce::File& presetFile()
{
    static const juce::File* file = []
    {
        char pattern[] = "/tmp/korvan-fuzz-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            std::abort();

        auto* made = new juce::File (juce::File (pattern).getChildFile ("Fuzzed.kvprst"));
        std::atexit ([]
                     { presetFile().getParentDirectory().deleteRecursively(); });
        return made;
    }();
    return *file;
}
} // namespace

// A preset file of arbitrary text, loaded as the preset bar's load action loads it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = korvan::fuzz::FuzzRig::get();
    rig.restoreBaseline();

    const auto& file = presetFile();
    if (! file.replaceWithData (data, size))
        std::abort();

    rig.processor.presetManager.loadPresetFromFile (file);
    rig.checkInvariants();
    return 0;
}
