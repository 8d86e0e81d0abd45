/*
 * Checks how a step's effects and slice number are packed into one int and read back.
 * StepFx::compose limits the fields and packs them into a word, the StepFx readers undo that, and
 * StepCode puts the word above the slice number. The flavour mask and SliceMap's readers are
 * tested beside them, the latter with lists of unequal length.
 */
#include "engine/SliceMap.h"

#include <gtest/gtest.h>

TEST (StepFx, SignedFieldsAreSignExtended)
{
    struct Case
    {
        int word;
        int pitch;
        int pan;
    };
    // Pitch is five bits from bit 1 and pan four bits from bit 6, both two's complement. So 0x1F
    // reads as -1 and 0x10 as -16, while pan 0x8 reads as -8.
    const Case cases[] = {
        { 0x1F << 1, -1, 0 }, { 0x10 << 1, -16, 0 }, { 0x0F << 1, 15, 0 }, { 0xF << 6, 0, -1 },
        { 0x8 << 6, 0, -8 },  { 0x7 << 6, 0, 7 },    { StepFx::used, -1, -1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (StepFx::pitchOf (c.word), c.pitch) << c.word;
        EXPECT_EQ (StepFx::panOf (c.word), c.pan) << c.word;
    }
    // Pan is divided by 8, so the left end reaches -1 but the right end stops at 7 / 8 = 0.875.
    EXPECT_FLOAT_EQ (StepFx::panPosition (0x8 << 6), -1.0f);
    EXPECT_FLOAT_EQ (StepFx::panPosition (0x7 << 6), 0.875f);
}

TEST (StepFx, UnusedCodesPlayAsTheirNeighbours)
{
    EXPECT_EQ (StepFx::strengthOf (StepFx::lowPass << 10), 1); // kept strength 0 reads as 1
    EXPECT_EQ (StepFx::strengthOf ((StepFx::highPass << 10) | (3 << 12)), 3);
    // Filter and stutter use three of their four codes, so code 3 reads as 2; volume uses all four
    // and keeps its 3.
    EXPECT_EQ (StepFx::filterOf (3 << 10), StepFx::highPass);
    EXPECT_EQ (StepFx::stutterOf (3 << 14), 2);
    EXPECT_EQ (StepFx::volumeOf (3 << 16), 3);
}

TEST (StepFx, ComposeLimitsAndPacksEveryField)
{
    StepFx::Fields f;
    f.reverse = true;
    f.pitch = -20;
    f.pan = 9;
    f.filter = StepFx::highPass;
    f.strength = 2;
    f.stutter = 1;
    f.volume = 3;
    f.reverb = true;
    f.delay = true;
    const int word = StepFx::compose (f);
    // Pitch is limited to -12, stored as 20 in five bits, and pan 9 to 7. The other fields are
    // within range and go in unchanged.
    EXPECT_EQ (word, 0x1 | ((-12 & 0x1F) << 1) | (7 << 6) | (2 << 10) | (2 << 12) | (1 << 14) | (3 << 16) | 0x40000 | 0x80000);
    EXPECT_EQ (word & (StepFx::dropped | StepFx::rest), 0);

    const auto back = StepFx::fieldsOf (word);
    EXPECT_EQ (back.pitch, -12);
    EXPECT_EQ (back.pan, 7);
    EXPECT_EQ (back.strength, 2);

    StepFx::Fields strengthOnly;
    strengthOnly.strength = 3; // no filter type: the strength is not stored
    EXPECT_EQ (StepFx::compose (strengthOnly), 0);
}

TEST (StepCode, PacksSliceAndWord)
{
    for (int slice : { 0, 1, 255, 511 })
        for (int word : { 0, 1, StepFx::rest, StepFx::dropped | 0x3E, StepFx::used })
        {
            const int code = StepCode::pack (slice, word);
            // The slice fills the low nine bits, 0 to 511, with the word above it. Even the
            // fullest word must stay clear of the sign bit.
            EXPECT_GE (code, 0);
            EXPECT_EQ (StepCode::sliceOf (code), slice);
            EXPECT_EQ (StepCode::wordOf (code), word);
        }
    const int restCode = (StepFx::rest << 9) | 7;
    EXPECT_TRUE (StepFx::has (StepCode::wordOf (restCode), StepFx::rest));
    EXPECT_EQ (StepCode::wordOf (restCode) & StepFx::used, StepFx::rest);
}

TEST (FxBit, FlavourMaskFollowsTheBitOrder)
{
    ShufflerFlavours f;
    EXPECT_EQ (f.mask(), 0);
    f.musical = true;
    f.delay = true;
    EXPECT_EQ (f.mask(), FxBit::musical | FxBit::delay);
    // everySwitch leaves musical off, although FxBit::all includes it.
    EXPECT_EQ (ShufflerFlavours::everySwitch().mask(), FxBit::all & ~FxBit::musical);
    ShufflerFlavours one;
    one.filter = true;
    EXPECT_EQ (one.mask(), FxBit::filter);
}

TEST (SliceMap, ReadersNeverLeaveTheLists)
{
    SliceMap map;
    map.startBeats = { 0.0, 1.0 };
    // Shorter than the other lists on purpose: slice 1 has no class, so reading it must give
    // Bone::none and not run off the end.
    map.sliceClass = { Bone::kick };
    map.levels = { 0.5f, 0.25f };
    map.lengthBeats = 4.0;
    EXPECT_EQ (map.slices(), 2);
    EXPECT_EQ (map.classOf (0), Bone::kick);
    EXPECT_EQ (map.classOf (1), Bone::none);
    EXPECT_EQ (map.classOf (-1), Bone::none);
    EXPECT_EQ (map.levelOf (7), 0.0f);
    EXPECT_EQ (map.endBeatOf (0), 1.0);
    // A slice ends where the next begins; the last has no next and ends at lengthBeats.
    EXPECT_EQ (map.endBeatOf (1), 4.0);
}
