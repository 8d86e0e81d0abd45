/*
 * Checks how a processor built with `true`, the LITE edition, behaves: how its dice spread their
 * values, what one dice click does in different THRU and loop states, that loop passes leave its
 * pattern alone, and what a restored project does to THRU. The two distribution tests draw
 * thousands of values from a generator with a fixed seed and compare the counts with expected
 * ones, so a run can be repeated. A click depends on both THRU and the loop, so tests that want a
 * roll first bring in a loop and then clear liteThru. Results are read back from parameters, the
 * processor's counters and the log.
 */
#include "support/SteadySong.h"
#include "tests/processor/StateFixture.h"

namespace
{
class Editions : public StateTest
{
protected:
    // Rounded, not truncated: the float product may land just below the whole number, and the
    // counts are keyed by the result.
    static int chaosPercent (const VantorikProcessor& p) { return juce::roundToInt (p.chaos01() * 100.0f); }

    // A LITE instance with a loop and THRU no longer armed, as after a
    // restored project.
    void liteWithLoop (VantorikProcessor& p) const
    {
        useFile (p, loopFile());
        p.liteThru = false;
    }
};

// Pearson's statistic of counts against expected counts.
double chiSquare (const std::map<int, int>& counts, const std::map<int, double>& expected)
{
    double sum = 0.0;
    // Walks the expected values, so a counted value that is not expected adds nothing; callers
    // check the first and last key for that. With 200 expected and 210 counted the term is 10 * 10
    // / 200 = 0.5.
    for (const auto& [value, e] : expected)
    {
        // find, because counts is const. A value that was not drawn counts as 0 and adds its full
        // expected count to the sum.
        const auto it = counts.find (value);
        const auto d = (it == counts.end() ? 0 : it->second) - e;
        sum += d * d / e;
    }
    return sum;
}
} // namespace

TEST_F (Editions, MildDiceGiveThirtyOneEquallyLikelyChaosValues)
{
    const juce::int64 seed = 20261221;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    juce::Random random (seed);
    VantorikProcessor p (true);

    // 6200 / 31 gives 200 expected draws per value.
    constexpr int draws = 6200;
    std::map<int, int> counts, fills;
    for (int i = 0; i < draws; ++i)
    {
        p.liteRandomize (true, random);
        ++counts[chaosPercent (p)];
        ++fills[p.raw ("filllength")->load() > 0.5f ? 2 : 1];
        // No timer tick is run in between, so the roll itself has to leave lastChaos equal to the
        // new value.
        ASSERT_FLOAT_EQ (p.lastChaos, p.chaos01());
    }
    std::map<int, double> expected;
    for (int v = 15; v <= 45; ++v)
        expected[v] = draws / 31.0;
    // 31 different keys between 15 and 45 leave neither a gap nor a value outside.
    EXPECT_EQ (counts.size(), 31u);
    EXPECT_EQ (counts.begin()->first, 15);
    EXPECT_EQ (counts.rbegin()->first, 45);
    // 30 degrees of freedom: above 59.7 happens once in a thousand runs.
    EXPECT_LT (chiSquare (counts, expected), 59.7);
    // One and two beats are equally likely: 3100 expected, with a standard deviation of sqrt
    // (1550), about 39.4. Four of those allow about 157 either way.
    EXPECT_NEAR (fills[1], draws / 2, 4 * std::sqrt (draws / 4.0));
}

TEST_F (Editions, DiceMostlyGiveTheMiddleRangeSometimesTheEdges)
{
    const juce::int64 seed = 4711;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    juce::Random random (seed);
    VantorikProcessor p (true);

    constexpr int draws = 20000;
    struct Range
    {
        int first, last;
        double probability;
    };
    // The probabilities add up to 1 and the ranges hold 5 + 66 + 15 + 5 = 91 values. Per value
    // that is 240 draws in 10..14, about 254.5 in 15..80, about 113 in 81..95 and 60 in 96..100.
    const Range ranges[] = { { 10, 14, 0.06 }, { 15, 80, 0.84 }, { 81, 95, 0.085 }, { 96, 100, 0.015 } };
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i)
    {
        p.liteRandomize (false, random);
        ++counts[chaosPercent (p)];
    }

    std::map<int, double> expected;
    for (const auto& r : ranges)
    {
        int inRange = 0;
        for (int v = r.first; v <= r.last; ++v)
        {
            inRange += counts[v];
            expected[v] = draws * r.probability / (r.last - r.first + 1);
        }
        // Spread of a yes-or-no count: for 96..100 it is sqrt (20000 * 0.015 * 0.985), about 17,
        // so 300 may be off by about 69.
        const auto sigma = std::sqrt (draws * r.probability * (1.0 - r.probability));
        EXPECT_NEAR (inRange, draws * r.probability, 4.0 * sigma) << r.first << ".." << r.last;
    }
    // Indexing in the loop above left an entry for each value from 10 to 100, so another first or
    // last key means a draw outside that range.
    EXPECT_EQ (counts.begin()->first, 10);
    EXPECT_EQ (counts.rbegin()->first, 100);
    // Every value within its range equally likely: 90 degrees of freedom,
    // above 124 once in a thousand runs.
    EXPECT_LT (chiSquare (counts, expected), 124.0);
}

TEST_F (Editions, EachDiceLogsWhatItChose)
{
    juce::Random random (99);
    VantorikProcessor p (true);
    p.liteRandomize (false, random);
    // Read back from the parameters after the roll, so the log line is held against what was
    // really set.
    const auto chaos = chaosPercent (p);
    const auto beats = p.raw ("filllength")->load() > 0.5f ? 2 : 1;
    const auto expected = juce::String ("Move: Dice: CHAOS ") + juce::String (chaos) + " %, fill " + juce::String (beats)
                          + (beats == 1 ? " beat" : " beats");
    EXPECT_TRUE (logLines()[logLines().size() - 1].endsWith (expected)) << logLines().joinIntoString ("\n");
}

TEST_F (Editions, TheDiceStopsThruRollsALoopOrArmsThru)
{
    {
        // THRU armed, as a LITE instance starts: the dice only stops it.
        VantorikProcessor p (true);
        ASSERT_TRUE (p.liteThru);
        // The serial moves with each new pattern; standing still shows that this click rolled
        // nothing.
        const auto serial = p.shuffler.patternSerial.load();
        p.liteClick();
        EXPECT_FALSE (p.liteThru);
        EXPECT_EQ (chaosPercent (p), 30);
        EXPECT_EQ (p.shuffler.patternSerial.load(), serial);
        EXPECT_TRUE (Log::fileForTests.loadFileAsString().contains ("Move: Dice: stop THRU"));
    }
    {
        // A loop: new CHAOS and a new pattern at once, each roll its own seed.
        VantorikProcessor p (true);
        liteWithLoop (p);
        // Any value but 0 will do here: the roll must start the pass count again.
        p.passCount = 3;
        const auto serial = p.shuffler.patternSerial.load();
        const auto counter = p.rollCounter.load();
        const auto changes = p.changeCount.load();
        p.liteClick();
        p.liteClick();
        // Both clicks roll, as the first leaves THRU off and the loop in place. Exactly one step
        // per click also rules out a second roll caused by the CHAOS change.
        EXPECT_EQ (p.shuffler.patternSerial.load(), serial + 2);
        EXPECT_EQ (p.rollCounter.load(), counter + 2);
        EXPECT_EQ (p.changeCount.load(), changes + 2);
        EXPECT_EQ (p.passCount.load(), 0);
        EXPECT_GE (chaosPercent (p), 10);
        EXPECT_FALSE (p.liteThru);
        EXPECT_EQ (logLines().joinIntoString ("\n").indexOf ("Dice: CHAOS") >= 0, true);
    }
    {
        // No loop: THRU is armed to record one, nothing else changes.
        VantorikProcessor p (true);
        p.liteThru = false;
        p.liteClick();
        EXPECT_TRUE (p.liteThru);
        EXPECT_EQ (chaosPercent (p), 30);
        EXPECT_TRUE (logLines()[logLines().size() - 1].endsWith ("Move: Dice: nothing recorded yet - THRU records"));
    }
}

TEST_F (Editions, LiteNeverRollsAtAPass)
{
    // The full edition is the control: if the set-up produced no passes, its serial would stand
    // still too and the test would fail.
    for (const bool lite : { false, true })
    {
        VantorikProcessor p (lite);
        p.prepareToPlay (48000.0, 512);
        useFile (p, loopFile());
        p.liteThru = false;
        // The full edition rolls at every pass at this CHAOS.
        p.setPlain ("chaos", 100.0f);
        p.setPlain ("mix", 100.0f);
        p.setPlain ("fillevery", 0.0f);
        const auto serial = p.shuffler.patternSerial.load();

        SteadySong song;
        p.setPlayHead (&song);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // Five passes of the 4-beat loop.
        for (int b = 0; b < 5 * 96000 / 512; ++b)
        {
            // processBlock works in place, so the last output would otherwise come back as input.
            // The 937 blocks are 479744 samples, 256 short of five full passes.
            buffer.clear();
            p.processBlock (buffer, midi);
            song.advance (512, 48000.0);
        }
        // song is declared after p and so destroyed before it; p must let go of the pointer first.
        p.setPlayHead (nullptr);
        if (lite)
            EXPECT_EQ (p.shuffler.patternSerial.load(), serial);
        else
            EXPECT_GE (p.shuffler.patternSerial.load(), serial + 2);
    }
}

TEST_F (Editions, LiteKeepsThruArmedUnlessAProjectBringsALoop)
{
    VantorikProcessor source (false);
    // The project is saved by a full instance and restored into a LITE one below, so the loop also
    // has to cross editions.
    useFile (source, loopFile());
    const auto withLoop = save (source);

    VantorikProcessor empty (true);
    // A project without a loop: its CHAOS of 60 is taken over, but THRU stays armed.
    restore (empty, blobOf ("<VANTORIK><PARAM id=\"chaos\" value=\"60\"/></VANTORIK>"));
    EXPECT_TRUE (empty.liteThru);
    EXPECT_FLOAT_EQ (empty.chaos01(), 0.6f);

    VantorikProcessor loaded (true);
    restore (loaded, withLoop);
    EXPECT_FALSE (loaded.liteThru);
    EXPECT_NE (currentLoop (loaded), nullptr);
}
