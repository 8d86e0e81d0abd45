#include "PlaybackRig.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using InTimeTest = ProcessorTest;

// Samples where the output rises above 0.05 after at least 1000 samples
// below it (the interpolator's lead-in before a burst stays far below).
std::vector<int> onsets (const std::vector<float>& signal)
{
    std::vector<int> found;
    int lastLoud = -100000;
    for (int i = 0; i < (int) signal.size(); ++i)
    {
        if (std::abs (signal[(size_t) i]) <= 0.05f)
            continue;
        if (i - lastLoud > 1000)
            found.push_back (i);
        lastLoud = i;
    }
    return found;
}

// The whole road: a scripted host plays from the song start, the drive is on
// (it delays the loop, which playback renders ahead), and every step of the
// loop sounds on the host's sixteenth grid.
TEST_F (InTimeTest, TheDicedLoopPlaysOnTheHostsGridAtItsTempo)
{
    for (const double bpm : { 90.0, 120.0, 174.0 })
    {
        SCOPED_TRACE (bpm);
        PlaybackRig rig;
        rig.set ("drive", 1.0f);
        rig.loadClicks();
        rig.head.bpm = bpm;
        ASSERT_GT (rig.processor->drive.latency(), 0);

        const double samplesPerStep = 0.25 * 60.0 / bpm * PlaybackRig::rate;
        const int steps = 32; // two passes of the loop
        std::vector<float> left;
        while ((double) left.size() < steps * samplesPerStep)
        {
            const auto& out = rig.run();
            left.insert (left.end(), out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
        }

        left.resize ((size_t) (steps * samplesPerStep - 200.0));
        const auto found = onsets (left);
        ASSERT_EQ ((int) found.size(), steps);
        for (int k = 0; k < steps; ++k)
            EXPECT_NEAR (found[(size_t) k], k * samplesPerStep, PlaybackRig::rate * 0.001) << "step " << k;
        EXPECT_EQ (rig.processor->playbackRestarts.load(), 1);
        EXPECT_EQ (rig.processor->renderTempo.load(), bpm);
    }
}
// MIX WITH LOOP's second signal, the loop played straight, is on the grid
// too: with MIX at 0 it is all that is heard.
TEST_F (InTimeTest, TheStraightLoopOfMixWithLoopPlaysOnTheGrid)
{
    PlaybackRig rig;
    rig.set ("mix", 0.0f);
    rig.processor->prepareToPlay (PlaybackRig::rate, 512);
    rig.processor->mixWithPinned = true;
    rig.loadClicks();
    rig.head.bpm = 150.0;

    const double samplesPerStep = 0.25 * 60.0 / 150.0 * PlaybackRig::rate;
    std::vector<float> left;
    while ((double) left.size() < 16 * samplesPerStep)
    {
        const auto& out = rig.run();
        left.insert (left.end(), out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
    }
    left.resize ((size_t) (16 * samplesPerStep - 200.0));
    const auto found = onsets (left);
    ASSERT_EQ ((int) found.size(), 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR (found[(size_t) k], k * samplesPerStep, PlaybackRig::rate * 0.001) << "step " << k;
}
} // namespace
