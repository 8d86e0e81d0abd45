#include "tests/engine/CaptureSong.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// At 120 BPM and 48 kHz: a beat is 24000 samples, a 4/4 bar 96000, and the
// margin 0.45 beat = 10800 samples.
constexpr int beat = 24000;
constexpr int bar = 4 * beat;
constexpr int fade = 10800;

std::string errorOf (const Capture& capture)
{
    return capture.grabError == nullptr ? std::string() : std::string (capture.grabError);
}
} // namespace

class CaptureBlocks : public ::testing::TestWithParam<int>
{
};

// Played 3.5 bars or 3 bars and 0.2 beat, stopped, asked for 8: the 3 whole
// bars before the last bar line, the lead-in before play began as zeros, and
// a tail that holds what was written and zeros after it.
TEST_P (CaptureBlocks, StoppedRequestTakesTheWholeBarsPlayed)
{
    for (const int played : { 3 * bar + 2 * beat, 3 * bar + beat / 5 })
    {
        CaptureSong song (GetParam());
        song.play (played);
        song.idle();
        song.ask (8);
        ASSERT_GT (song.settle(), 0);
        EXPECT_EQ (errorOf (song.capture), "");
        EXPECT_EQ (song.capture.grabLength, 3 * bar);
        EXPECT_EQ (song.capture.grabBeats, 12);
        EXPECT_EQ (song.capture.grabFade, fade);
        EXPECT_DOUBLE_EQ (song.capture.grabBpm, 120.0);
        EXPECT_DOUBLE_EQ (song.capture.grabBarLine, 12.0);
        song.expectGrabbed (-fade, 0, played);
    }
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, CaptureBlocks, ::testing::Values (37, 512, 4096));

TEST (Capture, PlayStartedJustAfterABarLineCountsTheWholeBar)
{
    // Play starts late and stops at beat 8.5. 0.1 beat late: the first bar
    // counts from its line and its first 0.1 beat comes out as zeros. 0.3
    // beat late: that bar is not whole and only the second is taken.
    struct Case
    {
        double start;
        int bars;
        int first; // ring position of the first grabbed sample
    };
    for (const auto& c : { Case { 0.1, 2, -fade - beat / 10 }, Case { 0.3, 1, bar - fade - beat * 3 / 10 } })
    {
        CaptureSong song;
        song.position = c.start;
        song.playBeats (8.5 - c.start);
        song.idle();
        song.ask (2);
        ASSERT_GT (song.settle(), 0);
        EXPECT_EQ (song.capture.grabLength, c.bars * bar) << "started at beat " << c.start;
        EXPECT_EQ (song.capture.grabBeats, 4 * c.bars);
        song.expectGrabbed (c.first, 0, song.fed);
    }
}

TEST (Capture, HostLoopsOfWholeBarsKeepTheRunAndOtherMovesJump)
{
    struct Case
    {
        double landing; // where the song lands after playing beats 0..16
        bool jump;
    };
    for (const auto& c : { Case { 0.0, false }, Case { 0.01, false }, Case { 8.0, false }, Case { 16.015, false },
                           Case { 0.03, true }, Case { 10.0, true }, Case { 17.0, true } })
    {
        CaptureSong song;
        song.playBeats (16.0);
        song.position = c.landing;
        song.playBeats (8.0);
        EXPECT_EQ (song.capture.jumpWritten >= 0, c.jump) << "landing at " << c.landing;
    }

    // A loop of exactly 4 bars: the 6 bars played form one run.
    CaptureSong song;
    song.playBeats (16.0);
    song.position = 0.0;
    song.playBeats (8.0);
    EXPECT_EQ (song.capture.wholeBars.load(), 6);
    song.idle();
    song.ask (8);
    ASSERT_GT (song.settle(), 0);
    EXPECT_EQ (song.capture.grabLength, 6 * bar);
    song.expectGrabbed (-fade, 0, song.fed);

    // Without a jump there are no bars from before one.
    song.capture.resultReady.store (false);
    song.ask (2, 0, false, true);
    ASSERT_GT (song.settle(), 0);
    EXPECT_EQ (errorOf (song.capture), Capture::errorNoWholeBar);
}

TEST (Capture, AJumpServesTheWaitingRequestFromTheBarsBeforeIt)
{
    CaptureSong song;
    song.playBeats (14.0); // 3.5 bars
    song.ask (4, 0, true);
    song.play (song.block);
    EXPECT_EQ (song.capture.requestBars.load(), 4) << "4 bars are not whole yet";
    EXPECT_FALSE (song.capture.resultReady.load());

    const auto beforeJump = song.fed;
    song.position += 10.0; // 2.5 bars on
    ASSERT_GT (song.settle (true), 0);
    EXPECT_EQ (song.capture.requestBars.load(), 0);
    EXPECT_EQ (song.capture.jumpWritten, beforeJump);
    EXPECT_EQ (errorOf (song.capture), "");
    EXPECT_EQ (song.capture.grabLength, 3 * bar);
    song.expectGrabbed (-fade, 0, 3 * bar + fade);

    // Later, the bars before the jump again, from its snapshot.
    song.capture.resultReady.store (false);
    song.playBeats (8.0);
    song.ask (2, 0, false, true);
    ASSERT_GT (song.settle (true), 0);
    EXPECT_EQ (errorOf (song.capture), "");
    EXPECT_EQ (song.capture.grabLength, 2 * bar);
    EXPECT_DOUBLE_EQ (song.capture.grabBarLine, 12.0);
    song.expectGrabbed (bar - fade, 0, 3 * bar + fade);
}

TEST (Capture, ErrorsOfAGrab)
{
    CaptureSong nothingPlayed;
    nothingPlayed.ask (1);
    ASSERT_EQ (nothingPlayed.settle(), 1);
    EXPECT_EQ (errorOf (nothingPlayed.capture), Capture::errorNotPlayed);

    CaptureSong halfABar;
    halfABar.playBeats (2.0);
    halfABar.ask (1);
    ASSERT_EQ (halfABar.settle(), 1);
    EXPECT_EQ (errorOf (halfABar.capture), Capture::errorNoWholeBar);
    EXPECT_EQ (halfABar.capture.grabLength, 0);

    CaptureSong silentTrack;
    silentTrack.silent = true;
    silentTrack.playBeats (9.0);
    silentTrack.idle();
    silentTrack.ask (2);
    ASSERT_GT (silentTrack.settle(), 0);
    EXPECT_EQ (errorOf (silentTrack.capture), Capture::errorSilent);
    EXPECT_EQ (silentTrack.capture.grabLength, 0);

    // The ring and the run survive an error: the next request succeeds.
    halfABar.capture.resultReady.store (false);
    halfABar.playBeats (7.0); // a new run from beat 2: one whole bar by beat 9
    halfABar.ask (1);
    ASSERT_GT (halfABar.settle(), 0);
    EXPECT_EQ (errorOf (halfABar.capture), "");
    EXPECT_EQ (halfABar.capture.grabLength, bar);
}

TEST (Capture, TheMarginIsNineTwentiethsOfABeatUpToAQuarterSecond)
{
    struct Case
    {
        double bpm;
        int fade;
    };
    for (const auto& c : { Case { 120.0, 10800 }, Case { 40.0, 12000 } })
    {
        CaptureSong song;
        song.bpm = c.bpm;
        song.playBeats (6.0);
        song.idle();
        song.ask (1);
        ASSERT_GT (song.settle(), 0);
        EXPECT_EQ (song.capture.grabFade, c.fade) << c.bpm << " BPM";
        EXPECT_EQ (song.capture.grabLength, std::llround (4 * song.samplesPerBeat()));
    }
}

TEST (Capture, ATrackDelayMovesTheBarsLaterAndTheDeliveryWaitsForTheTail)
{
    CaptureSong song;
    song.delay = 4800;
    song.playBeats (4.1);
    song.ask (1);
    song.play (song.block);
    EXPECT_EQ (song.capture.requestBars.load(), 0);
    const auto end = bar + song.delay; // the bars end on the bar line, heard 100 ms late
    int blocks = 0;
    while (! song.capture.resultReady.load() && blocks++ < 1000)
    {
        EXPECT_LT (song.fed, end + fade) << "delivered before its tail was in the ring";
        song.play (song.block);
    }
    ASSERT_TRUE (song.capture.resultReady.load());
    EXPECT_EQ (song.capture.grabLength, bar);
    song.expectGrabbed (end - bar - fade, 0, song.fed);
}

TEST (Capture, OddMetersTakeWholeBeatsOnly)
{
    struct Case
    {
        int asked;
        int beats;
    };
    // 7/8: 3.5 beats a bar, 4 whole bars played.
    for (const auto& c : { Case { 8, 14 }, Case { 3, 7 }, Case { 2, 7 }, Case { 1, 3 } })
    {
        CaptureSong song;
        song.beatsPerBar = 3.5;
        song.playBeats (4 * 3.5 + 0.5);
        song.idle();
        song.ask (c.asked);
        ASSERT_GT (song.settle(), 0);
        EXPECT_EQ (song.capture.grabBeats, c.beats) << c.asked << " bars asked";
        EXPECT_EQ (song.capture.grabLength, c.beats * beat) << "the audio holds exactly its beats";
        const int end = 14 * beat; // the last bar line
        song.expectGrabbed (end - c.beats * beat - fade, 0, song.fed);
    }
}

TEST (Capture, SlowEightBarsFitTheBufferWithTheirMargins)
{
    // 43 BPM in 4/4: eight bars fill 44.65 s of the 45 s ring, with no room
    // left for their margins. The take is cut to seven bars.
    CaptureSong song;
    song.bpm = 43.0;
    song.play (50 * 48000);
    EXPECT_EQ (song.capture.wholeBars.load(), 8);
    song.ask (8, 0, true);
    const int blocks = song.settle (true);
    ASSERT_GT (blocks, 1) << "a 40-second copy is spread over several blocks";
    EXPECT_EQ (errorOf (song.capture), "");
    EXPECT_EQ (song.capture.grabBeats, 28);
    const int total = 2 * song.capture.grabFade + song.capture.grabLength;
    EXPECT_LE (total, song.capture.ringLength);
    EXPECT_EQ (song.capture.grabFade, 12000);

    const auto spbar = 4 * song.samplesPerBeat();
    EXPECT_NEAR (song.capture.grabLength, 7 * spbar, 1.0);
    // The bars end on a bar line of the song, give or take a sample of
    // rounding, and every grabbed sample follows the one before it.
    const auto& grabbed = song.capture.grabbed;
    const double barsEnd = grabbed.getSample (0, song.capture.grabFade + song.capture.grabLength - 1);
    const double barsPlayed = barsEnd / spbar;
    EXPECT_NEAR ((barsPlayed - std::round (barsPlayed)) * spbar, 0.0, 1.5);
    for (int j = 1; j < total; ++j)
        if (grabbed.getSample (0, j) != grabbed.getSample (0, j - 1) + 1.0f)
            FAIL() << "grabbed sample " << j << " does not follow the one before it";
}

TEST (Capture, WholeBarsStopAtWhatTheRingHolds)
{
    CaptureSong song (4096);
    song.play (60 * 48000);
    EXPECT_EQ (song.capture.wholeBars.load(), 22); // 45 s of 2-second bars
    song.idle();
    song.ask (8);
    ASSERT_GT (song.settle(), 0);
    EXPECT_EQ (song.capture.grabLength, 8 * bar);
    const auto end = song.fed;
    song.expectGrabbed (end - 8 * bar - fade, end - 45 * 48000, end);
}

TEST (Capture, ATempoOfZeroIsPlayedAtTheDefaultTempo)
{
    CaptureSong song;
    song.bpm = 0.0;
    song.play (2 * bar);
    song.idle();
    song.ask (1);
    ASSERT_GT (song.settle(), 0);
    EXPECT_EQ (errorOf (song.capture), "");
    EXPECT_DOUBLE_EQ (song.capture.grabBpm, 120.0);
    EXPECT_EQ (song.capture.grabLength, bar);
}

TEST (Capture, APrepareForAnotherRateDropsAWaitingResult)
{
    CaptureSong song;
    song.playBeats (5.0);
    song.idle();
    song.ask (1);
    ASSERT_GT (song.settle(), 0);

    song.capture.prepare (48000.0);
    EXPECT_TRUE (song.capture.resultReady.load()) << "the same size keeps it for the timer";
    song.capture.prepare (44100.0);
    EXPECT_FALSE (song.capture.resultReady.load());
    EXPECT_EQ (song.capture.ringLength, 1984500);

    // A grab still being delivered is forgotten by any prepare.
    CaptureSong spread (64);
    spread.play (20 * bar);
    spread.idle();
    spread.ask (8);
    spread.idle();
    spread.capture.prepare (48000.0);
    EXPECT_EQ (spread.settle (false, 200), -1);
}

TEST (Capture, CutShiftsTheBarsAndFillsWithZeros)
{
    Capture::Result result;
    result.fade = 3;
    result.length = 4;
    result.audio.setSize (1, 10);
    for (int i = 0; i < 10; ++i)
        result.audio.setSample (0, i, (float) (i + 1));

    struct Case
    {
        int offset;
        std::vector<float> bars;
    };
    for (const auto& c : { Case { 0, { 4, 5, 6, 7 } }, Case { -3, { 1, 2, 3, 4 } }, Case { 3, { 7, 8, 9, 10 } },
                           Case { 5, { 9, 10, 0, 0 } }, Case { -5, { 0, 0, 1, 2 } }, Case { 40, { 0, 0, 0, 0 } } })
    {
        const auto out = Capture::cut (result, c.offset);
        ASSERT_EQ (out.getNumSamples(), 4);
        ASSERT_EQ (out.getNumChannels(), 1);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (out.getSample (0, j), c.bars[(size_t) j]) << "offset " << c.offset << " sample " << j;
    }
}

TEST (Capture, AMonoInputFillsBothSides)
{
    CaptureSong song;
    song.inputChannels = 1;
    song.playBeats (5.0);
    song.idle();
    song.ask (1);
    ASSERT_GT (song.settle(), 0);
    EXPECT_EQ (song.capture.channels.load(), 1);
    const int j = fade + 10;
    EXPECT_EQ (song.capture.grabbed.getSample (0, j), 11.0f);
    EXPECT_EQ (song.capture.grabbed.getSample (1, j), 11.0f);
}
