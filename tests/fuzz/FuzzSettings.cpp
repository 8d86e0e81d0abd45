// The settings file, as the window and the loop folders open it.
#include "FuzzSupport.h"
#include "engine/SettingsFile.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::start ([] (const juce::File& seeds)
                         {
                             {
                                 // The inner scope ends before the copy below: PropertiesFile
                                 // writes its unsaved values when it is destroyed, so copying
                                 // earlier could miss them.
                                 juce::PropertiesFile file (settingsFileOptions());
                                 file.setValue ("dark", true);
                                 file.setValue ("scale", 1.25);
                                 file.setValue ("lastFolder", "/home/user/Loops & Breaks/<new>");
                             }
                             settingsFileOptions().getDefaultFile().copyFileTo (seeds.getChildFile ("saved.settings"));
                         });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto settings = settingsFileOptions().getDefaultFile();
    // Removes the whole folder, not just the file, so nothing the previous input left beside the
    // settings is there for this one.
    settings.getParentDirectory().deleteRecursively();
    settings.getParentDirectory().createDirectory();
    settings.replaceWithData (data, size);
    // The constructor loads the file, so the bytes have to be on disk by now; the getters then
    // convert what was parsed.
    juce::PropertiesFile file (settingsFileOptions());
    (void) file.getBoolValue ("dark");
    (void) file.getDoubleValue ("scale");
    (void) file.getValue ("lastFolder");
    return 0;
}
