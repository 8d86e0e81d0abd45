/*
 * Pins down when a fill is planned, what it contains and how it is reported once heard. The first
 * two tests call fillFor directly with a song bar, a pattern length and a generator; the others
 * play clicks through a scripted host at 480 BPM and read fillChaos, the step flags or the ring
 * behind heardFillFifo. Plans are drawn in order from fillRandom, so two tests seed it and draw
 * the same plans again from a second generator with that seed. Equal amounts in equal order then
 * show that no bar was planned twice or left out.
 */
#include "PlaybackRig.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using FillPlanningTest = ProcessorTest;

// One row: the two parameters, the song bar and pattern length given to fillFor, and the plan
// expected back.
struct Window
{
    const char* name;
    float every, length; // choice indexes
    // bar counts from 0 and is negative before the song. The expected positions below are beats
    // within the pattern, not within the song.
    double bar, patternBeats;
    bool active;
    double fillStart, fillEnd, barStart;
};

// Song beats are wrapped into the pattern. With 6 beats, bar 1 covers beats 4 to 8: it starts at
// 4, and its end wraps to 2, so a one-beat fill is 1 to 2. Bar 2 ends at beat 12, which wraps to 0
// but is given as 6, so that the end stays after the start.
TEST_F (FillPlanningTest, FillWindowsFollowTheSongBarInThePattern)
{
    const Window windows[] = {
        { "2-beat pattern, a whole bar's fill", 1, 2, 0, 2.0, true, 0.0, 2.0, 0.0 },
        { "6 beats, bar 1", 1, 0, 1, 6.0, true, 1.0, 2.0, 4.0 },
        { "6 beats, bar 2 ends on the pattern's end", 1, 0, 2, 6.0, true, 5.0, 6.0, 2.0 },
        { "every 4: bar 3", 3, 1, 3, 4.0, true, 2.0, 4.0, 0.0 },
        { "every 4: bar 7", 3, 1, 7, 16.0, true, 14.0, 16.0, 12.0 },
        { "every 4: bar 2", 3, 1, 2, 4.0, false, 0, 0, 0 },
        { "every 4: bar -1 before the song", 3, 1, -1, 4.0, false, 0, 0, 0 },
        { "every bar: bar -1 before the song", 1, 0, -1, 6.0, true, 5.0, 6.0, 2.0 },
        { "off", 0, 0, 3, 4.0, false, 0, 0, 0 },
    };
    for (const auto& w : windows)
    {
        SCOPED_TRACE (w.name);
        PlaybackRig rig;
        rig.set ("fillevery", w.every);
        rig.set ("filllength", w.length);
        // Twins from one seed: comparing their next numbers shows whether fillFor drew anything.
        juce::Random random (1), untouched (1);
        const auto plan = rig.processor->fillFor (w.bar, w.patternBeats, random);
        ASSERT_EQ (plan.active, w.active);
        if (! w.active)
        {
            // A bar without a fill leaves the generator alone.
            EXPECT_EQ (random.nextInt(), untouched.nextInt());
            continue;
        }
        EXPECT_DOUBLE_EQ (plan.fillStart, w.fillStart);
        EXPECT_DOUBLE_EQ (plan.fillEnd, w.fillEnd);
        EXPECT_DOUBLE_EQ (plan.barStart, w.barStart);
    }
}

TEST_F (FillPlanningTest, AmountAndPitchFollowChaosAndTheSwitches)
{
    PlaybackRig rig;
    rig.set ("fillevery", 1.0f);
    auto& p = *rig.processor;
    juce::Random random (5);

    rig.set ("chaos", 0.0f);
    for (int i = 0; i < 200; ++i)
    {
        // FILL EVERY is at every bar, so all 200 bars have a plan to look at.
        const auto plan = p.fillFor (i, 4.0, random);
        ASSERT_GE (plan.amount, 0.6);
        ASSERT_LT (plan.amount, 1.0);
        ASSERT_EQ (plan.pitch, 0.0f); // pitch switch off: the loop's pitch
    }
    rig.set ("chaos", 100.0f);
    rig.set ("transpose", -3.0f);
    // At full CHAOS the amount has no room left and is exactly 1.0. With the pitch switch off the
    // fill takes over TRANSPOSE as it stands.
    const auto full = p.fillFor (0, 4.0, random);
    EXPECT_DOUBLE_EQ (full.amount, 1.0);
    EXPECT_EQ (full.pitch, -3.0f);

    // Pitch on: a fill moves at least a tone and a half, unless all 20 tries
    // land close (rare enough that 500 fills see at most a handful).
    rig.set ("transpose", 0.0f);
    rig.set ("pitch", 1.0f);
    int close = 0;
    for (int i = 0; i < 500; ++i)
    {
        const auto plan = p.fillFor (i, 4.0, random);
        ASSERT_GE (plan.pitch, -12.0f);
        ASSERT_LE (plan.pitch, 12.0f);
        // TRANSPOSE is 0 here, so the distance from the loop's pitch is simply the size of
        // plan.pitch. Exactly 1.5 counts as far enough.
        close += std::abs (plan.pitch) < 1.5f ? 1 : 0;
    }
    EXPECT_LE (close, 2);
}

// Plays `bars` four-beat bars from the song start at 480 BPM and returns the
// fills the ring got, in order.
std::vector<VantorikProcessor::HeardFill> playBars (PlaybackRig& rig, int bars)
{
    // At 480 BPM a four-beat bar lasts half a second, which keeps long runs short.
    rig.head.bpm = 480.0;
    rig.head.ppq = 0.0;
    while (rig.head.ppq < bars * 4.0)
        rig.run();
    std::vector<VantorikProcessor::HeardFill> heard;
    // Read only after playing has ended, so a run with more fills than the ring can hold finds it
    // full.
    auto& fifo = rig.processor->heardFillFifo;
    while (fifo.getNumReady() > 0)
    {
        int s1, n1, s2, n2;
        // A read of one item cannot wrap, so the second block stays empty and s1 is the slot.
        // finishedRead comes after the copy because it frees the slot for writing.
        fifo.prepareToRead (1, s1, n1, s2, n2);
        heard.push_back (rig.processor->heardFills[(size_t) s1]);
        fifo.finishedRead (1);
    }
    return heard;
}

TEST_F (FillPlanningTest, EachFillBarIsPlannedOnceAndReportedOnceHeard)
{
    struct Case
    {
        int everyIndex, every, numerator, denominator;
    };
    // FILL's bars are four beats whatever the host's bar: 6/8 changes nothing.
    for (const auto& [everyIndex, every, numerator, denominator] :
         { Case { 1, 1, 4, 4 }, { 2, 2, 4, 4 }, { 3, 4, 4, 4 }, { 4, 8, 4, 4 }, { 1, 1, 6, 8 } })
    {
        SCOPED_TRACE (testing::Message() << every << " in " << numerator << "/" << denominator);
        PlaybackRig rig;
        rig.head.numerator = numerator;
        rig.head.denominator = denominator;
        rig.set ("fillevery", (float) everyIndex);
        // At CHAOS 100 all amounts would be 1.0, and a skipped or doubled plan would not show.
        rig.set ("chaos", 50.0f);
        rig.loadClicks();
        // Has to be set before the first bar plays, and to the seed of the reference below.
        rig.processor->fillRandom.setSeed (21);
        const auto heard = playBars (rig, 16);

        // The same plans, drawn in order from the same seed, one per fill bar.
        juce::Random reference (21);
        std::vector<float> expected;
        // Asking for all 16 bars keeps the reference in step, since a bar without a fill draws
        // nothing.
        for (int bar = 0; bar < 16; ++bar)
            if (const auto plan = rig.processor->fillFor (bar, 4.0, reference); plan.active)
                expected.push_back ((float) plan.amount);
        // 16, 8, 4 and 2 fills for the four settings, and 16 again in 6/8.
        ASSERT_EQ (expected.size(), (size_t) (16 / every));
        ASSERT_EQ (heard.size(), expected.size());
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_EQ (heard[i].fill.amount, expected[i]);
    }
}

TEST_F (FillPlanningTest, ABarWithoutAFillEndsTheOneBefore)
{
    PlaybackRig rig;
    rig.set ("fillevery", 2.0f);
    rig.set ("chaos", 50.0f);
    rig.loadClicks();
    rig.head.bpm = 480.0;
    float inFill = 0.0f;
    // Index 2 is every second bar, so bar 1, beats 4 to 8, is the first with a fill. Stopping at
    // 7.9 stays inside it.
    while (rig.head.ppq < 7.9) // through bar 1, the fill bar
    {
        rig.run();
        inFill = std::max (inFill, rig.processor->fillChaos.load());
    }
    EXPECT_GE (inFill, 0.6f);
    // Half a beat into bar 2, which has no fill: the amount and the flags of bar 1 must be gone by
    // then.
    while (rig.head.ppq < 8.5)
        rig.run();
    EXPECT_EQ (rig.processor->fillChaos.load(), 0.0f);
    for (const auto& flag : rig.processor->shuffler.stepInFill)
        ASSERT_EQ (flag.load(), 0);
}

TEST_F (FillPlanningTest, TheRingHoldsThirtyOneFillsAndDropsTheNext)
{
    PlaybackRig rig;
    rig.set ("fillevery", 1.0f);
    rig.loadClicks();
    rig.processor->fillRandom.setSeed (8);
    // juce::AbstractFifo holds one item fewer than its size, so a ring of 32 is full at 31. The 33
    // bars go past that.
    const auto heard = playBars (rig, 33);

    juce::Random reference (8);
    ASSERT_EQ (heard.size(), 31u);
    // The kept fills are the oldest: they match the first 31 draws of the seed. The bar passed in
    // may be 0 throughout, as each bar has a fill.
    for (const auto& fill : heard)
        EXPECT_EQ (fill.fill.amount, (float) rig.processor->fillFor (0, 4.0, reference).amount);
}

TEST_F (FillPlanningTest, RecalledFillsReplayInTurnAndAreNotReportedAgain)
{
    PlaybackRig rig;
    rig.set ("fillevery", 1.0f);
    rig.loadClicks();
    // Three fills for five bars: bars 0 to 4 replay entries 0, 1, 2, 0, 1.
    rig.processor->recallFills ({ { 0.61f, 0.0f, 11 }, { 0.72f, 0.0f, 12 }, { 0.83f, 0.0f, 13 } });

    rig.head.bpm = 480.0;
    std::vector<float> amounts;
    while (rig.head.ppq < 19.0) // bars 0 to 4
    {
        rig.run();
        const float now = rig.processor->fillChaos.load();
        // Notes changes only. That works because neighbouring amounts differ, and it also shows
        // that a fill's amount holds for its whole bar without dropping to 0 in between.
        if (amounts.empty() || amounts.back() != now)
            amounts.push_back (now);
    }
    EXPECT_EQ (amounts, (std::vector<float> { 0.61f, 0.72f, 0.83f, 0.61f, 0.72f }));
    EXPECT_EQ (rig.processor->heardFillFifo.getNumReady(), 0);

    // A new pattern ends the replay: fills are planned and reported again.
    rig.processor->shuffler.patternSerial.fetch_add (1);
    while (rig.head.ppq < 28.0)
        rig.run();
    EXPECT_GT (rig.processor->heardFillFifo.getNumReady(), 0);
}
} // namespace
