/*
 * Saves, lists and loads presets as real folders on disk and checks both the files left behind and
 * the processor afterwards. A preset is a folder with one settings file and, when the loop came
 * from a file, a copy of that sample beside it. The helpers read the preset root from the same
 * static the processor holds, so both sides look in one place. Steps inside a test build on each
 * other: a later save or load depends on the folder the earlier ones left, so their order matters.
 */
#include "tests/processor/StateFixture.h"

namespace
{
class Presets : public StateTest
{
protected:
    juce::File presets() const { return VantorikProcessor::presetFolderForTests; }
    juce::File folderOf (const juce::String& name) const { return presets().getChildFile (name); }

    // Looks at the top level of the folder and sorts the names, because a directory search
    // promises no order and the tests compare one joined string.
    static juce::StringArray audioIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    // Writes the text directly instead of going through savePresetTo, so a test can plant hidden,
    // foreign or unreadable presets. It returns void because ASSERT_TRUE needs that; a failure
    // leaves this helper but not the test that called it.
    static void writePreset (const juce::File& folder, const juce::String& text)
    {
        folder.createDirectory();
        ASSERT_TRUE (VantorikProcessor::presetFile (folder).replaceWithText (text));
    }
};
} // namespace

TEST_F (Presets, ListShowsOnlyVisiblePresetFoldersInNaturalOrder)
{
    VantorikProcessor p (false);
    EXPECT_TRUE (p.presetList().isEmpty());

    // ".Default" is accepted by the save although it is hidden from the list; hasDefaultPreset
    // finds it below.
    for (const auto* name : { "Loop 10", "Loop 2", "alpha", ".Default" })
        ASSERT_EQ (p.savePresetTo (folderOf (name)), "") << name;
    writePreset (folderOf (".Hidden"), "<VANTORIK/>");
    // A visible folder without a preset file must not be listed either.
    folderOf ("No file").createDirectory();

    juce::StringArray names;
    for (const auto& f : p.presetList())
        names.add (f.getFileName());
    // Natural order puts 2 before 10, where plain text order would put "Loop 10" first, and it
    // ignores case, or "alpha" would come after both.
    EXPECT_EQ (names.joinIntoString ("|"), "alpha|Loop 2|Loop 10");
    EXPECT_TRUE (p.hasDefaultPreset());
    EXPECT_EQ (VantorikProcessor::presetFile (folderOf ("alpha")).getFileName(), "alpha.vantorik");
}

TEST_F (Presets, SavingKeepsACopyOfTheSampleAndLeavesOutTheWindowAndFolder)
{
    VantorikProcessor p (false);
    useFile (p, loopFile ("Break 96.wav"));
    // An untouched uiScale is never written to the state, so it needs a changed value here for its
    // absence from the preset to mean anything.
    p.uiScale = 1.5;
    p.folder = temp.file ("loops").getFullPathName();
    ASSERT_EQ (p.savePresetTo (folderOf ("Night Break")), "");

    const auto file = VantorikProcessor::presetFile (folderOf ("Night Break"));
    EXPECT_EQ (audioIn (folderOf ("Night Break")).joinIntoString ("|"), "Break 96.wav");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VANTORIK");
    // The preset refers to its own copy, not to the file the loop was loaded from.
    EXPECT_EQ (xml->getStringAttribute ("loop"), folderOf ("Night Break").getChildFile ("Break 96.wav").getFullPathName());
    EXPECT_FALSE (xml->hasAttribute ("uiScale"));
    EXPECT_FALSE (xml->hasAttribute ("folder"));

    // Saving over it with another sample leaves only the new copy.
    useFile (p, loopFile ("Other.wav"));
    ASSERT_EQ (p.savePresetTo (folderOf ("Night Break")), "");
    EXPECT_EQ (audioIn (folderOf ("Night Break")).joinIntoString ("|"), "Other.wav");

    // The preset's own sample as the loop: nothing copied, nothing deleted.
    p.loadPreset (folderOf ("Night Break"));
    ASSERT_EQ (currentLoop (p)->path, folderOf ("Night Break").getChildFile ("Other.wav").getFullPathName());
    // The save before this one removed "Break 96.wav" as a leftover. A second file is planted so
    // that the same clean-up would show if it ran while the loop plays from the preset folder.
    loop_files::writeClicks (folderOf ("Night Break").getChildFile ("Extra.wav"), 0.5);
    ASSERT_EQ (p.savePresetTo (folderOf ("Night Break")), "");
    EXPECT_EQ (audioIn (folderOf ("Night Break")).joinIntoString ("|"), "Extra.wav|Other.wav");
}

TEST_F (Presets, StartersAndEmptyLoopsWriteOnlyThePresetFile)
{
    const auto folder = folderOf ("Kit");
    // An old sample is put there first, to show that a save with no sample to copy leaves existing
    // audio alone.
    loop_files::writeClicks (folder.getChildFile ("Old.wav"), 0.5);

    VantorikProcessor p (false);
    ASSERT_EQ (p.savePresetTo (folder), "");
    p.loadStarter (2);
    ASSERT_EQ (p.savePresetTo (folder), "");
    EXPECT_EQ (audioIn (folder).joinIntoString ("|"), "Old.wav");
    // The second save replaced the settings of the first, and a starter is stored as a reference
    // by index instead of a path.
    EXPECT_EQ (juce::parseXML (VantorikProcessor::presetFile (folder))->getStringAttribute ("loop"), "starter:2");
}

TEST_F (Presets, OnlyAPresetsOwnFolderIsWrittenAndAFailedCopyLosesNothing)
{
    VantorikProcessor p (false);
    useFile (p, loopFile());
    const auto outside = temp.file ("elsewhere");
    loop_files::writeClicks (outside.getChildFile ("Keep.wav"), 0.5);
    loop_files::writeClicks (presets().getChildFile ("Keep.wav"), 0.5);

    // In turn: a folder elsewhere, the preset root itself, a folder two levels down, a hidden name
    // other than ".Default", and a path that climbs out through "..".
    for (const auto& folder : { outside, presets(), folderOf ("a").getChildFile ("b"), folderOf (".Other"),
                                folderOf ("..").getChildFile ("elsewhere") })
    {
        // savePresetTo returns an error text, and an empty string means success.
        EXPECT_NE (p.savePresetTo (folder), "") << folder.getFullPathName();
        EXPECT_FALSE (VantorikProcessor::presetFile (folder).exists()) << folder.getFullPathName();
    }
    EXPECT_TRUE (outside.getChildFile ("Keep.wav").existsAsFile());
    EXPECT_TRUE (presets().getChildFile ("Keep.wav").existsAsFile());
    // The refusal has to come before any folder is created, or the parent "a" would be left
    // behind.
    EXPECT_FALSE (folderOf ("a").exists());

    // A good preset whose new sample cannot be copied keeps its old one.
    const auto good = folderOf ("Good");
    ASSERT_EQ (p.savePresetTo (good), "");
    const auto before = VantorikProcessor::presetFile (good).loadFileAsString();
    useFile (p, loopFile ("New.wav"));
    // The sample is first copied under this temporary name. A folder with something in it occupies
    // the name, so the copy fails before the old sample or the settings are touched.
    good.getChildFile (".New.wav.copying").getChildFile ("blocker").create();
    EXPECT_EQ (p.savePresetTo (good), "Can't copy the sample into the preset");
    EXPECT_EQ (audioIn (good).joinIntoString ("|"), "Clicks.wav");
    EXPECT_EQ (VantorikProcessor::presetFile (good).loadFileAsString(), before);

    // A loop whose file has gone cannot be kept.
    ASSERT_TRUE (loopFile ("New.wav").deleteFile());
    EXPECT_EQ (p.savePresetTo (folderOf ("Gone")), "The loop's file is missing: New.wav");
}

TEST_F (Presets, LoadingKeepsTheWindowTheMixSourceAndTheBypass)
{
    VantorikProcessor p (false);
    useFile (p, loopFile());
    p.setPlain ("chaos", 70.0f);
    p.setPlain ("bypass", 1.0f);
    p.mixWithTrack = false;
    ASSERT_EQ (p.savePresetTo (folderOf ("Seventy")), "");

    // Everything is moved away from what was saved, so each check below tells a loaded value from
    // a kept one: chaos must return to 70, while bypass was saved on and must stay off.
    p.setPlain ("chaos", 20.0f);
    p.setPlain ("bypass", 0.0f);
    p.uiScale = 1.25;
    p.advanced = true;
    p.mixWithTrack = true;
    p.mixWithPinned = true;
    p.loadPreset (folderOf ("Seventy"));
    EXPECT_FLOAT_EQ (p.chaos01(), 0.7f);
    EXPECT_FALSE (p.isBypassed());
    EXPECT_DOUBLE_EQ (p.uiScale, 1.25);
    EXPECT_TRUE (p.advanced);
    EXPECT_TRUE (p.mixWithTrack);
    EXPECT_TRUE (p.mixWithPinned);
    EXPECT_EQ (p.currentPreset, folderOf ("Seventy"));
    EXPECT_TRUE (Log::fileForTests.loadFileAsString().contains ("Loaded preset Seventy"));

    // An unreadable preset changes nothing but the status text.
    writePreset (folderOf ("Broken"), "<OTHER/>");
    // The text is well-formed XML with the wrong root tag, so it is the tag that gets it refused.
    p.loadPreset (folderOf ("Broken"));
    EXPECT_EQ (p.shownText, "Can't read preset Broken");
    EXPECT_FLOAT_EQ (p.chaos01(), 0.7f);
    EXPECT_EQ (p.currentPreset, folderOf ("Seventy"));
    p.loadPreset (folderOf ("Nowhere"));
    EXPECT_EQ (p.shownText, "Can't read preset Nowhere");
    EXPECT_FALSE (p.isBypassed());
}

TEST_F (Presets, AForeignPresetTakesItsSampleFromItsOwnFolder)
{
    const auto folder = folderOf ("From Windows");
    // The path cannot exist here. Its last part, "Break 96.wav", is looked up in the preset's own
    // folder, and the lower-case root tag is accepted.
    writePreset (folder, "<vantorik loop=\"C:\\Users\\dj\\Music\\Break 96.wav\"><PARAM id=\"chaos\" value=\"44\"/></vantorik>");
    ASSERT_TRUE (loopFile ("Break 96.wav").copyFileTo (folder.getChildFile ("Break 96.wav")));

    VantorikProcessor p (false);
    p.loadPreset (folder);
    ASSERT_NE (currentLoop (p), nullptr);
    EXPECT_EQ (currentLoop (p)->path, folder.getChildFile ("Break 96.wav").getFullPathName());
    EXPECT_FLOAT_EQ (p.chaos01(), 0.44f);

    // Its sample missing, the settings still load.
    ASSERT_TRUE (folder.getChildFile ("Break 96.wav").deleteFile());
    // Moved off 44 so that the return to 0.44 proves the settings were applied despite the missing
    // sample.
    p.setPlain ("chaos", 10.0f);
    p.loadPreset (folder);
    EXPECT_EQ (p.shownText, "Missing: Break 96.wav");
    EXPECT_FLOAT_EQ (p.chaos01(), 0.44f);
}

TEST_F (Presets, TheDefaultPresetLoadsAtStartInTheFullEditionOnly)
{
    {
        // Lives in its own scope, so the processors built afterwards can get 77 from the saved
        // preset alone.
        VantorikProcessor p (false);
        useFile (p, loopFile());
        p.setPlain ("chaos", 77.0f);
        ASSERT_EQ (p.savePresetTo (folderOf (".Default")), "");
    }

    VantorikProcessor full (false);
    EXPECT_FLOAT_EQ (full.chaos01(), 0.77f);
    ASSERT_NE (currentLoop (full), nullptr);
    // The loop is already sliced when the constructor returns.
    EXPECT_NE (full.sliceMap, nullptr);
    // The default preset is applied without becoming the current one.
    EXPECT_EQ (full.currentPreset, juce::File());

    VantorikProcessor lite (true);
    // The LITE edition keeps its own start value of 30 and no loop, though the same ".Default"
    // folder is there.
    EXPECT_FLOAT_EQ (lite.chaos01(), 0.3f);
    EXPECT_EQ (currentLoop (lite), nullptr);
}
