#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file: "dark" (bool, false when absent), "tips" (bool,
// true) and "scale" (double, 1.0); the loop files keep "lastFolder" in the same
// file. Nothing here lives longer than one call: every read or write opens the
// file afresh, so a value one window writes is seen by the next reader anywhere.
// Message thread only.
class ThemeSetting
{
public:
    // A new object that has just read the file; the caller owns it (unsaved
    // changes are written when it is destroyed). A missing or broken file reads
    // as empty, so every key takes its default.
    [[nodiscard]] static std::unique_ptr<juce::PropertiesFile> file();

    // Store the key and save at once. A failed save is ignored on purpose: the
    // windows keep showing what they show.
    static void setDark (bool dark);
    static void setShowTips (bool show);
};
