#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// How the parameters turn values into texts and typed texts into values, and
// the tables of CUT and FILL choices that the processor and both windows share.
// Pure functions and constants: any thread may call them, though the texts
// allocate, so the audio thread never does.
struct Params
{
    // Beats per slice by CUT index; 0 means "cut at the hits".
    static constexpr std::array<double, 4> cutBeats { 0.0, 0.25, 0.5, 1.0 };
    // Fill length in beats by FILL LENGTH index.
    static constexpr std::array<double, 3> fillLengthBeats { 1.0, 2.0, 4.0 };
    // One table for two jobs: the capture lengths in bars (0 = AUTO) and FILL
    // EVERY's bar counts by choice index (0 = off). The loop display's capture
    // buttons use it too, so it lives here, away from any window code.
    static constexpr std::array<int, 5> captureBarChoices { 0, 1, 2, 4, 8 };

    // The parameters carry their own copies of these as their choice lists.
    static constexpr std::array<const char*, 4> cutNames { "Hits", "1/16", "1/8", "1/4" };
    static constexpr std::array<const char*, 4> cutLong { "Every hit", "1/16 notes", "1/8 notes", "1/4 notes" };
    static constexpr std::array<const char*, 5> fillEveryNames { "Off", "1 bar", "2 bars", "4 bars", "8 bars" };
    static constexpr std::array<const char*, 3> fillLengthNames { "1 beat", "2 beats", "1 bar" };

    // Reads a number out of loosely typed text ("1,5", "50 %"), clamped to
    // [lo, hi]; nothing when the text holds no well-formed number.
    [[nodiscard]] static std::optional<float> parseNumber (const juce::String& text, float lo, float hi);
    [[nodiscard]] static std::optional<float> parseChaos (const juce::String& text);
    [[nodiscard]] static std::optional<float> parseSwing (const juce::String& text);
    // TRIM also understands "off", "mute" and "-inf", and the typographic minus.
    [[nodiscard]] static std::optional<float> parseTrim (const juce::String& text);
    // PITCH: semitones -12..12 to the hundredth, with the typographic minus too.
    [[nodiscard]] static std::optional<float> parseSemis (const juce::String& text);

    [[nodiscard]] static juce::String formatPercent (float value);
    [[nodiscard]] static juce::String formatMs (float value);
    [[nodiscard]] static juce::String formatTrim (float dB);
    [[nodiscard]] static juce::String formatSemis (float semitones);

    // TRIM at or below this many dB is OFF (silence), not a gain.
    static constexpr float trimOffBelow = -24.25f;
    static constexpr float trimLowest = -24.5f;

    // The LITE edition starts at MIX 40 (and declares it as MIX's default).
    static constexpr float liteMix = 40.0f;
};
