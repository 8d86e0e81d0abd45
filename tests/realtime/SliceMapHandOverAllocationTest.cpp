#include "processor/PluginProcessor.h"
#include "support/SteadySong.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/ClickLoop.h"

#include <gtest/gtest.h>

// Taking a newly published map (8 and then 256 slices, and back) in a block
// resets both players' tables and plays on without one allocation.
TEST (SliceMapHandOverRealtime, BlocksThatTakeANewMapAllocateNothing)
{
    VantorikProcessor p (false);
    p.setPlain ("cut", 1.0f);
    p.setPlain ("chaos", 90.0f);
    p.setPlain ("mix", 50.0f); // with the straight loop too
    SteadySong song;
    p.setPlayHead (&song);
    p.prepareToPlay (48000.0, 512);

    const auto small = clickLoop (2 * 24000, 2);
    const auto large = clickLoop (64 * 3000, 64);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int64_t allocations = 0;
    for (int round = 0; round < 6; ++round)
    {
        p.setLoop (round % 2 == 0 ? small : large, {});
        for (int block = 0; block < 40; ++block)
        {
            buffer.clear();
            AllocationCounter counter;
            p.processBlock (buffer, midi);
            allocations += counter.count();
            song.advance (512, 48000.0);
        }
    }
    p.setPlayHead (nullptr);

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (p.diceRunning.load());
    EXPECT_EQ (p.straightShuffler.steps.load(), 256); // the last round took the large map
}
