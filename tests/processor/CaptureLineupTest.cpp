#include "processor/CaptureLineup.h"
#include "support/TempHome.h"

#include "DrumTake.h"

#include <gtest/gtest.h>

namespace
{
using drum_take::backbeat;
using drum_take::rate;
using drum_take::Sound;
using drum_take::take;
} // namespace

TEST (CaptureLineup, MovesLateTakesLaterOnly)
{
    struct Case
    {
        double lateMs;
        int low, high; // expected offset range in samples
    };
    const Case cases[] = {
        { 20.0, 960 - 48, 960 + 48 },   // about 960: the drums' 20 ms
        { 60.0, 2880 - 48, 2880 + 48 }, // more than a thirty-second late
        { 2.0, 0, 0 },                  // inside the 4 ms tolerance
        { -20.0, 0, 0 },                // early: a later fit puts the kicks off the beat
        { -2.0, 0, 0 },
        { 0.0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lateMs);
        const int e = CaptureLineup::offset (take (c.lateMs, backbeat));
        EXPECT_GE (e, c.low);
        EXPECT_LE (e, c.high);
    }
}

// A run of equal sixteenths fits the grid as well a sixteenth either way:
// the take is moved by its lateness (the nearest alignment), never a
// sixteenth too far, and an early take is not moved. A backbeat is moved by
// its lateness too.
TEST (CaptureLineup, TakesTheNearestAlignmentWhenSixteenthsFitAlike)
{
    std::vector<std::pair<int, Sound>> hats;
    for (int i = 0; i < 16; ++i)
        hats.push_back ({ i, Sound::hat });

    struct Case
    {
        const char* name;
        const std::vector<std::pair<int, Sound>>* hits;
        double lateMs;
        double movedMs; // 0: not moved
    };
    const Case cases[] = {
        { "hats", &hats, 10.0, 10.0 },   { "hats", &hats, 20.0, 20.0 },    { "hats", &hats, 60.0, 60.0 },
        { "hats", &hats, -10.0, 0.0 },   { "hats", &hats, -20.0, 0.0 },
        { "backbeat", &backbeat, 10.0, 10.0 }, { "backbeat", &backbeat, 30.0, 30.0 },
        { "backbeat", &backbeat, 60.0, 60.0 }, { "backbeat", &backbeat, -10.0, 0.0 },
        { "backbeat", &backbeat, -15.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        const int moved = CaptureLineup::offset (take (c.lateMs, *c.hits));
        // Within 1 ms of the lateness: the onsets sit a little into each hit.
        EXPECT_NEAR (moved * 1000.0 / rate, c.movedMs, 1.0) << c.name << ", " << c.lateMs << " ms late";
    }
}

TEST (CaptureLineup, NeedsEnoughHitsAndAWholeTake)
{
    // Three hits in all, however late, line nothing up.
    auto three = take (20.0, {});
    for (int at : { 0, 4, 8 })
        drum_synth::add (three.audio, rate, Sound::kick, three.fade + 960 + at * 6000);
    EXPECT_EQ (CaptureLineup::offset (three), 0);

    auto broken = take (20.0, backbeat);
    broken.fade = 0;
    EXPECT_EQ (CaptureLineup::offset (broken), 0);
    broken = take (20.0, backbeat);
    broken.beats = 0;
    EXPECT_EQ (CaptureLineup::offset (broken), 0);
    EXPECT_EQ (CaptureLineup::offset (take (20.0, {})), 0); // silence
}

TEST (CaptureLineup, KeepsALineUpOnlyOverDrums)
{
    const auto drums = take (20.0, backbeat);
    EXPECT_TRUE (CaptureLineup::holdsDrums (Capture::cut (drums, 960), rate));

    // One kick among ringing notes: fewer than two drum hits.
    auto notes = take (20.0, { { 0, Sound::tone }, { 4, Sound::tone }, { 8, Sound::tone }, { 12, Sound::tone } }, 1);
    drum_synth::add (notes.audio, rate, Sound::kick, notes.fade + 960 + 2 * 6000);
    EXPECT_FALSE (CaptureLineup::holdsDrums (Capture::cut (notes, 960), rate));
    juce::AudioBuffer<float> silent (2, 4800);
    silent.clear();
    EXPECT_FALSE (CaptureLineup::holdsDrums (silent, rate));
}

TEST (CaptureLineup, NudgesTheTrackDelayWithinItsRange)
{
    struct Case
    {
        float delay;
        int samples;
        double sampleRate;
        float expected;
    };
    const Case cases[] = {
        { 0.0f, 960, 48000.0, 20.0f },    { 12.5f, 441, 44100.0, 22.5f }, { 490.0f, 960, 48000.0, 500.0f },
        { 500.0f, 4800, 96000.0, 500.0f }, { -95.0f, -960, 48000.0, -100.0f }, { 40.0f, 0, 48000.0, 40.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (CaptureLineup::nudgedTrackDelay (c.delay, c.samples, c.sampleRate), c.expected, 1e-4)
            << c.delay << " + " << c.samples;
}

TEST (CaptureLineup, NamesFilesByTimeAndTempoAndNumbersTakenOnes)
{
    const juce::Time when (2026, 2, 14, 21, 7, 33); // months count from 0
    EXPECT_EQ (CaptureLineup::fileName (when, 127.6), "Capture 2026-03-14 21.07.33 128 BPM.wav");
    EXPECT_EQ (CaptureLineup::fileName (juce::Time (2026, 0, 2, 9, 0, 5), 90.0), "Capture 2026-01-02 09.00.05 90 BPM.wav");

    testing_support::TempFolder dir;
    const auto name = CaptureLineup::fileName (when, 128.0);
    auto first = CaptureLineup::freeFile (dir.folder(), name);
    EXPECT_EQ (first.getFileName(), name);
    ASSERT_TRUE (first.create());
    auto second = CaptureLineup::freeFile (dir.folder(), name);
    EXPECT_EQ (second.getFileName(), "Capture 2026-03-14 21.07.33 128 BPM (2).wav");
    ASSERT_TRUE (second.create());
    EXPECT_EQ (CaptureLineup::freeFile (dir.folder(), name).getFileName(), "Capture 2026-03-14 21.07.33 128 BPM (3).wav");
}
