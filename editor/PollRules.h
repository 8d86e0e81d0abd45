#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class Shuffler;

// The decisions the full window's timer makes on every tick, as plain
// functions of the values it polled, so they are checked without a window.
// Message thread (they only read the live player's atomics).
namespace pollrules
{
// Nearest integer, halves to the even neighbour (12.5 -> 12, 13.5 -> 14),
// whatever the floating-point rounding mode is.
[[nodiscard]] int roundHalfEven (double value) noexcept;

// A value box's percentage: "12%".
[[nodiscard]] juce::String percentText (float value);

// How often the dice roll a new pattern, as the audio path decides it:
// "Held", "New every bar", "New every 2 bars", "New every 3 beats", ...
// lengthBeats is the slice map's length; hasMap false when there is none.
[[nodiscard]] juce::String patternCaption (bool keep, bool hasMap, float chaos01, double lengthBeats);

// Reads a parameter's plain value by ID.
using PlainReader = std::function<float (const char* id)>;

// True when a setting that only the ADVANCED view shows is off its default:
// trim, transpose, cut, swing, the fill choices, an effect switch, GROOVE
// against its default for the loop kind (0 drums, 1 percussion), or a slice's
// pitch, level or effect rules. The track delay does not count.
[[nodiscard]] bool hiddenSettingsDiffer (const PlainReader& plain, int loopKind, const Shuffler& live);

// The controls' alpha while the host bypasses the plug-in; the window's own
// body texts are drawn at the same opacity.
constexpr float bypassedAlpha = 0.42f;

// True while the live player's playing step is one of the 256 and plays from
// a fill.
[[nodiscard]] bool playingFill (const Shuffler& live) noexcept;

// The fill amount the CHAOS knob marks: fillChaos while the playing step is
// one of the 256 and plays from a fill, else -1 (no marker).
[[nodiscard]] float fillMarkerAmount (const Shuffler& live, float fillChaos) noexcept;

// Whether the markers must be rewritten: the amount moved, or, with a fill
// showing, its pitch did (back-to-back fills at CHAOS 100 share amount 1.0).
[[nodiscard]] bool fillMarkerChanged (float amount, float pitch, float shownAmount, float shownPitch) noexcept;

// How far the bar being recorded has gone, 0..1: 0 before the take starts
// (startBeat below 0, or still ahead of the clock).
[[nodiscard]] double recordingProgress (double startBeat, double beatClock, double beatsPerBar) noexcept;

// The fill tag's change key: "2/0" for FILL EVERY 2 bars, FILL LENGTH 1 beat.
[[nodiscard]] juce::String fillTagKey (float fillEvery, float fillLength);
} // namespace pollrules
