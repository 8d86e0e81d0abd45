/*
 * Checks how folders of sounds are listed and sorted, and how the last used folder is remembered.
 * The listing tests build small trees of empty files and links in a temporary folder, then compare
 * the result as relative paths joined with "|", so order and content are checked at once. The sort
 * test works on made-up paths without touching the disk. The last test writes to the settings file
 * under HOME and reads it back through two openers.
 */
#include "engine/FileOrder.h"
#include "engine/Loops.h"
#include "engine/SettingsFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// Listing looks at names only, so empty files stand in for sounds.
void touch (const juce::File& file)
{
    // Names such as "Sub 2/deep/z.ogg" need their folders before the file can be written.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ({}));
}

juce::StringArray relativeNames (const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getRelativePathFrom (root));
    return names;
}

// The target need not exist, which the dangling case relies on, but the folder that receives the
// link must.
void link (const juce::File& target, const juce::File& at)
{
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
}
} // namespace

TEST (LoopFolders, FolderSoundsInNaturalOrderWithoutDotFiles)
{
    testing_support::TempFolder temp ("walk");
    const auto& root = temp.folder();
    for (const char* name : { "Sub 10/a.wav", "b.wav", "Sub 2/x.wav", "a.wav", ".hidden.wav", "notes.txt",
                              ".stash/kept.wav", "Sub 2/Loop 10.aif", "Sub 2/loop 2.flac", "Sub 2/deep/z.ogg" })
        touch (temp.file (name));

    // A folder's own files come before its subfolders, and both follow natural order, so "Sub 2"
    // precedes "Sub 10". The dot rule applies to files only: ".hidden.wav" is dropped while
    // ".stash" is still walked.
    const auto files = Loops::folderSounds (root);
    EXPECT_EQ (relativeNames (files, root).joinIntoString ("|"),
               "a.wav|b.wav|.stash/kept.wav|Sub 2/loop 2.flac|Sub 2/Loop 10.aif|Sub 2/x.wav|Sub 2/deep/z.ogg|Sub 10/a.wav");

    // A path that doesn't exist, or that is a file, gives an empty list.
    EXPECT_TRUE (Loops::folderSounds (temp.file ("nothing here")).isEmpty());
    EXPECT_TRUE (Loops::folderSounds (temp.file ("b.wav")).isEmpty());
}

// These names are separate files only on a case-sensitive file system. Comparing without case
// would call them equal and leave their order to the directory listing, so a tie has to be broken
// by case, capitals first.
TEST (LoopFolders, NamesThatDifferOnlyInCaseHaveOneOrder)
{
    testing_support::TempFolder temp ("case");
    for (const char* name : { "loop.wav", "Loop.wav", "LOOP.wav", "A/x.wav", "a/x.wav" })
        touch (temp.file (name));
    const auto expected = juce::String ("LOOP.wav|Loop.wav|loop.wav|A/x.wav|a/x.wav");
    EXPECT_EQ (relativeNames (Loops::folderSounds (temp.folder()), temp.folder()).joinIntoString ("|"), expected);
    EXPECT_EQ (relativeNames (Loops::siblings (temp.file ("loop.wav")), temp.folder()).joinIntoString ("|"),
               "LOOP.wav|Loop.wav|loop.wav");
}

TEST (LoopFolders, ListingStopsAt2000Files)
{
    testing_support::TempFolder temp ("many");
    for (int i = 0; i < 2500; ++i)
        touch (temp.file ("s" + juce::String (i) + ".wav"));
    const auto files = Loops::folderSounds (temp.folder());
    // 2500 files exist, so the list must be cut at exactly the limit.
    ASSERT_EQ (files.size(), Loops::maxFolderFiles);
    // Strictly rising names also prove that no file is listed twice.
    for (int i = 1; i < files.size(); ++i)
        ASSERT_LT (files[i - 1].getFileName().compareNatural (files[i].getFileName()), 0) << i;
}

TEST (LoopFolders, LinkCyclesEndAndLinkedFoldersAreListedOnce)
{
    testing_support::TempFolder temp ("links");
    const auto root = temp.file ("root");
    const auto outside = temp.file ("outside");
    touch (root.getChildFile ("a.wav"));
    touch (outside.getChildFile ("o.wav"));
    link (root, root.getChildFile ("back")); // a cycle
    link (outside, root.getChildFile ("out"));
    // Reached through the link 'out', these point back at the folder behind
    // it, twice: a walk that compares link targets with walked paths would
    // keep going round.
    link (outside, outside.getChildFile ("self1"));
    link (outside, outside.getChildFile ("self2"));
    link (temp.file ("missing"), root.getChildFile ("dangling"));

    // The linked file is reported by its path through "out", not by its real place, and appears
    // once although three links lead to its folder.
    EXPECT_EQ (relativeNames (Loops::folderSounds (root), root).joinIntoString ("|"), "a.wav|out/o.wav");
}

// The list includes the file it was asked for, and leaves out dot files, other types and
// subfolders.
TEST (LoopFolders, SiblingsAreTheFolderAudioFilesByName)
{
    testing_support::TempFolder temp ("siblings");
    for (const char* name : { "Loop 10.wav", "Loop 2.wav", "loop 1.mp3", ".dot.wav", "readme.txt", "sub/inner.wav" })
        touch (temp.file (name));
    EXPECT_EQ (relativeNames (Loops::siblings (temp.file ("Loop 2.wav")), temp.folder()).joinIntoString ("|"),
               "loop 1.mp3|Loop 2.wav|Loop 10.wav");
}

// A comparison that contradicts itself can send a sort outside its array. The check is that no
// file is lost, not what order comes out.
TEST (LoopFolders, SortStaysInBoundsWhateverTheNames)
{
    // Blanks, leading zeros and punctuation are where natural order gets odd.
    const juce::String alphabet = " 0019aA.-_ b";
    const auto seed = (juce::int64) 0x5EED;
    juce::Random random (seed);
    for (int round = 0; round < 50; ++round)
    {
        juce::Array<juce::File> files;
        for (int i = 0; i < 64; ++i)
        {
            juce::String name;
            // Gives names of 1 to 6 characters, short enough for near ties and duplicates to turn
            // up.
            for (int c = random.nextInt (6) + 1; --c >= 0;)
                name << alphabet[random.nextInt (alphabet.length())];
            files.add (juce::File ("/r/" + name + ".wav"));
        }
        auto sorted = files;
        FileOrder::sort (sorted, FileOrder::ByName {});
        ASSERT_EQ (sorted.size(), files.size()) << "seed " << seed << " round " << round;
        for (const auto& file : files)
            ASSERT_TRUE (sorted.contains (file)) << "seed " << seed << " round " << round;
    }
}

TEST (LoopFolders, LastFolderIsSharedThroughBothSettingsOpeners)
{
    const auto expectedFile = juce::File (juce::String (getenv ("HOME")) + "/.config/Quenmarro/VANTORIK.settings");
    EXPECT_EQ (Loops::settings()->getFile(), expectedFile);
    EXPECT_EQ (juce::PropertiesFile (settingsFileOptions()).getFile(), expectedFile);

    testing_support::TempFolder temp ("remember");
    Loops::rememberFolder (temp.folder());
    ASSERT_TRUE (expectedFile.existsAsFile());
    // The first check reads through the shared settings; the next opens the file afresh, which
    // proves the value has reached the disk.
    EXPECT_EQ (Loops::settings()->getValue ("lastFolder"), temp.folder().getFullPathName());
    EXPECT_EQ (juce::PropertiesFile (settingsFileOptions()).getValue ("lastFolder"), temp.folder().getFullPathName());

    // The look's keys survive a folder being remembered, and the other way round.
    {
        // A second, separate opener changes the same file. Remembering a folder from an older copy
        // would wipe out "dark", which the last check would catch.
        juce::PropertiesFile look (settingsFileOptions());
        look.setValue ("dark", true);
        ASSERT_TRUE (look.saveIfNeeded());
    }
    const auto file = temp.file ("a.wav");
    ASSERT_TRUE (file.replaceWithText ({}));
    Loops::rememberFolder (file);                   // a file: ignored
    Loops::rememberFolder (temp.file ("missing")); // not there: ignored
    EXPECT_EQ (Loops::settings()->getValue ("lastFolder"), temp.folder().getFullPathName());
    const auto other = temp.file ("other");
    ASSERT_TRUE (other.createDirectory());
    Loops::rememberFolder (other);
    EXPECT_EQ (Loops::settings()->getValue ("lastFolder"), other.getFullPathName());
    EXPECT_TRUE (juce::PropertiesFile (settingsFileOptions()).getBoolValue ("dark"));
}
