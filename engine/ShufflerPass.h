#pragma once

#include "engine/LoopData.h"
#include "engine/Shuffler.h"

#include <algorithm>
#include <utility>

// What one render call works with, shared by the renderer's step logic and
// its voices. Private to the player's own sources.
struct Shuffler::Pass
{
    const LoopData* loop = nullptr;
    const SliceMap* map = nullptr;
    int n = 0;              // steps this call may use: never past the map's lists
    double length = 0.0;    // loop length in beats
    double beatLimit = 0.0; // the largest double below length
    double beatsPerSample = 0.0;
    const float* left = nullptr;
    const float* right = nullptr;
    int audioSamples = 0;
    int hitCount = 0;
    double w = 0.0; // unswung position of the current sample

    [[nodiscard]] double stepStart (int i) const noexcept { return map->startBeats[(size_t) i]; }
    [[nodiscard]] double stepEnd (int i) const noexcept
    {
        return i + 1 < n ? map->startBeats[(size_t) i + 1] : length;
    }
    // First and last hit index of slice s; last < first when it has none.
    [[nodiscard]] std::pair<int, int> hitsOf (int s) const noexcept
    {
        const int first = std::clamp (map->firstHit[(size_t) s], 0, hitCount);
        const int end = std::clamp (map->firstHit[(size_t) s + 1], first, hitCount);
        return { first, end - 1 };
    }
};

