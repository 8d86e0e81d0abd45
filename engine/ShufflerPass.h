#pragma once

#include "engine/LoopData.h"
#include "engine/Shuffler.h"

#include <algorithm>
#include <cmath>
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

    // The call renders in blocks of up to `block` samples. The step logic
    // goes sample by sample; the voices catch up in runs, before the step
    // logic changes them and at the end of the block, adding into the
    // block's sums (+0 where nothing sounds).
    static constexpr int block = 128;
    int at = 0;         // the sample of the block the step logic is at
    int voicesDone = 0; // the voices have rendered the block's samples before this
    float dry[2][block];
    float reverb[2][block];
    float delay[2][block];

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

// Time and grid arithmetic shared by the renderer's sources.
namespace ShufflerTime
{
inline constexpr double noHit = 1.0e12;

// The step count a map allows: all the lists a step or slice index reaches.
inline int usableSteps (int steps, const SliceMap& map) noexcept
{
    int n = std::min (std::clamp (steps, 0, Shuffler::maxSteps), map.slices());
    n = std::min ({ n, (int) map.startSamples.size(), (int) map.lengths.size(), (int) map.firstHit.size() - 1 });
    return std::max (n, 0);
}

// Real time to pattern time: the first grid unit of every pair lasts
// swing x 2u, the second the rest.
inline double unswing (double p, double swing, double u) noexcept
{
    const double base = std::floor (p / (2.0 * u)) * 2.0 * u;
    const double t = p - base;
    const double split = swing * 2.0 * u;
    return base + (t < split ? u * t / split : u + (t - split) * u / (2.0 * u - split));
}

// Pattern time to real time, the inverse of unswing.
inline double swingForward (double x, double swing, double u) noexcept
{
    const double base = std::floor (x / (2.0 * u)) * 2.0 * u;
    const double t = x - base;
    const double first = swing * 2.0 * u;
    return base + (t < u ? first * t / u : first + (t - u) * (2.0 * u - first) / u);
}

// The echo time: one grid step of the map as a power of two, 1/8..1 beat.
inline double echoBeats (const SliceMap& map) noexcept
{
    const double average = map.slices() > 0 ? map.lengthBeats / map.slices() : 0.25;
    const double note = std::pow (2.0, std::round (std::log2 (std::max (average, 0.001))));
    return std::clamp (note, 0.125, 1.0);
}

inline bool isNearGrid (double piece) noexcept
{
    for (double g : { 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 })
        if (std::abs (piece - g) <= 0.0001)
            return true;
    return false;
}
} // namespace ShufflerTime
