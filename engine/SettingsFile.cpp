#include "engine/SettingsFile.h"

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
    return options;
}
