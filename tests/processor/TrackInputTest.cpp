/*
 * Checks how the processor judges and records its track input, mostly by calling its methods
 * directly on hand-made blocks. inputPeak() gives one level per block, which the tests pass on to
 * listenForSound(), for runs of sound measured in beats, and to followTrackForMix(), which adds up
 * loud time until MIX switches to the track. The later tests cover the track delay and the capture
 * ring: what recordInput() stores, and that THRU leaves the output equal to the input while it
 * records.
 */
#include "support/AudioCompare.h"
#include "tests/processor/ProcessorFixture.h"
#include "tests/processor/RecordingHost.h"

#include <cmath>

namespace
{
class TrackInput : public ProcessorTest
{
protected:
    // Both channels alternate between +level and -level, so the peak is exactly `level` whatever
    // the block length.
    static juce::AudioBuffer<float> steady (float level, int samples = 512)
    {
        juce::AudioBuffer<float> block (2, samples);
        for (int i = 0; i < samples; ++i)
        {
            const float v = (i % 2 == 0) ? level : -level;
            block.setSample (0, i, v);
            block.setSample (1, i, v);
        }
        return block;
    }

    static float dbfs (double db) { return (float) std::pow (10.0, db / 20.0); }
};
} // namespace

TEST_F (TrackInput, PeakCountsTheFirstTwoInputChannelsAndNothingOfAClearedBlock)
{
    VantorikProcessor p (false);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    EXPECT_EQ (p.inputPeak (block), 0.0f);

    // The larger magnitude of the two channels wins, sign ignored: 0.4 from channel 1, not 0.25.
    block.setSample (1, 10, -0.4f);
    block.setSample (0, 3, 0.25f);
    EXPECT_FLOAT_EQ (p.inputPeak (block), 0.4f);

    // A mono processor counts channel 0 only.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (mono));
    // The block still has two channels; the bus layout, not the buffer, decides how many count.
    EXPECT_FLOAT_EQ (p.inputPeak (block), 0.25f);
}

TEST_F (TrackInput, SoundRunsAndMixFollowTheirOwnThresholds)
{
    struct Case
    {
        double db;
        bool countsForMix;
        bool startsARun;
    };
    // −55 dBFS is heard by MIX (above −60) but too quiet to record (below about −50).
    for (const Case c : { Case { -55.0, true, false }, Case { -45.0, true, true }, Case { -65.0, false, false } })
    {
        VantorikProcessor p (false);
        const auto block = steady (dbfs (c.db));
        const float peak = p.inputPeak (block);
        // The two beats are the block's start and end: 512 samples at 48 kHz and 120 BPM are
        // 0.0213 beat.
        p.listenForSound (peak, 1000.0, 1000.0213);
        p.followTrackForMix (peak, 512);
        EXPECT_EQ (p.soundStartBeat.load() == 1000.0, c.startsARun) << c.db << " dB";
        EXPECT_EQ (p.lastSoundBeat.load() > 0.0, c.startsARun) << c.db << " dB";
        EXPECT_EQ (p.trackSoundSeconds > 0.0, c.countsForMix) << c.db << " dB";
    }
}

TEST_F (TrackInput, AGapOfMoreThanOneBeatStartsANewSoundRun)
{
    VantorikProcessor p (false);
    const float loud = p.inputPeak (steady (0.5f));
    p.listenForSound (loud, 1000.0, 1000.1);
    EXPECT_EQ (p.soundStartBeat.load(), 1000.0);

    // The gap runs from the end of the last loud block to the start of this one: 1001.0 - 1000.1 =
    // 0.9. The run goes on, so only lastSoundBeat moves.
    p.listenForSound (loud, 1001.0, 1001.1); // 0.9 beat after the last loud block
    EXPECT_EQ (p.soundStartBeat.load(), 1000.0);
    EXPECT_EQ (p.lastSoundBeat.load(), 1001.1);

    p.listenForSound (loud, 1002.2, 1002.3); // 1.1 beats
    EXPECT_EQ (p.soundStartBeat.load(), 1002.2);
    EXPECT_EQ (p.lastSoundBeat.load(), 1002.3);
}

TEST_F (TrackInput, TenLoudBlocksSwitchMixToTheTrackNineDoNot)
{
    const auto loud = steady (0.1f);
    const auto quiet = steady (0.0f);
    for (const bool pinned : { false, true })
    {
        VantorikProcessor p (false);
        // prepareToPlay is not called, so the rate that turns samples into time is set by hand:
        // nine blocks of 512 are 96 ms, ten are 106.7 ms.
        p.sampleRate = 48000.0;
        p.mixWithPinned = pinned;
        for (int i = 0; i < 9; ++i)
        {
            p.followTrackForMix (p.inputPeak (loud), 512);
            // Quiet blocks in between do not break the count.
            p.followTrackForMix (p.inputPeak (quiet), 512);
        }
        EXPECT_FALSE (p.mixWithTrack.load());
        p.followTrackForMix (p.inputPeak (loud), 512);
        EXPECT_EQ (p.mixWithTrack.load(), ! pinned) << "pinned " << pinned;
    }
}

TEST_F (TrackInput, ADisabledInputNeverSwitchesMixNorStartsARun)
{
    VantorikProcessor p (false);
    juce::AudioProcessor::BusesLayout noInput;
    noInput.inputBuses.add (juce::AudioChannelSet::disabled());
    noInput.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (noInput));
    const auto loud = steady (0.5f);
    for (int i = 0; i < 20; ++i)
    {
        // The peak is given as 1.0 instead of taken from inputPeak(), which is 0 here, so both
        // methods must heed the disabled bus themselves.
        p.followTrackForMix (1.0f, 512);
        p.listenForSound (1.0f, 1000.0 + i, 1000.5 + i);
    }
    EXPECT_EQ (p.inputPeak (loud), 0.0f);
    EXPECT_FALSE (p.mixWithTrack.load());
    // A start value this far back makes the gap before the first loud block longer than a beat, so
    // that block opens a run.
    EXPECT_EQ (p.lastSoundBeat.load(), -1.0e9);
}

TEST_F (TrackInput, TrackDelayRoundsToTheNearestSampleHalvesAwayFromZero)
{
    VantorikProcessor p (false);
    struct Case
    {
        double rate;
        float ms;
        int samples;
    };
    // Samples are rate * ms / 1000, rounded; a negative delay keeps its sign.
    for (const Case c : { Case { 48000.0, 10.0f, 480 }, Case { 48000.0, -100.0f, -4800 },
                          Case { 44100.0, 10.0f, 441 }, Case { 44100.0, 0.5f, 22 }, // 22.05
                          Case { 96000.0, 500.0f, 48000 }, Case { 48000.0, 0.0f, 0 } })
    {
        p.sampleRate = c.rate;
        p.setPlain ("trackdelay", c.ms);
        EXPECT_EQ (p.trackDelaySamples(), c.samples) << c.ms << " ms at " << c.rate;
    }
}

TEST_F (TrackInput, NonFiniteInputReachesTheRingAsZeros)
{
    VantorikProcessor p (false);
    p.capture.prepare (48000.0);
    // Without prepareToPlay the ring and trackInput are set up by hand; 512 samples leave room for
    // the block of 256.
    p.trackInput.setSize (2, 512);
    auto block = steady (0.25f, 256);
    block.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());
    block.setSample (1, 9, std::numeric_limits<float>::infinity());
    const auto before = block;

    p.recordInput (block, { true, 0.0, 120.0, 4.0 });

    EXPECT_EQ (p.capture.written, 256);
    EXPECT_EQ (p.capture.ring.getSample (0, 5), 0.0f);
    EXPECT_EQ (p.capture.ring.getSample (1, 9), 0.0f);
    EXPECT_EQ (p.capture.ring.getSample (0, 6), before.getSample (0, 6));
    EXPECT_EQ (p.capture.ring.getSample (1, 8), before.getSample (1, 8));
    // The block itself is left for the non-finite guard to see.
    EXPECT_TRUE (std::isnan (block.getSample (0, 5)));
}

TEST_F (TrackInput, ThruPassesTheTrackBitForBitWhileTheRingRecords)
{
    VantorikProcessor p (false);
    RecordingHost host (p, 48000.0, 480);
    p.setPlain ("mix", 50.0f); // nothing of MIX, trim or drive may touch THRU
    p.setPlain ("drive", 80.0f);
    p.recStart (true);
    for (int i = 0; i < 40; ++i)
    {
        host.playBeats (0.2);
        ASSERT_TRUE (testing_support::sameBits (host.lastOutput, host.input)) << "block " << i;
    }
    EXPECT_GT (p.capture.written, 40 * 4000);
    // Reading from 0 for `written` samples needs a take shorter than the ring, so that it has not
    // wrapped.
    EXPECT_GT (p.capture.ring.getMagnitude (0, 0, (int) p.capture.written), 0.15f); // the clicks of bars 1 and 2
}
