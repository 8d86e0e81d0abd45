/*
 * Pins how parameter values are read from typed text and written as display text, by calling the
 * functions in Params directly with no processor or parameter object. The parsers return an empty
 * optional for text they refuse, which leaves the choice of a fallback to the caller. Out-of-range
 * numbers are not refused but clamped. The formatters are checked mostly around their rounding
 * points, where a small change in the arithmetic would show first.
 */
#include "processor/Params.h"

#include <gtest/gtest.h>

namespace
{
// An expected nullopt means the text must be refused, which is different from being read as 0.
struct ReadCase
{
    const char* text;
    std::optional<float> expected;
};

// Takes any parser that needs only the text. The ASSERT leaves this function at the first case
// where one side has a value and the other has none, so both optionals are filled when they are
// compared.
void expectReads (std::optional<float> (*parse) (const juce::String&), const std::vector<ReadCase>& cases)
{
    for (const auto& c : cases)
    {
        const auto got = parse (juce::String::fromUTF8 (c.text));
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << "text: '" << c.text << "'";
        if (got)
            EXPECT_FLOAT_EQ (*got, *c.expected) << "text: '" << c.text << "'";
    }
}
} // namespace

TEST (ParamsText, ParseChaosReadsLooseNumbersAndRefusesMalformedOnes)
{
    // Letters, blanks and the percent sign are ignored and a comma counts as a decimal point, so
    // "1,2.3" has two points and is refused like "1.2.3". A minus is accepted only once and in
    // front. "-5" is a valid number that clamps to 0, whereas "5-" is no number at all.
    expectReads (&Params::parseChaos, {
                                          { "42", 42.0f },
                                          { "  42  ", 42.0f },
                                          { "1,5", 1.5f },
                                          { "50 %", 50.0f },
                                          { "150", 100.0f },
                                          { "-5", 0.0f },
                                          { ".5", 0.5f },
                                          { "7.", 7.0f },
                                          { "about 33", 33.0f },
                                          { "abc", std::nullopt },
                                          { "", std::nullopt },
                                          { ".", std::nullopt },
                                          { "-", std::nullopt },
                                          { "5-", std::nullopt },
                                          { "--5", std::nullopt },
                                          { "1.2.3", std::nullopt },
                                          { "1,2.3", std::nullopt },
                                      });
}

TEST (ParamsText, ParseNumberClampsToTheGivenBounds)
{
    EXPECT_FLOAT_EQ (*Params::parseNumber ("-5", -10.0f, 10.0f), -5.0f);
    EXPECT_FLOAT_EQ (*Params::parseNumber ("-50", -10.0f, 10.0f), -10.0f);
    // The upper bound is raised for this case: with 10 as the limit, a reading of 1000 and one of
    // 13 would both clamp to 10 and look alike.
    EXPECT_FLOAT_EQ (*Params::parseNumber ("1e3", -10.0f, 10000.0f), 13.0f); // letters drop out, digits join
}

TEST (ParamsText, ParseSwingClampsToItsRange)
{
    expectReads (&Params::parseSwing, {
                                          { "80", 75.0f },
                                          { "10", 50.0f },
                                          { "62,5", 62.5f },
                                          { "abc", std::nullopt },
                                      });
}

TEST (ParamsText, ParseTrimKnowsOffMuteInfinityAndTheMinusSign)
{
    // The words for silence and any number below the range end at the same value, -24.5, the
    // position that formatTrim shows as OFF. Case and surrounding blanks don't matter.
    expectReads (&Params::parseTrim, {
                                         { "off", -24.5f },
                                         { "  OFF  ", -24.5f },
                                         { "Mute", -24.5f },
                                         { "-inf", -24.5f },
                                         { "-Inf dB", -24.5f },
                                         { "\xe2\x88\x92" "6", -6.0f }, // U+2212 MINUS SIGN
                                         { "\xe2\x88\x92" "3,5 dB", -3.5f },
                                         { "-6 dB", -6.0f },
                                         { "+3", 3.0f },
                                         { "20", 12.0f },
                                         { "-30", -24.5f },
                                         { "abc", std::nullopt },
                                     });
}

TEST (ParamsText, FormatTrim)
{
    // Values are shown to the nearest half dB: 1.26 and 1.74 both give +1.5, and 1.76 gives +2.
    // The midpoint -24.25 already counts as OFF. What rounds to zero carries no sign, so -0.2 is
    // "0 dB".
    const std::vector<std::pair<float, const char*>> cases {
        { -24.5f, "OFF" },   { -24.3f, "OFF" },     { -24.25f, "OFF" },    { -24.2f, "-24 dB" },
        { -6.0f, "-6 dB" },  { -0.3f, "-0.5 dB" },  { -0.2f, "0 dB" },     { 0.0f, "0 dB" },
        { 0.2f, "0 dB" },    { 0.3f, "+0.5 dB" },   { 1.26f, "+1.5 dB" },  { 1.74f, "+1.5 dB" },
        { 1.76f, "+2 dB" },  { 12.0f, "+12 dB" },
    };
    for (const auto& [dB, text] : cases)
        EXPECT_EQ (Params::formatTrim (dB), juce::String (text)) << "dB: " << dB;
}

TEST (ParamsText, FormatSemis)
{
    // Whole semitones are written without decimals and the others with two, so -7.1 becomes "-7.10
    // st". The sign is dropped when the value rounds to zero, as with -0.004.
    const std::vector<std::pair<float, const char*>> cases {
        { 0.0f, "0 st" },      { 0.004f, "0 st" },     { -0.004f, "0 st" },     { 0.5f, "+0.50 st" },
        { 1.25f, "+1.25 st" }, { -0.07f, "-0.07 st" }, { -12.0f, "-12 st" },    { 12.0f, "+12 st" },
        { 3.0f, "+3 st" },     { -7.1f, "-7.10 st" },
    };
    for (const auto& [semis, text] : cases)
        EXPECT_EQ (Params::formatSemis (semis), juce::String (text)) << "semitones: " << semis;
}

TEST (ParamsText, PercentAndMillisecondsRoundHalvesToEven)
{
    EXPECT_EQ (Params::formatPercent (25.0f), "25%");
    // 62.5 and 12.5 are the telling cases, since rounding halves upwards would give 63% and 13 ms.
    // 63.5 and 13.5 come out the same under either rule.
    EXPECT_EQ (Params::formatPercent (62.5f), "62%");
    EXPECT_EQ (Params::formatPercent (63.5f), "64%");
    EXPECT_EQ (Params::formatPercent (99.6f), "100%");
    EXPECT_EQ (Params::formatMs (13.5f), "14 ms");
    EXPECT_EQ (Params::formatMs (12.5f), "12 ms");
    EXPECT_EQ (Params::formatMs (-100.0f), "-100 ms");
}

TEST (ParamsText, TablesAgree)
{
    // The beat tables and the name tables share an index, so reordering one alone would pair a
    // name with the wrong length. Index 3 of the cut, for example, is 1.0 beat and "1/4 notes".
    EXPECT_EQ (Params::captureBarChoices, (std::array<int, 5> { 0, 1, 2, 4, 8 }));
    EXPECT_EQ (Params::cutBeats, (std::array<double, 4> { 0.0, 0.25, 0.5, 1.0 }));
    EXPECT_EQ (Params::fillLengthBeats, (std::array<double, 3> { 1.0, 2.0, 4.0 }));
    EXPECT_STREQ (Params::cutLong[0], "Every hit");
    EXPECT_STREQ (Params::cutLong[3], "1/4 notes");
    EXPECT_STREQ (Params::fillLengthNames[2], "1 bar");
    EXPECT_STREQ (Params::fillEveryNames[4], "8 bars");
}
