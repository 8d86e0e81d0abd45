#pragma once

#include "engine/LoopData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// Everything that touches loop files: which files count as audio, decoding a
// file into an analysed loop, the tempo in a file name, the sounds of a folder
// or beside a file, and the last loop folder in the settings file.
// Message thread only. No state of its own.
struct Loops
{
    // Most of a file is never read: a drop of a long recording stays quick.
    static constexpr double maxSeconds = 60.0;
    static constexpr double minSeconds = 0.1;
    // A folder drop lists at most this many files.
    static constexpr int maxFolderFiles = 2000;

    // The extensions of the formats this build decodes, as JUCE's list form.
    static constexpr const char* audioExtensions = "wav;aif;aiff;flac;ogg;mp3";

    // The formats this build decodes (audioExtensions, any letter case), by
    // extension only: neither content nor existence counts.
    [[nodiscard]] static bool isAudioFile (const juce::File& file);

    // Decodes at most the first 60 s (first two channels) and analyses it.
    // On failure returns null and replaces `error` with "Can't open <name>",
    // "<name> is empty", "<name> is too short" or "<name> is silent"; on
    // success leaves `error` alone. Never throws.
    [[nodiscard]] static std::shared_ptr<LoopData> loadFile (const juce::File& file, juce::String& error);

    // A tempo of 50..220 BPM named in the text ('Break 120 BPM', 'Funk 96'),
    // or 0.
    [[nodiscard]] static double tempoFromName (const juce::String& name);

    // The audio files below the folder, subfolders included, dot files left
    // out, at most 2000, in FileOrder::ByPath order. Symbolic links are
    // followed, but no folder is walked twice, so link cycles end.
    [[nodiscard]] static juce::Array<juce::File> folderSounds (const juce::File& folder);

    // The audio files beside `file` (itself included), by name.
    [[nodiscard]] static juce::Array<juce::File> siblings (const juce::File& file);

    // A fresh reader of the shared settings file, owned by the caller.
    [[nodiscard]] static std::unique_ptr<juce::PropertiesFile> settings();

    // Stores an existing folder as "lastFolder" and saves at once; anything
    // else is ignored.
    static void rememberFolder (const juce::File& folder);

    // The beats of a loop of `seconds` length at `tempo` BPM (0: unknown).
    [[nodiscard]] static int beatsFor (double seconds, double tempo);
};
