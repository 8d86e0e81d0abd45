#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The one settings file that the look (theme, tips, scale) and the loop files
// (last folder) share: ~/.config/Quenmarro/VANTORIK.settings. Both open it
// through these options so they can never point at different files.
// Any thread may call it; each caller opens and drops its own PropertiesFile.
[[nodiscard]] juce::PropertiesFile::Options settingsFileOptions();
