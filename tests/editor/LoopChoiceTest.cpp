/*
 * Checks the rules for choosing a loop: what a drop of several paths means, which other file a
 * random load takes, and which built-in starter comes next. The drop test creates real files in a
 * temporary folder, while the random tests use made-up paths and a callback that plays the loader
 * and says whether a load worked. Random choices run many rounds from a fixed seed, and the
 * results are collected in a set, so a choice that must not occur and one that never comes up both
 * fail.
 */
#include "editor/LoopChoice.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using loopchoice::Drop;

TEST (LoopChoice, DropTakesTheFirstFolderOrAudioFile)
{
    testing_support::TempFolder temp { "drop" };
    const auto text = temp.file ("notes.txt");
    const auto wav = temp.file ("Break.wav");
    const auto upper = temp.file ("LOUD.FLAC");
    const auto folder = temp.file ("kits");
    (void) text.replaceWithText ("x");
    (void) wav.replaceWithText ("not even audio: only the name counts here");
    (void) upper.replaceWithText ("x");
    (void) folder.createDirectory();
    // Never created, so the path leads to nothing and must be passed over.
    const auto missingFolder = temp.file ("gone").getFullPathName();
    const auto m4a = temp.file ("song.m4a").getFullPathName(); // not decoded on this platform

    struct Case
    {
        juce::StringArray paths;
        Drop::Kind kind;
        juce::File target;
    };
    // Order decides between a folder and a file: whichever usable path comes first wins. Text
    // files, missing folders, relative paths and empty strings are skipped without ending the
    // search, and an extension in capitals counts as well.
    const Case cases[] = {
        { { text.getFullPathName(), wav.getFullPathName() }, Drop::Kind::file, wav },
        { { folder.getFullPathName(), wav.getFullPathName() }, Drop::Kind::folder, folder },
        { { wav.getFullPathName(), folder.getFullPathName() }, Drop::Kind::file, wav },
        { { upper.getFullPathName() }, Drop::Kind::file, upper },
        { { text.getFullPathName() }, Drop::Kind::nothing, {} },
        { { text.getFullPathName(), missingFolder, m4a }, Drop::Kind::nothing, {} },
        { { "relative/Break.wav", "", wav.getFullPathName() }, Drop::Kind::file, wav },
        { {}, Drop::Kind::nothing, {} },
    };
    for (const auto& c : cases)
    {
        // When nothing fits, the target is an empty juce::File, which is what {} stands for in the
        // table.
        const auto drop = loopchoice::chooseDrop (c.paths);
        EXPECT_EQ (drop.kind, c.kind) << c.paths.joinIntoString (" | ");
        EXPECT_EQ (drop.target, c.target) << c.paths.joinIntoString (" | ");
        // The quick answer given while dragging must agree with the choice made on the drop, or a
        // drop could be welcomed and then ignored.
        EXPECT_EQ (loopchoice::wantsDrop (c.paths), c.kind != Drop::Kind::nothing);
    }
}

// Builds paths under /loops without touching the disk; none of these files needs to exist, as the
// callbacks do not open them.
juce::Array<juce::File> files (std::initializer_list<const char*> names)
{
    juce::Array<juce::File> list;
    for (const auto* n : names)
        list.add (juce::File ("/loops").getChildFile (n));
    return list;
}

TEST (LoopChoice, RandomLoopNeverPicksTheCurrentOne)
{
    const auto list = files ({ "a.wav", "b.wav", "c.wav", "d.wav", "e.wav" });
    // The fixed seed makes each run draw the same sequence.
    juce::Random random (7);
    std::set<juce::String> picked;

    for (int round = 0; round < 200; ++round)
    {
        int loads = 0;
        // The comma operator counts the call and then reports success, so a second call in the
        // same round would mean that the search went on after a load that worked.
        const auto got = loopchoice::loadRandomOther (list, "/loops/c.wav", [&] (const juce::File&) { return ++loads, true; },
                                                      random);
        EXPECT_EQ (loads, 1);
        picked.insert (got.getFileName());
    }
    // Equality checks two things: the current loop was never picked, and each of the other four
    // was picked at least once.
    EXPECT_EQ (picked, (std::set<juce::String> { "a.wav", "b.wav", "d.wav", "e.wav" }));
}

TEST (LoopChoice, RandomLoopComparesPathsExactly)
{
    // On Linux these are two loops: the other letter case is a real choice.
    const auto list = files ({ "Kick.wav", "kick.wav" });
    // If letter case were ignored, both files would count as current and the name would come back
    // empty. If the current one were not left out, it would very likely turn up within 20 rounds.
    juce::Random random (3);
    for (int round = 0; round < 20; ++round)
        EXPECT_EQ (loopchoice::loadRandomOther (list, "/loops/Kick.wav", [] (const juce::File&) { return true; }, random)
                       .getFileName(),
                   "kick.wav");
}

TEST (LoopChoice, RandomLoopGivesUpAfterEightFailures)
{
    // Twenty files are more than the limit on tries, so it is the limit that ends the search and
    // not the end of the list.
    juce::Array<juce::File> many;
    for (int i = 0; i < 20; ++i)
        many.add (juce::File ("/loops").getChildFile ("broken" + juce::String (i) + ".wav"));

    juce::Random random (11);
    std::set<juce::String> tried;
    const auto got = loopchoice::loadRandomOther (many, "/loops/current.wav",
                                                  [&] (const juce::File& f)
                                                  {
                                                      // insert() gives false in second when the name is
                                                      // already there, so this fails as soon as a broken
                                                      // file is drawn again.
                                                      EXPECT_TRUE (tried.insert (f.getFileName()).second)
                                                          << "tried twice: " << f.getFileName();
                                                      return false;
                                                  },
                                                  random);
    EXPECT_EQ (got, juce::File());
    EXPECT_EQ (tried.size(), (size_t) loopchoice::maxRandomTries);

    // Fewer files than tries: each is tried once, then nothing is left.
    tried.clear();
    // Two candidates remain once the current loop is left out, fewer than the tries allowed, so
    // the search has to end when they are used up.
    const auto none = loopchoice::loadRandomOther (files ({ "x.wav", "current.wav", "y.wav" }), "/loops/current.wav",
                                                   [&] (const juce::File& f) { return tried.insert (f.getFileName()), false; },
                                                   random);
    EXPECT_EQ (none, juce::File());
    EXPECT_EQ (tried, (std::set<juce::String> { "x.wav", "y.wav" }));

    // Only the current loop: nothing is loaded.
    int loads = 0;
    EXPECT_EQ (loopchoice::loadRandomOther (files ({ "current.wav" }), "/loops/current.wav",
                                            [&] (const juce::File&) { return ++loads, true; }, random),
               juce::File());
    // The loader would have said yes, so a count of zero shows that the current loop was not even
    // offered to it.
    EXPECT_EQ (loads, 0);
}

TEST (LoopChoice, RandomStarterSkipsTheCurrentOne)
{
    juce::Random random (5);
    struct Case
    {
        int count;
        int current;
        std::set<int> allowed;
    };
    // With a single starter there is no other to go to, so 0 comes back although it is the current
    // one. In the last case 4 % 3 = 1, so starter 1 is left out.
    const Case cases[] = {
        { 6, 2, { 0, 1, 3, 4, 5 } },
        { 6, -1, { 1, 2, 3, 4, 5 } }, // no loop counts as starter 0
        { 2, 1, { 0 } },
        { 1, 0, { 0 } },
        { 3, 4, { 0, 2 } }, // an index past the end wraps: 4 is starter 1
    };
    for (const auto& c : cases)
    {
        // 300 rounds are ample for at most five allowed values, so one missing from the set means
        // that it cannot be reached.
        std::set<int> seen;
        for (int round = 0; round < 300; ++round)
            seen.insert (loopchoice::randomStarter (c.count, c.current, random));
        EXPECT_EQ (seen, c.allowed) << c.count << " starters, current " << c.current;
    }
}
} // namespace
