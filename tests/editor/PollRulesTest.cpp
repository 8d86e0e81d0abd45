/*
 * Checks the functions of pollrules with fixed inputs and expected results, without building a
 * window or a processor. Parameter values reach the rules through a reader callback backed by a
 * plain map, and the playing state through a Shuffler whose fields the tests set directly. The
 * table tests walk a list of cases and print the failing input. Nothing is shared between tests,
 * so they can run in any order.
 */
#include "editor/PollRules.h"

#include "engine/Shuffler.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace pollrules;

TEST (PollRules, RoundsHalvesToEven)
{
    // Exact halves go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14, and -1.5 and -2.5
    // both give -2. The rows 2.4999 and 2.5001 show that the rule applies to the exact half alone.
    struct Case
    {
        double value;
        int whole;
    };
    for (const auto c : { Case { 12.5, 12 }, Case { 13.5, 14 }, Case { 0.5, 0 }, Case { 1.5, 2 }, Case { -0.5, 0 },
                          Case { -1.5, -2 }, Case { -2.5, -2 }, Case { 2.4999, 2 }, Case { 2.5001, 3 }, Case { 99.5, 100 } })
        EXPECT_EQ (roundHalfEven (c.value), c.whole) << c.value;

    // The argument is already in percent, not a fraction of 1. 12.5 and 13.5 are exact in float,
    // so they reach the rounding as true halves.
    EXPECT_EQ (percentText (12.5f), "12%");
    EXPECT_EQ (percentText (13.5f), "14%");
    EXPECT_EQ (percentText (100.0f), "100%");
    // Converting NaN to int is undefined in C++, so it has to be caught before the conversion; the
    // agreed answer is 0.
    EXPECT_EQ (roundHalfEven (std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST (PollRules, PatternCaptionFollowsTheRollBands)
{
    // keep wins over map: both "Held" rows have it set, once with map on and once with it off.
    // With map on, chaos picks a band and beats is the length of one pass. In the low band passes
    // of 4 beats give 4 bars, in the middle band 2 bars and in the top band 1 bar. A pass longer
    // than its band's span still counts once, so 16 beats in the top band reads "New every 4
    // bars".
    struct Case
    {
        bool keep;
        bool map;
        float chaos;
        double beats;
        const char* text;
    };
    const Case cases[] = {
        { true, true, 0.8f, 4.0, "Held" },
        { true, false, 0.2f, 4.0, "Held" },
        { false, false, 0.5f, 4.0, "New every bar" },
        { false, true, 0.2f, 4.0, "New every 4 bars" },
        { false, true, 0.5f, 4.0, "New every 2 bars" },
        { false, true, 0.8f, 4.0, "New every bar" },
        { false, true, 0.8f, 3.0, "New every 3 beats" },
        { false, true, 0.5f, 6.0, "New every 6 beats" },
        { false, true, 0.8f, 16.0, "New every 4 bars" },
        { false, true, 0.35f, 4.0, "New every 2 bars" }, // 35 % is the middle band
        { false, true, 0.7f, 4.0, "New every bar" },     // 70 % is the top band
        { false, true, 0.3499f, 4.0, "New every 4 bars" },
        { false, true, 0.2f, 1.0, "New every 4 bars" },
        { false, true, 0.8f, 2.0, "New every bar" },      // two passes of 2 beats
        { false, true, 0.2f, 5.0, "New every 15 beats" }, // round(16 / 5) = 3 passes
        { false, true, 0.8f, 0.3, "New every pass" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (patternCaption (c.keep, c.map, c.chaos, c.beats), c.text)
            << c.chaos << " over " << c.beats << " beats";
}

// Every setting at its default, a drum loop, untouched slices.
struct Settings
{
    // Plain values, not the 0 to 1 range a host sees. A rule that starts reading another parameter
    // needs an entry here, or the reader below fails the test.
    std::map<juce::String, float> values { { "trim", 0.0f },    { "transpose", 0.0f }, { "cut", 2.0f },
                                           { "swing", 50.0f },  { "fillevery", 2.0f }, { "filllength", 0.0f },
                                           { "rev", 1.0f },     { "pitch", 1.0f },     { "pan", 1.0f },
                                           { "filter", 1.0f },  { "stutter", 1.0f },   { "volume", 1.0f },
                                           { "reverb", 1.0f },  { "delay", 1.0f },     { "drive", 1.0f },
                                           { "groove", 1.0f },  { "trackdelay", 0.0f } };

    PlainReader reader()
    {
        // The callback captures this, so the Settings object must outlive it.
        return [this] (const char* id)
        {
            // An unknown id is reported as a failure and read as 0, so the end iterator is not
            // dereferenced and the remaining cases still run.
            const auto found = values.find (id);
            EXPECT_NE (found, values.end()) << id;
            return found != values.end() ? found->second : 0.0f;
        };
    }
};

TEST (PollRules, HiddenSettingsTable)
{
    // The rows bracket the tolerances: a transpose of 0.0009 counts as untouched and 0.01 does
    // not, while swing 50.4 passes as 50 and 50.6 does not. The trackdelay row shows a setting
    // that may move without counting as hidden.
    struct Case
    {
        const char* id;
        float value;
        bool hidden;
    };
    const Case cases[] = {
        { "trim", 0.009f, false },     { "trim", -0.02f, true },       { "transpose", 0.0009f, false },
        { "transpose", 0.01f, true },  { "cut", 2.4f, false },         { "cut", 1.0f, true },
        { "cut", 3.0f, true },         { "swing", 50.4f, false },      { "swing", 50.6f, true },
        { "fillevery", 0.0f, true },   { "filllength", 2.0f, true },   { "rev", 0.0f, true },
        { "pitch", 0.0f, true },       { "pan", 0.0f, true },          { "filter", 0.0f, true },
        { "stutter", 0.0f, true },     { "volume", 0.0f, true },       { "reverb", 0.0f, true },
        { "delay", 0.0f, true },       { "drive", 0.0f, true },        { "groove", 0.0f, true },
        { "trackdelay", 120.0f, false },
    };

    Shuffler live;
    live.steps = 8;
    for (const auto& c : cases)
    {
        // Built afresh for each row, so the row's one value is the sole difference from the
        // defaults.
        Settings settings;
        settings.values[c.id] = c.value;
        EXPECT_EQ (hiddenSettingsDiffer (settings.reader(), 0, live), c.hidden) << c.id << " = " << c.value;
    }

    // The baseline: if untouched settings were reported as different, the true rows above would
    // prove nothing.
    Settings defaults;
    EXPECT_FALSE (hiddenSettingsDiffer (defaults.reader(), 0, live));
}

TEST (PollRules, GrooveCountsAgainstTheLoopKindsDefault)
{
    // The second argument is the loop kind. One value of groove gives opposite answers for kinds 0
    // and 1, so a single fixed default would fail here.
    Shuffler live;
    Settings settings;
    settings.values["groove"] = 0.0f;
    EXPECT_TRUE (hiddenSettingsDiffer (settings.reader(), 0, live));  // drums want GROOVE on
    EXPECT_FALSE (hiddenSettingsDiffer (settings.reader(), 1, live)); // percussion wants it off
    settings.values["groove"] = 1.0f;
    EXPECT_TRUE (hiddenSettingsDiffer (settings.reader(), 1, live));
}

TEST (PollRules, SliceEditsCountOnlyBelowTheStepCount)
{
    Settings settings;
    using Table = Shuffler::Table<int> Shuffler::*;
    // Pointers to members let one body cover the four per-slice tables. Each gets a new Shuffler,
    // so an edit in one table can't hide a missed check in the next.
    for (const Table table : { &Shuffler::slicePitch, &Shuffler::sliceDb, &Shuffler::sliceNever, &Shuffler::sliceAlways })
    {
        Shuffler live;
        live.steps = 16;
        (live.*table)[15] = 3;
        EXPECT_TRUE (hiddenSettingsDiffer (settings.reader(), 0, live));
        // With 16 steps index 15 is the last one in use; with 15 the range ends at 14. The value
        // stays in the table but must no longer count.
        live.steps = 15; // the edited slice is beyond the loop's slices
        EXPECT_FALSE (hiddenSettingsDiffer (settings.reader(), 0, live));
    }
}

TEST (PollRules, FillMarkerFollowsThePlayingFillStep)
{
    Shuffler live;
    live.stepInFill[5] = 1;

    // -1 can't be used as an index, step 4 is not marked as a fill, and 256 and 1000 are far past
    // the marked step. All four must give exactly -1, the value for no fill.
    for (const auto step : { -1, 4, 256, 1000 })
    {
        live.playingStep = step;
        EXPECT_EQ (fillMarkerAmount (live, 0.7f), -1.0f) << step;
    }
    live.playingStep = 5;
    EXPECT_FLOAT_EQ (fillMarkerAmount (live, 0.7f), 0.7f);
}

TEST (PollRules, FillMarkerChangesWithAmountOrPitch)
{
    // The arguments are two pairs of amount and pitch. A difference of 0.0005 in the amount is
    // ignored, and the pitch is compared only while there is a fill.
    EXPECT_FALSE (fillMarkerChanged (-1.0f, 3.0f, -1.0f, 0.0f));  // no fill: its pitch does not matter
    EXPECT_TRUE (fillMarkerChanged (0.5f, 0.0f, -1.0f, 0.0f));
    EXPECT_FALSE (fillMarkerChanged (0.5005f, 0.0f, 0.5f, 0.0f)); // jitter
    // CHAOS 100: two fills back to back share the amount 1.0 but not the pitch.
    EXPECT_TRUE (fillMarkerChanged (1.0f, -5.0f, 1.0f, 7.0f));
    EXPECT_FALSE (fillMarkerChanged (1.0f, 7.0f, 1.0f, 7.0f));
}

TEST (PollRules, RecordingProgressThroughTheBar)
{
    // The arguments are the start, the present position and the beats in a bar. Whole bars are
    // dropped: from 1000 to 1007 is 7 beats, 3 into the second bar of 4, so 0.75. In 3/4, 4.5
    // beats leave 1.5 of 3, so 0.5. A bar of 0 beats gives 0 instead of a division by zero.
    EXPECT_EQ (recordingProgress (-1.0, 1010.0, 4.0), 0.0);    // armed, not started
    EXPECT_EQ (recordingProgress (1012.0, 1010.0, 4.0), 0.0);  // starts at the next bar
    EXPECT_DOUBLE_EQ (recordingProgress (1000.0, 1001.0, 4.0), 0.25);
    EXPECT_DOUBLE_EQ (recordingProgress (1000.0, 1007.0, 4.0), 0.75); // second bar
    EXPECT_DOUBLE_EQ (recordingProgress (1000.0, 1004.5, 3.0), 0.5);  // 3/4
    EXPECT_EQ (recordingProgress (1000.0, 1001.0, 0.0), 0.0);
}

TEST (PollRules, FillTagKey)
{
    // Both floats are written as whole numbers, without decimals, so equal settings give equal
    // keys.
    EXPECT_EQ (fillTagKey (2.0f, 0.0f), "2/0");
    EXPECT_EQ (fillTagKey (4.0f, 2.0f), "4/2");
}
} // namespace
