/*
 * Checks the recording around a take: its length, the request to the ring, the status texts, the
 * logged moves, and what happens when a request times out or the user cancels. recStart() arms;
 * once the song plays, start and end beats are decided; when the bars are done a request is posted
 * in requestBars, the ring takes it and sets it back to 0, and the timer consumes the result. Some
 * tests write a stage of this path straight into the processor, others reach it by playing a
 * RecordingHost.
 */
#include "tests/processor/ProcessorFixture.h"
#include "tests/processor/RecordingHost.h"
#include "tests/processor/RecordingLog.h"

namespace
{
using Recording = RecordingTest;
} // namespace

TEST_F (Recording, TheLongestTakeIsTheWholeBarsOfFortyThreeSecondsAtMostEight)
{
    struct Case
    {
        double bpm;
        double beatsPerBar;
        int captureBars;
        int longest;
        int take; // with the chosen length
    };
    // A bar lasts beatsPerBar * 60 / BPM seconds, and as many as fit in 43 s are allowed, up to 8:
    // at 40 BPM a bar is 6 s, so 7 fit (42 s); at 20 BPM it is 12 s, so 3 fit. A chosen length is
    // cut to that limit, and 0 takes the limit itself.
    const Case cases[] = {
        { 120.0, 4.0, 0, 8, 8 }, { 60.0, 4.0, 0, 8, 8 }, { 40.0, 4.0, 4, 7, 4 }, { 40.0, 4.0, 8, 7, 7 },
        { 200.0, 7.0, 0, 8, 8 }, { 20.0, 4.0, 0, 3, 3 }, { 0.0, 4.0, 2, 8, 2 }, // no tempo: 120
    };
    for (const auto& c : cases)
    {
        VantorikProcessor p (false);
        p.hostBpm = c.bpm;
        p.beatsPerBar = c.beatsPerBar;
        p.captureBars = c.captureBars;
        EXPECT_EQ (p.longestTake(), c.longest) << c.bpm << " BPM, " << c.beatsPerBar << " beats";

        // The take a recording sets up when its start is decided.
        RecordingHost host (p);
        host.bpm = c.bpm > 0.0 ? c.bpm : 120.0;
        host.beatsPerBar = c.beatsPerBar;
        host.playBeats (0.05);
        p.recStart (true);
        host.playBeats (0.1);
        ASSERT_GE (p.recStartBeat.load(), 0.0);
        EXPECT_NEAR ((p.recEndBeat.load() - p.recStartBeat.load()) / c.beatsPerBar, c.take, 1e-9)
            << c.bpm << " BPM, " << c.captureBars << " bars chosen";
    }
}

TEST_F (Recording, CaptureNowAsksForWholeBarsThatTheRingCanHold)
{
    struct Case
    {
        double bpm;
        int back;
        int bars;
        int captureBars;
        int askedBars;
        int askedBack;
    };
    // The bars are limited first, then the distance back gets what room is left: at 60 BPM 10 bars
    // fit and 8 are asked for, so 5 back becomes 2. A negative distance becomes 0.
    const Case cases[] = {
        { 120.0, 0, 0, 0, 4, 0 },  // the chosen length AUTO asks for 4
        { 120.0, 0, 0, 2, 2, 0 },  // the chosen length
        { 120.0, 2, 12, 0, 8, 2 }, // never more than 8
        { 20.0, 5, 8, 0, 3, 0 },   // 3 bars fill 43 s at 20 BPM
        { 60.0, 5, 8, 0, 8, 2 },   // 10 bars fit at 60 BPM
        { 120.0, -3, 1, 0, 1, 0 },
    };
    for (const auto& c : cases)
    {
        VantorikProcessor p (false);
        p.hostBpm = c.bpm;
        p.captureBars = c.captureBars;
        p.captureNow (c.back, c.bars);
        EXPECT_EQ (p.capture.requestBars.load(), c.askedBars) << c.bpm << " BPM, " << c.bars << " bars";
        EXPECT_EQ (p.capture.requestBack.load(), c.askedBack) << c.bpm << " BPM, " << c.back << " back";
        // The time-out covers the bars, the distance back and 6 s more: the third row gives 10
        // bars of 2000 ms + 6000 = 26000 ms.
        EXPECT_DOUBLE_EQ (p.captureTimeoutMs, (c.askedBars + c.askedBack) * 4.0 * 60000.0 / c.bpm + 6000.0);
        EXPECT_FALSE (p.capture.requestWait.load()); // posted while stopped
        EXPECT_TRUE (p.captureWaiting);
    }
    const auto lines = loggedTexts();
    EXPECT_TRUE (lines.contains ("CAPTURE pressed: 8 bars ending 2 bar(s) back; song stopped at beat 0.00, "
                                 "120.00 BPM; THRU off; DELAY 0.0 ms; 2 input channels"))
        << lines.joinIntoString ("\n");
}

TEST_F (Recording, StatusTextsFollowTheTake)
{
    struct Case
    {
        const char* name;
        bool playing;
        bool waitingForSound;
        double start;
        double end;
        bool clickedOff;
        bool requestWaiting;
        int captureBars;
        const char* status;
    };
    // The beat clock stands at 1010 (2.5 bars after 1000).
    const Case cases[] = {
        { "stopped", false, false, -1.0, -1.0, false, false, 0, "PLAY THE SONG TO RECORD" },
        { "no sound yet", true, true, -1.0, -1.0, false, false, 0, "WAITING FOR SOUND" },
        { "start ahead", true, false, 1012.0, 1020.0, false, false, 0, "RECORDS FROM THE NEXT BAR" },
        { "third bar", true, false, 1000.0, 1032.0, false, false, 0, "RECORDING BAR 3" },
        { "third of four", true, false, 1000.0, 1016.0, false, false, 4, "RECORDING BAR 3 OF 4" },
        { "finishing", true, false, 1000.0, 1012.0, true, false, 0, "FINISHING BAR 3" },
        { "asked", true, false, 1000.0, 1008.0, false, true, 0, "FINISHING BAR 2" },
        { "asked before it began", false, false, -1.0, -1.0, false, true, 0, "FINISHING BAR 1" },
    };
    for (const auto& c : cases)
    {
        VantorikProcessor p (false);
        EXPECT_EQ (p.recStatus(), "");
        p.recStart (true);
        p.beatClock = 1010.0;
        p.hostBpm = 120.0;
        p.playing = c.playing;
        p.recWaitingForSound = c.waitingForSound;
        p.recStartBeat = c.start;
        p.recEndBeat = c.end;
        p.recClickedOff = c.clickedOff;
        p.captureWaiting = c.requestWaiting;
        p.captureBars = c.captureBars;
        EXPECT_EQ (p.recStatus(), c.status) << c.name;
    }
}

TEST_F (Recording, ArmingAndCancellingLogTheirMoves)
{
    VantorikProcessor p (false);
    p.captureBars = 1;
    p.recStart (true);
    EXPECT_TRUE (p.thru.load());
    EXPECT_FALSE (p.captureRecording.load());
    p.recCancel();
    p.captureBars = 4;
    p.recStart (false);
    EXPECT_TRUE (p.captureRecording.load());
    p.recCancel();
    p.recCancel(); // not active: no line

    VantorikProcessor lite (true);
    lite.recCancel();
    EXPECT_FALSE (lite.liteThru.load());
    lite.recStart (true);
    EXPECT_TRUE (lite.liteThru.load());
    EXPECT_FALSE (lite.thru.load());

    // The bar count in brackets appears only with a chosen length. The last cancel on p adds no
    // line, so the dice line is from lite.
    const juce::StringArray expected {
        "Move: THRU on: the track, recording from the next bar line (1 bar)",
        "Move: Recording stopped (nothing taken)",
        "Move: CAPTURE on: VANTORIK plays on, recording from the next bar line (4 bars)",
        "Move: Recording stopped (nothing taken)",
        "Move: THRU off (the dice)",
        "Move: THRU on: the track, recording from the next bar line",
    };
    juce::StringArray moves;
    for (const auto& line : loggedTexts())
        if (line.startsWith ("Move:"))
            moves.add (line);
    EXPECT_EQ (moves, expected) << moves.joinIntoString ("\n");
}

TEST_F (Recording, ATimedOutRequestIsNotPostedAgainAndAgain)
{
    VantorikProcessor p (false);
    RecordingHost host (p);
    p.captureBars = 1;
    host.playBeats (0.1);
    p.recStart (true);
    host.playBeats (4.1); // the bar is done: its request goes out
    ASSERT_TRUE (p.captureWaiting);

    // The host stops calling us before the grab is delivered.
    host.waitWithoutAudio (30000.0);
    EXPECT_EQ (linesStarting ("CAPTURE gave up after"), 1);
    // 30 s would have room for three time-outs of 8 s, so a request posted again for the same bar
    // would show here.
    EXPECT_EQ (linesStarting ("CAPTURE pressed:"), 1);
    EXPECT_FALSE (p.captureWaiting);
    EXPECT_TRUE (p.recordingActive()); // still armed, for a fresh take
    EXPECT_EQ (p.shownText, "The capture didn't finish: play the song, then capture");
}

TEST_F (Recording, ClickingWhileARequestWaitsLeavesTheRecording)
{
    VantorikProcessor p (false);
    p.captureBars = 1;
    p.recStart (true);
    // With the click already used and a request open, stopThru() cancels instead of finishing the
    // bar.
    p.recClickedOff = true; // the bar was finished and its request went out
    p.captureNow (0, 1);
    p.stopThru();
    EXPECT_FALSE (p.recordingActive());
    EXPECT_FALSE (p.captureWaiting);
    EXPECT_EQ (p.capture.requestBars.load(), 0);
}

TEST_F (Recording, ATakeGrabbedBeforeTheUserCancelledIsDropped)
{
    VantorikProcessor p (false);
    RecordingHost host (p);
    p.captureBars = 1;
    host.playBeats (0.1);
    p.recStart (true);
    host.playTo (4.1); // the request went out and the ring has taken it
    ASSERT_TRUE (p.captureWaiting);
    // Back at 0 while captureWaiting holds: the ring has the request, so the cancel can't withdraw
    // it and the finished grab still arrives.
    ASSERT_EQ (p.capture.requestBars.load(), 0);

    p.recCancel();
    host.playBeats (1.0);
    EXPECT_TRUE (host.delivered.ready);
    // The timer picked the result up and dropped it, so it can't become the loop.
    EXPECT_FALSE (p.capture.resultReady.load());
    EXPECT_EQ (linesStarting ("CAPTURE dropped a take"), 1);
}

TEST_F (Recording, AFinishedTakeBecomesTheLoopAndEndsTheRecording)
{
    VantorikProcessor p (false);
    RecordingHost host (p);
    p.captureBars = 2;
    // Arming just past the line at 4 makes the take beats 4 to 12; playing on to 14 gives the
    // timer 1 s to turn it into the loop.
    host.playTo (4.1);
    p.recStart (true);
    host.playTo (14.0);

    EXPECT_FALSE (p.recordingActive());
    EXPECT_FALSE (p.thru.load());
    EXPECT_FALSE (p.captureWaiting);
    EXPECT_EQ (p.recStatus(), "");
    // Guards p.loop while it is read; declared last, it is released before host and p are
    // destroyed.
    const juce::SpinLock::ScopedLockType lock (p.loopLock);
    ASSERT_NE (p.loop, nullptr);
    EXPECT_EQ (p.loop->beats, 8);
    EXPECT_EQ (linesStarting ("Move: Recording done: 2 bars recorded, a new pattern"), 1);
}
