/*
 * Saves a processor's state, restores it into another one and compares the two, then feeds in
 * hand-written states to fix how gaps, bad values and old forms are read. A state is XML in JUCE's
 * binary wrapping: parameters are children, while loop, pattern, pile and settings are attributes.
 * Sources are set away from their defaults, so a value that was never restored cannot pass by
 * chance. Where a loop matters it is loaded before the edits, because pattern and pile refer to
 * its slices.
 */
#include "engine/PatternCodec.h"
#include "processor/HiddenSettings.h"
#include "tests/processor/StateFixture.h"

namespace
{
class ProcessorState : public StateTest
{
};

// Returns the names in stored order, so a test can check the order as well as the set.
juce::StringArray attributeNames (const juce::XmlElement& xml)
{
    juce::StringArray names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add (xml.getAttributeName (i));
    return names;
}
} // namespace

TEST_F (ProcessorState, ParametersAndSettingsSurviveARoundTrip)
{
    VantorikProcessor a (false);
    // Each value differs from that of a new processor (chaos 25, cut 2, keep off, trim 0, swing
    // 50), so a match in b can only come from the state.
    a.setPlain ("chaos", 64.0f);
    a.setPlain ("cut", 0.0f);
    a.setPlain ("keep", 1.0f);
    a.setPlain ("trim", -6.0f);
    a.setPlain ("swing", 60.0f);
    a.captureBars = 4;
    a.advanced = true;
    a.uiScale = 1.25;
    a.mixWithTrack = true;
    a.thru = true;

    VantorikProcessor b (false);
    restore (b, save (a));
    EXPECT_FLOAT_EQ (b.chaos01(), 0.64f);
    EXPECT_EQ (b.cutIndex(), 0);
    EXPECT_TRUE (b.keepOn());
    EXPECT_NEAR (b.raw ("trim")->load(), -6.0f, 1.0e-4);
    EXPECT_FLOAT_EQ (b.raw ("swing")->load(), 60.0f);
    EXPECT_EQ (b.captureBars, 4);
    EXPECT_TRUE (b.advanced);
    EXPECT_DOUBLE_EQ (b.uiScale, 1.25);
    EXPECT_TRUE (b.mixWithTrack);
    EXPECT_TRUE (b.mixWithTrackLogged);
    // A restore never leaves a recording running.
    EXPECT_FALSE (b.thru);
    // Nor does it count as a change the timer should act on.
    EXPECT_FLOAT_EQ (b.lastChaos, 0.64f);
    EXPECT_TRUE (b.lastKeep);
    EXPECT_EQ (b.lastCut, 0);
    EXPECT_TRUE (b.quietMoves);
}

TEST_F (ProcessorState, LiteKeepsItsHiddenSetInAChildOfItsOwn)
{
    VantorikProcessor a (true);
    a.setPlain ("chaos", 77.0f);
    a.setPlain ("mix", 15.0f);
    const auto xml = a.currentState().createXml();
    // The hidden parameters travel as one child element beside the visible ones.
    ASSERT_NE (xml->getChildByName ("LITEHIDDEN"), nullptr);

    VantorikProcessor b (true);
    restore (b, save (a));
    EXPECT_FLOAT_EQ (b.chaos01(), 0.77f);
    EXPECT_FLOAT_EQ (b.raw ("mix")->load(), 15.0f);
    // The child is taken out on restore and does not stay in the live parameter tree.
    EXPECT_FALSE (b.parameters.state.getChildWithName ("LITEHIDDEN").isValid());
}

TEST_F (ProcessorState, LiteTakesAFullEditionStateIntoItsHiddenSet)
{
    VantorikProcessor full (false);
    full.setPlain ("chaos", 90.0f);
    // groove is on in a new processor, so switching it off makes the transfer visible.
    full.setPlain ("groove", 0.0f);

    VantorikProcessor lite (true);
    // A full state has no LITEHIDDEN child; its chaos and groove sit at the top level and still
    // have to reach the hidden set.
    restore (lite, save (full));
    EXPECT_FLOAT_EQ (lite.chaos01(), 0.9f);
    EXPECT_FALSE (lite.grooveOn());
}

TEST_F (ProcessorState, CaptureLengthIsClampedAndDefaultsToOneBar)
{
    // The range is 0 to 8, so 12 becomes 8 and -3 becomes 0. A state without the attribute gives
    // 1, although a new full-edition processor starts at 0.
    const std::vector<std::pair<const char*, int>> cases {
        { "<VANTORIK captureBars=\"12\"/>", 8 },
        { "<VANTORIK captureBars=\"-3\"/>", 0 },
        { "<VANTORIK/>", 1 },
    };
    for (const auto& [text, bars] : cases)
    {
        // A new processor for each case, so no result carries over into the next.
        VantorikProcessor p (false);
        restore (p, blobOf (text));
        EXPECT_EQ (p.captureBars, bars) << text;
    }
}

TEST_F (ProcessorState, MixSourceFollowsOldProjectsRules)
{
    VantorikProcessor withLoop (false);
    restore (withLoop, blobOf ("<VANTORIK loop=\"/nowhere/x.wav\"/>"));
    // No mix source is stored, but a loop is named, and that alone switches mixing with the track
    // on, even though the file does not exist.
    EXPECT_TRUE (withLoop.mixWithTrack);

    VantorikProcessor neither (false);
    // Both are set first: with neither a loop nor the attributes in the state, the restore has to
    // leave them as they were.
    neither.mixWithTrack = true;
    neither.mixWithPinned = true;
    restore (neither, blobOf ("<VANTORIK/>"));
    EXPECT_TRUE (neither.mixWithTrack);
    EXPECT_TRUE (neither.mixWithPinned);
}

TEST_F (ProcessorState, RootTagIsMatchedIgnoringCaseAndJunkIsIgnored)
{
    VantorikProcessor p (false);
    restore (p, blobOf ("<vantorik><PARAM id=\"chaos\" value=\"40\"/></vantorik>"));
    EXPECT_FLOAT_EQ (p.chaos01(), 0.4f);

    // Chaos stands at 40 from the accepted state, and each of the following calls must leave it
    // there.
    restore (p, blobOf ("<OTHER><PARAM id=\"chaos\" value=\"90\"/></OTHER>"));
    // Starts like a real blob, with the right magic and a length of 5, but the text breaks off
    // inside its first tag.
    const char junk[] = "VC2!\x05\0\0\0<VAN";
    p.setStateInformation (junk, (int) sizeof (junk));
    // Four bytes hold the magic and nothing else, so the length must not be read.
    p.setStateInformation (junk, 4);
    p.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (p.chaos01(), 0.4f);
}

TEST_F (ProcessorState, BlobIsTheMagicTheTextLengthOneLineOfTextAndAZero)
{
    VantorikProcessor p (false);
    const auto block = save (p);
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    // 4 bytes of magic, 4 of length and 1 closing zero make 9. A larger block has some text, and
    // the unsigned subtractions below cannot wrap.
    ASSERT_GT (block.getSize(), 9u);
    // These are the characters "VC2!" in hex.
    EXPECT_EQ (juce::String::toHexString (bytes, 4, 0), "56433221");
    // The length is little-endian. Putting it together byte by byte gives the same result on any
    // machine, and widening before the shift keeps the top byte out of the sign bit.
    const auto length = (size_t) bytes[4] | ((size_t) bytes[5] << 8) | ((size_t) bytes[6] << 16) | ((size_t) bytes[7] << 24);
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), block.getSize() - 9);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.contains ("<VANTORIK ")) << text;
    // JUCE's own reader has to accept the blob, as hosts and older projects hand over the same
    // form.
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize())->getTagName(), "VANTORIK");
}

TEST_F (ProcessorState, AttributesComeInTheirOrderAndLoopKeysOnlyWithALoop)
{
    VantorikProcessor empty (false);
    // With no loop and the window at its normal size, the loop keys and uiScale are left out
    // instead of being written empty.
    EXPECT_EQ (attributeNames (*stateXml (empty)).joinIntoString (","),
               "pattern,folder,captureBars,pile2,thru,advanced,loopKind,mixWithTrack,mixWithPinned");

    VantorikProcessor p (false);
    useFile (p, loopFile());
    p.uiScale = 1.5;
    const auto xml = stateXml (p);
    EXPECT_EQ (attributeNames (*xml).joinIntoString (","),
               "loop,loopName,beats,regionStart,regionEnd,pattern,folder,captureBars,pile2,thru,uiScale,advanced,"
               "loopKind,mixWithTrack,mixWithPinned");
    EXPECT_EQ (xml->getStringAttribute ("loop"), loopFile().getFullPathName());
    EXPECT_EQ (xml->getStringAttribute ("loopName"), "Clicks");
    // The whole file is the region.
    EXPECT_EQ (xml->getIntAttribute ("regionStart"), 0);
    // -1 stands for the end of the file, so a whole-file loop does not store its length.
    EXPECT_EQ (xml->getIntAttribute ("regionEnd"), -1);
    // One child for each parameter, including those still at their defaults.
    EXPECT_EQ (xml->getNumChildElements(), 22);
}

TEST_F (ProcessorState, LoopRegionBeatsAndSettingsComeBack)
{
    VantorikProcessor a (false);
    useFile (a, loopFile());
    auto region = LoopData::region (currentLoop (a), 0, 48000);
    // Set by hand before setLoop, so the test sees the stored beat count come back and not a newly
    // detected one.
    region->beats = 8;
    a.setLoop (std::move (region), {});
    a.loopKind = 1;
    a.mixWithTrack = true;
    a.mixWithPinned = true;
    // Zero has to be written out: a missing captureBars would come back as 1.
    a.captureBars = 0;
    a.folder = temp.file ("loops").getFullPathName();
    {
        const auto xml = stateXml (a);
        EXPECT_EQ (xml->getIntAttribute ("regionStart"), 0);
        EXPECT_EQ (xml->getIntAttribute ("regionEnd"), 48000);
        EXPECT_EQ (xml->getIntAttribute ("beats"), 8);
    }

    // The folder has to exist before b restores, because the restore also lists its sounds.
    temp.file ("loops").createDirectory();
    VantorikProcessor b (false);
    restore (b, save (a));
    const auto restored = currentLoop (b);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->path, loopFile().getFullPathName());
    EXPECT_EQ (restored->regionStart, 0);
    EXPECT_EQ (restored->regionEnd, 48000);
    EXPECT_EQ (restored->beats, 8);
    EXPECT_EQ (b.loopKind, 1);
    EXPECT_TRUE (b.mixWithTrack);
    EXPECT_TRUE (b.mixWithPinned);
    EXPECT_EQ (b.captureBars, 0);
    EXPECT_EQ (b.folder, temp.file ("loops").getFullPathName());
    EXPECT_EQ (b.folderSounds.size(), 1);
    // An empty status text means the restore had nothing to report, such as a missing file.
    EXPECT_EQ (b.shownText, "");
    // Cleared afterwards, the project still names the loop it came with.
    b.clearLoop();
    // Clearing the loop does not drop the reference the state brought in, so saving again still
    // points to the file.
    EXPECT_EQ (stateXml (b)->getStringAttribute ("loop"), loopFile().getFullPathName());

    // A region that starts later keeps both ends.
    a.setLoop (LoopData::region (currentLoop (a), 12000, 60000), {});
    VantorikProcessor c (false);
    restore (c, save (a));
    EXPECT_EQ (currentLoop (c)->regionStart, 12000);
    // 60000 lies beyond the end of the region a held before, which was 48000. Region positions
    // therefore count from the start of the file, not from the earlier region.
    EXPECT_EQ (currentLoop (c)->regionEnd, 60000);
}

TEST_F (ProcessorState, StarterReferencesNameTheFileOrTheKit)
{
    VantorikProcessor kit (false);
    // This comes before any files are written to the starter folder, so index 3 means a built-in
    // kit.
    restore (kit, blobOf ("<VANTORIK loop=\"starter:3\"/>"));
    ASSERT_NE (currentLoop (kit), nullptr);
    EXPECT_EQ (currentLoop (kit)->starterIndex, 3);
    EXPECT_EQ (currentLoop (kit)->name, StarterLoops::make (3)->name);
    EXPECT_EQ (stateXml (kit)->getStringAttribute ("loop"), "starter:3");
    // Built-in kits count as drums when the state does not say.
    EXPECT_EQ (kit.loopKind, 0);

    loop_files::writeClicks (StarterLoops::folderForTests.getChildFile ("Beat A.wav"), 1.0);
    loop_files::writeClicks (StarterLoops::folderForTests.getChildFile ("Beat B.wav"), 1.0);
    // The order of the list is taken from files() itself, so the checks below use files[1] and do
    // not assume which beat that is.
    const auto files = StarterLoops::files();
    ASSERT_EQ (files.size(), 2);
    VantorikProcessor named (false);
    restore (named, blobOf ("<VANTORIK loop=\"starter:" + files[1].getFileName() + "\"/>"));
    EXPECT_EQ (currentLoop (named)->starterIndex, 1);
    // A starter that comes from a file is saved by name, a built-in kit by number.
    EXPECT_EQ (stateXml (named)->getStringAttribute ("loop"), "starter:" + files[1].getFileName());
}

TEST_F (ProcessorState, AMissingLoopFileIsNamedAndTheLoopBeforeItPlaysOn)
{
    const auto gone = loopFile ("Gone 96.wav");
    VantorikProcessor a (false);
    useFile (a, gone);
    a.setPlain ("chaos", 12.0f);
    const auto state = save (a);
    // Deleted after saving, so the state holds a path that was good when it was written.
    ASSERT_TRUE (gone.deleteFile());

    VantorikProcessor b (false);
    useFile (b, loopFile());
    restore (b, state);
    EXPECT_EQ (b.shownText, "Missing: Gone 96.wav");
    EXPECT_EQ (currentLoop (b)->path, loopFile().getFullPathName());
    // The settings are applied even though the loop could not be found.
    EXPECT_FLOAT_EQ (b.chaos01(), 0.12f);

    // Without a loop of its own the project keeps naming the missing file.
    VantorikProcessor c (false);
    restore (c, state);
    EXPECT_EQ (currentLoop (c), nullptr);
    EXPECT_EQ (stateXml (c)->getStringAttribute ("loop"), gone.getFullPathName());

    // A path from another machine is only read as a name.
    VantorikProcessor d (false);
    restore (d, blobOf ("<VANTORIK loop=\"C:\\Loops\\Break 96.wav\"/>"));
    // The backslashes are understood on any platform, so the message shows the file name and not
    // the whole path.
    EXPECT_EQ (d.shownText, "Missing: Break 96.wav");
}

TEST_F (ProcessorState, LoopKindComesFromTheLoopWhenTheStateHasNone)
{
    VantorikProcessor a (false);
    useFile (a, loopFile());
    auto xml = stateXml (a);
    // Makes a state that says nothing about the kind, while the rest stays as the processor wrote
    // it.
    xml->removeAttribute ("loopKind");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);

    VantorikProcessor b (false);
    // The kind is 0 or 1, so 1 minus it is the wrong one. The check can pass only if the restore
    // works the kind out from the loop again.
    b.loopKind = 1 - (int) currentLoop (a)->detectKind().kind;
    restore (b, block);
    EXPECT_EQ (b.loopKind, (int) currentLoop (a)->detectKind().kind);
}

TEST_F (ProcessorState, MissingAndUnreadableParametersTakeTheirDefaults)
{
    VantorikProcessor p (false);
    p.setPlain ("chaos", 80.0f);
    p.setPlain ("swing", 70.0f);
    // swing is not a number, trim is too large for a double, and chaos is missing. None of them
    // may keep its old value or let a non-finite one through to the audio.
    restore (p, blobOf ("<VANTORIK><PARAM id=\"swing\" value=\"nan\"/><PARAM id=\"trim\" value=\"1e999\"/></VANTORIK>"));
    // The default is stored as 0 to 1, so it is converted to the knob's own scale and then divided
    // by 100 to match chaos01.
    EXPECT_FLOAT_EQ (p.chaos01(), p.parameters.getParameter ("chaos")->convertFrom0to1 (
                                      p.parameters.getParameter ("chaos")->getDefaultValue()) / 100.0f);
    EXPECT_FLOAT_EQ (p.raw ("swing")->load(), 50.0f);
    EXPECT_TRUE (std::isfinite (p.raw ("trim")->load()));
}

TEST_F (ProcessorState, PatternEditsAndStarredBonesComeBackOverTheSameSlices)
{
    VantorikProcessor a (false);
    useFile (a, loopFile());
    a.toggleLock (1);
    a.setSliceDb (2, -6);
    a.setSlicePitch (0, 5);
    // Puts the edited pattern on the pile as its first bone.
    a.updatePile();
    ASSERT_EQ (a.pile.size(), 1u);
    a.pile[0].starred = true;
    // 0.8125 is 13/16 and so exact in binary; the seed has nine digits, which shows that it is
    // stored in full.
    a.pile[0].fills.push_back ({ 0.8125f, -7.0f, 123456789u });
    // Rolls a new pattern, which becomes a second bone without a star. It is also the playing
    // pattern encoded below, so pattern and starred bone differ and cannot be mistaken for each
    // other.
    a.rollNow();
    a.updatePile();
    ASSERT_EQ (a.pile.size(), 2u);
    const auto pattern = PatternCodec::encode (a.shuffler);

    VantorikProcessor b (false);
    restore (b, save (a));
    EXPECT_EQ (PatternCodec::encode (b.shuffler), pattern);
    // Only the starred bone is kept, with its id and its fill.
    ASSERT_EQ (b.pile.size(), 1u);
    EXPECT_EQ (b.pile[0].id, a.pile[0].id);
    EXPECT_EQ (b.pile[0].steps, a.pile[0].steps);
    ASSERT_EQ (b.pile[0].fills.size(), 1u);
    EXPECT_EQ (b.pile[0].fills[0].seed, 123456789u);
    // Saving again gives the same pile text, so repeated saves and loads do not change it.
    EXPECT_EQ (stateXml (b)->getStringAttribute ("pile2"), stateXml (a)->getStringAttribute ("pile2"));
}

TEST_F (ProcessorState, OnlyTheLegacyPileIsReadInItsOldStepForm)
{
    VantorikProcessor a (false);
    useFile (a, loopFile());
    const auto slices = a.shuffler.steps.load();
    // The old entry needs one step for each slice: the special first step plus at least one in the
    // tail.
    ASSERT_GT (slices, 1);
    juce::StringArray tail;
    for (int i = 1; i < slices; ++i)
        tail.add (juce::String (i));
    auto xml = stateXml (a);
    // The newer attribute has to go, so that the restore has just the old one to read.
    xml->removeAttribute ("pile2");
    // The entry is the bone's id, a colon, then one number per step. 65539 is 65536 + 3: a flag in
    // bit 16 over slice 3. The other steps play their own slice.
    xml->setAttribute ("pile", "4:65539," + tail.joinIntoString (","));
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);

    VantorikProcessor b (false);
    restore (b, block);
    ASSERT_EQ (b.pile.size(), 1u);
    EXPECT_EQ (b.pile[0].id, 4);
    // The old text carries no star mark, and its bones come back starred.
    EXPECT_TRUE (b.pile[0].starred);
    // Slice 3 with the old reverse bit moved into the step word.
    EXPECT_EQ (b.pile[0].steps[0], StepCode::pack (3, StepFx::reverse));
}
