#pragma once

#include "processor/PluginProcessor.h"

// The live player's tables and the map the audio thread holds must agree:
// while rebuildSlices rewrites the tables for a new map, the audio thread
// may still hold the old one. The protocol:
// - rebuildSlices stores 0 into liveTablesMapId, waits until no block is
//   inside a LiveUse, rewrites the tables (and rolls), and stores the new
//   map's id into liveTablesMapId under loopLock in the same hold that
//   publishes the map;
// - the audio thread wraps everything it does with the live player in one
//   block (render, the roll at a pass, fills, reading steps or slices) in
//   one LiveUse, constructed after the loop hand-over, and touches the live
//   player only when fits(audioSliceMap.get()) is true. When it is false
//   the tables belong to another map: the dice plays nothing this block
//   (this happens only in the instant of a re-slice, or when the try-lock
//   missed the new map). At hand-over of a new map the audio thread also
//   resets the live player (Shuffler::reset) and calls
//   resetPattern(straightShuffler, map->slices()).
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

    // True when the live tables were written for `map`; it stays true for
    // the rest of this LiveUse (a rebuild waits for the LiveUse to end).
    [[nodiscard]] bool fits (const SliceMap* map) const noexcept
    {
        return map != nullptr && map->id != 0 && map->id == processor.liveTablesMapId.load();
    }

private:
    VantorikProcessor& processor;
};
