/*
 * Runs the effects through many block lengths and settings and checks that, once prepared, they
 * make no counted heap call and take no mutex. Buffers are created before the counter, whose total
 * would otherwise include them.
 */
#include "tests/realtime/AllocationCounter.h"

#include "engine/ChaosFx.h"
#include "engine/Drive.h"

#include <gtest/gtest.h>

TEST (EffectsRealtime, SendsAllocateNothingAfterPrepare)
{
    ChaosFx fx;
    fx.prepare (48000.0);
    std::vector<float> send (256), outL (256), outR (256);
    juce::Random r (5);
    for (auto& v : send)
        v = r.nextFloat() - 0.5f;

    const AllocationCounter counter;
    for (int k = 0; k < 400; ++k)
    {
        // Climbs from 0 at k % 50 = 0 to exactly 1 at 49.
        fx.amount = (float) (k % 50) / 49.0f;
        fx.delayIntoReverb = k % 2 == 0;
        // Lengths run from 1 to 256, the size of the vectors.
        fx.process (send.data(), send.data(), send.data(), send.data(), outL.data(), outR.data(), 1 + k % 256, 6000.0 + k, 6000.0 + k);
        if (k % 100 == 99)
            fx.reset();
    }
    fx.process (send.data(), send.data(), send.data(), send.data(), outL.data(), outR.data(), 0, 1.0, 1.0);
    EXPECT_EQ (counter.count(), 0);
}

TEST (EffectsRealtime, DriveAllocatesNothingAfterPrepare)
{
    Drive drive;
    drive.prepare (48000.0, 512);
    juce::AudioBuffer<float> stereo (2, 2000), mono (1, 700);
    juce::Random r (6);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2000; ++i)
            stereo.setSample (ch, i, r.nextFloat() - 0.5f);

    const AllocationCounter counter;
    for (int k = 0; k < 200; ++k)
    {
        const float amount = k % 40 < 20 ? 1.1f : 0.0f;
        // Lengths stay within the 2000 samples of the buffer; k = 14 gives 1 + 518 = 519, just
        // past the prepared 512.
        drive.process (stereo, 1 + (k * 37) % 2000, amount); // longer than a block: worked in pieces
        drive.process (mono, 700, amount);
        if (k % 50 == 49)
            drive.reset();
    }
    EXPECT_EQ (counter.count(), 0);
}
