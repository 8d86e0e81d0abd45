// A preset file, loaded and then saved over.
#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"

namespace
{
juce::File presetFolder()
{
    return fuzz_support::home().getChildFile ("presets/Fuzzed");
}

void writeSeeds (const juce::File& seeds)
{
    VantorikProcessor p (false);
    p.loadStarter (1);
    const auto folder = presetFolder();
    // An empty result is taken as success, and only then is there a preset file to copy out as a
    // seed.
    if (p.savePresetTo (folder).isEmpty())
        VantorikProcessor::presetFile (folder).copyFileTo (seeds.getChildFile ("starter.vantorik"));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start ([] (const juce::File& seeds)
                         {
                             VantorikProcessor::presetFolderForTests = fuzz_support::home().getChildFile ("presets");
                             writeSeeds (seeds);
                         });
    // Set again because the callback above runs only when seeds are asked for, and start then
    // exits the process. A fuzzing run gets its folder here.
    VantorikProcessor::presetFolderForTests = fuzz_support::home().getChildFile ("presets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Kept to the end of the process, like the JUCE it needs.
    static auto& p = *new VantorikProcessor (false);
    const auto folder = presetFolder();
    // The save at the end of the previous input wrote into this folder, so it is emptied first and
    // each load sees only the current bytes.
    folder.deleteRecursively();
    folder.createDirectory();
    VantorikProcessor::presetFile (folder).replaceWithData (data, size);
    p.loadPreset (folder);
    (void) p.savePresetTo (folder);
    return 0;
}
