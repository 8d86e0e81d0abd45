/*
 * Exercises the editor window's own actions end to end: the update button, dropped files, the
 * random loop dice, the recording buttons and painting. Tests open the window through the rig,
 * call the handlers directly and check the processor, the button states and the log. Work that
 * normally arrives over time is forced: service threads are waited for, pending messages are
 * pumped, and the timer callback is called by hand. An update test therefore writes its feed
 * before the window opens.
 */
#include "tests/editor/WindowFixture.h"

#include "engine/StarterLoops.h"
#include "services/BuildSettings.h"
#include "tests/engine/LoopFileWriting.h"
#include "tests/look/Probe.h"
#include "tests/services/StubOpener.h"

#include <gtest/gtest.h>

namespace
{
class EditorActions : public editor_test::WindowTest
{
protected:
    // Opens the window with the feed announcing this release and lets the
    // fetch finish.
    VantorikEditor& openWithFeed (const juce::String& version, const juce::String& url, const juce::String& notes)
    {
        (void) feed.replaceWithText ("{\"VANTORIK\": {\"version\": " + juce::JSON::toString (version)
                                     + ", \"url\": " + juce::JSON::toString (url) + ", \"notes\": "
                                     + juce::JSON::toString (notes) + "}}");
        // The feed file has to be in place before this. Afterwards the order matters: the fetch
        // ends, its messages are delivered, and only then does the timer callback let the editor
        // pick up the result. JSON::toString quotes and escapes each text, so addresses containing
        // quotes still make a valid feed.
        auto& editor = rig.open();
        EXPECT_TRUE (ServiceThreads::waitUntilIdle (15000));
        testing_support::pumpPending();
        editor.timerCallback();
        return editor;
    }
};

// Builds an address on the host the build is configured for, so the tests hold whichever host that
// is.
juce::String site (const juce::String& path)
{
    return "https://" + BuildSettings::siteHost() + path;
}

TEST_F (EditorActions, UpdateShowsTheAnnouncementAndOpensItsPageAsOneArgument)
{
    // Created before the click so that it is in place to record the call. The expected text is a
    // 1, then the whole address in one pair of brackets, which shows that it was passed as a
    // single argument and not split at the question mark.
    StubOpener opener;
    auto& editor = openWithFeed ("1.2.0", site ("/vantorik?from=1.0.0"), "Faster dice");
    EXPECT_TRUE (editor.updateButton.isVisible());
    EXPECT_EQ (editor.updateButton.getTooltip(), "VANTORIK 1.2.0 is out (you have 1.0.0). Click to get it: Faster dice");

    editor.openUpdate();
    EXPECT_EQ (opener.calls(), "1\n[" + site ("/vantorik?from=1.0.0") + "]\n");
    EXPECT_TRUE (log().contains ("Move: UPDATE clicked (1.2.0)"));
}

TEST_F (EditorActions, UpdateWithoutNotesAndAfterTheAnnouncementIsWithdrawn)
{
    auto& editor = openWithFeed ("1.2.0", site ("/v"), "");
    EXPECT_TRUE (editor.updateButton.getTooltip().endsWith ("). Click to get it"));

    // A later check that finds nothing newer hides the button again.
    (void) feed.replaceWithText ("{\"VANTORIK\": {\"version\": \"1.0.0\"}}");
    (void) temp.file ("update-check.json").deleteFile();
    Update::start ("VANTORIK", "1.0.0");
    ASSERT_TRUE (ServiceThreads::waitUntilIdle (15000));
    editor.timerCallback();
    EXPECT_FALSE (editor.updateButton.isVisible());
}

TEST_F (EditorActions, UpdateNeverOpensAnAddressThatIsNotAPlainSitePage)
{
    // The first four are on the right host but hold characters that a shell would interpret: a
    // command substitution, backticks, a double quote and a single quote. The last is a plain page
    // on another host, so the host is tested separately from the characters.
    for (const auto& url : { site ("/$(touch pwned)"), site ("/`id`"), site ("/a\"b"), site ("/it's"),
                             juce::String ("https://elsewhere.example/vantorik") })
    {
        // Each address needs a newly opened window, because openWithFeed() relies on opening to
        // start the fetch.
        rig.close();
        StubOpener opener;
        (void) temp.file ("update-check.json").deleteFile();
        auto& editor = openWithFeed ("1.2.0", url, "");
        editor.openUpdate();
        EXPECT_EQ (opener.calls (300), "") << url;
        // This file would appear in the working directory if the first address ever reached a
        // shell that ran its touch command.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    }
    EXPECT_TRUE (log().contains ("was not opened"));
}

TEST_F (EditorActions, DropLoadsTheFirstFolderOrAudioFile)
{
    const auto text = temp.file ("notes.txt");
    (void) text.replaceWithText ("no audio");
    const auto wav = temp.file ("drop/Break 120bpm.wav");
    ASSERT_TRUE (loop_files::writeClicks (wav, 2.0));
    const auto folder = temp.file ("kits");
    ASSERT_TRUE (loop_files::writeClicks (folder.getChildFile ("a.wav"), 2.0));

    auto& editor = rig.open();
    // One usable item is enough to accept a drag: the text file alone is refused, but the same
    // file together with a WAV is welcome.
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_TRUE (editor.isInterestedInFileDrag ({ text.getFullPathName(), wav.getFullPathName() }));

    editor.fileDragEnter ({ wav.getFullPathName() }, 10, 10);
    EXPECT_TRUE (editor.loopDisplay.dragOver);
    // The text file comes first in the list and is passed over, so the WAV is the one loaded. The
    // drop also has to clear the highlight that the drag switched on.
    editor.filesDropped ({ text.getFullPathName(), wav.getFullPathName() }, 10, 10);
    EXPECT_FALSE (editor.loopDisplay.dragOver);
    ASSERT_NE (proc().loopCopy(), nullptr);
    EXPECT_EQ (proc().loopCopy()->path, wav.getFullPathName());

    // Here the folder is listed ahead of the WAV and wins, so its a.wav replaces the loop from the
    // previous drop.
    editor.filesDropped ({ folder.getFullPathName(), wav.getFullPathName() }, 10, 10);
    EXPECT_EQ (proc().folder, folder.getFullPathName());
    EXPECT_EQ (proc().loopCopy()->path, folder.getChildFile ("a.wav").getFullPathName());
}

TEST_F (EditorActions, RandomLoopOverAFolderWithBrokenFiles)
{
    const auto folder = temp.file ("loops");
    // Five readable files and three broken ones, so a random pick will often hit a broken one and
    // has to move on to another.
    for (const auto* name : { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav" })
        ASSERT_TRUE (loop_files::writeClicks (folder.getChildFile (name), 1.0));
    for (const auto* name : { "broken1.wav", "broken2.wav", "broken3.wav" })
        (void) folder.getChildFile (name).replaceWithText ("not a wav");

    auto& editor = rig.open();
    editor.filesDropped ({ folder.getFullPathName() }, 0, 0);
    // The pick is random, so one round proves little. Each round compares with the path from just
    // before it, which means the same loop may come back later but never twice running.
    for (int round = 0; round < 8; ++round)
    {
        const auto before = proc().loopCopy()->path;
        editor.randomLoop();
        const auto after = proc().loopCopy()->path;
        EXPECT_NE (after, before);
        EXPECT_FALSE (after.contains ("broken"));
    }
    EXPECT_TRUE (log().contains ("Move: Dice: a random loop"));

    // A folder of only the current loop and broken files: the loop stays.
    const auto lonely = temp.file ("lonely");
    ASSERT_TRUE (loop_files::writeClicks (lonely.getChildFile ("only.wav"), 1.0));
    for (int i = 0; i < 12; ++i)
        (void) lonely.getChildFile ("bad" + juce::String (i) + ".wav").replaceWithText ("x");
    // Dropping the file itself makes it the current loop. The dice then has 12 unreadable
    // neighbours and nothing else to offer, so it must give up and keep the loop, not unload it or
    // search forever.
    editor.filesDropped ({ lonely.getChildFile ("only.wav").getFullPathName() }, 0, 0);
    editor.randomLoop();
    EXPECT_EQ (proc().loopCopy()->path, lonely.getChildFile ("only.wav").getFullPathName());
}

TEST_F (EditorActions, RandomLoopFromTheStarters)
{
    auto& editor = rig.open();
    for (int round = 0; round < 10; ++round)
    {
        const auto before = proc().loopCopy();
        // With no loop yet, the current starter counts as 0, so the first roll must not land on
        // starter 0 either.
        const int current = before != nullptr ? before->starterIndex : 0;
        editor.randomLoop();
        ASSERT_NE (proc().loopCopy(), nullptr);
        EXPECT_GE (proc().loopCopy()->starterIndex, 0);
        // Indexes are compared modulo the count because different indexes can mean the same
        // starter: with 5 starters, 2 and 7 would be equal. With a single starter no other choice
        // exists, so the check is skipped.
        if (StarterLoops::count() > 1)
            EXPECT_NE (proc().loopCopy()->starterIndex % StarterLoops::count(), current % StarterLoops::count());
    }
}

TEST_F (EditorActions, RecordingClicksAndTheirLogLines)
{
    auto& editor = rig.open();
    editor.clickThru();
    EXPECT_TRUE (proc().thru.load());
    EXPECT_TRUE (editor.loopDisplay.thruButton.getToggleState());

    // The preview is started while THRU is still on, to show that the two are never left on
    // together.
    editor.togglePreview(); // cancels THRU first, then plays straight
    EXPECT_FALSE (proc().thru.load());
    EXPECT_TRUE (proc().playStraight.load());
    editor.togglePreview();
    EXPECT_FALSE (proc().playStraight.load());

    editor.clickCapture();
    EXPECT_TRUE (proc().captureRecording.load());
    editor.clickThru(); // finishes (here: cancels, not started) the CAPTURE take
    EXPECT_TRUE (log().contains ("Move: THRU clicked: finish the bar"));
    EXPECT_FALSE (proc().captureRecording.load());

    // The modifier state is global in JUCE, so it is set for this one click and cleared straight
    // after. Left set, it would make later clicks count as Shift clicks as well.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    editor.clickCapture();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_TRUE (log().contains ("Move: CAPTURE (Shift): the bars that have just played"));
    EXPECT_TRUE (proc().captureWaiting);

    editor.chooseCut (0);
    EXPECT_EQ (proc().cutIndex(), 0);
    EXPECT_TRUE (editor.cutButtons[0]->getToggleState());

    // The window starts light: one switch gives dark and the second returns to light. Both log
    // lines are therefore looked for only after the second switch.
    editor.switchTheme();
    EXPECT_TRUE (editor.dark);
    editor.switchTheme();
    EXPECT_TRUE (log().contains ("Move: dark mode"));
    EXPECT_TRUE (log().contains ("Move: light mode"));

    editor.switchView();
    EXPECT_TRUE (proc().advanced);
    editor.openAbout();
    EXPECT_TRUE (editor.aboutPanel.isVisible());
}

// Runs all four combinations of light or dark and scale 1 or 1.5, since both the colours and the
// text positions depend on them.
TEST_F (EditorActions, PaintKeepsTheHeaderAndMarksBypass)
{
    for (const bool dark : { false, true })
    {
        for (const float scale : { 1.0f, 1.5f })
        {
            auto& editor = rig.open();
            editor.setDark (dark);
            // The content measures 848 by 656 at scale 1. The extra 100 pixels of width leave a 50
            // pixel band on each side, and the check at x = 10 falls inside the left one.
            editor.setSize (juce::roundToInt (848 * scale) + 100, juce::roundToInt (656 * scale));
            const auto& theme = editor.theme();
            rig.processor->setPlain ("bypass", 1.0f);
            // Called by hand so that the editor takes in the changed bypass value before it
            // paints.
            editor.timerCallback();

            juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            {
                juce::Graphics g (image);
                editor.paint (g);
            }
            // The band left of the centred content is plain background.
            EXPECT_TRUE (look_test::near (image.getPixelAt (10, editor.getHeight() / 2), theme.background));

            // Areas are given in unscaled content coordinates and mapped to image pixels here, so
            // the same rectangles serve both scales: 108 by 14 becomes about 162 by 21 at 1.5. The
            // tolerance lets blended glyph edges count as well.
            auto count = [&] (juce::Rectangle<float> area, juce::Colour colour, int tolerance)
            {
                int n = 0;
                const auto box = area.transformedBy (editor.contentTransform).getSmallestIntegerContainer();
                for (int y = box.getY(); y < box.getBottom(); ++y)
                    for (int x = box.getX(); x < box.getRight(); ++x)
                        n += look_test::near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
                return n;
            };
            // "BYPASSED" in the accent colour under the knobs; the word mark at full strength.
            EXPECT_GT (count ({ 370, 602, 108, 14 }, theme.accent, 30), 10) << dark << " " << scale;
            EXPECT_GT (count ({ 88, 40, 150, 30 }, theme.text, 30), 10) << dark << " " << scale;
            look_test::writePng (image, juce::String ("editor-bypassed-") + (dark ? "dark-" : "light-")
                                            + juce::String (scale) + ".png");

            // The second paint goes over the same image without clearing it. A count of 0
            // therefore shows both that the word is no longer drawn and that the background covers
            // the old one.
            rig.processor->setPlain ("bypass", 0.0f);
            editor.timerCallback();
            {
                juce::Graphics g (image);
                editor.paint (g);
            }
            EXPECT_EQ (count ({ 370, 602, 108, 14 }, theme.accent, 30), 0);
            // Closed so that the next combination opens a new window and inherits neither theme
            // nor size from this one.
            rig.close();
        }
    }
}
} // namespace
