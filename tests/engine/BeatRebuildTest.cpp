/*
 * Rolls step patterns from fixed seeds and checks which slices and effect words the beat rebuild
 * leaves in them. A test lays out a straight pattern, adds any locks or per-slice effects, calls
 * roll with a chaos amount and a slice map, and then reads stepSlice and stepFx. Comparing two
 * rolls of the same seed isolates one input, such as groove or the map. The last test calls
 * kickAndSnare directly, without a roll.
 */
#include "engine/Shuffler.h"

#include "support/GridSlices.h"

#include <gtest/gtest.h>

namespace
{
// The unsigned product wraps at 32 bits: seedOf (0) is 0x9E3779B1 and seedOf (1) is 0x3C6EF362.
// Because the factor is odd, different n give different seeds, and n + 1 keeps the first one from
// being zero.
constexpr std::uint32_t seedOf (int n)
{
    return (std::uint32_t) (n + 1) * 0x9E3779B1u;
}

// Step i plays slice i with no effect. Entries beyond steps are filled too. Slices and effect
// words are overwritten, so a test that wants its own must set them after this call; locks and
// per-slice effects are not touched.
void straightOrder (Shuffler& s, int steps)
{
    s.steps = steps;
    for (int i = 0; i < Shuffler::maxSteps; ++i)
    {
        s.stepSlice[(size_t) i] = i;
        s.stepFx[(size_t) i] = 0;
    }
}

bool isRest (const Shuffler& s, int m)
{
    return StepFx::has (s.stepFx[(size_t) m].load(), StepFx::rest);
}
} // namespace

// At 25 % every unlocked step is rebuilt: the kick on beat 0, the snare on the
// backbeat (beats 1 and 3), a few kicks and fillers, and rests elsewhere.
TEST (BeatRebuild, LowChaosLaysABeatOverEveryStep)
{
    const auto map = GridSlices {}.make();
    for (bool groove : { false, true })
        for (int k = 0; k < 50; ++k)
        {
            SCOPED_TRACE (testing::Message() << "seed " << seedOf (k) << " groove " << groove);
            Shuffler s;
            straightOrder (s, 16);
            s.roll (0.25f, seedOf (k), &map, groove, {});

            EXPECT_EQ (s.stepSlice[0].load(), 0); // slice 0 is classed kick
            EXPECT_EQ (s.stepFx[0].load(), 0);
            for (int m : { 4, 12 })
            {
                // With four steps to a beat, beats 1 and 3 are steps 4 and 12.
                EXPECT_FALSE (isRest (s, m)) << m;
                EXPECT_EQ (map.classOf (s.stepSlice[(size_t) m].load()), Bone::snare) << m;
            }
            // Kick, 1 extra kick, 2 snares, no ghost and 3 fillers: 7 claims at most.
            int hits = 0;
            for (int m = 0; m < 16; ++m)
                if (! isRest (s, m))
                {
                    ++hits;
                    // A step that sounds must use a slice loud enough to hear, at a level of 0.15
                    // or more.
                    EXPECT_GE (map.levelOf (s.stepSlice[(size_t) m].load()), 0.15f) << m;
                }
                else
                {
                    // A rest carries the rest bit alone, with no effect beside it.
                    EXPECT_EQ (s.stepFx[(size_t) m].load(), StepFx::rest) << m;
                }
            // Steps 0, 4 and 12 are certain, so four hits means that at least one more kick or
            // filler found a place.
            EXPECT_GE (hits, 4);
            EXPECT_LE (hits, 7);
        }
}

TEST (BeatRebuild, GrooveDoesNotChangeTheBeat)
{
    const auto map = GridSlices {}.make();
    for (int k = 0; k < 20; ++k)
    {
        Shuffler plain, grooved;
        straightOrder (plain, 16);
        straightOrder (grooved, 16);
        // Same seed and switches; groove is the one difference between the two rolls.
        plain.roll (0.4f, seedOf (k), &map, false, ShufflerFlavours::everySwitch());
        grooved.roll (0.4f, seedOf (k), &map, true, ShufflerFlavours::everySwitch());
        for (int m = 0; m < 16; ++m)
        {
            EXPECT_EQ (plain.stepFx[(size_t) m].load(), grooved.stepFx[(size_t) m].load()) << m;
            // The slice number under a rest is not heard, so it is not required to match.
            if (! isRest (plain, m))
            {
                EXPECT_EQ (plain.stepSlice[(size_t) m].load(), grooved.stepSlice[(size_t) m].load()) << m;
            }
        }
    }
}

// At 80 % a step from step 1 on keeps its diced slice and word with chance
// (0.8 - 0.55) / 0.45. Without GROOVE the first three stages do not look at
// the map, so a roll without a map shows what the dice gave.
TEST (BeatRebuild, HighChaosKeepsMostDicedSteps)
{
    const auto map = GridSlices {}.make();
    int kept = 0, total = 0, stepZeroRebuilt = 0;
    for (int k = 0; k < 400; ++k)
    {
        Shuffler diced, rebuilt;
        straightOrder (diced, 16);
        straightOrder (rebuilt, 16);
        // The same seed without a map gives the dice alone, the baseline for counting which steps
        // the rebuild left as they were.
        diced.roll (0.8f, seedOf (k), nullptr, false, {});
        rebuilt.roll (0.8f, seedOf (k), &map, false, {});
        for (int m = 1; m < 16; ++m)
        {
            ++total;
            kept += diced.stepSlice[(size_t) m].load() == rebuilt.stepSlice[(size_t) m].load()
                    && diced.stepFx[(size_t) m].load() == rebuilt.stepFx[(size_t) m].load();
        }
        // Step 0 is counted apart because the chance to keep a diced step does not apply to it:
        // for each of the 400 seeds it must hold slice 0 with no effect.
        stepZeroRebuilt += rebuilt.stepSlice[0].load() == 0 && rebuilt.stepFx[0].load() == 0;
    }
    // The cast comes before the division; in integers the result would be 0 for any kept below
    // total.
    const double fraction = (double) kept / total;
    // A rebuilt step matches its diced one only by chance (same slice, word 0).
    EXPECT_GT (fraction, 0.25 / 0.45 - 0.03);
    // The expected share is 0.25 / 0.45 = 0.556, so the band runs from 0.526 to 0.636. It is wider
    // above because chance matches can only add to the kept steps.
    EXPECT_LT (fraction, 0.25 / 0.45 + 0.08);
    EXPECT_EQ (stepZeroRebuilt, 400);
}

TEST (BeatRebuild, DoesNotRunAtTheEdgesOrWithoutTwoLoudSlices)
{
    const auto map = GridSlices {}.make();
    // Slice 0 is loud and the other fifteen, at 0.1, lie below the 0.15 that a sounding step
    // needs, which leaves one usable slice.
    GridSlices quiet;
    quiet.levels = std::vector<float> (16, 0.1f);
    quiet.levels[0] = 1.0f;
    const auto oneLoud = quiet.make();
    for (int k = 0; k < 20; ++k)
    {
        Shuffler full, lone;
        straightOrder (full, 16);
        straightOrder (lone, 16);
        full.roll (1.0f, seedOf (k), &map, false, {});
        lone.roll (0.25f, seedOf (k), &oneLoud, false, {});
        for (int m = 0; m < 16; ++m)
        {
            // Rests give a rebuild away: at 25 % it fills at most 7 of 16 steps and leaves at
            // least 9 silent. None at all means it did not run.
            EXPECT_FALSE (isRest (full, m));
            EXPECT_FALSE (isRest (lone, m));
        }
    }
    // A pattern of a single step is the smallest case, and its step must stay free of a rest.
    Shuffler one;
    straightOrder (one, 1);
    one.roll (0.25f, 1u, &map, false, {});
    EXPECT_EQ (one.stepFx[0].load(), 0);
}

TEST (BeatRebuild, LockedStepsAndAlwaysEffectsSurvive)
{
    const auto map = GridSlices {}.make();
    for (int k = 0; k < 20; ++k)
    {
        Shuffler s;
        straightOrder (s, 16);
        // The locked step differs from what the rebuild would put on step 0, slice 0 with no
        // effect, so an overwrite would show.
        s.stepLocked[0] = 1;
        s.stepSlice[0] = 5;
        s.stepFx[0] = StepFx::delay;
        for (int i = 0; i < 16; ++i)
            s.sliceAlways[(size_t) i] = FxBit::reverb;
        ShufflerFlavours reverb;
        reverb.reverb = true;
        s.roll (0.3f, seedOf (k), &map, false, reverb);
        EXPECT_EQ (s.stepSlice[0].load(), 5);
        // Slice 5 also has reverb set in sliceAlways, yet the word must stay exactly delay: a
        // locked step gets nothing added.
        EXPECT_EQ (s.stepFx[0].load(), StepFx::delay);
        for (int m = 1; m < 16; ++m)
            if (! isRest (s, m))
            {
                EXPECT_TRUE (StepFx::has (s.stepFx[(size_t) m].load(), StepFx::reverb)) << m;
            }
    }
}

TEST (KickAndSnare, PicksByClassThenByScore)
{
    const auto map = GridSlices {}.make();
    Shuffler s;
    Xorshift dice (7u);
    const int all[] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    const auto [kick, snare] = s.kickAndSnare (map, all, dice);
    EXPECT_EQ (kick, 0);
    EXPECT_EQ (map.classOf (snare), Bone::snare);

    // No classes and all scores zero: the first candidate that is not the kick.
    GridSlices bare;
    // With classes and shares gone nothing ranks one candidate above another, so list order
    // decides: 3 becomes the kick and 5 the snare.
    bare.classes = {};
    auto flat = bare.make();
    std::fill (flat.lowShares.begin(), flat.lowShares.end(), 0.0f);
    std::fill (flat.highShares.begin(), flat.highShares.end(), 0.0f);
    const int some[] = { 3, 5, 9 };
    const auto [k2, s2] = s.kickAndSnare (flat, some, dice);
    EXPECT_EQ (k2, 3);
    EXPECT_EQ (s2, 5);

    // A single candidate is taken as the kick and leaves none for the snare, which comes back as
    // -1. Callers must test for that before using it as an index.
    const int lone[] = { 4 };
    s.sliceSkipped[0] = 1;
    const auto [k3, s3] = s.kickAndSnare (map, lone, dice);
    EXPECT_EQ (k3, 4);
    EXPECT_EQ (s3, -1);
}
