/*
 * Drives the processor one host block at a time through a PlaybackRig and compares what comes out
 * with values worked out here or with a second rig. Each test sets parameters and flags, runs
 * blocks, then reads the output and the processor's own fields. The fade, the song position and
 * the restart count carry over between blocks, so the order of the runs is part of each check.
 */
#include "PlaybackRig.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using AudioBlockTest = ProcessorTest;

// The track at a steady 0.5 and no loop: the processed side is silence, so
// the output is the dry input times the bypass fade.
TEST_F (AudioBlockTest, BypassFadesToTheDryInputIn20msAndTurnsBackMidFade)
{
    PlaybackRig rig (false, 64);
    rig.set ("bypass", 1.0f);
    int sample = 0;
    for (int b = 0; b < 8; ++b) // 512 samples: a little over half way
    {
        const auto& out = rig.run (64, 0.5f);
        // The fade moves 1/960 a sample, 960 samples being 20 ms at 48 kHz, and the first sample
        // already takes a step: sample 0 expects 0.5 / 960, sample 511 expects 0.5 * 512 / 960 =
        // 0.267.
        for (int i = 0; i < 64; ++i, ++sample)
            ASSERT_NEAR (out.getSample (0, i), 0.5f * (sample + 1) / 960.0f, 1.0e-4f) << sample;
    }

    rig.set ("bypass", 0.0f);
    // The way back starts at the 512 / 960 reached above, not at 1, so it is over after another
    // 512 samples.
    const float from = 512.0f / 960.0f;
    for (int b = 0; b < 8; ++b)
    {
        const auto& out = rig.run (64, 0.5f);
        for (int i = 0; i < 64; ++i)
            ASSERT_NEAR (out.getSample (1, i), 0.5f * std::max (0.0f, from - (b * 64 + i + 1) / 960.0f), 1.0e-4f);
    }
    EXPECT_EQ (rig.processor->bypassFade, 0.0f);

    // On again: 960 samples later the output is the input exactly.
    rig.set ("bypass", 1.0f);
    for (int b = 0; b < 15; ++b)
        rig.run (64, 0.5f);
    EXPECT_NEAR (rig.processor->bypassFade, 1.0f, 1.0e-4f);
    // One more block lets the fade settle after its 960 rounded steps; the new input level then
    // has to pass bit for bit.
    rig.run (64, 0.5f);
    const auto& settled = rig.run (64, 0.25f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (settled.getSample (ch, i), 0.25f);
    EXPECT_TRUE (rig.processor->bypassFull);
}

TEST_F (AudioBlockTest, ANonFiniteBlockComesOutSilentAndTheNextOnePlays)
{
    PlaybackRig rig;
    rig.set ("mix", 50.0f);
    rig.processor->mixWithTrack = true;
    rig.processor->mixWithPinned = true;
    rig.loadClicks();
    for (int b = 0; b < 4; ++b)
        rig.run (512, 0.1f);
    const int restarts = rig.processor->playbackRestarts.load();

    auto& block = rig.block;
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.1f, 512);
    // A single bad sample, the last of the second channel, has to silence all 512 in both
    // channels.
    block.setSample (1, 511, std::numeric_limits<float>::quiet_NaN());
    rig.processor->processBlock (block, rig.midi);
    // processBlock was called directly, so the song position is moved on by hand for the next run
    // to follow without a jump.
    rig.head.advance (512, PlaybackRig::rate);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
    EXPECT_TRUE (rig.processor->nonFiniteSeen.load());

    EXPECT_GT (rig.run (512, 0.1f).getMagnitude (0, 512), 0.05f);
    // The loop starts clean once.
    EXPECT_EQ (rig.processor->playbackRestarts.load(), restarts + 1);
}

TEST_F (AudioBlockTest, MixBlendsByTheEqualPowerCurveRaisedTo1Point5)
{
    for (const float mix : { 0.0f, 25.0f, 50.0f, 90.0f, 100.0f })
    {
        SCOPED_TRACE (mix);
        PlaybackRig rig;
        rig.set ("mix", mix); // before prepare, so no ramp runs
        rig.processor->prepareToPlay (PlaybackRig::rate, 512);
        rig.processor->mixWithTrack = true;
        rig.processor->mixWithPinned = true;
        const auto& out = rig.run (512, 1.0f);
        const double m = mix / 100.0;
        // No loop is loaded, so an input of 1 reads out the dry gain itself: at 50 that is
        // cos(45°)^1.5 = 0.5946.
        const double dry = m >= 1.0 ? 0.0 : std::pow (std::cos (m * juce::MathConstants<double>::halfPi), 1.5);
        EXPECT_NEAR (out.getSample (0, 100), dry, 1.0e-5);
        EXPECT_NEAR (out.getSample (1, 511), dry, 1.0e-5);
    }
    EXPECT_NEAR (std::pow (std::sin (juce::MathConstants<double>::pi / 4.0), 1.5), 0.5946, 1.0e-4);
}

TEST_F (AudioBlockTest, OutputsWithoutAnInputAreClearedBeforeAnythingPassesThem)
{
    PlaybackRig rig;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (rig.processor->setBusesLayout (layout));
    rig.processor->prepareToPlay (PlaybackRig::rate, 512);
    rig.processor->thru = true;
    // The rig's 0.7 stands in for whatever a host leaves in channels that have no input.
    EXPECT_EQ (rig.run (512, 0.7f).getMagnitude (0, 512), 0.0f);
}

// A host block larger than any buffer runs in pieces that fit; the result is
// the same as the host sending those pieces itself.
TEST_F (AudioBlockTest, AnOversizedBlockPlaysAsIfTheHostHadCutIt)
{
    PlaybackRig whole, cut;
    for (auto* rig : { &whole, &cut })
    {
        rig->set ("chaos", 80.0f);
        rig->set ("keep", 0.0f);
        rig->set ("fillevery", 1.0f);
        rig->loadClicks();
        // Both rigs need the same random state, or their dice and fills would differ and the exact
        // comparison below would fail.
        rig->processor->rollCounter = 7;
        rig->processor->fillRandom.setSeed (3);
        rig->head.ppq = 3.5;
    }
    const int capacity = whole.processor->blockCapacity;
    // With a capacity of 4096, for example, the pieces are 4096, 4096 and 1808.
    const int n = 2 * capacity + 1808;
    const auto& big = whole.run (n);
    juce::AudioBuffer<float> expected (2, n);
    for (int offset = 0; offset < n; offset += capacity)
    {
        const int length = std::min (capacity, n - offset);
        const auto& part = cut.run (length);
        for (int ch = 0; ch < 2; ++ch)
            expected.copyFrom (ch, offset, part, ch, 0, length);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (big.getSample (ch, i), expected.getSample (ch, i)) << i;
    EXPECT_EQ (whole.processor->playbackRestarts.load(), 1);
    // Two silent outputs would also be equal, so the loop must be heard.
    EXPECT_GT (big.getMagnitude (0, n), 0.1f);
}
} // namespace
