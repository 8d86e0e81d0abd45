#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// Readers for what comes back from outside: a host's state blob, a preset
// file, and the numbers and paths inside them. Any input, however broken,
// gives a value or nothing; none of these asserts, throws or overflows.
// Message side; no state of their own.
struct ProcessorStateText
{
    // The document inside a "VC2!" blob: the 4-byte magic, a little-endian
    // uint32 text length, then the UTF-8 text (cut at the blob's end or its
    // first zero byte). Null for anything else.
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> readBlob (const void* data, int sizeInBytes);

    // Parses a state or preset document with the project's own XML reader,
    // which refuses what our writer never produces (a DOCTYPE, deep nesting,
    // processing instructions) and cannot overrun or hang on any input.
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // An attribute read as an integer by atoi rules (leading blanks, a sign,
    // digits, anything after ignored; 0 without digits), saturated to the
    // int range. def when the key is missing.
    [[nodiscard]] static int readInt (const juce::ValueTree& values, const juce::Identifier& key, int def);
    [[nodiscard]] static juce::int64 atoi64 (const juce::String& text);
    [[nodiscard]] static int atoi (const juce::String& text);

    // An attribute read as a flag: "true" (any case) or a non-zero integer.
    [[nodiscard]] static bool readBool (const juce::ValueTree& values, const juce::Identifier& key, bool def);

    // An attribute read as a finite number; def when missing or not finite.
    [[nodiscard]] static double readDouble (const juce::ValueTree& values, const juce::Identifier& key, double def);

    // The last element of a path written on any machine ("C:\Loops\a.wav"
    // gives "a.wav"), by string operations only.
    [[nodiscard]] static juce::String fileNameOf (const juce::String& path);

    // The file a path names on this machine: only absolute paths count. Paths
    // saved elsewhere (a drive letter, relative) give an empty File instead
    // of being guessed at.
    [[nodiscard]] static juce::File localFile (const juce::String& path);
};
