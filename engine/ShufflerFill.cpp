/*
 * Lays a second pattern over the steps in a time window without touching stepSlice or stepFx:
 * setFill fills its own slice, word and flag lists, and the renderer reads those where a step's
 * flag is set. All flags are cleared first, so every early return leaves no fill active.
 */
#include "engine/Shuffler.h"

#include <algorithm>
#include <cmath>

// Fills: a second pattern for the steps inside a window at the end of a bar,
// leaning more and more towards snare and kick as the window goes on.

void Shuffler::setFill (double fillStart, double fillEnd, double barStart, double amount, std::uint32_t seed,
                        const SliceMap* map, ShufflerFlavours flavours, float pitch) noexcept
{
    for (auto& flag : stepInFill)
        flag.store (0, std::memory_order_relaxed);
    fillPitch.store (std::isfinite (pitch) ? std::clamp (pitch, -24.0f, 24.0f) : 0.0f);

    const int n = std::clamp (steps.load(), 0, maxSteps);
    if (map == nullptr || n < 2 || map->slices() < n || (int) map->levels.size() < n)
        return;
    const double length = map->lengthBeats;
    if (! (length > 0.0))
        return;

    Xorshift dice ((seed & 0xFFFFFFFEu) ^ 0x68E31DA5u);

    std::array<int, maxSteps> candidateStore {};
    int candidateCount = 0;
    loudCandidates (*map, n, candidateStore, candidateCount);
    if (candidateCount == 0)
        return;
    const std::span<const int> candidates (candidateStore.data(), (size_t) candidateCount);

    auto [kick, snare] = kickAndSnare (*map, candidates, dice);
    // With a single candidate one role comes back as -1; the fallback keeps slice a valid index
    // below.
    if (kick < 0)
        kick = candidates[0];
    if (snare < 0)
        snare = candidates[0];

    const auto& starts = map->startBeats;
    double barBeat = std::fmod (barStart + length, length);
    if (barBeat < 0.0)
        barBeat += length;
    int barStep = 0;
    for (int j = 0; j < n; ++j)
        if (starts[(size_t) j] <= barBeat)
            barStep = j;

    // A window that ends at or before its start runs on past the loop's end: 14 to 2 in a 16-beat
    // loop lasts 4 beats. A step at beat 1 then has u = -13 + 16 = 3 and t = 0.75.
    const double window = (fillStart < fillEnd ? fillEnd : fillEnd + length) - fillStart;
    const double in = intensityOf (amount);
    constexpr double slack = 0.000001;

    for (int j = 0; j < n; ++j)
    {
        if (j == barStep)
            continue; // the bar's downbeat stays
        double u = starts[(size_t) j] - fillStart;
        if (u < -slack)
            u += length;
        if (u < -slack || u >= window - slack)
            continue;
        const double t = u / std::max (window, slack); // progress through the fill

        const double r = dice.next();
        int slice = 0;
        // From start to end of the window the snare's share grows from 30 % towards 70 %, the kick
        // holds 12 %, and the free choice shrinks from 58 % towards 18 %.
        if (r < 0.3 + 0.4 * t)
            slice = snare;
        else if (r < 0.42 + 0.4 * t)
            slice = kick;
        else
            slice = candidates[(size_t) dice.below (candidateCount)];

        const int never = read (sliceNever, slice);
        auto allowed = [&] (bool on, int bit) { return on && (never & bit) == 0; };

        StepFx::Fields w;
        // The chance rises from 15 % towards 75 %, and the second half asks for kind 2, which
        // setUpStutter starts at four pieces. A stuttered step is not reversed.
        if (allowed (flavours.stutter, FxBit::stutter) && dice.next() < 0.6 * t + 0.15)
            w.stutter = t <= 0.5 ? 1 : 2;
        if (w.stutter == 0 && allowed (flavours.reverse, FxBit::reverse) && t < 0.5)
            w.reverse = dice.next() < 0.25 * in;
        if (allowed (flavours.pan, FxBit::pan) && dice.next() < 0.4 * in)
        {
            const int a = dice.below (4);
            w.pan = dice.next() < 0.5 ? -(3 + a) : 3 + a;
        }
        if (allowed (flavours.filter, FxBit::filter) && dice.next() < 0.25 * in)
            w.filter = t <= 0.5 ? StepFx::lowPass : StepFx::highPass;
        if (allowed (flavours.reverb, FxBit::reverb))
            w.reverb = dice.next() < 0.25 * in;
        if (allowed (flavours.delay, FxBit::delay) && t > 0.6)
            w.delay = dice.next() < 0.35 * in;
        w.strength = (int) (2.0 * dice.next()) > 0 ? 2 : 1;

        write (fillSlice, j, slice);
        write (fillFx, j, StepFx::compose (w));
        write (stepInFill, j, (std::uint8_t) 1);
    }
}
