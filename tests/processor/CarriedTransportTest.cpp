#include "PlaybackRig.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// LV2 hosts send the song position only when the transport changes: it
// starts, stops, jumps or changes tempo. Between those blocks the play head
// gives nothing, and the processor has to know where the song is by itself.
namespace
{
using CarriedTransportTest = ProcessorTest;

// What the host does before a block: its song moves on by itself; these
// change it, and the block that follows a change carries a position.
struct SongChange
{
    int block;
    const char* what;
    bool playing;
    double bpm;
    double jumpTo; // < 0: no jump
};

TEST_F (CarriedTransportTest, TheSongGoesOnBetweenPositionsAndFollowsEachNewOne)
{
    const SongChange changes[] = {
        { 0, "starts at 120 BPM", true, 120.0, 0.0 },
        { 150, "goes on at 90 BPM", true, 90.0, -1.0 },
        { 300, "jumps to beat 33.5", true, 90.0, 33.5 },
        { 420, "stops", false, 90.0, -1.0 },
        { 480, "starts again from beat 8", true, 140.0, 8.0 },
    };
    constexpr int blocks = 600;

    PlaybackRig rig;
    rig.loadClicks();
    auto& p = *rig.processor;
    const SongChange* last = nullptr;
    double loudestInStretch = 0.0;
    int stretchStart = 0;

    for (int b = 0; b < blocks; ++b)
    {
        rig.head.givesPosition = false;
        for (const auto& c : changes)
        {
            if (c.block != b)
                continue;
            rig.head.playing = c.playing;
            rig.head.bpm = c.bpm;
            if (c.jumpTo >= 0.0)
                rig.head.ppq = c.jumpTo;
            rig.head.givesPosition = true;
            last = &c;
        }
        SCOPED_TRACE (::testing::Message() << "block " << b << ", the song " << last->what);

        const double songBeat = rig.head.ppq;
        // Now and then a block far larger than announced, run in pieces.
        const int samples = b % 97 == 50 ? 9000 : 512;
        const float level = rig.run (samples).getMagnitude (0, samples);

        EXPECT_EQ (p.playing.load(), last->playing);
        // A large block's last piece (pieces of 4096) starts later in the song.
        const int lastPiece = (samples - 1) / 4096 * 4096;
        const double pieceBeats = last->playing ? lastPiece * last->bpm / 60.0 / PlaybackRig::rate : 0.0;
        EXPECT_NEAR (p.hostPpq.load(), songBeat + pieceBeats, 1.0e-6);
        EXPECT_DOUBLE_EQ (p.hostBpm.load(), last->bpm);

        // The clicks sound on every sixteenth: any 24 blocks hold some while
        // the song plays, and none sound once it has stopped.
        loudestInStretch = std::max (loudestInStretch, (double) level);
        if (b - stretchStart == 23)
        {
            if (last->playing)
            {
                EXPECT_GT (loudestInStretch, 0.1);
            }
            stretchStart = b + 1;
            loudestInStretch = 0.0;
        }
        if (! last->playing && b > last->block + 8)
        {
            EXPECT_LT (level, 1.0e-4);
        }
    }
    // Fresh starts only where the song started or jumped; the carried
    // transport never looks like a jump.
    EXPECT_EQ (p.playbackRestarts.load(), 3);
    EXPECT_EQ (p.jumpCount.load(), 1);
}

TEST_F (CarriedTransportTest, NoPlayHeadMeansNoSongToCarryOn)
{
    PlaybackRig rig;
    rig.loadClicks();
    auto& p = *rig.processor;
    rig.run();
    ASSERT_TRUE (p.playing.load());

    p.setPlayHead (nullptr);
    rig.run();
    EXPECT_FALSE (p.playing.load());

    // A play head again, but one that has not said anything yet.
    rig.head.givesPosition = false;
    p.setPlayHead (&rig.head);
    rig.run();
    EXPECT_FALSE (p.playing.load());
    EXPECT_EQ (p.hostPpq.load(), 0.0);
}
} // namespace
