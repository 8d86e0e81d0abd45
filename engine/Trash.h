#pragma once

#include <juce_core/juce_core.h>

// Moves files and folders to the user's freedesktop Trash
// (~/.local/share/Trash/files with a matching info/<name>.trashinfo), the
// place desktop file managers restore from. Message thread (any thread that
// may touch files). Nothing here ever deletes what it was asked to trash:
// when the move fails the item stays where it was and the call says so.
class Trash
{
public:
    // True when the item now lies in the Trash. Creates the Trash folders
    // when they are missing.
    [[nodiscard]] static bool moveToTrash (const juce::File& item);

    // The Trash's top folder; tests point it elsewhere.
    [[nodiscard]] static juce::File folder();
    static juce::File folderForTests;

    // The percent-encoded absolute path a .trashinfo file records.
    [[nodiscard]] static juce::String encodePath (const juce::String& absolutePath);
};
