/*
 * Checks Shuffler::withFx, which adds the effect kinds named by a bit mask to a step's word,
 * drawing their values from a seeded generator. Kinds already present are kept, apart from
 * unmusical pitches under the musical bit, and fields out of range are limited. Tests with random
 * results run over many seeds and check ranges, while the others compare exact words. The last
 * test covers the intensity curve that scales such edits.
 */
#include "engine/Shuffler.h"

#include <gtest/gtest.h>

namespace
{
int pitchWord (int semitones)
{
    StepFx::Fields f;
    f.pitch = semitones;
    return StepFx::compose (f);
}
} // namespace

TEST (WithFx, NoBitsLeavesTheWordAlone)
{
    Xorshift dice (1u);
    // With an empty mask even dropped and rest flags pass through, although any added effect would
    // clear them.
    for (int word : { 0, StepFx::dropped, StepFx::rest | 5, 0x3FFFFF })
        EXPECT_EQ (Shuffler::withFx (word, 0, 1.0, false, false, dice), word);
    EXPECT_EQ (dice.current(), 1u); // nothing drawn
}

TEST (WithFx, MusicalRedrawsOnlyUnmusicalPitches)
{
    // Starts at 1 because a zero state is one an xorshift cannot leave. One generator runs on
    // through all four calls, so each sees a different state.
    for (std::uint32_t seed = 1; seed < 200; ++seed)
    {
        Xorshift dice (seed);
        const int redrawn = StepFx::pitchOf (Shuffler::withFx (pitchWord (3), FxBit::musical, 0.5, false, false, dice));
        // Three semitones is not among the musical steps of 5, 7 and 12, so it is replaced, up or
        // down; -7 below is one and stays.
        EXPECT_TRUE (std::abs (redrawn) == 5 || std::abs (redrawn) == 7 || std::abs (redrawn) == 12) << redrawn;
        EXPECT_EQ (StepFx::pitchOf (Shuffler::withFx (pitchWord (-7), FxBit::musical, 0.5, false, false, dice)), -7);
        // Plain pitch keeps any existing pitch and draws 1..12 otherwise.
        EXPECT_EQ (StepFx::pitchOf (Shuffler::withFx (pitchWord (3), FxBit::pitch, 0.5, false, false, dice)), 3);
        const int drawn = StepFx::pitchOf (Shuffler::withFx (0, FxBit::pitch, 0.5, false, false, dice));
        EXPECT_GE (std::abs (drawn), 1);
        EXPECT_LE (std::abs (drawn), 12);
    }
}

TEST (WithFx, DroppedAndRestNeverSurvive)
{
    Xorshift dice (5u);
    const int fromDropped = Shuffler::withFx (StepFx::dropped | StepFx::reverse, FxBit::reverb, 0.5, false, false, dice);
    EXPECT_EQ (fromDropped, StepFx::reverb); // a dropped word is started from scratch
    const int fromRest = Shuffler::withFx (StepFx::rest | StepFx::delay, FxBit::reverse, 0.5, false, false, dice);
    // Unlike a dropped word, a rest loses only its rest flag: the delay it carried is still there.
    EXPECT_EQ (fromRest, StepFx::delay | StepFx::reverse);
}

TEST (WithFx, AddsOnlyMissingKindsAndKeepsTheRest)
{
    for (std::uint32_t seed = 1; seed < 100; ++seed)
    {
        Xorshift dice (seed);
        // An empty word with every bit set must gain every kind, so no field may be drawn as its
        // neutral value.
        const int all = Shuffler::withFx (0, FxBit::all, 1.0, false, false, dice);
        const auto f = StepFx::fieldsOf (all);
        EXPECT_TRUE (f.reverse && f.reverb && f.delay);
        EXPECT_NE (f.pitch, 0);
        EXPECT_GE (std::abs (f.pan), 4); // intensity 1: pan 4..7
        EXPECT_LE (std::abs (f.pan), 7);
        EXPECT_NE (f.filter, 0);
        EXPECT_GE (f.strength, 1);
        EXPECT_GE (f.stutter, 1);
        EXPECT_GE (f.volume, 1);

        // A kick is always low-passed.
        EXPECT_EQ (StepFx::filterOf (Shuffler::withFx (0, FxBit::filter, 0.5, false, true, dice)), StepFx::lowPass);
    }

    // An existing filter keeps its type and reads a stored strength 0 as 1;
    // out-of-range fields are limited.
    Xorshift dice (9u);
    // Pitch -16 and pan -8 fit their bit fields but lie outside the limits of 12 and 7. Both count
    // as present, so they are not redrawn, only limited to -12 and -7 when the word is packed
    // again.
    const int word = (StepFx::highPass << 10) | ((-16 & 0x1F) << 1) | (0x8 << 6);
    const auto f = StepFx::fieldsOf (Shuffler::withFx (word, FxBit::filter | FxBit::pan | FxBit::pitch, 0.5, false, false, dice));
    EXPECT_EQ (f.filter, StepFx::highPass);
    EXPECT_EQ (f.strength, 1);
    EXPECT_EQ (f.pitch, -12);
    EXPECT_EQ (f.pan, -7);
}

TEST (WithFx, EditIntensityNeverGoesBelowHalfOrNaN)
{
    // The curve is ((chaos - 0.05) / 0.95) ^ 1.1. Below 0.05 its base is negative, and a
    // fractional power of that is NaN, which would fail this comparison. At 0.3 it gives about
    // 0.23, so the floor of 0.5 applies.
    for (double chaos : { -1.0, 0.0, 0.01, 0.049, 0.05, 0.3 })
    {
        EXPECT_EQ (Shuffler::editIntensity (chaos), 0.5) << chaos;
    }
    EXPECT_EQ (Shuffler::intensityOf (0.0), 0.0);
    EXPECT_DOUBLE_EQ (Shuffler::intensityOf (1.0), 1.0);
    // Above the floor the curve itself counts: 0.8 gives about 0.77.
    EXPECT_DOUBLE_EQ (Shuffler::editIntensity (0.8), std::pow (0.75 / 0.95, 1.1));
}
