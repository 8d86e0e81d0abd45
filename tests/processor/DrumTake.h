#pragma once

#include "engine/Capture.h"
#include "engine/DrumSynth.h"

#include <utility>
#include <vector>

// Takes as the capture ring hands them over, with synthetic drums placed
// on a known grid, for the line-up and capture tests.
namespace drum_take
{
using drum_synth::Sound;

constexpr double rate = 48000.0;

// Bars at 120 BPM (a sixteenth is 6000 samples) with a lead-in and tail of
// 0.45 beat, the drums played `lateMs` after the song's grid (negative:
// early). The pattern runs on through lead-in and tail as a song would.
inline Capture::Result take (double lateMs, const std::vector<std::pair<int, Sound>>& hits, int bars = 2)
{
    Capture::Result r;
    r.sampleRate = rate;
    r.bpm = 120.0;
    r.beats = 4 * bars;
    r.length = 96000 * bars;
    r.fade = 10800;
    r.audio.setSize (2, r.length + 2 * r.fade);
    r.audio.clear();
    const int late = (int) std::lround (lateMs * rate / 1000.0);
    for (int bar = -1; bar <= bars; ++bar)
        for (const auto& [sixteenth, sound] : hits)
        {
            const int at = r.fade + late + bar * 96000 + sixteenth * 6000;
            if (at >= 0 && at < r.audio.getNumSamples())
                drum_synth::add (r.audio, rate, sound, at);
        }
    return r;
}

// Kick, snare on two and four, hats on the eighths between.
inline const std::vector<std::pair<int, Sound>> backbeat {
    { 0, Sound::kick }, { 2, Sound::hat }, { 4, Sound::snare }, { 6, Sound::hat },
    { 8, Sound::kick }, { 10, Sound::hat }, { 12, Sound::snare }, { 14, Sound::hat },
};
} // namespace drum_take
