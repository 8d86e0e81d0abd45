/*
 * Turns polled settings and the live player's atomics into captions, flags and marker amounts.
 * Nothing is remembered between calls, so a caller that looks for a change passes in what it
 * showed last. Percentages, choice settings and the fill key share roundHalfEven, and so agree on
 * ties.
 */
#include "editor/PollRules.h"

#include "engine/LoopData.h"
#include "engine/Shuffler.h"

#include <array>
#include <cmath>

namespace pollrules
{
int roundHalfEven (double value) noexcept
{
    // NaN and infinity give 0, since neither converts to an int.
    if (! std::isfinite (value))
        return 0;

    const auto below = std::floor (value);
    const auto part = value - below;
    auto whole = below;
    // A tie goes up only from an odd floor: 13.5 goes to 14, 12.5 stays at 12, and -1.5 has the
    // floor -2 and stays there.
    if (part > 0.5 || (part == 0.5 && std::fmod (below, 2.0) != 0.0))
        whole += 1.0;
    // Limited before the cast, because converting a double outside the int range is undefined.
    return (int) juce::jlimit (-2.0e9, 2.0e9, whole);
}

juce::String percentText (float value)
{
    return juce::String (roundHalfEven (value)) + "%";
}

namespace
{
// Whole numbers are found by rounding half away from zero.
bool isWhole (double value, double& whole)
{
    // whole is written even when the answer is false. The tolerance absorbs floating-point error
    // in the length.
    whole = std::round (value);
    return std::abs (value - whole) <= 1.0e-6;
}
} // namespace

juce::String patternCaption (bool keep, bool hasMap, float chaos01, double lengthBeats)
{
    if (keep)
        return "Held";
    if (! hasMap)
        return "New every bar";

    // Beats between rolls by CHAOS band, counted in whole passes of the loop.
    const double band = chaos01 < 0.35f ? 16.0 : (chaos01 < 0.7f ? 8.0 : 4.0);
    // At chaos 0.5 the band is 8; a loop of 3 beats gives 8 / 3, rounded to 3 passes or 9 beats,
    // which is no whole number of bars, so the caption is "New every 9 beats". The minimum of 0.25
    // prevents a division by zero.
    auto passes = std::round (band / std::max (lengthBeats, 0.25));
    // A loop much longer than the band rounds to 0 passes, but a roll needs at least one.
    if (passes < 2.0)
        passes = 1.0;

    const auto beats = passes * lengthBeats;
    double whole = 0.0;
    if (isWhole (beats / 4.0, whole))
        return whole == 1.0 ? juce::String ("New every bar") : "New every " + juce::String ((int) whole) + " bars";
    if (isWhole (beats, whole))
        return whole == 1.0 ? juce::String ("New every beat") : "New every " + juce::String ((int) whole) + " beats";
    return "New every pass";
}

bool hiddenSettingsDiffer (const PlainReader& plain, int loopKind, const Shuffler& live)
{
    if (std::abs (plain ("trim")) > 0.01f || std::abs (plain ("transpose")) > 0.001f)
        return true;
    if (roundHalfEven (plain ("cut")) != 2 || std::abs (plain ("swing") - 50.0f) > 0.5f)
        return true;
    if (roundHalfEven (plain ("fillevery")) != 2 || roundHalfEven (plain ("filllength")) != 0)
        return true;

    static constexpr std::array<const char*, 9> switches { "rev", "pitch", "pan", "filter", "stutter",
                                                           "volume", "reverb", "delay", "drive" };
    for (const auto* id : switches)
        if (plain (id) <= 0.5f)
            return true;

    // GROOVE defaults on for drums and off for percussion.
    const bool grooveOn = plain ("groove") > 0.5f;
    // Equality means a difference here: percussion with GROOVE on, or another kind with it off.
    if (grooveOn == (loopKind == (int) LoopKind::percussion))
        return true;

    // The count is limited because it indexes fixed tables; slices beyond it are ignored.
    const int steps = juce::jlimit (0, Shuffler::maxSteps, live.steps.load (std::memory_order_relaxed));
    for (size_t i = 0; i < (size_t) steps; ++i)
        if (live.slicePitch[i].load (std::memory_order_relaxed) != 0 || live.sliceDb[i].load (std::memory_order_relaxed) != 0
            || live.sliceNever[i].load (std::memory_order_relaxed) != 0
            || live.sliceAlways[i].load (std::memory_order_relaxed) != 0)
            return true;

    return false;
}

bool playingFill (const Shuffler& live) noexcept
{
    const int step = live.playingStep.load (std::memory_order_relaxed);
    // The range test comes first because step is used as an index.
    return step >= 0 && step < Shuffler::maxSteps && live.stepInFill[(size_t) step].load (std::memory_order_relaxed) == 1;
}

float fillMarkerAmount (const Shuffler& live, float fillChaos) noexcept
{
    return playingFill (live) ? fillChaos : -1.0f;
}

bool fillMarkerChanged (float amount, float pitch, float shownAmount, float shownPitch) noexcept
{
    // A marker that appears or goes moves between -1 and an amount of 0 or more, so this test
    // catches it. Pitch counts only while a marker shows.
    if (std::abs (amount - shownAmount) > 0.001f)
        return true;
    return amount >= 0.0f && std::abs (pitch - shownPitch) > 0.001f;
}

double recordingProgress (double startBeat, double beatClock, double beatsPerBar) noexcept
{
    // Written as a negation so that NaN is refused too. For a start at 4, a clock at 10 and 4
    // beats per bar, 6 mod 4 = 2 gives 0.5; each further bar starts again from 0.
    if (startBeat < 0.0 || startBeat > beatClock || ! (beatsPerBar > 0.0))
        return 0.0;
    return juce::jlimit (0.0, 1.0, std::fmod (beatClock - startBeat, beatsPerBar) / beatsPerBar);
}

juce::String fillTagKey (float fillEvery, float fillLength)
{
    return juce::String (roundHalfEven (fillEvery)) + "/" + juce::String (roundHalfEven (fillLength));
}
} // namespace pollrules
