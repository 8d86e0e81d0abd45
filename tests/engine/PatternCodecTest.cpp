/*
 * Pins down the text form of a pattern in both directions. Reading tests restore a line into a
 * player set to straight order and compare all its tables with an expected set, so an unwanted
 * change in another table fails too. Writing is checked against one fixed example line, and a
 * seeded round trip covers random patterns. The rest covers texts that are refused whole, values
 * brought into range and the parsing of pairs.
 */
#include "engine/PatternCodec.h"
#include "tests/engine/PatternTables.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace
{
// Restores text into a player set to straight order for sliceCount slices.
std::pair<bool, PatternTables> restored (const juce::String& text, int sliceCount)
{
    // The straight starting state matters: entries the text doesn't set keep it, and so does the
    // whole player when the text is refused.
    Shuffler shuffler;
    PatternTables::straight (sliceCount).writeTo (shuffler);
    const bool applied = PatternCodec::restore (text, sliceCount, shuffler);
    return { applied, PatternTables::of (shuffler) };
}

// Four steps playing slices 0, 1, 0, 3; step 3 locked; slice 1 skipped; step 2
// reversed; slice 2 three semitones down; slice 0 at −6 dB; slice 3 never
// filtered and always sent to the delay.
PatternTables examplePattern()
{
    auto t = PatternTables::straight (4);
    t.slice[1] = 1;
    t.slice[2] = 0;
    t.slice[3] = 3;
    t.locked[3] = 1;
    t.skipped[1] = 1;
    t.word[2] = 0x1;
    t.pitch[2] = -3;
    t.db[0] = -6;
    t.never[3] = 0x10;
    t.always[3] = 0x100;
    return t;
}

// The fields are slice count, slices, locked steps, skipped slices, words, pitches, levels and
// masks. The last four hold index:value items, and a mask item is index:never:always, so 0x10 and
// 0x100 appear as 3:16:256.
const juce::String exampleText = "4|0,1,0,3|3|1|2:1|2:-3|0:-6|3:16:256";
} // namespace

TEST (PatternCodec, WritesAndReadsTheExampleLine)
{
    Shuffler shuffler;
    examplePattern().writeTo (shuffler);
    EXPECT_EQ (PatternCodec::encode (shuffler), exampleText);

    const auto [applied, tables] = restored (exampleText, 4);
    EXPECT_TRUE (applied);
    EXPECT_TRUE (tables == examplePattern());
}

TEST (PatternCodec, APlayerWithoutStepsGivesTheEmptyFormWhichNeverMatches)
{
    Shuffler empty;
    // A count of 0 followed by seven bars, for eight fields of which all but the first are empty.
    EXPECT_EQ (PatternCodec::encode (empty), "0|||||||");
    for (const int slices : { 1, 16, 256 })
    {
        const auto [applied, tables] = restored ("0|||||||", slices);
        EXPECT_FALSE (applied) << slices << " slices";
        EXPECT_TRUE (tables == PatternTables::straight (slices));
    }
}

// A matching count is not enough: "16" alone has no second field and is refused. "x" holds no
// digits, so it can't match 16 either.
TEST (PatternCodec, ATextForAnotherSliceCountOrTooShortIsIgnoredWhole)
{
    for (const auto& text : { juce::String ("8|7,6,5,4,3,2,1,0|0,1|2|0:1|1:5|2:-3|3:1:2"), juce::String ("16"),
                              juce::String(), juce::String ("|"), juce::String ("x|1,2") })
    {
        const auto [applied, tables] = restored (text, 16);
        EXPECT_FALSE (applied) << text;
        EXPECT_TRUE (tables == PatternTables::straight (16)) << text;
    }
}

// Fields may be left off the end. Steps 3 to 15 keep their own slices because the list stops after
// three.
TEST (PatternCodec, AShortSlicesListLeavesTheOtherStepsStraight)
{
    const auto [applied, tables] = restored ("16|3,3,3", 16);
    EXPECT_TRUE (applied);
    auto expected = PatternTables::straight (16);
    expected.slice[0] = expected.slice[1] = expected.slice[2] = 3;
    EXPECT_TRUE (tables == expected);
}

TEST (PatternCodec, ValuesAreLimitedAndMasksCleaned)
{
    struct Case
    {
        const char* text;
        // Applies the expected changes to straight tables, so each case names only what its text
        // should alter.
        void (*expect) (PatternTables&);
    };
    // Slices, pitches and levels are clamped: slice 40 becomes 15 and pitch 30 becomes 12. Words
    // are masked to 22 bits instead, so 4194305 (0x400001) becomes 1 and -1 becomes 0x3FFFFF.
    // Masks keep nine bits, and never wins over always: 1:3 leaves always at 2. Index 255 is
    // accepted, while 256 and -1 are ignored.
    const Case cases[] = {
        { "16|40,-2", [] (PatternTables& t) { t.slice[0] = 15, t.slice[1] = 0; } },
        { "16|||||4:30", [] (PatternTables& t) { t.pitch[4] = 12; } },
        { "16|||||4:-30|4:-100", [] (PatternTables& t) { t.pitch[4] = -12, t.db[4] = -24; } },
        { "16||||||4:99", [] (PatternTables& t) { t.db[4] = 12; } },
        { "16|||||||2:3", [] (PatternTables& t) { t.never[2] = 3; } },
        { "16|||||||2:1:3", [] (PatternTables& t) { t.never[2] = 1, t.always[2] = 2; } },
        { "16|||||||2:4095:4095,3:-1:-1,4", [] (PatternTables& t) { t.never[2] = t.never[3] = 0x1FF; } },
        { "16||||0:4194305", [] (PatternTables& t) { t.word[0] = 1; } },
        { "16||||1:-1,2:3145728", [] (PatternTables& t) { t.word[1] = 0x3FFFFF, t.word[2] = 0x300000; } },
        // Indexes are bounded by the tables, not by the step count.
        { "16||20,255,256,-1|300,17|255:5,256:5,-1:5|255:3,256:3|255:-7",
          [] (PatternTables& t) { t.locked[20] = t.locked[255] = 1, t.skipped[17] = 1, t.word[255] = 5,
                                  t.pitch[255] = 3, t.db[255] = -7; } },
        // Numbers read as a decimal prefix; no digits read as 0.
        { "16| 5x,+7,abc,99999999999999999999||,,", [] (PatternTables& t) { t.slice[0] = 5, t.slice[1] = 7,
                                                                              t.slice[2] = 0, t.slice[3] = 15; } },
        { "16||x", [] (PatternTables& t) { t.locked[0] = 1; } },
        { "16|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0,9,9", [] (PatternTables& t) {
              // The text lists 1 to 15 and then 0. The two nines after that lie beyond the 16
              // steps and are dropped.
              for (int i = 0; i < 16; ++i)
                  t.slice[(size_t) i] = (i + 1) % 16;
          } },
    };
    for (const auto& c : cases)
    {
        const auto [applied, tables] = restored (c.text, 16);
        auto expected = PatternTables::straight (16);
        c.expect (expected);
        EXPECT_TRUE (applied) << c.text;
        EXPECT_TRUE (tables == expected) << c.text;
    }
}

TEST (PatternCodec, PairsAreTheIntegersAroundTheFirstColon)
{
    std::vector<std::pair<int, int>> pairs;
    // Seven items give six pairs: "3" has no colon and is skipped. In "5:7:9" the value is read up
    // to the second colon, giving 7. A side without digits counts as 0, so ":" gives 0, 0 and
    // "12:" gives 12, 0.
    PatternCodec::forEachPair ("5:7:9,3,a:b, 4 :-2x,:,12:,:8", [&] (int i, int v) { pairs.emplace_back (i, v); });
    const std::vector<std::pair<int, int>> expected { { 5, 7 }, { 0, 0 }, { 4, -2 }, { 0, 0 }, { 12, 0 }, { 0, 8 } };
    EXPECT_EQ (pairs, expected);

    // An empty text must give no pair at all, not a single 0, 0.
    pairs.clear();
    PatternCodec::forEachPair ("", [&] (int i, int v) { pairs.emplace_back (i, v); });
    EXPECT_TRUE (pairs.empty());
}

TEST (PatternCodec, RandomPatternsSurviveTheRoundTrip)
{
    // Fixed, so each run tests the same 300 patterns; the failure messages give the round as well.
    constexpr unsigned seed = 20260314;
    std::mt19937 random (seed);
    const auto below = [&] (int n) { return (int) (random() % (unsigned) n); };
    // True about one time in four, so most entries keep their default and the text mixes set and
    // unset items.
    const auto rarely = [&] { return below (4) == 0; };

    for (int round = 0; round < 300; ++round)
    {
        const int count = 1 + below (Shuffler::maxSteps);
        auto original = PatternTables::straight (count);
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            original.slice[i] = below (count);
            original.locked[i] = rarely() ? 1 : 0;
            original.skipped[i] = rarely() ? 1 : 0;
            original.word[i] = rarely() ? below (0x400000) : 0;
            original.pitch[i] = rarely() ? below (25) - 12 : 0;
            // 0 to 36 less 24 covers the full range of -24 to 12.
            original.db[i] = rarely() ? below (37) - 24 : 0;
            original.never[i] = rarely() ? below (0x200) : 0;
            // Bits already in never are removed, because restoring drops them from always. With an
            // overlap left in, the comparison below would fail.
            original.always[i] = rarely() ? below (0x200) & ~original.never[i] : 0;
        }
        Shuffler shuffler;
        original.writeTo (shuffler);
        const auto text = PatternCodec::encode (shuffler);

        // The count given here must equal the one in the text, or the text would be refused.
        const auto [applied, tables] = restored (text, count);
        ASSERT_TRUE (applied) << "seed " << seed << ", round " << round;
        ASSERT_TRUE (tables == original) << "seed " << seed << ", round " << round << ": " << text;
    }
}
