/*
 * Drives the editor's preset actions through the question cards they open, then checks what is
 * left on disk, in the Trash, in currentPreset and in the log. PresetRig adds a playing loop to
 * the menu rig, and its OpenCard finds the card afresh on each call, so one object serves a chain
 * of cards. Buttons are pressed by calling their handler directly. Tests that open several cards
 * run the pending messages between them, so that one answer is finished before the next question.
 */
#include "MenuRig.h"

#include "look/MessageLoop.h"

using namespace editor_test;

namespace
{
// A rig with a file loop playing, so presets carry a sample.
struct PresetRig : MenuRig
{
    // The base class has already pointed the folders at the temporary one and opened the window,
    // so the loop can be written and loaded here. Its file name matters: "Beat" is the name
    // proposed for a preset, and Beat.wav is the sample looked for in saved folders.
    PresetRig()
    {
        loopFile = writeLoop (folders.temp.file ("Loops/Beat.wav"));
        EXPECT_TRUE (proc().loadFile (loopFile));
    }

    // Keeps a reference to the editor, which exists by now because base classes are constructed
    // before members.
    OpenCard card { editor() };
    juce::File loopFile;

    // Answers the name card with the text.
    void name (const juce::String& typed)
    {
        // An ASSERT in a helper leaves the helper, not the test, so a caller goes on after a
        // failure here.
        editor().askPresetName();
        ASSERT_EQ (card.title(), "Save preset");
        ASSERT_NE (card.field(), nullptr);
        // The false sets the text without a change message; Save has to read the field itself when
        // it is pressed.
        card.field()->setText (typed, false);
        card.press ("Save");
    }

    // A trashed item has two halves in the desktop Trash layout: the item under files and its
    // record under info. Both are required, since a file manager needs the record to restore it.
    // The name must match exactly, which works because the rig empties the Trash first and no
    // older item can force another name.
    [[nodiscard]] bool inTrash (const juce::String& name) const
    {
        return Trash::folder().getChildFile ("files/" + name).exists()
               && Trash::folder().getChildFile ("info/" + name + ".trashinfo").existsAsFile();
    }
};
} // namespace

TEST (PresetDialogs, NameCardProposesTheCurrentPresetOrTheLoop)
{
    // No preset is current yet, so the proposal is the loop's file name without its extension.
    PresetRig rig;
    rig.editor().askPresetName();
    ASSERT_NE (rig.card.field(), nullptr);
    EXPECT_EQ (rig.card.field()->getText(), "Beat");
    EXPECT_EQ (rig.card.message(), "The settings and the sample, together (in Music / VANTORIK Presets).");
    rig.card.press ("Cancel");
    // Lets the cancelled card finish before the next one is opened.
    look_test::runPendingMessages();

    // Only the pointer to the current preset is set; nothing is loaded, so the loop is still Beat.
    // The proposal must now come from the preset instead.
    rig.proc().currentPreset = rig.writePreset ("Mine");
    rig.editor().askPresetName();
    EXPECT_EQ (rig.card.field()->getText(), "Mine");
}

TEST (PresetDialogs, TypedNames)
{
    // Outer spaces are trimmed, and characters that can't be in a file name are removed, so
    // "a/b:c" is saved as "abc". The log gets the trimmed text before that removal. A name
    // starting with a dot is refused after it has been logged; accepting ".Default" would write
    // over the folder that holds the saved default. A blank name ends the action before the log
    // line.
    const struct
    {
        const char* typed;
        const char* folder; // saved as; empty: nothing written
        const char* notice; // the "Preset not saved" text, if any
        const char* logged; // the log line, if any
    } cases[] = {
        { "  Kit  ", "Kit", "", "Move: Save preset: Kit" },
        { "   ", "", "", "" },
        { "a/b:c", "abc", "", "Move: Save preset: a/b:c" },
        { ".hidden", "", "Give the preset a name", "Move: Save preset: .hidden" },
        { ".Default", "", "Give the preset a name", "Move: Save preset: .Default" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each row has its own rig, and with it an empty preset folder and a new log, so the
        // checks below can't be met by an earlier row.
        PresetRig rig;
        rig.name (c.typed);

        const auto saved = rig.presets().getChildFile (c.folder);
        if (juce::String (c.folder).isNotEmpty())
        {
            EXPECT_TRUE (VantorikProcessor::presetFile (saved).existsAsFile());
            EXPECT_TRUE (saved.getChildFile ("Beat.wav").existsAsFile());
            EXPECT_EQ (rig.proc().currentPreset, saved);
            EXPECT_EQ (rig.card.card(), nullptr);
        }
        else
        {
            // Refused names must leave no trace: no preset in the list, no default folder on disk
            // and no current preset.
            EXPECT_TRUE (rig.proc().presetList().isEmpty());
            EXPECT_FALSE (rig.presets().getChildFile (".Default").exists());
            EXPECT_EQ (rig.proc().currentPreset, juce::File());
        }

        if (juce::String (c.notice).isNotEmpty())
        {
            EXPECT_EQ (rig.card.title(), "Preset not saved");
            EXPECT_EQ (rig.card.message(), c.notice);
            // The notice has nothing to decide, so it offers no Cancel.
            EXPECT_EQ (rig.card.button ("Cancel"), nullptr);
        }
        if (juce::String (c.logged).isNotEmpty())
            EXPECT_TRUE (rig.log().contains (c.logged));
        else
            EXPECT_FALSE (rig.log().contains ("Save preset"));
    }
}

// Saving clears the audio files of the folder it writes, so any folder of
// that name is asked about first, whether it holds a preset file or not.
TEST (PresetDialogs, ReplaceIsAskedForAnyExistingFolderButTheCurrentPreset)
{
    // Each round is one chain in which the state left by a step is the start of the next: cancel,
    // replace, save again, then save under another letter case.
    for (const bool withPresetFile : { true, false })
    {
        SCOPED_TRACE (withPresetFile ? "preset" : "bare folder");
        PresetRig rig;
        const auto kit = rig.presets().getChildFile ("Kit");
        ASSERT_TRUE (kit.createDirectory().wasOk());
        // This file shows whether the folder was cleared: it must survive Cancel and be gone after
        // Replace.
        const auto sample = MenuRig::writeLoop (kit.getChildFile ("Old.wav"));
        if (withPresetFile)
            ASSERT_TRUE (VantorikProcessor::presetFile (kit).replaceWithText ("<x/>"));

        rig.name ("Kit");
        EXPECT_EQ (rig.card.title(), "Replace preset?");
        EXPECT_EQ (rig.card.message(), "There is already a preset called Kit.");
        rig.card.press ("Cancel");
        EXPECT_TRUE (sample.existsAsFile());
        // The save is logged when it goes ahead, not when the question is asked.
        EXPECT_FALSE (rig.log().contains ("Save preset"));
        look_test::runPendingMessages();

        rig.name ("Kit");
        rig.card.press ("Replace");
        EXPECT_FALSE (sample.exists());
        EXPECT_TRUE (kit.getChildFile ("Beat.wav").existsAsFile());
        // Becoming the current preset is what lets the next save under this name pass without a
        // question.
        EXPECT_EQ (rig.proc().currentPreset, kit);
        look_test::runPendingMessages();

        // The ticked preset is saved again without a question.
        rig.name ("Kit");
        EXPECT_EQ (rig.card.card(), nullptr);
        look_test::runPendingMessages();

        // Names differ by letter case: "kit" is another preset and asks nothing.
        rig.name ("kit");
        // Depends on a file system that tells "Kit" from "kit".
        EXPECT_EQ (rig.card.card(), nullptr);
        EXPECT_TRUE (VantorikProcessor::presetFile (rig.presets().getChildFile ("kit")).existsAsFile());
    }
}

TEST (PresetDialogs, SaveAsDefaultLeavesTheCurrentPresetAlone)
{
    PresetRig rig;
    const auto mine = rig.writePreset ("Mine");
    // Set beforehand so that a save which wrongly made the default current would show.
    rig.proc().currentPreset = mine;
    rig.editor().saveAsDefault();
    EXPECT_EQ (rig.card.title(), "Saved as the default");
    EXPECT_EQ (rig.card.message(), "A new VANTORIK now opens with these settings and this sample. Projects you already "
                                   "made keep their own.");
    EXPECT_TRUE (rig.proc().hasDefaultPreset());
    EXPECT_EQ (rig.proc().currentPreset, mine);
    EXPECT_TRUE (rig.log().contains ("Move: Save as default"));

    // Acts at once, without a question card; the folder goes to the Trash instead of being erased,
    // so it can be restored.
    rig.editor().forgetDefault();
    EXPECT_FALSE (rig.proc().hasDefaultPreset());
    EXPECT_TRUE (rig.inTrash (".Default"));
    EXPECT_TRUE (rig.log().contains ("Move: Clear the saved default"));
}

TEST (PresetDialogs, DeleteOneAsksAndMovesItToTheTrash)
{
    PresetRig rig;
    const auto kit = rig.writePreset ("Kit");
    // A bystander that must still be there when the test ends.
    const auto other = rig.writePreset ("Other");
    rig.proc().currentPreset = kit;

    rig.editor().confirmDeletePreset (kit);
    EXPECT_EQ (rig.card.title(), "Move preset to the Trash?");
    EXPECT_EQ (rig.card.message(),
               "Kit (its settings and its copy of the sample) goes to the Trash. The loop playing now stays.");
    rig.card.press ("Move to Trash");
    EXPECT_FALSE (kit.exists());
    EXPECT_TRUE (rig.inTrash ("Kit"));
    // The folder is gone, so it can't stay current. The loop is held apart from it and plays on,
    // as the card promised.
    EXPECT_EQ (rig.proc().currentPreset, juce::File());
    EXPECT_TRUE (rig.log().contains ("Move: Delete preset Kit"));
    EXPECT_NE (rig.proc().loopCopy(), nullptr);
    look_test::runPendingMessages();

    // A folder outside the presets is never moved.
    const auto stray = rig.folders.temp.file ("Stray");
    // Given a preset file so that it differs from a real preset by its place alone. The card still
    // opens for it; the refusal comes after the answer.
    ASSERT_TRUE (stray.createDirectory().wasOk());
    ASSERT_TRUE (VantorikProcessor::presetFile (stray).replaceWithText ("<x/>"));
    rig.editor().confirmDeletePreset (stray);
    rig.card.press ("Move to Trash");
    EXPECT_TRUE (stray.isDirectory());
    EXPECT_TRUE (other.isDirectory());
}

TEST (PresetDialogs, DeleteAllNamesWhatGoes)
{
    const juce::String tail (" go to the Trash, with their copies of the samples (in Music / VANTORIK Presets). The "
                             "loop playing now stays, and you can put them back from the Trash.");
    // The rows cover the wording: singular with the default, plural without it, and the default by
    // itself with a capital letter.
    const struct
    {
        int presets;
        bool withDefault;
        const char* opening;
    } cases[] = {
        { 1, true, "1 preset and the default" },
        { 2, false, "2 presets" },
        { 0, true, "The default" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opening);
        PresetRig rig;
        for (int i = 0; i < c.presets; ++i)
            rig.writePreset ("P" + juce::String (i));
        if (c.withDefault)
            rig.writePreset (".Default");
        // Present in each row but not mentioned in the message, even in the row that reads "2
        // presets". It must still go to the Trash with the rest.
        rig.writePreset (".Default Instrument");
        // In the row without presets this folder does not exist, and currentPreset has to be
        // cleared there too.
        rig.proc().currentPreset = rig.presets().getChildFile ("P0");

        rig.editor().confirmDeleteAllPresets();
        EXPECT_EQ (rig.card.title(), "Move all presets to the Trash?");
        EXPECT_EQ (rig.card.message(), c.opening + tail);
        rig.card.press ("Move to Trash");

        EXPECT_TRUE (rig.proc().presetList().isEmpty());
        EXPECT_FALSE (rig.proc().hasDefaultPreset());
        EXPECT_TRUE (rig.inTrash (".Default Instrument"));
        EXPECT_EQ (rig.proc().currentPreset, juce::File());
        EXPECT_TRUE (rig.log().contains ("Move: Delete all presets"));
    }

    // Nothing to delete: nothing is asked.
    PresetRig rig;
    // The preset folder of this new rig is empty, so the action must end before it opens a card.
    rig.editor().confirmDeleteAllPresets();
    EXPECT_EQ (rig.card.card(), nullptr);
}

namespace
{
// Counts each parameter's gestures as the host sees them.
struct GestureCount : juce::AudioProcessorListener
{
    // This and the next override are empty because the listener interface declares them pure
    // virtual.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }
    // Keyed by parameter index. Reading an index that had no gesture gives 0, so a skipped
    // parameter fails the comparison with 1.
    std::map<int, int> begun, ended;
};
} // namespace

TEST (PresetDialogs, ReturnToTheStartSettings)
{
    PresetRig rig;
    auto& proc = rig.proc();
    // Moves away from the start state what the return must reset, plus bypass, which it must leave
    // as it is.
    proc.setPlain ("chaos", 80.0f);
    proc.setPlain ("bypass", 1.0f);
    proc.captureBars = 4;
    proc.playStraight = true;
    rig.proc().currentPreset = rig.writePreset ("Mine");

    GestureCount gestures;
    // Added after the changes above, so only gestures from the return are counted. The processor
    // holds a bare pointer, so the listener must be removed before it goes out of scope.
    proc.addListener (&gestures);
    rig.editor().returnToDefault();
    proc.removeListener (&gestures);

    // No default was saved in this rig, so the return also unloads the loop.
    EXPECT_EQ (proc.loopCopy(), nullptr);
    EXPECT_EQ (proc.captureBars, 0);
    EXPECT_FALSE (proc.playStraight.load());
    EXPECT_EQ (proc.currentPreset, juce::File());
    EXPECT_TRUE (proc.isBypassed());
    for (auto* parameter : proc.getParameters())
    {
        // Bypass was switched on above and keeps that value, so it can't be compared with its
        // default.
        if (parameter == proc.getBypassParameter())
            continue;
        SCOPED_TRACE (parameter->getName (40));
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
        // One begin and one end are expected even for parameters that already stood at their
        // default; the host sees one complete gesture for each.
        EXPECT_EQ (gestures.begun[parameter->getParameterIndex()], 1);
        EXPECT_EQ (gestures.ended[parameter->getParameterIndex()], 1);
    }
    EXPECT_TRUE (rig.log().contains ("  Returned to the start settings"));
}

TEST (PresetDialogs, ReturnToTheSavedDefaultSaysWhetherItLoaded)
{
    PresetRig rig;
    auto& proc = rig.proc();
    proc.setPlain ("chaos", 60.0f);
    rig.editor().saveAsDefault();
    // Moved away from the saved 60, so that reading 60 again proves the default was loaded.
    proc.setPlain ("chaos", 10.0f);
    rig.proc().currentPreset = rig.writePreset ("Mine");

    rig.editor().returnToDefault();
    EXPECT_FLOAT_EQ (proc.raw ("chaos")->load(), 60.0f);
    EXPECT_EQ (proc.currentPreset, juce::File());
    EXPECT_TRUE (rig.log().contains ("  Returned to the saved default"));

    // A default that no longer reads: the log gets the reason instead.
    ASSERT_TRUE (VantorikProcessor::presetFile (rig.presets().getChildFile (".Default")).replaceWithText ("broken"));
    (void) Log::file().deleteFile();
    // The log was just deleted, so the success line from the first return can't spoil the check
    // that it is missing now.
    rig.editor().returnToDefault();
    EXPECT_TRUE (rig.log().contains ("  Can't read preset .Default"));
    EXPECT_FALSE (rig.log().contains ("Returned to the saved default"));
    EXPECT_EQ (proc.currentPreset, juce::File());
}

TEST (PresetDialogs, AnswerAfterTheWindowClosedDoesNothing)
{
    PresetRig rig;
    const auto kit = rig.writePreset ("Kit");
    rig.editor().confirmDeletePreset (kit);
    auto* ok = rig.card.button ("Move to Trash");
    ASSERT_NE (ok, nullptr);
    // The card goes with the window's content; nothing is left to answer.
    juce::Component::SafePointer<juce::Component> card (rig.card.card());
    rig.rig.close();
    EXPECT_EQ (card, nullptr);
    // A question that was not answered moves nothing.
    EXPECT_TRUE (kit.isDirectory());
}
