/*
 * Checks a play head that keeps its own song position: advance() moves it by a block's length at
 * the current tempo, but only while playing, and getPosition() reports beats, samples, seconds and
 * bars. The first two tests drive it directly; the last hands it to a processor, which reads the
 * position in processBlock before advance() moves it on.
 */
#include "ProcessorFixture.h"
#include "processor/StandaloneTransport.h"

#include <gtest/gtest.h>

namespace
{
using StandaloneTransportTest = ProcessorTest;

TEST_F (StandaloneTransportTest, TheSongRunsOnWhilePlayingAtTheTempoSet)
{
    StandaloneTransport transport;
    transport.advance (480, 48000.0);
    EXPECT_FALSE (transport.getPosition()->getIsPlaying());
    EXPECT_EQ (*transport.getPosition()->getPpqPosition(), 0.0); // stopped: the song stays

    transport.setPlaying (true);
    for (int b = 0; b < 10; ++b)
        transport.advance (480, 48000.0); // 0.02 beat each at 120 BPM
    auto position = *transport.getPosition();
    EXPECT_TRUE (position.getIsPlaying());
    EXPECT_NEAR (*position.getPpqPosition(), 0.2, 1.0e-12);
    EXPECT_EQ (*position.getTimeInSamples(), 4800);
    EXPECT_NEAR (*position.getTimeInSeconds(), 0.1, 1.0e-12);

    // A new tempo goes on from the beat reached.
    transport.setBpm (90.0);
    // Only the new samples count at 90 BPM: 0.2 + 1 = 1.2. Taking all 36800 samples at the new
    // tempo would give 1.15.
    transport.advance (32000, 48000.0); // 1 beat at 90 BPM
    EXPECT_NEAR (*transport.getPosition()->getPpqPosition(), 1.2, 1.0e-12);
    // A tempo above the range is held at highestBpm, not ignored.
    transport.setBpm (1000.0);
    EXPECT_EQ (transport.getBpm(), StandaloneTransport::highestBpm);

    // Stop keeps the place, play goes on from it, rewind goes back to 0.
    transport.setPlaying (false);
    transport.advance (48000, 48000.0);
    EXPECT_NEAR (*transport.getPosition()->getPpqPosition(), 1.2, 1.0e-12);
    transport.rewind();
    transport.advance (480, 48000.0);
    EXPECT_EQ (*transport.getPosition()->getPpqPosition(), 0.0);
    EXPECT_EQ (*transport.getPosition()->getTimeInSamples(), 0);
}

TEST_F (StandaloneTransportTest, BarsFollowTheTimeSignature)
{
    StandaloneTransport transport;
    transport.setTimeSignature (7, 8);
    transport.setTimeSignature (5, 3); // not a time signature: ignored
    transport.setPlaying (true);
    transport.advance (120000, 48000.0); // 5 beats at 120 BPM
    const auto position = *transport.getPosition();
    EXPECT_EQ (position.getTimeSignature()->numerator, 7);
    EXPECT_EQ (position.getTimeSignature()->denominator, 8);
    // PPQ counts quarter notes, so a 7/8 bar is 7 * 4 / 8 = 3.5 long; beat 5 lies in the second
    // bar, whose count is 1 because bars count from 0.
    EXPECT_NEAR (*position.getPpqPositionOfLastBarStart(), 3.5, 1.0e-12);
    EXPECT_EQ (*position.getBarCount(), 1);
}

// The processor reads the transport as it reads a host.
TEST_F (StandaloneTransportTest, TheProcessorFollowsItAsAHost)
{
    VantorikProcessor processor (false);
    StandaloneTransport transport;
    transport.setBpm (140.0);
    transport.setTimeSignature (6, 8);
    transport.setPlaying (true);
    processor.setPlayHead (&transport);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 3; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        transport.advance (512, 48000.0);
    }
    EXPECT_TRUE (processor.playing.load());
    EXPECT_EQ (processor.hostBpm.load(), 140.0);
    EXPECT_EQ (processor.beatsPerBar.load(), 3.0);
    // Three blocks were processed, but the third saw the position after two advances: 1024 samples
    // at 140 BPM, about 0.0498 beat.
    EXPECT_NEAR (processor.hostPpq.load(), 2 * 512 * 140.0 / 60.0 / 48000.0, 1.0e-12);
    EXPECT_EQ (processor.jumpCount.load() + processor.cycleCount.load(), 0);
    // transport is destroyed before processor, so the processor must let go of it first.
    processor.setPlayHead (nullptr);
}
} // namespace
