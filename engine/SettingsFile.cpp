#include "engine/SettingsFile.h"

#include "engine/Log.h"
#include "engine/XmlReader.h"

namespace
{
// Far more than any settings file of ours holds.
constexpr juce::int64 maxSettingsBytes = 1024 * 1024;

// JUCE's PropertiesFile parses the file with XmlDocument as soon as it is
// constructed, and that parser reads past its buffer on some broken
// declarations and never returns on some invalid UTF-8: a file damaged that
// way would crash or hang every start of the host. So the file is read with
// our own reader first; one that does not read is kept aside and the
// settings start again from their defaults.
void keepAsideIfUnreadable (const juce::File& file)
{
    static juce::CriticalSection lock;
    const juce::ScopedLock sl (lock);
    if (! file.exists() || XmlReader::parseFile (file, maxSettingsBytes) != nullptr)
        return;

    const auto aside = XmlReader::keepAside (file);
    if (aside != juce::File())
        Log::write ("The settings file could not be read; it was kept as " + aside.getFileName()
                    + " and the settings start from their defaults");
    else
        Log::write ("The settings file could not be read or kept aside: " + file.getFullPathName());
}
} // namespace

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VANTORIK";
    options.filenameSuffix = "settings";
    // On Linux JUCE puts the file in ~/<folderName>; this keeps it in the
    // usual hidden config folder rather than a visible ~/Quenmarro.
    options.folderName = ".config/Quenmarro";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    keepAsideIfUnreadable (options.getDefaultFile());
    return options;
}
