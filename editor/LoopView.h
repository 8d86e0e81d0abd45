#pragma once

#include "engine/LoopData.h"
#include "engine/SliceMap.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

// The loop display's coordinate system: one consistent copy of the loop and
// its slice map, the display's width and the zoom window on the whole file,
// and the mappings painting and editing share (sample <-> x, beat -> x, slice
// under x, pills, region handles, beat snapping). Pure functions of those
// values, so they are checked without pixels. Any thread, but built from the
// processor's published pointers on the message thread.
//
// The plot spans x 24 .. width - 24. N is the whole file's sample count (the
// region's when the loop keeps no whole file), R the region's, S0 the region's
// first sample in the file and L the loop length in beats.
struct LoopView
{
    static constexpr float plotLeft = 24.0f;
    static constexpr float plotMargin = 24.0f;

    std::shared_ptr<const LoopData> loop;
    SliceMap::Ptr map;
    float width = 672.0f;
    double viewStart = 0.0;
    double viewSpan = 1.0;
    bool advanced = false;

    [[nodiscard]] bool hasLoop() const noexcept { return loop != nullptr; }
    // A loop with a slice map of a positive length: what the plot needs.
    [[nodiscard]] bool hasSlices() const noexcept { return loop != nullptr && map != nullptr && map->lengthBeats > 0.0; }
    [[nodiscard]] int slices() const noexcept { return map != nullptr ? map->slices() : 0; }

    [[nodiscard]] float plotWidth() const noexcept { return width - 2.0f * plotMargin; }
    [[nodiscard]] float plotRight() const noexcept { return width - plotMargin; }

    [[nodiscard]] double fileLength() const noexcept;   // N, at least 1
    [[nodiscard]] double regionLength() const noexcept; // R, at least 1
    [[nodiscard]] double regionStart() const noexcept;  // S0
    [[nodiscard]] double loopBeats() const noexcept;    // L

    // Sample of the whole file under x, unclamped; 0 without a loop.
    [[nodiscard]] double sampleAtX (float x) const noexcept;
    // x of a sample of the whole file.
    [[nodiscard]] float sampleX (double sample) const noexcept;
    // x of a beat of the slice layout; 0 without a loop or slices.
    [[nodiscard]] float beatX (double beat) const noexcept;
    // Slice under x, -1 for none (x = width - 24 lies outside every slice).
    [[nodiscard]] int slotAtX (float x) const noexcept;
    // Start and end x of slice s.
    [[nodiscard]] float sliceLeft (int s) const noexcept;
    [[nodiscard]] float sliceRight (int s) const noexcept;
    // Index of the last slice starting at or before beat b (0 before the first).
    [[nodiscard]] int sliceAtBeat (double b) const noexcept;

    // The pitch pill of a slice in ADVANCED, empty when it has none; the volume
    // pill is the same rectangle 19 px higher.
    [[nodiscard]] juce::Rectangle<float> pitchPill (int slice) const noexcept;
    // 1 start handle, 2 end handle, 3 the bar between them, 0 none.
    [[nodiscard]] int handleAt (juce::Point<float> p) const noexcept;

    // Where a press starts a new part (or a Ctrl-drag pans): above 62 up to
    // 172, across the plot.
    [[nodiscard]] bool inWaveDragArea (juce::Point<float> p) const noexcept
    {
        return p.y > 62.0f && p.y <= 172.0f && p.x >= plotLeft && p.x <= plotRight();
    }

    // Samples per beat at the region's tempo (120 BPM for an empty region).
    [[nodiscard]] double beatSamples() const noexcept;
    // Sample under x on the beat grid (a quarter beat when fine) anchored at
    // the file's first sample, clamped to 0 .. N; 0 without a loop.
    [[nodiscard]] int snapSample (float x, bool fine) const noexcept;
    // Sample under x rounded and clamped to 0 .. N, for free (Alt) edits.
    [[nodiscard]] int freeSample (float x) const noexcept;
};
