/*
 * Runs a processor against throwaway folders to check what happens to captured takes: listing,
 * saving, loading as the current loop, and moving to the Trash. Tests either write short WAV files
 * straight into the capture folder, or fill in the processor's grab fields and call
 * handleCaptureResult() themselves, which stands in for the hand-over between threads. Results are
 * read back from the files on disk, the current loop, the status text and the log. The folder
 * overrides are static and shared by all processors, so they are set before one is built and
 * cleared after it is gone.
 */
#include "processor/PluginProcessor.h"
#include "processor/WavWriter.h"
#include "support/TempHome.h"

#include "engine/Log.h"
#include "engine/Trash.h"

#include "DrumTake.h"

#include <gtest/gtest.h>

namespace
{
// A processor whose captures, Trash and log all live in one temporary folder.
class Captures : public ::testing::Test
{
protected:
    // Declared before dir, which is built from it; members are initialised in order of
    // declaration.
    testing_support::TempFolder home { "captures" };
    juce::File dir = home.file ("VANTORIK Captures");
    std::unique_ptr<VantorikProcessor> p;

    // The overrides come before the processor is built, so nothing it does from construction on
    // can reach the user's own folders. dir is only named here, not created, which lets a test
    // start with no capture folder.
    void SetUp() override
    {
        VantorikProcessor::captureFolderForTests = dir;
        Trash::folderForTests = home.file ("Trash");
        Log::fileForTests = home.file ("test.log");
        p = std::make_unique<VantorikProcessor> (false);
    }

    // The processor goes first: clearing the overrides while it still lives would let its last
    // work use the default locations.
    void TearDown() override
    {
        p.reset();
        VantorikProcessor::captureFolderForTests = juce::File();
        Trash::folderForTests = juce::File();
        Log::fileForTests = juce::File();
    }

    // Writes a one-bar take, cut with no offset, under the given name. It can be called
    // repeatedly, as createDirectory() also succeeds when the folder exists.
    juce::File saveCapture (const juce::String& name)
    {
        const auto file = dir.getChildFile (name);
        EXPECT_TRUE (dir.createDirectory());
        const auto bars = Capture::cut (drum_take::take (0.0, drum_take::backbeat, 1), 0);
        EXPECT_TRUE (writeWav (file, bars, drum_take::rate));
        return file;
    }

    // Gives "(none)" when no loop is loaded, so a test can tell that apart from a loop with an
    // empty path.
    juce::String loopPath() const
    {
        const auto current = p->loopCopy();
        return current != nullptr ? current->path : juce::String ("(none)");
    }

    // Hands a take over as the audio thread does: fields first, flag last.
    void deliver (const Capture::Result& take)
    {
        auto& c = p->capture;
        c.sampleRate = take.sampleRate;
        c.channels = take.audio.getNumChannels();
        c.grabbed.makeCopyOf (take.audio);
        c.grabFade = take.fade;
        c.grabLength = take.length;
        c.grabBeats = take.beats;
        c.grabBpm = take.bpm;
        c.grabAskedBars = take.beats / 4;
        c.grabError = nullptr;
        p->captureWaiting = true;
        c.resultReady = true;
    }

    [[nodiscard]] juce::String log() const { return home.file ("test.log").loadFileAsString(); }
};

const char* const jan2 = "Capture 2026-01-02 10.00.00 120 BPM.wav";
const char* const jan10 = "Capture 2026-01-10 09.00.00 120 BPM.wav";
const char* const jan10b = "Capture 2026-01-10 09.00.00 120 BPM (2).wav";
} // namespace

TEST_F (Captures, ListsAudioFilesNewestFirst)
{
    EXPECT_TRUE (p->captureList().isEmpty()); // no folder yet
    saveCapture (jan2);
    saveCapture (jan10);
    saveCapture (jan10b);
    // Three entries the list must leave out: a dot file with an audio extension, a file that isn't
    // audio, and a folder.
    ASSERT_TRUE (dir.getChildFile (".Capture 2026-02-01 00.00.00 120 BPM.wav").replaceWithText ("hidden"));
    ASSERT_TRUE (dir.getChildFile ("notes.txt").replaceWithText ("not audio"));
    ASSERT_TRUE (dir.getChildFile ("Sub").createDirectory());

    juce::StringArray names;
    for (const auto& f : p->captureList())
        names.add (f.getFileName());
    // By name, descending: " (2)" sorts below ".wav", so it follows its twin.
    EXPECT_EQ (names.joinIntoString ("|"), juce::StringArray ({ jan10, jan10b, jan2 }).joinIntoString ("|"));
}

TEST_F (Captures, TrashingThePlayingCaptureFallsBackToTheNewestLeft)
{
    const auto older = saveCapture (jan2);
    const auto newer = saveCapture (jan10);
    const auto elsewhere = home.file ("Elsewhere.wav");
    ASSERT_TRUE (writeWav (elsewhere, Capture::cut (drum_take::take (0.0, drum_take::backbeat, 1), 0), 48000.0));
    ASSERT_TRUE (p->loadFile (newer));

    // One call mixes a capture with a file outside the capture folder. Only the capture moves, yet
    // the logged count is 2, the number of files passed in.
    p->trashCaptures ({ newer, elsewhere });
    EXPECT_FALSE (newer.exists());
    EXPECT_TRUE (elsewhere.existsAsFile()); // not a capture: left alone
    EXPECT_TRUE (home.file ("Trash/files").getChildFile (jan10).existsAsFile());
    juce::StringArray info;
    info.addLines (home.file ("Trash/info").getChildFile (juce::String (jan10) + ".trashinfo").loadFileAsString());
    // Stops here if the info file is missing or short, before its lines are compared one by one.
    ASSERT_GE (info.size(), 3);
    EXPECT_EQ (info[0], "[Trash Info]");
    EXPECT_EQ (info[1], "Path=" + Trash::encodePath (newer.getFullPathName()));
    EXPECT_TRUE (info[2].startsWith ("DeletionDate="));
    EXPECT_EQ (loopPath(), older.getFullPathName());
    EXPECT_TRUE (log().contains ("Move: Captures to the Trash: 2"));

    // Trashing one that is not playing keeps the loop; trashing the last
    // one clears it.
    const int changes = p->changeCount.load();
    // An empty list moves nothing but still raises changeCount by one.
    p->trashCaptures ({});
    EXPECT_EQ (p->changeCount.load(), changes + 1);
    p->trashCaptures (p->captureList());
    EXPECT_FALSE (older.exists());
    EXPECT_EQ (loopPath(), "(none)");
}

TEST_F (Captures, ATrashThatFailsKeepsTheFileAndSaysSo)
{
    const auto file = saveCapture (jan2);
    ASSERT_TRUE (p->loadFile (file));
    // A plain file at the Trash's path keeps its subfolders from being created, so the move has to
    // fail.
    ASSERT_TRUE (home.file ("Trash").replaceWithText ("a file where the Trash should be"));

    p->trashCaptures ({ file });
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (loopPath(), file.getFullPathName());
    EXPECT_TRUE (p->shownText.contains ("Trash")) << p->shownText;
    EXPECT_TRUE (log().contains ("Can't move to the Trash: " + file.getFullPathName()));
}

TEST_F (Captures, ALateTakeIsLinedUpSavedAndLoadedAndEndsTheRecording)
{
    p->thru = true;
    // Beats 1004 to 1012 are the two bars (8 beats) that the delivered take holds.
    p->recStartBeat = 1004.0;
    p->recEndBeat = 1012.0;
    deliver (drum_take::take (20.0, drum_take::backbeat));
    p->handleCaptureResult();

    EXPECT_FALSE (p->capture.resultReady.load());
    EXPECT_FALSE (p->captureWaiting);
    const auto saved = p->captureList();
    ASSERT_EQ (saved.size(), 1);
    EXPECT_TRUE (saved[0].getFileName().endsWith (" 120 BPM.wav"));
    EXPECT_EQ (loopPath(), saved[0].getFullPathName());
    const auto current = p->loopCopy();
    EXPECT_EQ (current->beats, 8);
    // 8 beats at 120 BPM last 4 s, which is 192000 samples at 48 kHz: lining up shifts the cut but
    // doesn't change its length.
    EXPECT_EQ (current->audio.getNumSamples(), 192000);
    EXPECT_EQ (current->category, "Captured");
    // The shift of about 960 samples is 20 ms at 48 kHz. The 1 ms of slack allows for onsets found
    // slightly inside each hit.
    EXPECT_NEAR (p->raw ("trackdelay")->load(), 20.0f, 1.0f);
    EXPECT_FALSE (p->thru.load());
    // -1 means that no recording range is set.
    EXPECT_EQ (p->recStartBeat.load(), -1.0);
    EXPECT_EQ (p->recEndBeat.load(), -1.0);
    EXPECT_EQ (p->shownText, "");
    EXPECT_TRUE (log().contains ("Move: Recording done: 2 bars recorded, a new pattern"));
    EXPECT_TRUE (log().contains ("CAPTURE done: 8 beats, lineup moved 2"));
    EXPECT_TRUE (log().contains ("saved " + saved[0].getFileName()));
}

TEST_F (Captures, FailuresEndOrResetTheTakeWithAStatusText)
{
    // A grab error: the take starts again from a bar line, still armed.
    p->thru = true;
    p->recStartBeat = 1004.0;
    // Only the error and the flags are set, with no audio: a failed grab must be handled without a
    // take.
    p->capture.grabError = Capture::errorNoWholeBar;
    p->captureWaiting = true;
    p->capture.resultReady = true;
    p->handleCaptureResult();
    EXPECT_EQ (p->shownText, Capture::errorNoWholeBar);
    EXPECT_TRUE (p->thru.load());
    EXPECT_EQ (p->recStartBeat.load(), -1.0);
    EXPECT_FALSE (p->captureWaiting);
    EXPECT_TRUE (log().contains (juce::String ("CAPTURE failed: ") + Capture::errorNoWholeBar));

    // A take that cannot be saved ends the recording instead of grabbing the
    // same bars again, and leaves no file or loop behind.
    ASSERT_TRUE (dir.replaceWithText ("a file where the folder should be"));
    // Set beforehand so that the check after the failed save can see it being cleared.
    p->captureRecording = true;
    deliver (drum_take::take (0.0, drum_take::backbeat, 1));
    p->handleCaptureResult();
    EXPECT_EQ (p->shownText, "Can't save the capture");
    EXPECT_FALSE (p->thru.load());
    EXPECT_FALSE (p->captureRecording.load());
    EXPECT_EQ (loopPath(), "(none)");
    EXPECT_EQ (home.folder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 0);

    // Nothing delivered: nothing happens.
    const int changes = p->changeCount.load();
    p->handleCaptureResult();
    EXPECT_EQ (p->changeCount.load(), changes);
}
