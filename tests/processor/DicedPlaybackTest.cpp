#include "PlaybackRig.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using DicedPlaybackTest = ProcessorTest;

// --- Host cycles and jumps ---------------------------------------------------

struct SongMove
{
    const char* name;
    int numerator, denominator;
    double from, by; // the song should be at `from`, and lands at from + by
    int cycles, bars, jumps;
    double beatsPerBar;
};

TEST_F (DicedPlaybackTest, HostCyclesAndJumpsAreToldApart)
{
    const SongMove moves[] = {
        { "back 4 bars in 4/4", 4, 4, 16.0, -16.0, 1, 4, 0, 4.0 },
        { "forward 1.5 beats", 4, 4, 16.0, 1.5, 0, 0, 1, 4.0 },
        { "back 2 bars in 3/4", 3, 4, 6.0, -6.0, 1, 2, 0, 3.0 },
        { "back 2 bars in 6/8", 6, 8, 6.0, -6.0, 1, 2, 0, 3.0 },
        { "forward 2 whole bars", 4, 4, 16.0, 8.0, 0, 0, 0, 4.0 },
        { "back 4 bars and 0.05 beat", 4, 4, 16.05, -16.05, 1, 4, 1, 4.0 },
    };
    for (const auto& move : moves)
    {
        SCOPED_TRACE (move.name);
        PlaybackRig rig;
        rig.loadClicks();
        rig.head.numerator = move.numerator;
        rig.head.denominator = move.denominator;
        rig.head.ppq = move.from - 2 * rig.beatsPerBlock();
        rig.run();
        rig.run();
        const int restarts = rig.processor->playbackRestarts.load();
        rig.head.ppq += move.by;
        rig.run();

        auto& p = *rig.processor;
        EXPECT_EQ (p.cycleCount.load(), move.cycles);
        EXPECT_EQ (p.jumpCount.load(), move.jumps);
        EXPECT_DOUBLE_EQ (p.beatsPerBar.load(), move.beatsPerBar);
        if (move.cycles > 0)
        {
            EXPECT_EQ (p.cycleBars.load(), move.bars);
            EXPECT_DOUBLE_EQ (p.cyclePhase.load(), 0.0);
        }
        if (move.jumps > 0)
        {
            EXPECT_NEAR (p.jumpPhase.load(), std::fmod (move.from, move.beatsPerBar), 1.0e-9);
        }
        // Any move of the song starts playback afresh at the new position.
        EXPECT_EQ (p.playbackRestarts.load(), restarts + 1);
    }
}

// --- Re-rolls at loop passes ------------------------------------------------

struct RollCase
{
    const char* name;
    int beats;
    float chaos;
    bool keep, lite;
    int passes;      // loop passes played after the start
    int everyPasses; // 0: never
};

TEST_F (DicedPlaybackTest, NewPatternsComeAfterAsManyPassesAsChaosAsks)
{
    const RollCase cases[] = {
        { "4 beats at 25 %", 4, 25.0f, false, false, 8, 4 },
        { "4 beats at 50 %", 4, 50.0f, false, false, 8, 2 },
        { "4 beats at 80 %", 4, 80.0f, false, false, 8, 1 },
        { "4 beats at exactly 35 %", 4, 35.0f, false, false, 8, 2 },
        { "16 beats at 25 %", 16, 25.0f, false, false, 3, 1 },
        { "KEEP", 4, 80.0f, true, false, 4, 0 },
        { "LITE", 4, 80.0f, false, true, 4, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlaybackRig rig (c.lite, 4096);
        rig.set ("chaos", c.chaos);
        rig.set ("keep", c.keep ? 1.0f : 0.0f);
        rig.loadClicks (c.beats);
        // Fast, so eight passes take few blocks.
        rig.head.bpm = 480.0;
        rig.head.ppq = 0.0;

        std::vector<double> rollBeats;
        int serial = rig.processor->shuffler.patternSerial.load();
        const double end = c.beats * (c.passes + 0.5);
        while (rig.head.ppq < end)
        {
            const double at = rig.head.ppq;
            rig.run();
            if (rig.processor->shuffler.patternSerial.load() != serial)
            {
                serial = rig.processor->shuffler.patternSerial.load();
                rollBeats.push_back (at);
            }
        }

        std::vector<double> expected;
        for (int pass = 1; c.everyPasses > 0 && pass <= c.passes; ++pass)
            if (pass % c.everyPasses == 0)
                expected.push_back (pass * c.beats);
        ASSERT_EQ (rollBeats.size(), expected.size());
        // The block that rolled holds the pass's first beat.
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_LE (rollBeats[i], expected[i]);
            EXPECT_GT (rollBeats[i] + rig.beatsPerBlock(), expected[i] - 0.01);
        }
    }
}

// --- Pieces -----------------------------------------------------------------

// A block that holds a four-beat bar line (beat 8) and the loop's end (beat 12
// of a 6-beat loop) renders in three pieces: the new bar's fill and the new
// pass's roll take effect on the first sample at or past each line. The
// reference renders the same player with the same dice, cut by that rule.
TEST_F (DicedPlaybackTest, ABlockIsCutAtTheLoopEndAndAtTheBarLine)
{
    constexpr int n = 28800; // 4.8 beats at 480 BPM
    PlaybackRig rig (false, n);
    rig.head.bpm = 480.0;
    rig.set ("chaos", 80.0f);
    rig.set ("keep", 0.0f);
    rig.set ("fillevery", 1.0f);
    rig.set ("drive", 0.0f);
    rig.loadClicks (6);
    auto& p = *rig.processor;
    p.fillRandom.setSeed (99);

    const auto identity = [] (Shuffler& player) {
        player.steps = 24;
        for (int i = 0; i < 24; ++i)
            player.stepSlice[(size_t) i] = i;
    };
    const auto& loop = *p.loop;
    const auto& map = *p.sliceMap;
    const auto seedOf = [] (int m) { return (std::uint32_t) (m + 1) * 0x9E3779B1u; };

    const int roll = p.rollCounter.load();

    const double bps = 480.0 / 60.0 / PlaybackRig::rate;
    const int latency = p.drive.latency();
    const double start = 7.5; // render position of the block's first sample
    rig.head.ppq = start - latency * bps;

    // Reference: a player and drive of its own, fed the same calls.
    Shuffler reference;
    reference.prepare (PlaybackRig::rate);
    identity (reference);
    reference.fx.amount = (0.8f - 0.3f) / 0.7f;
    reference.fx.delayIntoReverb = false;
    Drive drive;
    drive.prepare (PlaybackRig::rate, p.blockCapacity);
    juce::Random dice (99);
    const auto fill = [&] (double bar) {
        const auto plan = p.fillFor (bar, 6.0, dice);
        ASSERT_TRUE (plan.active);
        reference.setFill (plan.fillStart, plan.fillEnd, plan.barStart, plan.amount, plan.seed, &map, p.flavours(),
                           plan.pitch);
    };

    juce::AudioBuffer<float> prime (2, 1024);
    prime.clear();
    reference.render (prime, 0, latency, start - 6.0 - latency * bps, bps, loop, map);
    drive.process (prime, latency, p.driveAmount());

    juce::AudioBuffer<float> expected (2, n);
    expected.clear();
    const int atBarLine = (int) std::ceil ((8.0 - start) / bps);
    const int atLoopEnd = (int) std::ceil ((12.0 - start) / bps);
    fill (1.0);
    reference.render (expected, 0, atBarLine, start - 6.0, bps, loop, map);
    fill (2.0);
    reference.render (expected, atBarLine, atLoopEnd - atBarLine, start + atBarLine * bps - 6.0, bps, loop, map);
    reference.roll (0.8f, seedOf (roll), &map, true, p.flavours());
    fill (3.0);
    reference.render (expected, atLoopEnd, n - atLoopEnd, start + atLoopEnd * bps - 12.0, bps, loop, map);
    drive.process (expected, n, p.driveAmount());

    const auto& out = rig.run();
    double worst = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            worst = std::max (worst, (double) std::abs (out.getSample (ch, i) - expected.getSample (ch, i)));
    EXPECT_LT (worst, 1.0e-6);
    EXPECT_EQ (p.rollCounter.load(), roll + 1);
}

// --- Start positions and tempo --------------------------------------------

struct SteadyCase
{
    const char* name;
    double startPpq;
    double bpm;   // 0: the host gives none
    bool givesTime;
    int loopBeatsInUse; // beats the loop counts as (its own tempo follows)
    float trackDelayMs = 0.0f;
};

TEST_F (DicedPlaybackTest, SteadyPlaybackNeverRestarts)
{
    const SteadyCase cases[] = {
        { "from the song start", 0.0, 120.0, false, 4 },
        { "from a pre-roll two beats before the start", -2.0, 120.0, false, 4 },
        { "with a 100 ms track delay at the start", 0.0, 97.0, false, 4, 100.0f },
        { "host with a time but no tempo, loop at 150", 0.0, 0.0, true, 5 },
        { "host with a position but no tempo", 3.0, 0.0, false, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlaybackRig rig;
        rig.loadClicks();
        if (c.loopBeatsInUse != 4)
        {
            auto changed = std::make_shared<LoopData> (*rig.processor->loop);
            changed->beats = c.loopBeatsInUse;
            rig.processor->loop = changed;
        }
        rig.set ("trackdelay", c.trackDelayMs);
        rig.head.ppq = c.startPpq;
        rig.head.bpm = c.bpm;
        rig.head.givesTime = c.givesTime;

        double loudest = 0.0;
        for (int b = 0; b < 400; ++b)
            loudest = std::max (loudest, (double) rig.run().getMagnitude (0, 512));
        EXPECT_EQ (rig.processor->playbackRestarts.load(), 1);
        EXPECT_GT (loudest, 0.1);
    }
}
// The Play button with the song stopped plays the loop straight from its
// first beat at the loop's own tempo; a song that starts and stops takes the
// button off.
TEST_F (DicedPlaybackTest, ThePlayButtonPlaysTheLoopStraightWhileTheSongIsStopped)
{
    PlaybackRig rig;
    rig.loadClicks();
    auto& p = *rig.processor;
    auto changed = std::make_shared<LoopData> (*p.loop);
    changed->beats = 5; // its own tempo: 5 beats in two seconds, 150 BPM
    p.loop = changed;
    rig.head.playing = false;
    rig.head.ppq = 37.0;

    EXPECT_EQ (rig.run().getMagnitude (0, 512), 0.0f); // stopped: silence
    p.playStraight = true;
    EXPECT_GT (rig.run().getMagnitude (0, 512), 0.1f); // beat 0's burst
    EXPECT_EQ (p.renderTempo.load(), 150.0);
    EXPECT_NEAR (p.freeRunBeat, 512 * 150.0 / 60.0 / PlaybackRig::rate, 1.0e-12);
    EXPECT_TRUE (p.diceRunning.load());

    rig.head.playing = true;
    rig.run();
    EXPECT_TRUE (p.playStraight.load());
    rig.head.playing = false;
    rig.run();
    EXPECT_FALSE (p.playStraight.load());
    EXPECT_FALSE (p.diceRunning.load());
}
} // namespace

