#pragma once

// What every fuzz program shares: JUCE brought up once, a private HOME so no
// input ever lands in a real user's files, and the seeds the project's own
// code makes. Run with VANTORIK_FUZZ_SEEDS=<folder>, a program writes its
// seeds there and exits instead of fuzzing.
#include "engine/Utf8Text.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace fuzz_support
{
inline juce::File& home()
{
    static juce::File folder;
    return folder;
}

// Brings JUCE up, moves HOME to a fresh folder, and writes the seeds when
// asked to. Call from LLVMFuzzerInitialize.
inline void start (const std::function<void (const juce::File& seeds)>& writeSeeds)
{
    // Never shut down: at exit JUCE's own statics may already be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    home() = juce::File::createTempFile ("vantorik-fuzz-home");
    home().createDirectory();
    setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);

    if (const char* seeds = std::getenv ("VANTORIK_FUZZ_SEEDS"))
    {
        const juce::File folder (juce::String::fromUTF8 (seeds));
        folder.createDirectory();
        writeSeeds (folder);
        // Straight out: JUCE's shutdown objects are statics of their own.
        std::_Exit (0);
    }
}

// The input as the system turns outside bytes into text.
inline juce::String textOf (const std::uint8_t* data, size_t size)
{
    return validUtf8Text (data, std::min (size, (size_t) 1 << 20));
}

inline void writeSeed (const juce::File& seeds, const juce::String& name, const juce::MemoryBlock& bytes)
{
    seeds.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

inline void writeSeed (const juce::File& seeds, const juce::String& name, const juce::String& text)
{
    seeds.getChildFile (name).replaceWithText (text, false, false, nullptr);
}
} // namespace fuzz_support
