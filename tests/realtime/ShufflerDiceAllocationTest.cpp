/*
 * Runs the same six roll and fill calls for 36 combinations of chaos, groove and seed on one
 * Shuffler and expects the heap to stay untouched. The maps, the player and its tables are built
 * first, so that only the rolls and fills fall under the counter.
 */
#include "engine/Shuffler.h"
#include "tests/realtime/AllocationCounter.h"
#include "support/GridSlices.h"

#include <gtest/gtest.h>

#include <memory>

// Rolls and fills run on the audio thread: no allocation, whatever the input.
TEST (ShufflerDice, RollsAndFillsAllocateNothing)
{
    const auto map = GridSlices { .slices = 256, .lengthBeats = 64.0 }.make();
    const auto small = GridSlices { .slices = 16 }.make();
    auto player = std::make_unique<Shuffler>();
    // 256 steps in plain order fit the large map exactly, while the 16-slice map has slices for
    // steps 0 to 15 only.
    player->steps = 256;
    for (int i = 0; i < 256; ++i)
        player->stepSlice[(size_t) i] = i;
    player->sliceAlways[3] = FxBit::all;
    player->stepLocked[9] = 1;

    AllocationCounter counter;
    for (float chaos : { 0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f })
        for (bool groove : { false, true })
            for (std::uint32_t seed : { 0u, 1u, 0x9E3779B1u })
            {
                player->roll (chaos, seed, &map, groove, ShufflerFlavours::everySwitch());
                player->roll (chaos, seed, nullptr, groove, ShufflerFlavours::everySwitch());
                player->roll (chaos, seed, &small, groove, ShufflerFlavours::everySwitch()); // steps beyond the map
                player->setFill (60.0, 64.0, 60.0, chaos, seed, &map, ShufflerFlavours::everySwitch(), 5.0f);
                player->setFill (62.0, 2.0, 0.0, chaos, seed, &map, ShufflerFlavours::everySwitch(), 5.0f);
                player->setFill (2.0, 4.0, 0.0, chaos, seed, &small, ShufflerFlavours::everySwitch(), 5.0f);
            }
    // One count covers all 216 calls, so a failure does not tell which of them allocated.
    EXPECT_EQ (counter.count(), 0);
}
