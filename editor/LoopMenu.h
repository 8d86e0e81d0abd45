#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikEditor;
struct Theme;

// The loop menu under the loop name: open a file or a folder, the presets,
// the sounds of the chosen folder and of the loop's own folder, the starter
// loops and the captures. It is built afresh from the processor and the disk
// at every opening; what a choice acts on is recorded in its Context then, so
// a file added, moved or finished while the menu was open never changes what
// an item does. Message thread only.
struct LoopMenu
{
    // Item ids. 0 is a dismissed menu; 8 is not used.
    enum Id : int
    {
        openLoop = 1,
        openFolder = 2,
        trashThisCapture = 3,
        trashAllCaptures = 4,
        showCaptures = 5,
        savePreset = 6,
        showPresets = 7,
        saveAsDefault = 9,
        forgetDefault = 10,
        deleteAllPresets = 11,
        returnToDefault = 12,
        firstStarter = 100,
        firstSound = 1000,
        firstCapture = 5000,
        firstPreset = 7000,
        firstPresetDelete = 8000,
    };

    // Each of the two sound sections lists at most this many files (what a
    // folder load takes), so the sounds stay inside 1000..4999.
    static constexpr int maxSectionSounds = 2000;

    // What the result handler acts on, recorded when the menu was built.
    struct Context
    {
        juce::Component::SafePointer<VantorikEditor> editor;
        // The file of every sound item: item firstSound + k is sounds[k].
        juce::Array<juce::File> sounds;
        // The captures (newest first) and the presets as listed in the menu.
        juce::Array<juce::File> captures;
        juce::Array<juce::File> presets;
        // The playing loop's file when it was a capture (else empty): the one
        // "Move this capture to the Trash" moves.
        juce::File playingCapture;
    };

    struct Built
    {
        juce::PopupMenu menu;
        Context context;
    };

    // The menu for the editor's processor as it is now.
    [[nodiscard]] static Built build (VantorikEditor& editor);

    // Runs the chosen item. Does nothing once the editor is gone or for 0.
    static void handle (int id, const Context& context);

    // Gives the look the palette's colours for the menu and what it may show.
    static void setColours (juce::LookAndFeel& look, const Theme& theme);
};
