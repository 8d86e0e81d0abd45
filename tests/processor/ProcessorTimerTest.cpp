/*
 * Checks what the processor's timer does with state left for it: moved settings, flags set on the
 * audio side, waiting captures, objects to free, and changes that call for a new pattern or a new
 * cut. No real time passes: the processor's clock reads nowMs, and tick() raises it and then runs
 * the timer by hand. A test writes straight into the processor's members, ticks, then reads those
 * members or the log. Several tests tick once before they change anything, because the first tick
 * only takes the current values as its starting point.
 */
#include "tests/processor/ProcessorFixture.h"
#include "tests/processor/RecordingLog.h"

#include <functional>
#include <memory>

namespace
{
// The timer on a clock of the test's own: every tick is 33 ms later.
class ProcessorTimer : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        p = std::make_unique<VantorikProcessor> (false);
        p->timerClock = [this] { return nowMs; };
    }

    void tick (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            nowMs += 33.0;
            p->runTimerTickForTests();
        }
    }

    [[nodiscard]] static juce::StringArray lines() { return loggedTexts(); }

    [[nodiscard]] int count (const juce::String& text) const
    {
        int n = 0;
        for (const auto& line : lines())
            n += line == text ? 1 : 0;
        return n;
    }

    [[nodiscard]] static int countStarting (const juce::String& start) { return linesStarting (start); }

    [[nodiscard]] juce::String valueText (const char* id) const
    {
        return p->parameters.getParameter (id)->getCurrentValueAsText();
    }

    // Declared before p, so the processor is destroyed first and its clock can't read a dead
    // member.
    double nowMs = 5000.0;
    std::unique_ptr<VantorikProcessor> p;
};
} // namespace

TEST_F (ProcessorTimer, ADragBecomesOneLineAboutFourHundredMillisecondsAfterRelease)
{
    tick(); // the first tick takes every value over silently
    const auto before = valueText ("chaos");

    // Two seconds of dragging: a new value at every tick.
    for (int i = 0; i < 60; ++i)
    {
        p->setPlain ("chaos", 30.0f + (float) i);
        tick();
    }
    const auto after = valueText ("chaos");
    const double releasedAt = nowMs;
    const juce::String expected = "Move: Chaos: " + before + " -> " + after;

    // The 2 s bound turns a line that never comes into a failed check instead of an endless loop.
    while (count (expected) == 0 && nowMs < releasedAt + 2000.0)
        tick();
    EXPECT_EQ (count (expected), 1);
    // The thirteenth tick is the one: 12 * 33 = 396 ms is still inside the wait, 429 ms is past
    // it. The upper bound leaves no tick to spare.
    EXPECT_GE (nowMs - releasedAt, 401.0);
    EXPECT_LT (nowMs - releasedAt, 401.0 + 33.0);
    EXPECT_EQ (countStarting ("Move: Chaos"), 1);

    // Back and forth to the logged value: nothing.
    p->setPlain ("chaos", 10.0f);
    // Only 99 ms at 10, too short for the wait, so the visit leaves no line. The drag ended on 30
    // + 59 = 89, the value set next.
    tick (3);
    p->setPlain ("chaos", 89.0f);
    tick (30);
    EXPECT_EQ (countStarting ("Move: Chaos"), 1);
}

TEST_F (ProcessorTimer, ValuesSetBeforeTheFirstTickOrUnderQuietMovesAreNotLogged)
{
    p->setPlain ("chaos", 70.0f);
    tick (30);
    p->setPlain ("swing", 60.0f);
    p->quietMoves = true; // as a preset or state load leaves it
    tick (30);
    EXPECT_EQ (countStarting ("Move: Chaos"), 0);
    EXPECT_EQ (countStarting ("Move: Swing"), 0);
}

TEST_F (ProcessorTimer, PendingMovesWaitForMoreThanFourHundredMilliseconds)
{
    const auto now = p->timerNowMs();
    p->pendingMoves["slicedb3"] = { "Slice 3 volume -2 dB", now };
    p->pendingMoves["roll"] = { "Roll: a new pattern now", now + 200 };
    // Replaces text and time together, so the wait starts over: this entry is due after now + 700,
    // and the -2 dB text is never logged.
    p->pendingMoves["slicedb3"] = { "Slice 3 volume -4 dB", now + 300 }; // the same key again

    nowMs += 400.0 + 200.0; // 400 ms after the roll: not yet
    p->runTimerTickForTests();
    EXPECT_EQ (countStarting ("Move:"), 0);

    nowMs += 1.0;
    p->runTimerTickForTests();
    EXPECT_EQ (count ("Move: Roll: a new pattern now"), 1);
    EXPECT_EQ (countStarting ("Move: Slice 3"), 0);

    // Three ticks bring the slice entry to exactly 400 ms, still too early; the fourth makes it
    // 433.
    tick (4);
    EXPECT_EQ (count ("Move: Slice 3 volume -4 dB"), 1);
    EXPECT_EQ (countStarting ("Move: Slice 3"), 1);
    EXPECT_TRUE (p->pendingMoves.empty());
}

TEST_F (ProcessorTimer, AudioSideChangesAreLoggedOnceEach)
{
    tick();
    p->playing = true;
    p->hostPpq = 3.5;
    p->hostBpm = 120.0;
    p->playStraight = true;
    p->thru = true;
    p->mixWithTrack = true;
    p->advanced = true;
    p->shownText = "Can't open x.wav";
    tick (3);
    p->playing = false;
    p->playStraight = false;
    p->thru = false;
    p->mixWithTrack = false;
    tick (3);
    p->mixWithPinned = true; // chosen by hand: the editor logged it
    p->mixWithTrack = true;
    tick (3);

    const juce::StringArray expected {
        "Move: ADVANCED view", "Shown: Can't open x.wav", "Song plays (beat 3.50, 120.00 BPM)",
        "Play button on", "Audio comes in on the track: MIX blends WITH TRACK", "THRU on",
        "Song stopped", "Play button off", "MIX blends WITH LOOP", "THRU off",
    };
    const auto logged = lines();
    int at = 0;
    // Walks both lists at once and steps on only at the next expected line: other lines may lie
    // between, but a missing one stops the walk there.
    for (const auto& line : logged)
        if (at < expected.size() && line == expected[at])
            ++at;
    EXPECT_EQ (at, expected.size()) << "missing or out of order: " << expected[at] << "\n"
                                    << logged.joinIntoString ("\n");
    // The walk above would pass over repeats, so these counts catch them. The MIX line must stay
    // single although mixWithTrack went up twice, since the second time mixWithPinned was set.
    EXPECT_EQ (count ("Audio comes in on the track: MIX blends WITH TRACK"), 1);
    EXPECT_EQ (count ("THRU on"), 1);
}

TEST_F (ProcessorTimer, ANonFiniteBlockIsLoggedOnce)
{
    p->nonFiniteSeen = true;
    tick (5);
    const juce::String line = "Sound was not a number (NaN) - that block was made silent and the loop started clean";
    EXPECT_EQ (count (line), 1);
    p->nonFiniteSeen = true;
    tick (5);
    EXPECT_EQ (count (line), 1);
}

TEST_F (ProcessorTimer, ACaptureThatGetsNoAudioGivesUpAfterTwoSeconds)
{
    tick();
    p->captureNow (0, 2);
    ASSERT_TRUE (p->captureWaiting);
    tick (60); // 1.98 s
    EXPECT_TRUE (p->captureWaiting);
    tick (2);
    EXPECT_FALSE (p->captureWaiting);
    // Giving up also withdraws the request, so audio that starts later finds nothing to grab.
    EXPECT_EQ (p->capture.requestBars.load(), 0);
    EXPECT_EQ (p->shownText, "VANTORIK gets no sound from the DAW: play the song, then capture");
    EXPECT_EQ (count ("CAPTURE gave up after 2.0 s: the DAW sent no audio"), 1);
}

TEST_F (ProcessorTimer, ACaptureWhoseGrabNeverComesBackGivesUpWhileTheSongPlays)
{
    p->hostBpm = 120.0;
    p->playing = true;
    p->captureNow (0, 1); // 2 s of bars + 6 s: an 8 s time-out
    EXPECT_DOUBLE_EQ (p->captureTimeoutMs, 8000.0);
    // Blocks arrive, but the ring was never prepared, so nothing is grabbed.
    for (int i = 0; i < 250 && p->captureWaiting; ++i)
    {
        // A rising count keeps the two-second no-audio rule from firing, so the longer time-out
        // decides. It falls at tick 243 (8019 ms), inside the 250 allowed.
        p->blockCount.fetch_add (1);
        tick();
    }
    EXPECT_FALSE (p->captureWaiting);
    EXPECT_EQ (p->shownText, "The capture didn't finish: play the song, then capture");
    EXPECT_EQ (countStarting ("CAPTURE gave up after 8.0 s: no grab came back"), 1);
}

TEST_F (ProcessorTimer, RetiredObjectsAreFreedOnceNothingElseHoldsThem)
{
    auto heldByAudio = std::make_shared<const int> (7);
    std::weak_ptr<const int> watchHeld = heldByAudio;
    std::weak_ptr<const int> watchFree;
    {
        auto unused = std::make_shared<const int> (8);
        watchFree = unused;
        // The tick must run outside this scope: a juce::SpinLock is not re-entrant, and retired is
        // shared under it.
        const juce::SpinLock::ScopedLockType lock (p->loopLock);
        p->retired.push_back (heldByAudio);
        p->retired.push_back (std::move (unused));
    }

    tick();
    EXPECT_TRUE (watchFree.expired());
    EXPECT_FALSE (watchHeld.expired());
    ASSERT_EQ (p->retired.size(), 1u);

    heldByAudio.reset();
    EXPECT_FALSE (watchHeld.expired()); // retired still holds it
    tick();
    EXPECT_TRUE (watchHeld.expired());
    EXPECT_TRUE (p->retired.empty());
}

TEST_F (ProcessorTimer, ChangesThatAskForANewPatternRollOncePerChange)
{
    const auto serial = [this] { return p->shuffler.patternSerial.load(); };
    const auto flip = [this] (const char* id) { p->setPlain (id, p->raw (id)->load() > 0.5f ? 0.0f : 1.0f); };
    struct Change
    {
        const char* name;
        std::function<void()> make;
        int rolls;
    };
    // The rows share one processor and run in order, so KEEP stays on from the fourth row until
    // the sixth turns it off. While on, it holds back rolls, even for a change made in the same
    // tick; turning it off rolls once. CHAOS and GROOVE roll once each, but effect switches
    // flipped together share one roll.
    const Change changes[] = {
        { "the first tick only looks", [] {}, 0 },
        { "nothing changed", [] {}, 0 },
        { "CHAOS and GROOVE in one tick", [&] { p->setPlain ("chaos", 61.0f); flip ("groove"); }, 2 },
        { "an effect switch under KEEP", [&] { p->setPlain ("keep", 1.0f); flip ("rev"); }, 0 },
        { "CHAOS under KEEP", [&] { p->setPlain ("chaos", 20.0f); }, 0 },
        { "KEEP off", [&] { p->setPlain ("keep", 0.0f); }, 1 },
        { "an effect switch", [&] { flip ("pan"); }, 1 },
        { "two effect switches in one tick", [&] { flip ("pan"); flip ("delay"); }, 1 },
    };
    for (const auto& c : changes)
    {
        const int before = serial();
        c.make();
        tick();
        EXPECT_EQ (serial() - before, c.rolls) << c.name;
    }
}

TEST_F (ProcessorTimer, CutOrAClearSensChangeCutsTheLoopAgain)
{
    auto loop = std::make_shared<LoopData>();
    loop->name = "Timer loop";
    loop->sampleRate = 48000.0;
    loop->audio.setSize (1, 96000);
    loop->audio.clear();
    loop->beats = loop->beatsOrig = 4;
    loop->hits = { 0 };
    loop->hitClass = { Bone::kick };
    loop->keepAsFull();
    p->setLoop (loop, {});
    tick();
    // Read after the first tick, so cuts made by setLoop or that tick don't count below.
    const int cuts = p->nextSliceMapId;

    struct Change
    {
        const char* name;
        std::function<void()> make;
        bool recut;
    };
    // SENS is compared with lastSens, and the step that triggers a cut lies between 0.2 and 0.3.
    // The lambdas read lastSens when they run, so the distance is right even after an earlier cut.
    // CUT moves to the next of three values, index 2 going round to 0, so it is a real change from
    // wherever it stands.
    const Change changes[] = {
        { "nothing", [] {}, false },
        { "SENS by 0.2", [&] { p->raw ("sens")->store (p->lastSens + 0.2f); }, false },
        { "SENS by 0.3", [&] { p->raw ("sens")->store (p->lastSens + 0.3f); }, true },
        { "CUT", [&] { p->setPlain ("cut", (float) ((p->cutIndex() + 1) % 3)); }, true },
    };
    int expected = cuts;
    for (const auto& c : changes)
    {
        c.make();
        tick();
        expected += c.recut ? 1 : 0;
        EXPECT_EQ (p->nextSliceMapId, expected) << c.name;
    }
}
