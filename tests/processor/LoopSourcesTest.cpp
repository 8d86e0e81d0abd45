/*
 * Tests the ways a loop gets into the processor and changes there: files, folders, starters, a new
 * length, a region, clearing. A change publishes a new LoopData in place of the old one, and
 * replaced objects go to the retired list. The helpers therefore copy p.loop under loopLock, and
 * tests compare pointers to tell a new loop from an untouched one. Around that, the tests check
 * what has to follow a change: the slice map, the pattern roll, the pile, the log lines and
 * shownText.
 */
#include "engine/Loops.h"
#include "tests/processor/SlicingFixture.h"

using LoopSources = SlicingTest;

namespace
{
// The returned copy keeps the loop alive after the processor has replaced it. That also keeps its
// address from being used again, so comparing two results tells whether a new object was made.
std::shared_ptr<const LoopData> loopOf (VantorikProcessor& p)
{
    const juce::SpinLock::ScopedLockType lock (p.loopLock);
    return p.loop;
}

// 0 stands for no map, which a test can compare without a null check of its own.
int mapSlicesOf (VantorikProcessor& p)
{
    const juce::SpinLock::ScopedLockType lock (p.loopLock);
    return p.sliceMap == nullptr ? 0 : p.sliceMap->slices();
}

juce::String loopName (VantorikProcessor& p)
{
    const auto loop = loopOf (p);
    return loop == nullptr ? juce::String ("<none>") : loop->name;
}
} // namespace

TEST_F (LoopSources, LoopLengthCyclesThroughFourToThirtyTwoAndTheOriginalBeats)
{
    // orig is the length the loop came with, start the length it is set to first, then the lengths
    // after one call of cycleLength each.
    struct Case
    {
        int orig;
        int start;
        std::vector<int> then;
    };
    // The cycle holds 4, 8, 16 and 32 plus the original length and its double, in rising order and
    // without repeats. An original of 6 adds 6 and 12; one of 3 adds 3 and 6; 4 and 16 add nothing
    // new.
    const Case cases[] = {
        { 4, 4, { 8, 16, 32, 4 } },
        { 6, 4, { 6, 8, 12, 16, 32, 4 } },
        { 16, 4, { 8, 16, 32, 4 } },
        { 3, 3, { 4, 6, 8, 16, 32, 3 } },
        { 4, 5, { 4 } }, // not in the cycle: the smallest value
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("came as " + juce::String (c.orig));
        VantorikProcessor p (false);
        auto loop = makeLoop (4 * 4800, c.orig);
        // Set before setLoop, while the test still holds the loop as a changeable object.
        loop->beats = c.start;
        p.setLoop (loop, {});
        for (const int beats : c.then)
        {
            const auto before = loopOf (p);
            // Noted before the call, to show afterwards that the old object kept its length.
            const int was = before->beats;
            p.cycleLength();
            const auto after = loopOf (p);
            // A new object: the published one is never changed.
            ASSERT_NE (before, after);
            EXPECT_EQ (before->beats, was);
            EXPECT_EQ (after->beats, beats);
            EXPECT_EQ (after->beatsOrig, c.orig);
        }
    }
}

TEST_F (LoopSources, LoopLengthAndLoadedFileLinesReadAsTheUserSeesThem)
{
    VantorikProcessor p (false);
    // Four seconds at the 60 BPM in the name make 4 beats.
    const auto file = writeLoopFile (temp.file ("loops/Beat 60 BPM.wav"), 4.0, 48000.0);
    ASSERT_TRUE (p.loadFile (file));
    ASSERT_EQ (loopOf (p)->beats, 4);
    p.cycleLength();

    const auto texts = logTexts();
    // The lines below count back from the end, so there must be at least two.
    ASSERT_GE (texts.size(), 2);
    EXPECT_EQ (texts[texts.size() - 2], "Loaded file: Beat 60 BPM (60.00 BPM, 4 beats, 4.00 s)");
    // 8 beats in the file's 4 seconds are 120 BPM. At the same song tempo twice the beats take
    // twice the time, hence 0.50x.
    EXPECT_EQ (texts[texts.size() - 1],
               "Move: Loop length: 8 beats (2 bars) = 0.50x speed (it came as 4 beats; the file now counts as 120.00 BPM)");
    EXPECT_EQ (mapSlicesOf (p), 16); // 1/8 by default over 8 beats

    // The cut follows the new length; the loop came back as a new object.
    EXPECT_EQ (p.retired.size(), 2u);
}

TEST_F (LoopSources, LoadingALoopRollsOnceAndSetsItsKindAndSwitches)
{
    VantorikProcessor p (false);
    // The switches start opposite to what the load sets them to, and -1 differs from any mask of
    // switches, so a value left alone would show.
    p.setPlain ("keep", 1.0f);
    p.setPlain ("rev", 0.0f);
    p.setPlain ("groove", 0.0f);
    p.lastFlavours = -1;
    const auto file = writeLoopFile (temp.file ("loops/Kit.wav"));

    const int serial = p.shuffler.patternSerial.load();
    ASSERT_TRUE (p.loadFile (file));
    EXPECT_FALSE (p.keepOn());
    EXPECT_EQ (p.shuffler.patternSerial.load(), serial + 1);
    EXPECT_TRUE (p.flavours().reverse);
    EXPECT_TRUE (p.flavours().stutter);
    // GROOVE follows the kind the load found, whatever that is for this file.
    EXPECT_EQ (p.grooveOn(), p.loopKind.load() == (int) LoopKind::drums);

    // What the timer compares against already holds what the load set, so
    // its next tick rolls no second pattern (one pile entry per load).
    EXPECT_FALSE (p.lastKeep);
    EXPECT_EQ (p.lastGroove, p.grooveOn());
    EXPECT_EQ (p.lastFlavours, p.flavours().mask());

    // The folder is remembered; a failing file changes nothing but the text.
    EXPECT_EQ (Loops::settings()->getValue ("lastFolder"), file.getParentDirectory().getFullPathName());
    const auto loaded = loopOf (p);
    // A load that succeeds turns KEEP off, so KEEP still being on shows that the failed one
    // stopped before the switches.
    p.setPlain ("keep", 1.0f);
    EXPECT_FALSE (p.loadFile (temp.file ("loops/missing.wav")));
    EXPECT_EQ (loopOf (p), loaded);
    EXPECT_TRUE (p.keepOn());
    EXPECT_EQ (p.shownText, "Can't open missing.wav");
}

TEST_F (LoopSources, StepsWrapAroundTheFolderBothWays)
{
    VantorikProcessor p (false);
    const auto dir = temp.file ("five");
    // Loops 5, 10, 15, 20 and 25; plain text order would put 10 first and 5 last.
    for (int i = 1; i <= 5; ++i)
        writeLoopFile (dir.getChildFile ("Loop " + juce::String (i * 5) + ".wav"));

    p.loadFolder (dir);
    EXPECT_EQ (p.folder, dir.getFullPathName());
    EXPECT_EQ (p.folderSounds.size(), 5);
    EXPECT_EQ (loopName (p), "Loop 5");
    EXPECT_EQ (p.soundList().size(), 5);

    // The folder starts on its first sound, so one step back wraps to the last.
    p.stepLoop (-1);
    EXPECT_EQ (loopName (p), "Loop 25");
    p.stepLoop (+1);
    EXPECT_EQ (loopName (p), "Loop 5");
    p.stepLoop (+1);
    EXPECT_EQ (loopName (p), "Loop 10"); // natural order: 10 after 5

    // A sound that fails is skipped.
    dir.getChildFile ("Loop 15.wav").replaceWithText ("not audio");
    // The list still has Loop 15, as the file was spoiled after listing. The step tries it, fails
    // and goes on in the same direction to 20.
    p.stepLoop (+1);
    EXPECT_EQ (loopName (p), "Loop 20");

    // A file of the folder that came after it was listed is not in the list:
    // either way the first entry is tried first.
    writeLoopFile (dir.getChildFile ("Loop 30.wav"));
    for (const int direction : { -1, +1 })
    {
        // Loading a single file leaves the folder's list as it was, so the current sound has no
        // place in it. Counting on from a "not found" of -1 would give -2 for a step back, which
        // wraps to the fourth entry.
        ASSERT_TRUE (p.loadFile (dir.getChildFile ("Loop 30.wav")));
        p.stepLoop (direction);
        EXPECT_EQ (loopName (p), "Loop 5");
    }

    const auto texts = logTexts();
    EXPECT_TRUE (texts.contains ("Move: Previous loop (<)"));
    EXPECT_TRUE (texts.contains ("Move: Next loop (>)"));
}

TEST_F (LoopSources, StepsWithoutALoopOrOnStartersWrapThroughTheKits)
{
    VantorikProcessor p (false);
    // Without a loop a step back begins at the last starter, 5, and a step forward, as at the end
    // of this test, at the first.
    p.stepLoop (-1);
    EXPECT_EQ (loopOf (p)->starterIndex, 5);
    p.stepLoop (+1);
    EXPECT_EQ (loopOf (p)->starterIndex, 0);
    p.stepLoop (-1);
    EXPECT_EQ (loopOf (p)->starterIndex, 5);
    EXPECT_TRUE (p.soundList().isEmpty());
    EXPECT_TRUE (logTexts()[logTexts().size() - 1].startsWith ("Loaded starter: "));

    p.clearLoop();
    p.stepLoop (+1);
    EXPECT_EQ (loopOf (p)->starterIndex, 0);
}

TEST_F (LoopSources, FoldersWithoutSoundsOrWhoseSoundsAllFailSayWhy)
{
    VantorikProcessor p (false);
    const auto empty = temp.file ("Empty");
    ASSERT_TRUE (empty.createDirectory());
    p.loadFolder (empty);
    EXPECT_EQ (p.shownText, "No sounds in Empty");
    // A folder with nothing to play is not taken over as the current one.
    EXPECT_TRUE (p.folder.isEmpty());

    const auto broken = temp.file ("Broken");
    (void) broken.createDirectory();
    // The extension puts both files on the list and their content makes them fail. The search has
    // to end once each has been tried, not go round the folder again.
    broken.getChildFile ("a.wav").replaceWithText ("x");
    broken.getChildFile ("b.wav").replaceWithText ("y");
    p.loadFolder (broken);
    EXPECT_EQ (p.shownText, "No sounds open in Broken");
    EXPECT_EQ (p.folder, broken.getFullPathName()); // chosen before its sounds are tried
    EXPECT_EQ (loopOf (p), nullptr);
}

TEST_F (LoopSources, RegionsAreClampedToTheFileAndAnUnchangedOneMakesNoLoop)
{
    VantorikProcessor p (false);
    p.setLoop (makeLoop (48000, 4), {});
    const auto whole = loopOf (p);

    p.setRegion (-500, 60000); // clamps to the whole file: nothing new
    EXPECT_EQ (loopOf (p), whole);
    // The text gives the bounds as asked for, before clamping: -500 / 48000 is -0.01 s and 60000 /
    // 48000 is 1.25 s.
    EXPECT_EQ (p.pendingMoves.at ("region").text, "Region: -0.01-1.25 s of the file");

    p.setRegion (12000, 36000);
    auto region = loopOf (p);
    EXPECT_EQ (region->regionStart, 12000);
    EXPECT_EQ (region->regionEnd, 36000);
    EXPECT_EQ (region->audio.getNumSamples(), 24000);
    // Waiting moves are kept by key, so a second region replaces the text of the first.
    EXPECT_EQ (p.pendingMoves.size(), 1u);
    EXPECT_EQ (p.pendingMoves.at ("region").text, "Region: 0.25-0.75 s of the file");

    p.setRegion (12000, 36000);
    EXPECT_EQ (loopOf (p), region);

    // The start is kept and the end raised to one sample after it, so a region is not empty.
    p.setRegion (40000, 100); // an end before the start: one sample
    region = loopOf (p);
    EXPECT_EQ (region->regionStart, 40000);
    EXPECT_EQ (region->regionEnd, 40001);
    // The end is clamped to the file's 48000 samples, which leaves just the last one.
    p.setRegion (47999, 48100);
    EXPECT_EQ (loopOf (p)->regionEnd, 48000);
}

TEST_F (LoopSources, ClearingTheLoopEmptiesThePileAndRetiresBoth)
{
    VantorikProcessor p (false);
    p.setLoop (makeLoop (48000, 4), {});
    p.pile.push_back ({ { 0, 1 }, true, 1, {} });
    p.pile.push_back ({ { 1, 0 }, false, 2, {} });
    p.playStraight = true;
    p.shownText = "something";
    const int changes = p.changeCount.load();

    p.clearLoop();
    EXPECT_TRUE (p.pile.empty());
    EXPECT_EQ (loopOf (p), nullptr);
    EXPECT_EQ (p.sliceMap, nullptr);
    // The loop and its slice map; the two pile entries are simply dropped.
    EXPECT_EQ (p.retired.size(), 2u);
    EXPECT_FALSE (p.playStraight.load());
    EXPECT_TRUE (p.shownText.isEmpty());
    EXPECT_EQ (p.changeCount.load(), changes + 1);
    EXPECT_TRUE (p.soundList().isEmpty());
    EXPECT_EQ (logTexts()[logTexts().size() - 1], "Move: Loop cleared");
}

TEST_F (LoopSources, CapturesGoToTheEditionsOwnFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (VantorikProcessor::captureFolder(), temp.file ("captures"));

    // An empty File switches the test folder off, and the real choice by edition shows.
    VantorikProcessor::captureFolderForTests = juce::File();
    EXPECT_EQ (VantorikProcessor::captureFolder(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("VANTORIK Captures"));
    VantorikProcessor::liteFolders = true;
    EXPECT_EQ (VantorikProcessor::captureFolder(), home.getChildFile (".config/Quenmarro/VANTORIK LITE/Captures"));
}

TEST_F (LoopSources, EachLoadPutsOneBoneOnThePile)
{
    VantorikProcessor p (false);
    p.runTimerTickForTests();
    p.setPlain ("groove", 0.0f);
    p.setPlain ("stutter", 0.0f);
    // This tick takes in the two switch changes, so whatever the ticks after the load find changed
    // comes from the load.
    p.runTimerTickForTests();

    // The load sets GROOVE and the switches for its kind and rolls once; the
    // ticks after it must not take those changes for a reason to roll again.
    ASSERT_TRUE (p.loadFile (writeLoopFile (temp.file ("loops/Kit.wav"))));
    // Read after the load, which has rolled once by itself.
    const int serial = p.shuffler.patternSerial.load();
    for (int tick = 0; tick < 3; ++tick)
        p.runTimerTickForTests();
    EXPECT_EQ (p.shuffler.patternSerial.load(), serial);
    EXPECT_EQ (p.pile.size(), 1u);

    p.setPlain ("keep", 1.0f);
    p.runTimerTickForTests();
    p.loadStarter (2);
    for (int tick = 0; tick < 3; ++tick)
        p.runTimerTickForTests();
    // Still one: the first loop's entry did not stay beside the starter's.
    EXPECT_EQ (p.pile.size(), 1u);
    EXPECT_FALSE (p.keepOn());
}
