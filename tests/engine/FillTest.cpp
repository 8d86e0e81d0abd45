/*
 * Drives Shuffler::setFill and reads back what it publishes: which steps are in the fill, the
 * slice and effect word of each, and one pitch for the whole fill. The fixture gives every test a
 * loop of 16 quarter-beat steps in which step i plays slice i, so a change to the normal pattern
 * shows at once. Chance enters through the seed argument alone, and the tests sweep fixed seeds,
 * checking either a rule for each one or a share over many.
 */
#include "engine/Shuffler.h"

#include "support/GridSlices.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Scans up to maxSteps rather than the steps in use, so a flag left beyond the pattern's end is
// caught too.
std::set<int> filledSteps (const Shuffler& s)
{
    std::set<int> steps;
    for (int i = 0; i < Shuffler::maxSteps; ++i)
        if (s.stepInFill[(size_t) i].load() != 0)
            steps.insert (i);
    return steps;
}

struct FillFixture : testing::Test
{
    SliceMap map = GridSlices {}.make(); // 16 steps of 0.25 beats over 4 beats
    Shuffler s;

    void SetUp() override
    {
        s.steps = 16;
        for (int i = 0; i < 16; ++i)
            s.stepSlice[(size_t) i] = i;
    }
};
} // namespace

TEST_F (FillFixture, WindowsCoverTheStepsThatStartInThem)
{
    struct Case
    {
        double start, end, bar;
        std::set<int> steps;
    };
    const Case cases[] = {
        { 3.0, 4.0, 0.0, { 12, 13, 14, 15 } },
        { 3.0, 4.0, 3.0, { 13, 14, 15 } },        // the bar's downbeat stays
        { 3.5, 0.5, 0.0, { 1, 14, 15 } },         // wraps; step 0 holds the bar start
        { 3.5, 0.5, 3.0, { 0, 1, 14, 15 } },
        { 3.5, 0.5, -1.0, { 0, 1, 14, 15 } },     // bar start 3 beats in, written negative
        { 2.0, 3.0, 6.0, { 8, 9, 10, 11 } },      // bar start past the loop end wraps to 2: step 8 stays
    };
    for (const auto& c : cases)
    {
        // The rows share one Shuffler, so a flag surviving from the row before also fails the
        // comparison.
        s.setFill (c.start, c.end, c.bar, 0.5, 77u, &map, ShufflerFlavours::everySwitch(), 0.0f);
        auto expected = c.steps;
        // That row lists the whole window; its bar start, 6 - 4 = beat 2, is step 8 (2 / 0.25),
        // which leaves 9, 10 and 11.
        if (c.bar == 6.0)
            expected.erase (8);
        EXPECT_EQ (filledSteps (s), expected) << c.start << ".." << c.end << " bar " << c.bar;
    }
}

TEST_F (FillFixture, FillsNeverTouchTheNormalPatternAndStayPlain)
{
    for (std::uint32_t seed = 1; seed < 100; ++seed)
    {
        s.setFill (2.0, 4.0, 0.0, 1.0, seed, &map, ShufflerFlavours::everySwitch(), -3.0f);
        for (int j = 0; j < 16; ++j)
        {
            EXPECT_EQ (s.stepSlice[(size_t) j].load(), j);
            EXPECT_EQ (s.stepFx[(size_t) j].load(), 0);
            if (s.stepInFill[(size_t) j].load() == 0)
                continue;
            const int word = s.fillFx[(size_t) j].load();
            // The pitch of -3 is held once in fillPitch, so the step's own word must carry none.
            EXPECT_EQ (StepFx::pitchOf (word), 0);
            EXPECT_EQ (StepFx::volumeOf (word), 0);
            EXPECT_FALSE (StepFx::has (word, StepFx::dropped | StepFx::rest));
            if (StepFx::stutterOf (word) != 0)
            {
                EXPECT_FALSE (StepFx::has (word, StepFx::reverse));
            }
            const int slice = s.fillSlice[(size_t) j].load();
            EXPECT_GE (slice, 0);
            EXPECT_LT (slice, 16);
        }
        EXPECT_EQ (s.fillPitch.load(), -3.0f);
    }
}

TEST_F (FillFixture, LowAmountDicesOnlySlicesAndStutters)
{
    int stutters = 0;
    for (std::uint32_t seed = 1; seed < 60; ++seed)
    {
        s.setFill (0.0, 4.0, 0.0, 0.05, seed, &map, ShufflerFlavours::everySwitch(), 0.0f);
        // Starts at 1 because step 0 holds the bar start and stays out of the fill.
        for (int j = 1; j < 16; ++j)
        {
            const int word = s.fillFx[(size_t) j].load();
            EXPECT_EQ (word & ~StepFx::stutter, 0) << j;
            stutters += StepFx::stutterOf (word) != 0;
        }
    }
    // 59 seeds times 15 steps give 885 words, of which more than 100 must stutter.
    EXPECT_GT (stutters, 100);
}

// Late in the window the fill leans on the snare and stutters in four pieces.
TEST_F (FillFixture, TheEndOfAFillIsMostlySnare)
{
    int snares = 0, kicks = 0, fourPieces = 0;
    const int runs = 2000;
    for (int k = 1; k <= runs; ++k)
    {
        // The multiplier is odd, so each k gives a different seed, and none is zero.
        s.setFill (0.25, 4.0, 0.0, 0.5, (std::uint32_t) k * 2654435761u, &map, ShufflerFlavours::everySwitch(), 0.0f);
        const int j = 14; // starts at 3.5: t = 3.25 / 3.75
        const int slice = s.fillSlice[(size_t) j].load();
        snares += map.classOf (slice) == Bone::snare;
        kicks += slice == 0; // slice 0 is classed kick, so it is the fill's kick
        fourPieces += StepFx::stutterOf (s.fillFx[(size_t) j].load()) == 2;
    }
    const double t = 3.25 / 3.75;
    // With t = 0.867, snare takes 0.3 + 0.347 and kick 0.12, leaving 0.233 for the random pick.
    // Four of the 16 candidates are snares, so about 0.705 of the runs should land on one, and
    // about 0.135 on the kick.
    const double other = 1.0 - (0.42 + 0.4 * t); // a random one of the 16 candidates
    EXPECT_NEAR ((double) snares / runs, 0.3 + 0.4 * t + other * 4.0 / 16.0, 0.035);
    EXPECT_NEAR ((double) kicks / runs, 0.12 + other / 16.0, 0.025);
    EXPECT_NEAR ((double) fourPieces / runs, 0.6 * t + 0.15, 0.035);
}

TEST_F (FillFixture, NoFillWithoutTwoStepsOrPlayableSlices)
{
    s.steps = 1;
    s.setFill (0.0, 4.0, 0.0, 1.0, 3u, &map, ShufflerFlavours::everySwitch(), 30.0f);
    EXPECT_TRUE (filledSteps (s).empty());
    // The pitch is stored, limited to 24 either way, even when no step is filled.
    EXPECT_EQ (s.fillPitch.load(), 24.0f);

    s.steps = 16;
    for (int i = 0; i < 16; ++i)
        s.sliceSkipped[(size_t) i] = 1;
    s.setFill (0.0, 4.0, 0.0, 1.0, 3u, &map, ShufflerFlavours::everySwitch(), -30.0f);
    EXPECT_TRUE (filledSteps (s).empty());
    EXPECT_EQ (s.fillPitch.load(), -24.0f);

    // A map with fewer slices than steps is not read at all.
    s.sliceSkipped[0] = 0;
    const auto small = GridSlices { .slices = 8 }.make();
    s.setFill (0.0, 4.0, 0.0, 1.0, 3u, &small, ShufflerFlavours::everySwitch(), 0.0f);
    EXPECT_TRUE (filledSteps (s).empty());

    // A new fill clears the old one.
    for (int i = 0; i < 16; ++i)
        s.sliceSkipped[(size_t) i] = 0;
    s.setFill (0.0, 4.0, 0.0, 1.0, 3u, &map, ShufflerFlavours::everySwitch(), 0.0f);
    // All 16 steps start in the window, less the one on the bar start.
    EXPECT_EQ (filledSteps (s).size(), 15u);
    s.setFill (0.0, 4.0, 0.0, 1.0, 3u, nullptr, ShufflerFlavours::everySwitch(), 0.0f);
    EXPECT_TRUE (filledSteps (s).empty());
}
