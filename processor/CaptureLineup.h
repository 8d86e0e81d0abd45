#pragma once

#include "engine/Capture.h"

#include <juce_core/juce_core.h>

// The pieces of turning a delivered take into a capture file: the line-up to
// the song's sixteenth grid, the check that the lined-up bars still hold
// drums, the track-delay nudge that follows, and the file's name. Pure
// functions of their arguments, message side (they analyse audio).
namespace CaptureLineup
{
// How many samples later the bars should start so their hits land on the
// sixteenth grid; 0 for no line-up. Only later starts are tried (at least
// 4 ms, at most the take's lead-in), a small move of under 5 ms is no
// move, and the best offset must clearly beat the take as it came.
[[nodiscard]] int offset (const Capture::Result& take);

// True when the bars hold at least two hits classed kick, snare or hat: a
// line-up is kept only then, since without drums the grid fit means little.
[[nodiscard]] bool holdsDrums (const juce::AudioBuffer<float>& bars, double sampleRate);

// The track delay in ms after moving it by a line-up of `samples`, so the
// next capture takes its bars that much later; within -100..500 ms.
[[nodiscard]] float nudgedTrackDelay (float delayMs, int samples, double sampleRate) noexcept;

// "Capture 2026-03-14 21.07.33 128 BPM.wav" for that local time and tempo.
[[nodiscard]] juce::String fileName (juce::Time when, double bpm);

// name inside folder, or when taken the first free "<stem> (n)<ext>" from
// n = 2 (with the space that JUCE's own rule leaves out).
[[nodiscard]] juce::File freeFile (const juce::File& folder, const juce::String& name);
} // namespace CaptureLineup
