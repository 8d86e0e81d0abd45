/*
 * Drives the editor's capture and loop-choosing actions by direct calls and reads the outcome from
 * the processor, the log and the disk. Each test builds its own MenuRig, which supplies the
 * editor, the processor and the captures folder. The Trash test answers the question through an
 * OpenCard. The chooser tests either read the settings a dialog would be given or hand in the
 * result it would return.
 */
#include "MenuRig.h"

#include "engine/Loops.h"
#include "look/MessageLoop.h"

using namespace editor_test;

namespace
{
juce::File capture (MenuRig& rig, const juce::String& stamp)
{
    return MenuRig::writeLoop (rig.captures().getChildFile (stamp + " Capture.wav"));
}

// A file counts as trashed only when both halves of the freedesktop Trash layout exist: the file
// under files/ and its record under info/. For "x.wav" the record is "x.wav.trashinfo". A file
// that was renamed on its way to the Trash would not be found.
bool inTrash (const juce::File& file)
{
    return Trash::folder().getChildFile ("files/" + file.getFileName()).existsAsFile()
           && Trash::folder().getChildFile ("info/" + file.getFileName() + ".trashinfo").existsAsFile();
}

// The count goes in front with its own singular or plural, so this shared part begins with a
// space.
const juce::String trashAllTail (" in Music / VANTORIK Captures go to the Trash. Projects that use them won't find "
                                 "them until you put them back.");
} // namespace

// Only the captures counted in the question go; a take saved while it was
// open stays. The Trash folders are made on the way (the rig removes them).
TEST (CaptureActions, TrashAllMovesWhatItCounted)
{
    MenuRig rig;
    const auto a = capture (rig, "2026-01-01"), b = capture (rig, "2026-01-02");
    // Playing b, one of the two about to go, makes the later switch to another loop observable.
    ASSERT_TRUE (rig.proc().loadFile (b));
    ASSERT_FALSE (Trash::folder().exists());

    OpenCard card (rig.editor());
    rig.editor().confirmTrashAll();
    EXPECT_EQ (card.title(), "Move all captures to the Trash?");
    EXPECT_EQ (card.message(), "2 captures" + trashAllTail);

    // Written after the question was put, so it is outside the count of two and must survive the
    // answer.
    const auto late = capture (rig, "2026-01-03");
    card.press ("Move to Trash");
    EXPECT_TRUE (inTrash (a));
    EXPECT_TRUE (inTrash (b));
    EXPECT_TRUE (late.existsAsFile());
    // The playing capture went, so the newest one left plays.
    ASSERT_NE (rig.proc().loopCopy(), nullptr);
    EXPECT_EQ (rig.proc().loopCopy()->path, late.getFullPathName());
    EXPECT_TRUE (rig.log().contains ("Move: Captures to the Trash: 2"));
    look_test::runPendingMessages();

    rig.editor().confirmTrashAll();
    EXPECT_EQ (card.message(), "1 capture" + trashAllTail);
    card.press ("Move to Trash");
    EXPECT_EQ (rig.proc().loopCopy(), nullptr);
    look_test::runPendingMessages();

    // None left: nothing is asked.
    rig.editor().confirmTrashAll();
    EXPECT_EQ (card.card(), nullptr);
}

TEST (CaptureActions, ChooserStartsInTheLastFolderAndOffersTheReadableFormats)
{
    MenuRig rig;
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    {
        // With the key removed, the first call has to fall back to the Music folder, whatever was
        // remembered earlier.
        auto settings = Loops::settings();
        settings->removeValue ("lastFolder");
        (void) settings->saveIfNeeded();
    }
    auto file = VantorikEditor::chooserSettings (false);
    EXPECT_EQ (file.title, "Choose a loop");
    EXPECT_EQ (file.start, music);
    EXPECT_EQ (file.patterns, "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3;*.WAV;*.AIF;*.AIFF;*.FLAC;*.OGG;*.MP3");
    EXPECT_EQ (file.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    const auto last = rig.folders.temp.file ("Last");
    ASSERT_TRUE (last.createDirectory().wasOk());
    Loops::rememberFolder (last);
    const auto folder = VantorikEditor::chooserSettings (true);
    EXPECT_EQ (folder.title, "Choose a folder of loops");
    EXPECT_EQ (folder.start, last);
    EXPECT_TRUE (folder.patterns.isEmpty());
    EXPECT_EQ (folder.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);

    // A remembered folder that has gone: back to the Music folder.
    ASSERT_TRUE (last.deleteRecursively());
    EXPECT_EQ (VantorikEditor::chooserSettings (false).start, music);
}

TEST (CaptureActions, ChosenFileOrFolderIsLoadedAndCancelChangesNothing)
{
    MenuRig rig;
    const auto before = rig.log();
    // A default-constructed File stands for a cancelled chooser, in both file and folder mode.
    rig.editor().loopChosen (juce::File(), false);
    rig.editor().loopChosen (juce::File(), true);
    EXPECT_EQ (rig.log(), before);
    EXPECT_EQ (rig.proc().loopCopy(), nullptr);

    const auto kit = rig.folders.temp.file ("Kit");
    const auto first = MenuRig::writeLoop (kit.getChildFile ("a.wav"));
    const auto second = MenuRig::writeLoop (kit.getChildFile ("b.wav"));
    rig.editor().loopChosen (second, false);
    ASSERT_NE (rig.proc().loopCopy(), nullptr);
    EXPECT_EQ (rig.proc().loopCopy()->path, second.getFullPathName());

    // b.wav is playing, so the switch to a.wav shows that choosing a folder loads its first file.
    rig.editor().loopChosen (kit, true);
    EXPECT_EQ (rig.proc().folder, kit.getFullPathName());
    EXPECT_EQ (rig.proc().loopCopy()->path, first.getFullPathName());
}
