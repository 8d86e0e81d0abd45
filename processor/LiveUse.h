#pragma once

#include "processor/PluginProcessor.h"

// The live player's pattern tables have one writer at any moment, and the
// tables reach the audio thread together with the map they were written for.
//
// The message side never rolls or rewrites the live tables in place. It builds
// the next tables in `nextPattern` (a roll, a re-slice, a rule applied to a
// slice's steps), posts them with the id of the map they belong to
// (patternHandOver 0 -> 1), publishes a new loop and map under loopLock in one
// hold when there are any, and waits until the live player holds them:
// - while audio runs, the audio thread copies them in at the start of the
//   first block that holds that map (1 -> 3 -> 0), so a new loop, its map and
//   its tables start in the same block and nothing meets the audio thread's
//   own roll at a pass;
// - when no block comes (no audio, or a stalled host), the message side claims
//   the tables (1 -> 2), waits until no block is inside a LiveUse and copies
//   them in itself. A block that begins while the claim stands neither rolls
//   nor takes anything (liveTablesWritable is false for it).
// The audio thread writes the live tables only inside a LiveUse and bumps
// liveTablesSequence around every write, so message-side readers (the saved
// state, the pile) copy a whole pattern, never half a roll.
class VantorikProcessor::LiveUse
{
public:
    explicit LiveUse (VantorikProcessor& owner) noexcept : processor (owner)
    {
        processor.liveTablesInUse.store (true);
    }
    ~LiveUse() { processor.liveTablesInUse.store (false); }
    LiveUse (const LiveUse&) = delete;
    LiveUse& operator= (const LiveUse&) = delete;

private:
    VantorikProcessor& processor;
};
