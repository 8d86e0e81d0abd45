#pragma once

#include "engine/KitSynth.h"
#include "engine/LoopData.h"

#include <memory>

// The loops the plug-in offers of its own: the sound files of the machine-wide
// starter folder or, when it holds none, the six synthesised kits. A starter
// index wraps both ways (-1 is the last), so stepping never runs out.
// Message thread only. Every call lists the folder anew; nothing is cached.
struct StarterLoops
{
    // Only read; nothing here creates or writes it.
    static constexpr const char* folderPath = "/usr/share/Quenmarro/VANTORIK/Starter Loops";

    // When set, replaces the starter folder (tests only).
    static juce::File folderForTests;

    // The built-in kits: name, genre, tempo.
    static constexpr const auto& defs = KitSynth::defs;

    // The starter files: drum and break files first, then the rest, each in
    // natural order of their names.
    [[nodiscard]] static juce::Array<juce::File> files();

    // The number of starter files, or 6 (the kits) when there are none.
    [[nodiscard]] static int count();

    // The file name (with extension) that index names; empty without files.
    [[nodiscard]] static juce::String fileName (int index);

    // 'Funky Drums 96 BPM' -> 'Funky Drums': the tempo and its "bpm" go.
    [[nodiscard]] static juce::String cleanName (const juce::String& name);

    // The starter that index names, loaded or synthesised, analysed; never
    // null. A file that fails to load gives kit (its index mod 6).
    [[nodiscard]] static std::shared_ptr<const LoopData> make (int index);

    // Kit 0..5 as a loop.
    [[nodiscard]] static std::shared_ptr<LoopData> kit (int kitIndex);

    // Index i of n entries: ((i mod n) + n) mod n.
    [[nodiscard]] static int wrap (int index, int n) noexcept { return ((index % n) + n) % n; }
};
