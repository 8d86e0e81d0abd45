/*
 * Checks that typed semitones are rounded to hundredths, clamped to 12 either way, and refused
 * when malformed.
 */
#include "processor/Params.h"

#include <gtest/gtest.h>

TEST (ParseSemis, ReadsSemitonesToTheHundredth)
{
    const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
    struct Case
    {
        juce::String text;
        std::optional<float> expected;
    };
    // Ties go to the even hundredth: 0.125 is 12.5 hundredths and gives 0.12, while 0.135 gives
    // 0.14.
    const Case cases[] {
        { minus + "3.456", -3.46f }, { "3,5", 3.5f },   { "20", 12.0f },     { "-40", -12.0f },
        { "+2 st", 2.0f },           { "0.125", 0.12f }, { "0.135", 0.14f }, { "abc", std::nullopt },
        { "", std::nullopt },        { "1.2.3", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto got = Params::parseSemis (c.text);
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << c.text;
        if (got)
            EXPECT_NEAR (*got, *c.expected, 1e-5) << c.text;
    }
}
