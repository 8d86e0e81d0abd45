/*
 * Checks moving files and folders to a Trash laid out as files/ for the items and info/ for a
 * record of where each came from. The fixture redirects the static Trash folder into a temporary
 * home, so nothing reaches the user's own Trash. Each test creates its items there, moves them,
 * and then looks at both the old place and the Trash.
 */
#include "engine/Trash.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
struct TrashFixture : ::testing::Test
{
    testing_support::TempFolder home { "trash" };
    // Only names the folder. moveToTrash creates it when needed, which lets the failure test put a
    // plain file in its place.
    void SetUp() override { Trash::folderForTests = home.file ("Trash"); }
    void TearDown() override { Trash::folderForTests = juce::File(); }
};
} // namespace

TEST_F (TrashFixture, MovesAFileAndRecordsWhereItCameFrom)
{
    const auto item = home.file ("Captures/Capture 1 120 BPM.wav");
    // create also makes the missing Captures folder.
    ASSERT_TRUE (item.create());
    ASSERT_TRUE (item.replaceWithText ("audio"));

    ASSERT_TRUE (Trash::moveToTrash (item));
    EXPECT_FALSE (item.exists());
    const auto trashed = home.file ("Trash/files/Capture 1 120 BPM.wav");
    EXPECT_EQ (trashed.loadFileAsString(), "audio");

    juce::StringArray lines;
    lines.addLines (home.file ("Trash/info/Capture 1 120 BPM.wav.trashinfo").loadFileAsString());
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (lines[1], "Path=" + Trash::encodePath (item.getFullPathName()));
    EXPECT_TRUE (lines[1].contains ("Capture%201%20120%20BPM.wav"));
    EXPECT_TRUE (lines[2].startsWith ("DeletionDate="));
    // The time comes from the clock, so only its length is checked: 13 characters of key and 19 of
    // date and time.
    EXPECT_EQ (lines[2].length(), juce::String ("DeletionDate=2026-12-21T10:00:00").length());
}

TEST_F (TrashFixture, TakenNamesGetANumberAndFoldersMoveWhole)
{
    for (int i = 0; i < 3; ++i)
    {
        const auto item = home.file ("loop.wav");
        ASSERT_TRUE (item.replaceWithText (juce::String (i)));
        ASSERT_TRUE (Trash::moveToTrash (item));
    }
    // The first file keeps its name and later ones are numbered from 2 before the extension, so
    // nothing already in the Trash is overwritten. The info file takes the same numbered name.
    EXPECT_EQ (home.file ("Trash/files/loop.wav").loadFileAsString(), "0");
    EXPECT_EQ (home.file ("Trash/files/loop 2.wav").loadFileAsString(), "1");
    EXPECT_EQ (home.file ("Trash/files/loop 3.wav").loadFileAsString(), "2");
    EXPECT_TRUE (home.file ("Trash/info/loop 3.wav.trashinfo").existsAsFile());

    const auto preset = home.file ("Presets/Warm");
    ASSERT_TRUE (preset.getChildFile ("Warm.vantorik").create());
    ASSERT_TRUE (Trash::moveToTrash (preset));
    EXPECT_FALSE (preset.exists());
    EXPECT_TRUE (home.file ("Trash/files/Warm/Warm.vantorik").existsAsFile());
}

TEST_F (TrashFixture, FailureLeavesTheItemInPlace)
{
    EXPECT_FALSE (Trash::moveToTrash (home.file ("nothing-here.wav")));

    // A Trash that cannot be made (a plain file where its folder should be).
    const auto item = home.file ("keep.wav");
    ASSERT_TRUE (item.replaceWithText ("still here"));
    ASSERT_TRUE (home.file ("Trash").replaceWithText ("not a folder"));
    EXPECT_FALSE (Trash::moveToTrash (item));
    EXPECT_EQ (item.loadFileAsString(), "still here");
}

TEST (TrashPath, EncodesLikeAUrlPath)
{
    // The percent sign is itself escaped, or a name holding "%20" would decode to a space. Slashes
    // stay as separators.
    EXPECT_EQ (Trash::encodePath ("/home/a b/x%y.wav"), "/home/a%20b/x%25y.wav");
    // Escaping works on UTF-8 bytes, so one letter of two bytes becomes two escapes.
    EXPECT_EQ (Trash::encodePath (juce::String::fromUTF8 ("/m\xc3\xbcsik")), "/m%C3%BCsik");
}
