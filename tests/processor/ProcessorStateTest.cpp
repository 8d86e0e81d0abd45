#include "processor/HiddenSettings.h"
#include "tests/processor/ProcessorFixture.h"

namespace
{
class ProcessorState : public ProcessorTest
{
protected:
    static juce::MemoryBlock save (VantorikProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    static void restore (VantorikProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    static juce::MemoryBlock blobOf (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    }
};
} // namespace

TEST_F (ProcessorState, ParametersAndSettingsSurviveARoundTrip)
{
    VantorikProcessor a (false);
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
    ASSERT_NE (xml->getChildByName ("LITEHIDDEN"), nullptr);

    VantorikProcessor b (true);
    restore (b, save (a));
    EXPECT_FLOAT_EQ (b.chaos01(), 0.77f);
    EXPECT_FLOAT_EQ (b.raw ("mix")->load(), 15.0f);
    EXPECT_FALSE (b.parameters.state.getChildWithName ("LITEHIDDEN").isValid());
}

TEST_F (ProcessorState, LiteTakesAFullEditionStateIntoItsHiddenSet)
{
    VantorikProcessor full (false);
    full.setPlain ("chaos", 90.0f);
    full.setPlain ("groove", 0.0f);

    VantorikProcessor lite (true);
    restore (lite, save (full));
    EXPECT_FLOAT_EQ (lite.chaos01(), 0.9f);
    EXPECT_FALSE (lite.grooveOn());
}

TEST_F (ProcessorState, CaptureLengthIsClampedAndDefaultsToOneBar)
{
    const std::vector<std::pair<const char*, int>> cases {
        { "<VANTORIK captureBars=\"12\"/>", 8 },
        { "<VANTORIK captureBars=\"-3\"/>", 0 },
        { "<VANTORIK/>", 1 },
    };
    for (const auto& [text, bars] : cases)
    {
        VantorikProcessor p (false);
        restore (p, blobOf (text));
        EXPECT_EQ (p.captureBars, bars) << text;
    }
}

TEST_F (ProcessorState, MixSourceFollowsOldProjectsRules)
{
    VantorikProcessor withLoop (false);
    restore (withLoop, blobOf ("<VANTORIK loop=\"/nowhere/x.wav\"/>"));
    EXPECT_TRUE (withLoop.mixWithTrack);

    VantorikProcessor neither (false);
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

    restore (p, blobOf ("<OTHER><PARAM id=\"chaos\" value=\"90\"/></OTHER>"));
    const char junk[] = "VC2!\x05\0\0\0<VAN";
    p.setStateInformation (junk, (int) sizeof (junk));
    p.setStateInformation (junk, 4);
    p.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (p.chaos01(), 0.4f);
}
