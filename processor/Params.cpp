/*
 * Converts between parameter values and the text a user sees or types. The parsers all end in
 * parseNumber, which strips units and stray characters, refuses malformed numbers and clamps the
 * rest; the callers add their own range, words or rounding. The formatters round first and choose
 * sign and decimals from the rounded value, so a tiny negative never shows as minus zero.
 */
#include "processor/Params.h"

#include "engine/NumberText.h"

#include <cmath>

std::optional<float> Params::parseNumber (const juce::String& text, float lo, float hi)
{
    // A decimal comma becomes a point before the filter drops everything else, so "1,5 dB" leaves
    // "1.5".
    const auto cleaned = text.trim().replace (",", ".").retainCharacters ("0123456789.-");

    if (cleaned.isEmpty() || ! cleaned.containsAnyOf ("0123456789"))
        return std::nullopt;
    // Two points are ambiguous: "1,234.5" has become "1.234.5" and is refused rather than guessed
    // at.
    if (cleaned.indexOfChar ('.') != cleaned.lastIndexOfChar ('.'))
        return std::nullopt;
    // A minus counts only as the first character, so "5-3" and "--5" are refused.
    if (cleaned.lastIndexOfChar ('-') > 0)
        return std::nullopt;

    const auto value = readDouble (cleaned);
    if (! std::isfinite (value))
        return std::nullopt;

    // Out-of-range numbers are clamped, not refused: with limits 50 and 75, "90" gives 75.
    return (float) juce::jlimit ((double) lo, (double) hi, value);
}

std::optional<float> Params::parseChaos (const juce::String& text)
{
    return parseNumber (text, 0.0f, 100.0f);
}

std::optional<float> Params::parseSwing (const juce::String& text)
{
    return parseNumber (text, 50.0f, 75.0f);
}

std::optional<float> Params::parseTrim (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    // trimLowest lies below trimOffBelow, so these words land on the setting that formatTrim shows
    // as OFF and trimTarget turns into silence.
    if (lower == "off" || lower == "mute" || lower.contains ("inf"))
        return trimLowest;

    // People paste values copied from texts that use the real minus sign.
    const auto minusSign = juce::String::charToString ((juce::juce_wchar) 0x2212);
    // Without the replacement parseNumber would drop the typographic minus as a stray character
    // and read minus 6 as plus 6.
    return parseNumber (text.replace (minusSign, "-"), trimLowest, 12.0f);
}

juce::String Params::formatPercent (float value)
{
    // roundToInt sends halves to the even neighbour: 62.5 reads 62%.
    return juce::String (juce::roundToInt (value)) + "%";
}

juce::String Params::formatMs (float value)
{
    return juce::String (juce::roundToInt (value)) + " ms";
}

juce::String Params::formatTrim (float dB)
{
    if (dB <= trimOffBelow)
        return "OFF";

    // Rounds to the nearest half dB: 1.3 becomes 2.6, then 3, then 1.5, and shows as "+1.5 dB".
    const auto r = std::round (2.0f * dB) / 2.0f;
    const auto a = std::abs (r);
    if (a < 0.25f)
        return "0 dB";

    const auto number = std::abs (a - std::round (a)) > 0.1f ? juce::String (a, 1)
                                                             : juce::String ((int) std::round (a));
    return (r > 0.0f ? "+" : "-") + number + " dB";
}

juce::String Params::formatSemis (float semitones)
{
    // Working in whole hundredths avoids float remainders: -1.05 gives k = -105, which splits into
    // 1 and 5. The padding turns that 5 into "05", or it would read as -1.5. The sign comes from k
    // because the whole part of -0.05 is 0 and carries none.
    const auto k = juce::roundToInt (semitones * 100.0f);
    if (k == 0)
        return "0 st";

    const auto hundredths = std::abs (k);
    auto number = juce::String (hundredths / 100);
    if (hundredths % 100 != 0)
        number << "." << juce::String (hundredths % 100).paddedLeft ('0', 2);

    return (k > 0 ? "+" : "-") + number + " st";
}

std::optional<float> Params::parseSemis (const juce::String& text)
{
    const auto minusSign = juce::String::charToString ((juce::juce_wchar) 0x2212);
    const auto value = parseNumber (text.replace (minusSign, "-"), -12.0f, 12.0f);
    if (! value)
        return std::nullopt;

    // Hundredths of a semitone; nearbyint sends halves to the even neighbour.
    return (float) (std::nearbyint (100.0 * (double) *value) / 100.0);
}
