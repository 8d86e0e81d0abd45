/*
 * Renders 800 blocks of 512 samples through one prepared Shuffler and expects no allocation. Each
 * of the four chaos values gets a new roll, a new fill and 200 blocks, then a reset, while the
 * beat position runs on from pass to pass.
 */
#include "engine/Shuffler.h"
#include "tests/realtime/AllocationCounter.h"
#include "support/GridSlices.h"

#include <gtest/gtest.h>

#include <memory>

// After prepare, rendering allocates nothing: not for effects, fills, sends
// and their tail, a restart, nor a map that disagrees with the step count.
TEST (ShufflerRenderRealtime, RenderAllocatesNothingAfterPrepare)
{
    const auto map = GridSlices { .slices = 16, .lengthBeats = 4.0, .samplesPerBeat = 12000 }.make();
    const auto small = GridSlices { .slices = 5, .lengthBeats = 4.0, .samplesPerBeat = 12000 }.make();
    // 4 beats of 12000 samples make 48000, so the audio is just as long as both maps describe.
    LoopData loop;
    loop.audio.setSize (2, 48000);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 48000; ++i)
            loop.audio.setSample (c, i, random.nextFloat() - 0.5f);

    auto player = std::make_unique<Shuffler>();
    player->prepare (48000.0);
    player->steps = 16;
    for (int i = 0; i < 16; ++i)
        player->stepSlice[(size_t) i] = i;
    player->swing = 0.6;
    juce::AudioBuffer<float> out (2, 512);
    // Two beats a second: a block advances 512 / 24000, about 0.021 beats, so 200 blocks cover
    // about 4.27 beats, a little more than one pass of the map.
    const double beatsPerSample = 2.0 / 48000.0;

    AllocationCounter counter;
    double beat = 0.0;
    for (float chaos : { 0.0f, 0.3f, 0.6f, 1.0f })
    {
        player->roll (chaos, 0x9E3779B1u, &map, true, ShufflerFlavours::everySwitch());
        player->setFill (3.0, 4.0, 0.0, chaos, 5u, &map, ShufflerFlavours::everySwitch(), 7.0f);
        player->transpose = chaos * 30.0f; // beyond the pitch limits too
        for (int block = 0; block < 200; ++block)
        {
            out.clear();
            player->render (out, 0, 512, beat, beatsPerSample, loop, block % 50 == 49 ? small : map);
            beat += 512 * beatsPerSample;
        }
        player->reset();
    }
    EXPECT_EQ (counter.count(), 0);
}
