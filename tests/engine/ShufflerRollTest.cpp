/*
 * Rolls patterns on fresh players and checks the step tables that come out, without rendering any
 * audio. A test first lays the steps out in straight order, then sets locks, skips and masks, and
 * only then calls roll, which has to find them in place. The outcome is read back from stepSlice
 * and stepFx, where slice != m marks a step that moved. Seeds are fixed, so a failure can be
 * repeated.
 */
#include "engine/Shuffler.h"

#include "support/GridSlices.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{
// Unsigned arithmetic lets the product wrap, and n + 1 keeps n = 0 from giving seed 0. The factor
// is odd, so different n give different seeds: 0 gives 0x9E3779B1, 1 wraps to 0x3C6EF362.
constexpr std::uint32_t seedOf (int n)
{
    return (std::uint32_t) (n + 1) * 0x9E3779B1u;
}

// Holds only the slice and effect word of each step, so a change to locks, levels or masks does
// not show in a comparison.
struct Tables
{
    std::vector<int> slice, word;
    bool operator== (const Tables&) const = default;
};

Tables tablesOf (const Shuffler& s)
{
    Tables t;
    for (int i = 0; i < Shuffler::maxSteps; ++i)
    {
        t.slice.push_back (s.stepSlice[(size_t) i].load());
        t.word.push_back (s.stepFx[(size_t) i].load());
    }
    return t;
}

// Fills the entries past steps as well, so two players set up this way start equal over the whole
// table that tablesOf reads.
void straightOrder (Shuffler& s, int steps)
{
    s.steps = steps;
    for (int i = 0; i < Shuffler::maxSteps; ++i)
        s.stepSlice[(size_t) i] = i;
}

bool dropped (int word)
{
    return StepFx::has (word, StepFx::dropped);
}
} // namespace

// The invariants every roll keeps, over seeds, CHAOS and GROOVE.
TEST (ShufflerRoll, InvariantsHoldOverAGridOfSeeds)
{
    const auto map = GridSlices {}.make();
    const int n = map.slices();
    const auto flavours = ShufflerFlavours::everySwitch();

    for (float chaos : { 0.0f, 0.2f, 0.5f, 0.8f, 1.0f })
        for (bool groove : { false, true })
            for (int k = 0; k < 60; ++k)
            {
                const auto seed = seedOf (k);
                SCOPED_TRACE (testing::Message() << "seed " << seed << " chaos " << chaos << " groove " << groove);

                Shuffler s;
                straightOrder (s, n);
                // The two locks differ on purpose: step 5 holds a foreign slice with an effect,
                // step 10 its own slice with a drop. A roll that wrote to either table of a locked
                // step would be caught.
                s.stepLocked[5] = 1;
                s.stepSlice[5] = 9;
                s.stepFx[5] = StepFx::reverse;
                s.stepLocked[10] = 1;
                s.stepFx[10] = StepFx::dropped;
                s.sliceSkipped[7] = 1;
                s.sliceSkipped[13] = 1;
                s.sliceAlways[3] = FxBit::reverb;
                s.sliceAlways[6] = FxBit::delay | FxBit::pan;

                s.roll (chaos, seed, &map, groove, flavours);
                EXPECT_EQ (s.patternSerial.load(), 1);

                EXPECT_EQ (s.stepSlice[5].load(), 9);
                EXPECT_EQ (s.stepFx[5].load(), StepFx::reverse);
                EXPECT_EQ (s.stepSlice[10].load(), 10);
                EXPECT_EQ (s.stepFx[10].load(), StepFx::dropped);

                int drops = 0;
                for (int m = 0; m < n; ++m)
                {
                    const int slice = s.stepSlice[(size_t) m].load();
                    const int word = s.stepFx[(size_t) m].load();
                    ASSERT_GE (slice, 0);
                    ASSERT_LT (slice, n);
                    EXPECT_EQ (word & ~StepFx::used, 0);
                    // A step that stays put may still sit on a skipped slice, as steps 7 and 13 do
                    // at chaos 0; only a jump must avoid skipped ones. Locked steps keep whatever
                    // they were given.
                    if (s.stepLocked[(size_t) m].load() == 0 && slice != m)
                    {
                        EXPECT_EQ (s.sliceSkipped[(size_t) slice].load(), 0) << "step " << m;
                    }
                    if (dropped (word))
                    {
                        ++drops;
                        // A drop stands alone in its word, so it cannot carry the effect that a
                        // slice with an always mask demands; hence the next check.
                        EXPECT_EQ (word, StepFx::dropped);
                        EXPECT_EQ (s.sliceAlways[(size_t) slice].load(), 0) << "step " << m;
                        // The modulo makes the last step a neighbour of step 0. The locked drop on
                        // step 10 takes part too, so neither step 9 nor step 11 may be dropped.
                        EXPECT_FALSE (dropped (s.stepFx[(size_t) ((m + 1) % n)].load())) << "step " << m;
                    }
                }
                // The locked drop is counted, which leaves the roll at most n / 4 - 1 of its own.
                EXPECT_LE (drops, n / 4);

                // At chaos 0 unlocked steps keep their slices, and only always masks add effects.
                // Reverb gives one exact word for step 3, while step 6 has a pan amount that may
                // vary, so that is only required to be non-zero.
                if (chaos == 0.0f)
                    for (int m = 0; m < n; ++m)
                    {
                        if (s.stepLocked[(size_t) m].load() != 0)
                            continue;
                        EXPECT_EQ (s.stepSlice[(size_t) m].load(), m);
                        const int word = s.stepFx[(size_t) m].load();
                        if (m == 3)
                            EXPECT_EQ (word, StepFx::reverb);
                        else if (m == 6)
                        {
                            EXPECT_TRUE (StepFx::has (word, StepFx::delay));
                            EXPECT_NE (StepFx::panOf (word), 0);
                        }
                        else
                            EXPECT_EQ (word, 0) << "step " << m;
                    }
            }
}

TEST (ShufflerRoll, SameSeedGivesTheSameTablesOnAnyThread)
{
    const auto map = GridSlices { .slices = 32, .lengthBeats = 8.0 }.make();
    for (float chaos : { 0.3f, 0.7f, 1.0f })
    {
        Shuffler here, there;
        straightOrder (here, 32);
        straightOrder (there, 32);
        here.roll (chaos, 12345u, &map, true, ShufflerFlavours::everySwitch());
        // The roll on this thread has already finished, so a random generator shared between
        // players would have moved on and given the worker other tables. The join must come before
        // the tables are read.
        std::thread worker ([&] { there.roll (chaos, 12345u, &map, true, ShufflerFlavours::everySwitch()); });
        worker.join();
        EXPECT_EQ (tablesOf (here), tablesOf (there)) << chaos;

        // Without this, a roll that ignored its seed would pass.
        Shuffler other;
        straightOrder (other, 32);
        other.roll (chaos, 54321u, &map, true, ShufflerFlavours::everySwitch());
        EXPECT_NE (tablesOf (here), tablesOf (other)) << chaos;
    }
}

TEST (ShufflerRoll, SerialCountsEveryRollAndAnEmptyPatternStaysEmpty)
{
    // No straight order here: the slice table must still be all zeros after three rolls, though
    // each of them raises the serial by one.
    Shuffler s;
    for (int i = 1; i <= 3; ++i)
    {
        s.roll (0.5f, seedOf (i), nullptr, false, {});
        EXPECT_EQ (s.patternSerial.load(), i);
    }
    EXPECT_EQ (tablesOf (s).slice, std::vector<int> (256, 0));
}

// 9 steps at 20 % reuse at most 8 distinct slices; 8 steps are never thinned.
TEST (ShufflerRoll, LowChaosReusesFewSlices)
{
    for (int k = 0; k < 200; ++k)
    {
        // Nine is the smallest count at which the limit can show, since nine steps in straight
        // order already use nine slices.
        Shuffler nine;
        straightOrder (nine, 9);
        nine.roll (0.2f, seedOf (k), nullptr, false, {});
        std::set<int> used;
        for (int m = 0; m < 9; ++m)
            used.insert (nine.stepSlice[(size_t) m].load());
        EXPECT_LE (used.size(), 8u) << "seed " << seedOf (k);
    }

    // At 100 % nothing is thinned: 32 steps over many seeds use far more.
    std::set<int> wide;
    Shuffler s;
    straightOrder (s, 32);
    s.roll (1.0f, seedOf (3), nullptr, false, {});
    for (int m = 0; m < 32; ++m)
        wide.insert (s.stepSlice[(size_t) m].load());
    EXPECT_GT (wide.size(), 8u);
}

// Under GROOVE kick and snare steps only trade places within their class. At
// 100 % neither the thinning nor the beat rebuild runs, so the jumps show.
TEST (ShufflerRoll, GrooveKeepsKicksAndSnaresInTheirClass)
{
    const auto map = GridSlices {}.make();
    int moved = 0;
    for (int k = 0; k < 40; ++k)
    {
        Shuffler s;
        straightOrder (s, 16);
        s.roll (1.0f, seedOf (k), &map, true, {});
        for (int m = 0; m < 16; ++m)
        {
            const int slice = s.stepSlice[(size_t) m].load();
            const auto own = map.classOf (m);
            if (own == Bone::kick || own == Bone::snare)
            {
                EXPECT_EQ (map.classOf (slice), own) << "seed " << seedOf (k) << " step " << m;
            }
            moved += slice != m;
        }
    }
    // Guards against a roll that moves nothing, which would pass the class check trivially. 40
    // seeds of 16 steps make 640 chances, so just under a third must move.
    EXPECT_GT (moved, 200);
}

TEST (ShufflerRoll, OneUnskippedSliceTakesEveryJump)
{
    Shuffler s;
    straightOrder (s, 12);
    for (int i = 0; i < 12; ++i)
        s.sliceSkipped[(size_t) i] = i == 4 ? 0 : 1;
    s.roll (1.0f, 99u, nullptr, false, {});
    for (int m = 0; m < 12; ++m)
    {
        const int slice = s.stepSlice[(size_t) m].load();
        // A step that did not jump keeps its own slice even though that one is skipped.
        EXPECT_TRUE (slice == m || slice == 4) << m;
    }
}

TEST (ShufflerRoll, EffectsObeyTheSwitchesAndNeverMasks)
{
    const auto map = GridSlices {}.make();
    for (int k = 0; k < 30; ++k)
    {
        Shuffler s;
        straightOrder (s, 16);
        // Each slice gets the mask, so the ban holds wherever a step jumps to.
        for (int i = 0; i < 16; ++i)
            s.sliceNever[(size_t) i] = FxBit::reverse | FxBit::pitch;
        // Sends are turned off by switch and reverse and pitch by mask, so both ways of forbidding
        // an effect are tested in the same roll while the other switches stay on.
        ShufflerFlavours noSends = ShufflerFlavours::everySwitch();
        noSends.reverb = false;
        noSends.delay = false;
        s.roll (1.0f, seedOf (k), &map, false, noSends);
        for (int m = 0; m < 16; ++m)
        {
            const int word = s.stepFx[(size_t) m].load();
            EXPECT_FALSE (StepFx::has (word, StepFx::reverse | StepFx::reverb | StepFx::delay)) << m;
            // Pitch is an amount inside the word, not a single flag, so it is compared with 0.
            EXPECT_EQ (StepFx::pitchOf (word), 0) << m;
        }
    }
}
