#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class Shuffler;

// The text form of a player's pattern, saved with the host's project: eight
// fields joined by "|" — step count, the slice of every step, locked steps,
// skipped slices, step:word pairs, slice:semitones pairs, slice:dB pairs and
// slice:never:always mask triples — for example
//   4|0,1,0,3|3|1|2:1|2:-3|0:-6|3:16:256
//
// The text comes back from a host project, so it is outside input: every
// index is bounded, every value limited to its range, and no text, however
// broken, does more than fail to match.
//
// Message thread only. The tables are read and written one atomic element at
// a time; no lock is taken.
class PatternCodec
{
public:
    PatternCodec() = delete;

    // The line for the player's current tables, each element read once.
    [[nodiscard]] static juce::String encode (const Shuffler& shuffler);

    // Writes the text into a player whose tables the caller has set to
    // straight order, when the text was written for sliceCount slices; reports
    // whether it did. The step count is the caller's, never the text's.
    [[nodiscard]] static bool restore (const juce::String& text, int sliceCount, Shuffler& shuffler);

    // Calls function (index, value) for every ","-separated token that holds
    // a ":", with the integers before and after its first ":" (5:7:9 gives 5
    // and 7). Tokens without a ":" are skipped.
    static void forEachPair (const juce::String& text, const std::function<void (int, int)>& function);
};
