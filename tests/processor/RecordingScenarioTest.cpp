/*
 * Plays scripted songs through a whole processor and checks which bars the ring delivers at the
 * end of each take. A table row holds a script that arms the recording and moves, stops or
 * silences a RecordingHost, next to the bars it must yield. The host runs audio and timer in step
 * and notes the delivery before the timer consumes it. The height of a downbeat click follows from
 * its song bar, so the first one in the grab tells where the take began.
 */
#include "tests/processor/ProcessorFixture.h"
#include "tests/processor/RecordingHost.h"
#include "tests/processor/RecordingLog.h"

#include <functional>

namespace
{
using RecordingScenario = RecordingTest;

struct Scenario
{
    const char* name;
    int captureBars; // 0 = AUTO
    std::function<void (RecordingHost&, VantorikProcessor&)> script;
    int bars;            // bars the ring delivers, 0 = none
    double barLine;      // song beat the delivered bars end on
    int firstBar;        // song bar whose downbeat opens them
    const char* move;    // a move line the take must have logged
};

const Scenario scenarios[] = {
    { "armed just after a bar line", 2,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // A tenth of a beat past the line at 8 still counts as on it, so the take is beats 8 to
          // 16, bars 2 and 3.
          h.playTo (8.1);
          p.recStart (true);
          h.playTo (20.0);
      },
      2, 16.0, 2, "Move: THRU: its bars are done - taking 2 bars" },

    { "armed in the middle of a bar", 2,
      [] (RecordingHost& h, VantorikProcessor& p) {
          h.playTo (10.0);
          p.recStart (true);
          h.playTo (24.0);
      },
      2, 20.0, 3, "Move: THRU: its bars are done - taking 2 bars" },

    { "a host loop of two whole bars", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // Armed a beat late, yet bar 0 is taken whole, because the ring already holds its start.
          // The take ends at beat 8, which the host's jump makes beat 0.
          h.playTo (1.0);
          p.recStart (true);
          h.playTo (8.0);
          h.position = 0.0;
          h.playTo (2.0);
      },
      2, 0.0, 0, "Move: THRU: the loop came round - taking 2 bars" },

    { "a host loop starting 1.5 beats into a bar", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // The take runs from beat 4 to 9.5 before the jump and from 1.5 to 4 after it: 5.5 + 2.5
          // = 8 beats, two whole bars opened by bar 1.
          h.position = 1.5;
          h.playTo (1.6);
          p.recStart (true);
          h.playTo (9.5);
          h.position = 1.5;
          h.playTo (6.0);
      },
      2, 4.0, 1, "Move: THRU: the loop came round (it starts mid-bar) - taking it at the next bar line" },

    { "a host loop of 12 bars at 120 BPM", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // The jump from 48 to 0 spans 12 bars, over the limit, so the take is beats 0 to 32 of
          // the pass after it.
          h.playTo (46.0);
          p.recStart (true);
          h.playTo (48.0);
          h.position = 0.0;
          h.playTo (34.0);
      },
      8, 32.0, 0, "Move: THRU: the loop is over 8 bars - recording its first 8" },

    { "silence in the third bar", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          h.silentFrom = 10.0;
          h.playTo (0.1);
          p.recStart (true);
          h.playTo (18.0);
      },
      3, 12.0, 0, "Move: THRU: the sound stopped - taking 3 bars" },

    { "silence at the very end of the third bar", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // Sound stops 0.1 beat before the line at 12; the take must still end there and not run
          // on to 16.
          h.silentFrom = 11.9;
          h.playTo (0.1);
          p.recStart (true);
          h.playTo (18.0);
      },
      3, 12.0, 0, "Move: THRU: the sound stopped - taking 3 bars" },

    { "clicked off in the third bar", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          h.playTo (0.1);
          p.recStart (true);
          h.playTo (9.0);
          p.stopThru();
          h.playTo (14.0);
      },
      3, 12.0, 0, "Move: THRU: clicked off - taking 3 bars" },

    { "clicked off before the start bar line", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // The click at 10 comes before the start at 12, so the one bar from there is still
          // recorded.
          h.playTo (9.0);
          p.recStart (false);
          h.playTo (10.0);
          p.stopThru();
          h.playTo (18.0);
      },
      1, 16.0, 3, "Move: CAPTURE: clicked off - taking 1 bar" },

    { "clicked off while waiting for sound", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          h.silentFrom = 0.0;
          h.playTo (1.0);
          p.recStart (true);
          h.playTo (6.0);
          p.stopThru();
          h.playTo (20.0);
      },
      0, 0.0, 0, "Move: Recording stopped (nothing taken)" },

    { "a jump 2.5 bars into the take", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // The jump from 10 to 31 is 21 beats, not whole bars, so the half bar from 8 to 10 is
          // dropped.
          h.playTo (0.1);
          p.recStart (true);
          h.playTo (10.0);
          h.position = 31.0;
          h.playTo (32.0);
      },
      2, 8.0, 0, "Move: THRU: the song jumped (a cycle that isn't whole bars) - taking the 2 bars before it" },

    { "a jump before the first whole bar", 0,
      [] (RecordingHost& h, VantorikProcessor& p) {
          h.playTo (0.1);
          p.recStart (true);
          h.playTo (3.0);
          h.position = 21.0;
          h.playTo (22.0);
      },
      0, 0.0, 0, "Move: THRU on: the track, recording from the next bar line" },

    { "a track that sounds 50 ms late, with the delay set to match", 2,
      [] (RecordingHost& h, VantorikProcessor& p) {
          // 50 ms is 0.1 beat at 120 BPM. If the setting were ignored, the take would open on the
          // previous beat's hum instead of the click.
          p.setPlain ("trackdelay", 50.0f);
          h.lateBeats = 0.1;
          h.playTo (10.0);
          p.recStart (true);
          h.playTo (24.0);
      },
      2, 20.0, 3, "Move: THRU: its bars are done - taking 2 bars" },

    { "the song stopped in the take", 2,
      [] (RecordingHost& h, VantorikProcessor& p) {
          h.playTo (0.1);
          p.recStart (true);
          h.playTo (6.0);
          // The position stays at 6 while stopped; a negative recStartBeat means that no start is
          // decided.
          h.stop();
          EXPECT_EQ (p.recStatus(), "PLAY THE SONG TO RECORD");
          EXPECT_LT (p.recStartBeat.load(), 0.0);
          h.playTo (9.0); // playing again from beat 6: the take starts at the next bar line
          h.playTo (17.0);
      },
      2, 16.0, 2, "Move: THRU: its bars are done - taking 2 bars" },
};
} // namespace

TEST_F (RecordingScenario, EachTakeEndsWithTheRightBarsFromTheRing)
{
    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        // Lines of earlier scenarios could otherwise satisfy the search for the move.
        Log::fileForTests.deleteFile();
        VantorikProcessor p (false);
        p.captureBars = s.captureBars;
        // Declared after p, so it goes first and takes its play head and clock off a processor
        // that still exists.
        RecordingHost host (p);
        s.script (host, p);

        const auto& got = host.delivered;
        if (s.bars == 0)
        {
            EXPECT_FALSE (got.ready);
            EXPECT_EQ (p.capture.requestBars.load(), 0);
        }
        else
        {
            ASSERT_TRUE (got.ready);
            EXPECT_EQ (got.error, nullptr) << got.error;
            EXPECT_EQ (got.beats, s.bars * 4);
            EXPECT_DOUBLE_EQ (got.barLine, s.barLine);
            EXPECT_FLOAT_EQ (got.firstDownbeat, RecordingHost::downbeatLevel (s.firstBar));
        }
        const auto lines = loggedTexts();
        EXPECT_TRUE (lines.contains (s.move)) << lines.joinIntoString ("\n");
    }
}
