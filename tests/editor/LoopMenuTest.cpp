/*
 * Builds the loop menu over files in temporary folders, flattens it with dump() to one text row
 * per item and compares the rows, then passes ids to LoopMenu::handle and looks at what the
 * processor, disk or screen shows. In a row "> " opens a submenu, "#" heads a section, "---"
 * separates and two spaces indent each level, while "ticked" and "off" give an item's state.
 * build() returns the menu with a context of the files it listed. Ids are resolved through that
 * context, so an id only means something with the context of its own build.
 */
#include "MenuRig.h"

#include "look/MessageLoop.h"

using namespace editor_test;

namespace
{
// The starters listed when a test has written no starter files. Ids are 100 plus the starter's
// index. The rows carry one indent more than the menu's own, which the first test strips with
// substring (2).
const juce::StringArray kitStarters {
    "  > Starter loops", "    100 Dusty Funk Break  (Breaks)", "    101 Boom Bap Kit  (Hip-hop)",
    "    102 Techno Rumble  (Techno)", "    103 Jungle Roller  (DnB)", "    104 Trap Hat Run  (Trap)",
    "    105 Garage Shuffle  (UKG)",
};

juce::StringArray rows (std::initializer_list<const char*> list)
{
    // Some expected rows hold characters beyond ASCII, so the text is decoded as UTF-8 explicitly.
    juce::StringArray out;
    for (const auto* r : list)
        out.add (juce::String (juce::CharPointer_UTF8 (r)));
    return out;
}

// The rows of the menu from one submenu's header to its end.
juce::StringArray submenu (const juce::StringArray& all, const juce::String& name)
{
    // The header must match exactly and without an indent, so a disabled submenu, whose row ends
    // in " off", is not found. A missing name gives an empty list, which then fails the comparison
    // in the test.
    juce::StringArray out;
    const int start = all.indexOf ("> " + name);
    if (start < 0)
        return out;
    out.add (all[start]);
    for (int i = start + 1; i < all.size() && all[i].startsWith ("  "); ++i)
        out.add (all[i]);
    return out;
}
} // namespace

TEST (LoopMenu, NoLoopNoPresetsNoCaptures)
{
    MenuRig rig;
    const auto built = rig.build();
    // Without a loop there is nothing to save, and without preset files nothing to forget, delete
    // or show. 12 stays on all the same, because the start settings then serve as the default.
    auto expected = rows ({
        "1 Open loop...",
        "2 Open folder...",
        "> Presets",
        "  6 Save preset... off",
        "  12 Return to default (start settings)",
        "  9 Save as default off",
        "  10 Forget the default off",
        "  ---",
        "  > Delete preset off",
        "  11 Delete all presets... off",
        "  7 Show presets in the file manager off",
        "---",
    });
    for (const auto& r : kitStarters)
        expected.add (r.substring (2));
    expected.addArray (rows ({
        "> Captures",
        "  3 Move this capture to the Trash off",
        "  4 Move all captures to the Trash... off",
        "  5 Show captures in the file manager off",
    }));
    EXPECT_EQ (dump (built.menu), expected);
    EXPECT_TRUE (built.context.sounds.isEmpty());
    EXPECT_EQ (built.context.playingCapture, juce::File());
}

TEST (LoopMenu, FileLoopListsItsFolderAndStartersShowTheirTempo)
{
    MenuRig rig;
    const auto starters = StarterLoops::folderForTests;
    // Files written here take the place of the built-in starters in the submenu. The tempo comes
    // from the file name and is set apart from it; "Shaker" names none and shows none.
    MenuRig::writeLoop (starters.getChildFile ("Funky Drums 96 BPM.wav"));
    MenuRig::writeLoop (starters.getChildFile ("Shaker.wav"));

    const auto loops = rig.folders.temp.file ("Loops");
    const auto beat = MenuRig::writeLoop (loops.getChildFile ("Beat.wav"));
    MenuRig::writeLoop (loops.getChildFile ("Other.wav"));
    ASSERT_TRUE (rig.proc().loadFile (beat));

    const auto all = dump (rig.build().menu);
    const int header = all.indexOf ("# Loops");
    // indexOf gives -1 for a missing row. The assertion has to stop the test there, because the
    // following rows are read relative to the header.
    ASSERT_GT (header, 0);
    EXPECT_EQ (all[header - 1], "---");
    EXPECT_EQ (all[header + 1], "1000 Beat ticked");
    EXPECT_EQ (all[header + 2], "1001 Other");
    EXPECT_EQ (all[header + 3], "---");

    EXPECT_EQ (submenu (all, "Starter loops"),
               rows ({ "> Starter loops", "  100 Funky Drums \xc2\xb7 96 BPM", "  101 Shaker" }));
    EXPECT_TRUE (submenu (all, "Presets").contains ("  6 Save preset..."));
    EXPECT_TRUE (submenu (all, "Presets").contains ("  9 Save as default"));
    EXPECT_TRUE (submenu (all, "Captures").contains ("  3 Move this capture to the Trash off"));
}

TEST (LoopMenu, SoundFolderGivesOneSubmenuPerFolderBelowIt)
{
    MenuRig rig;
    const auto kit = rig.folders.temp.file ("Kit");
    MenuRig::writeLoop (kit.getChildFile ("a.wav"));
    MenuRig::writeLoop (kit.getChildFile ("A/b.wav"));
    MenuRig::writeLoop (kit.getChildFile ("A/B/c.wav"));
    rig.proc().loadFolder (kit);

    // Ids run on through the submenus in the order listed, 1000 to 1002, matching the three
    // entries in context.sounds. A/B gets a top-level submenu named by its relative path, not one
    // nested in A.
    const auto built = rig.build();
    const auto all = dump (built.menu);
    const int header = all.indexOf ("# Kit");
    ASSERT_GT (header, 0);
    EXPECT_EQ (all[header + 1], "1000 a ticked");
    EXPECT_EQ (all[header + 2], "> A");
    EXPECT_EQ (all[header + 3], "  1001 b");
    EXPECT_EQ (all[header + 4], "> A/B");
    EXPECT_EQ (all[header + 5], "  1002 c");
    EXPECT_EQ (all[header + 6], "---");
    // The loop lies in the sound folder: no second section for its own folder.
    EXPECT_EQ (all.indexOf ("# A"), -1);
    EXPECT_EQ (built.context.sounds.size(), 3);
}

TEST (LoopMenu, PlayingCaptureIsTickedAndAddsNoFolderSection)
{
    MenuRig rig;
    const auto older = MenuRig::writeLoop (rig.captures().getChildFile ("2026-01-01 10-00-00 Capture.wav"));
    const auto newer = MenuRig::writeLoop (rig.captures().getChildFile ("2026-01-02 10-00-00 Capture.wav"));
    ASSERT_TRUE (rig.proc().loadFile (older));

    // The newest capture comes first, so the older one that plays gets 5001. context.captures
    // keeps the same order, which lets id - 5000 find the file.
    const auto built = rig.build();
    const auto all = dump (built.menu);
    EXPECT_EQ (all.indexOf ("# Captures"), -1);
    EXPECT_EQ (submenu (all, "Captures"), rows ({
                                              "> Captures",
                                              "  5000 2026-01-02 10-00-00 Capture",
                                              "  5001 2026-01-01 10-00-00 Capture ticked",
                                              "  ---",
                                              "  3 Move this capture to the Trash",
                                              "  4 Move all captures to the Trash...",
                                              "  5 Show captures in the file manager",
                                          }));
    EXPECT_EQ (built.context.playingCapture, older);
    EXPECT_EQ (built.context.captures, juce::Array<juce::File> ({ newer, older }));
}

TEST (LoopMenu, StarterLoopIsTicked)
{
    MenuRig rig;
    // Index 2 gives id 102. The starter submenu already carries the tick, so the loop's folder
    // gets no section.
    rig.proc().loadStarter (2);
    const auto all = dump (rig.build().menu);
    EXPECT_TRUE (all.contains ("  102 Techno Rumble  (Techno) ticked"));
    EXPECT_EQ (all.indexOf ("# Starters"), -1);
}

TEST (LoopMenu, PresetsAreListedAndOnlyTheCurrentOneExactlyIsTicked)
{
    MenuRig rig;
    const auto alpha = rig.writePreset ("Alpha");
    // Two names that differ only in case need a case-sensitive file system; they show that the
    // tick goes by the exact path. .Default stays out of both lists, but it turns on 10 and 11 and
    // removes "(start settings)" from 12.
    rig.writePreset ("alpha");
    rig.writePreset (".Default");
    // Setting the field directly marks a preset as current without loading a loop, so 6 and 9 stay
    // off.
    rig.proc().currentPreset = alpha;

    EXPECT_EQ (submenu (dump (rig.build().menu), "Presets"), rows ({
                                                                 "> Presets",
                                                                 "  6 Save preset... off",
                                                                 "  12 Return to default",
                                                                 "  9 Save as default off",
                                                                 "  10 Forget the default",
                                                                 "  ---",
                                                                 "  # Your presets",
                                                                 "  7000 Alpha ticked",
                                                                 "  7001 alpha",
                                                                 "  ---",
                                                                 "  > Delete preset",
                                                                 "    8000 Alpha",
                                                                 "    8001 alpha",
                                                                 "  11 Delete all presets...",
                                                                 "  7 Show presets in the file manager",
                                                             }));

    // Only the default: no list, nothing to delete one by one, but all can go.
    (void) alpha.deleteRecursively();
    (void) rig.presets().getChildFile ("alpha").deleteRecursively();
    const auto presets = submenu (dump (rig.build().menu), "Presets");
    EXPECT_FALSE (presets.contains ("  # Your presets"));
    EXPECT_TRUE (presets.contains ("  > Delete preset off"));
    EXPECT_TRUE (presets.contains ("  11 Delete all presets..."));
}

TEST (LoopMenu, LoopFolderSectionStopsAtTheFolderLoadLimit)
{
    MenuRig rig;
    const auto many = rig.folders.temp.file ("Many");
    ASSERT_TRUE (many.createDirectory().wasOk());
    // Only the file that gets loaded needs audio. Together with the maxSectionSounds + 4 empty
    // files created next, the folder holds five more than the section may list.
    const auto first = MenuRig::writeLoop (many.getChildFile ("0000.wav"));
    // Listing goes by name only, so empty files stand in for the rest.
    for (int i = 1; i < LoopMenu::maxSectionSounds + 5; ++i)
        ASSERT_TRUE (many.getChildFile (juce::String (i).paddedLeft ('0', 4) + ".wav").create().wasOk());
    ASSERT_TRUE (rig.proc().loadFile (first));

    const auto built = rig.build();
    EXPECT_EQ (built.context.sounds.size(), LoopMenu::maxSectionSounds);
    // There can be two full sections, one for the sound folder and one for the loop's own. Their
    // ids, counted from 1000, must end before the captures begin at 5000, or choosing a sound
    // would load a capture.
    EXPECT_LE (LoopMenu::firstSound + 2 * LoopMenu::maxSectionSounds, (int) LoopMenu::firstCapture);
}

// Each id acts on what the menu recorded when it opened.
TEST (LoopMenu, ResultIdsActOnWhatTheMenuListed)
{
    MenuRig rig;
    const auto loops = rig.folders.temp.file ("Loops");
    const auto a = MenuRig::writeLoop (loops.getChildFile ("A.wav"));
    const auto b = MenuRig::writeLoop (loops.getChildFile ("B.wav"));
    ASSERT_TRUE (rig.proc().loadFile (a));
    const auto capture = MenuRig::writeLoop (rig.captures().getChildFile ("2026-01-01 Capture.wav"));
    const auto built = rig.build();
    ASSERT_EQ (built.context.sounds, juce::Array<juce::File> ({ a, b }));

    // Gives an empty path while no loop is loaded, so a failed load shows as a mismatch and not as
    // a null access.
    auto loopPath = [&rig] { return rig.proc().loopCopy() != nullptr ? rig.proc().loopCopy()->path : juce::String(); };

    LoopMenu::handle (LoopMenu::firstSound + 1, built.context);
    EXPECT_EQ (loopPath(), b.getFullPathName());

    LoopMenu::handle (LoopMenu::firstCapture, built.context);
    EXPECT_EQ (loopPath(), capture.getFullPathName());

    // Starter 3 stays loaded from here on as the witness: the later choices that must not change
    // the loop leave starterIndex at 3.
    LoopMenu::handle (LoopMenu::firstStarter + 3, built.context);
    ASSERT_NE (rig.proc().loopCopy(), nullptr);
    EXPECT_EQ (rig.proc().loopCopy()->starterIndex, 3);

    // Past the end of its block an id falls through and, here, loads nothing.
    LoopMenu::handle (LoopMenu::firstCapture + 1, built.context);
    LoopMenu::handle (LoopMenu::firstSound + 2, built.context);
    // A JUCE menu returns 0 when it closes without a choice, and 8 is an id that none of the rows
    // expected here uses.
    LoopMenu::handle (0, built.context);
    LoopMenu::handle (8, built.context);
    EXPECT_EQ (rig.proc().loopCopy()->starterIndex, 3);

    // A capture deleted while the menu was open: its load fails and says so.
    ASSERT_TRUE (capture.deleteFile());
    LoopMenu::handle (LoopMenu::firstCapture, built.context);
    EXPECT_EQ (rig.proc().loopCopy()->starterIndex, 3);
    EXPECT_TRUE (rig.proc().shownText.contains (capture.getFileName())) << rig.proc().shownText;

    // A preset that can't be read is reported by the processor.
    const auto preset = rig.writePreset ("Broken");
    // This needs a second build, because the first context was filled before the preset existed.
    const auto withPreset = rig.build();
    LoopMenu::handle (LoopMenu::firstPreset, withPreset.context);
    EXPECT_EQ (rig.proc().shownText, "Can't read preset Broken");

    // Deleting one asks first.
    LoopMenu::handle (LoopMenu::firstPresetDelete, withPreset.context);
    OpenCard card (rig.editor());
    EXPECT_EQ (card.title(), "Move preset to the Trash?");
    EXPECT_TRUE (preset.isDirectory());

    // Once the window is gone a choice does nothing.
    const auto context = withPreset.context;
    // The context outlives the window it was built for, so handle() itself has to notice that the
    // window is gone before acting on it.
    rig.rig.close();
    LoopMenu::handle (LoopMenu::firstSound, context);
    LoopMenu::handle (LoopMenu::returnToDefault, context);
    EXPECT_EQ (rig.proc().loopCopy()->starterIndex, 3);
}

TEST (LoopMenu, TrashThisCaptureMovesTheOneThatPlayedWhenTheMenuOpened)
{
    MenuRig rig;
    const auto first = MenuRig::writeLoop (rig.captures().getChildFile ("2026-01-01 Capture.wav"));
    ASSERT_TRUE (rig.proc().loadFile (first));
    const auto built = rig.build();

    // A take finishes while the menu is open and becomes the loop.
    const auto take = MenuRig::writeLoop (rig.captures().getChildFile ("2026-01-02 Capture.wav"));
    ASSERT_TRUE (rig.proc().loadFile (take));

    // The file to move is context.playingCapture. Going by the current loop instead would throw
    // away the take that has just finished.
    LoopMenu::handle (LoopMenu::trashThisCapture, built.context);
    EXPECT_FALSE (first.exists());
    EXPECT_TRUE (Trash::folder().getChildFile ("files/" + first.getFileName()).existsAsFile());
    EXPECT_TRUE (Trash::folder().getChildFile ("info/" + first.getFileName() + ".trashinfo").existsAsFile());
    EXPECT_TRUE (take.existsAsFile());
    EXPECT_EQ (rig.proc().loopCopy()->path, take.getFullPathName());

    // A menu opened on a loop outside the captures folder moves nothing.
    LoopMenu::Context outside = built.context;
    // Changing the field by hand shows that handle() checks the folder itself and does not rely on
    // the item having been off.
    outside.playingCapture = MenuRig::writeLoop (rig.folders.temp.file ("Loops/Mine.wav"));
    LoopMenu::handle (LoopMenu::trashThisCapture, outside);
    EXPECT_TRUE (outside.playingCapture.existsAsFile());
}

// The menu shows from a real window in the editor's look, and the window
// closing while it is open takes the menu with it before its look goes.
TEST (LoopMenu, OpenMenuGoesWithTheWindow)
{
    MenuRig rig;
    auto& editor = rig.editor();
    auto& desktop = juce::Desktop::getInstance();
    const int before = desktop.getNumComponents();

    editor.setDark (true);
    editor.showLoopMenu();
    ASSERT_EQ (desktop.getNumComponents(), before + 1);
    // The count taken before opening is also the index of the window just added, hence the
    // assertion above. The SafePointer turns null when the window is deleted, so it can still be
    // read after the close.
    juce::Component::SafePointer<juce::Component> menuWindow (desktop.getComponent (before));
    EXPECT_TRUE (menuWindow->isVisible());
    EXPECT_EQ (&menuWindow->getLookAndFeel(), &editor.menuLook);
    EXPECT_EQ (editor.menuLook.findColour (juce::PopupMenu::backgroundColourId), Theme::dark().background);
    EXPECT_TRUE (editor.loopMenuOpen);

    rig.rig.close();
    // The close may leave the menu window alive but hidden, with its deletion waiting in the
    // message queue. Running the pending messages must then finish it.
    EXPECT_TRUE (menuWindow == nullptr || ! menuWindow->isVisible());
    look_test::runPendingMessages();
    EXPECT_EQ (menuWindow, nullptr);
}
