/*
 * Builds a SliceMap by plain arithmetic, with no audio to analyse. A test sets the fields, then
 * calls make(), which lays out the slice starts in one pass and takes the lengths in a second,
 * once every start is known.
 */
#pragma once

#include "engine/SliceMap.h"

#include <vector>

// Slice maps for tests: n equal slices over lengthBeats, classes repeating
// kick, hat, snare, hat (a plain sixteenth drum grid), one hit per slice.
struct GridSlices
{
    int slices = 16;
    double lengthBeats = 4.0;
    int samplesPerBeat = 12000;
    std::vector<Bone> classes { Bone::kick, Bone::hat, Bone::snare, Bone::hat };
    std::vector<float> levels { 1.0f, 0.4f, 0.8f, 0.3f };

    [[nodiscard]] SliceMap make() const
    {
        SliceMap map;
        const double beat = lengthBeats / slices;
        const int total = (int) (lengthBeats * samplesPerBeat);
        for (int i = 0; i < slices; ++i)
        {
            map.startBeats.push_back (i * beat);
            // The cast drops any fraction; with the defaults slice 5 starts at beat 1.25, sample
            // 15000.
            map.startSamples.push_back ((int) (i * beat * samplesPerBeat));
            map.sliceClass.push_back (classes.empty() ? Bone::none : classes[(size_t) i % classes.size()]);
            map.levels.push_back (levels.empty() ? 1.0f : levels[(size_t) i % levels.size()]);
            const auto c = map.sliceClass.back();
            map.lowShares.push_back (c == Bone::kick ? 0.8f : 0.1f);
            map.highShares.push_back (c == Bone::snare ? 0.5f : c == Bone::hat ? 0.9f : 0.1f);
            map.firstHit.push_back (i);
            map.hitBeats.push_back (map.startBeats.back());
            map.hitSamples.push_back (map.startSamples.back());
        }
        // Taken from the rounded starts, so the lengths add up to total exactly.
        for (int i = 0; i < slices; ++i)
            map.lengths.push_back ((i + 1 < slices ? map.startSamples[(size_t) i + 1] : total) - map.startSamples[(size_t) i]);
        // A closing entry, so firstHit[i + 1] - firstHit[i] is 1 for the last slice too.
        map.firstHit.push_back (slices);
        map.lengthBeats = lengthBeats;
        map.id = 1;
        return map;
    }
};
