#include "engine/PatternCodec.h"
#include "tests/processor/SlicingFixture.h"

#include <algorithm>

namespace
{
SliceMap::Ptr mapOf (VantorikProcessor& p)
{
    const juce::SpinLock::ScopedLockType lock (p.loopLock);
    return p.sliceMap;
}

struct GridCase
{
    int beats;
    int cut;
    int slices;
    double sliceBeats;
};
} // namespace

TEST_F (SlicingTest, GridCutsCoarsenByOctavesUntilAtMost256Slices)
{
    // 400 samples per beat keeps a 256-beat loop small.
    const GridCase cases[] = {
        { 4, 1, 16, 0.25 },  { 4, 2, 8, 0.5 },     { 4, 3, 4, 1.0 },    { 3, 3, 3, 1.0 },
        { 128, 1, 256, 0.5 }, { 256, 1, 256, 1.0 }, { 256, 3, 256, 1.0 }, { 512, 2, 256, 2.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.beats) + " beats, cut " + juce::String (c.cut));
        VantorikProcessor p (false);
        setCut (p, c.cut);
        p.setLoop (makeLoop (c.beats * 400, c.beats, 8000.0), {});

        const auto map = mapOf (p);
        ASSERT_NE (map, nullptr);
        ASSERT_EQ (map->slices(), c.slices);
        EXPECT_EQ (p.shuffler.steps.load(), c.slices);
        EXPECT_EQ (map->lengthBeats, (double) c.beats);
        for (int i = 0; i < c.slices; ++i)
        {
            EXPECT_EQ (map->startSamples[(size_t) i], (int) std::lround (i * c.sliceBeats * 400));
            EXPECT_DOUBLE_EQ (map->startBeats[(size_t) i], i * c.sliceBeats);
        }
        EXPECT_EQ (map->startSamples.back() + map->lengths.back(), c.beats * 400);
        EXPECT_EQ (p.lastCut, c.cut);
        EXPECT_EQ (p.audioCut.load(), c.cut);
    }
}

TEST_F (SlicingTest, HitCutsGiveOneSlicePerDistinctHitAndOneSliceAtLeast)
{
    VantorikProcessor p (false);
    setCut (p, 0);

    std::vector<int> hits;
    for (int i = 0; i < 256; ++i)
        hits.push_back (i * 100);
    p.setLoop (makeLoop (256 * 100 + 37, 4, 8000.0, hits), {});
    auto map = mapOf (p);
    ASSERT_EQ (map->slices(), 256);
    EXPECT_EQ (map->startSamples.back() + map->lengths.back(), 256 * 100 + 37);

    // A repeated position gives no slice of its own.
    p.setLoop (makeLoop (1000, 4, 8000.0, { 0, 300, 300, 600 }), {});
    map = mapOf (p);
    EXPECT_EQ (map->startSamples, (std::vector<int> { 0, 300, 600 }));
    EXPECT_EQ (map->lengths, (std::vector<int> { 300, 300, 400 }));

    // No hits, and no samples at all: one slice.
    p.setLoop (makeLoop (1000, 4, 8000.0, {}), {});
    EXPECT_EQ (mapOf (p)->lengths, std::vector<int> { 1000 });
    p.setLoop (makeLoop (0, 4, 8000.0, {}), {});
    map = mapOf (p);
    ASSERT_EQ (map->slices(), 1);
    EXPECT_EQ (map->lengths[0], 1);
    EXPECT_EQ (map->startBeats[0], 0.0);
    EXPECT_EQ (map->firstHit, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (p.shuffler.steps.load(), 1);
}

TEST_F (SlicingTest, HitsJoinASliceOnlyClearOfItsEdgesAndOfTheHitBefore)
{
    // 48 kHz: 5 ms is 240 samples. CUT 1/4 on four beats of 4800 samples.
    VantorikProcessor p (false);
    setCut (p, 3);
    const int s = 4800; // slice 1 runs 4800..9600
    const std::vector<int> hits { 0,
                                  s + 240,          // not clear of the start
                                  s + 241,          // joins
                                  s + 481,          // only 240 after the last: not clear
                                  s + 482,          // joins
                                  2 * s - 241,      // joins: 241 before the end
                                  2 * s - 240 + 1 }; // within 5 ms of the end
    p.setLoop (makeLoop (4 * s, 4, 48000.0, hits), {});
    const auto map = mapOf (p);
    ASSERT_EQ (map->slices(), 4);

    EXPECT_EQ (map->firstHit, (std::vector<int> { 0, 1, 5, 6, 7 }));
    EXPECT_EQ (map->hitSamples, (std::vector<int> { 0, s, s + 241, s + 482, 2 * s - 241, 2 * s, 3 * s }));
    EXPECT_DOUBLE_EQ (map->hitBeats[2], 1.0 + 241.0 / s);
    EXPECT_DOUBLE_EQ (map->hitBeats[4], 2.0 - 241.0 / s);
}

TEST_F (SlicingTest, ASliceTakesTheClassOfAHitAtItsStart)
{
    // 48 kHz: 3 ms early is 144 samples, 30 ms late 1440; slices of 4800 and,
    // for the third-of-the-slice limit, CUT 1/16 slices of 1200 (a third: 400).
    struct Case
    {
        int cut;
        int offset;
        Bone expected;
    };
    const Case cases[] = {
        { 3, 0, Bone::snare },   { 3, -144, Bone::snare }, { 3, -145, Bone::none },
        { 3, 1440, Bone::snare }, { 3, 1441, Bone::none }, { 1, 400, Bone::snare },
        { 1, 401, Bone::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.cut) + " / " + juce::String (c.offset));
        VantorikProcessor p (false);
        setCut (p, c.cut);
        const int sliceStart = c.cut == 3 ? 4800 : 1200;
        p.setLoop (makeLoop (4 * 4800, 4, 48000.0, { 0, sliceStart + c.offset }, { Bone::hat, Bone::snare }), {});
        const auto map = mapOf (p);
        EXPECT_EQ (map->sliceClass[0], Bone::hat);
        EXPECT_EQ (map->sliceClass[1], c.expected);
    }
}

TEST_F (SlicingTest, SensFiftyReusesTheStoredHitsAndAnyOtherSensSearchesAnew)
{
    // The stored hits of a silent loop are made up: only they can give slices.
    VantorikProcessor p (false);
    setCut (p, 0);
    const auto loop = makeLoop (8000, 4, 8000.0, { 0, 2000, 4000, 6000 });

    p.setPlain ("sens", 50.0f);
    p.setLoop (loop, {});
    EXPECT_EQ (mapOf (p)->slices(), 4);

    p.setPlain ("sens", 50.5f);
    p.rebuildSlices ({});
    EXPECT_EQ (mapOf (p)->slices(), (int) loop->findHits (50.5f).size());
    EXPECT_NE (mapOf (p)->slices(), 4);
    EXPECT_NEAR (p.lastSens, 50.5f, 0.01f);
}

TEST_F (SlicingTest, AttackFeaturesFollowTheMeanOfTheChannels)
{
    // A constant 0.5 on one channel and 0 on the other is 0.25 in the mean;
    // a constant has no energy above 1500 Hz once the low-pass has settled.
    VantorikProcessor p (false);
    setCut (p, 3);
    auto loop = makeLoop (4 * 4800, 4);
    loop->audio.setSize (2, 4 * 4800);
    loop->audio.clear();
    for (int i = 4800; i < 2 * 4800; ++i)
        loop->audio.setSample (0, i, 0.5f);
    p.setLoop (loop, {});

    const auto map = mapOf (p);
    EXPECT_FLOAT_EQ (map->levels[0], 0.0f);
    EXPECT_FLOAT_EQ (map->lowShares[0], 0.0f);
    EXPECT_NEAR (map->levels[1], 0.25f, 1.0e-6f);
    EXPECT_GT (map->lowShares[1], 0.8f);
    EXPECT_LT (map->highShares[1], 0.01f);
}

TEST_F (SlicingTest, APatternTextIsAppliedOnlyWhenItsSliceCountMatches)
{
    VantorikProcessor source (false);
    setCut (source, 3);
    source.setLoop (makeLoop (16 * 4800, 16), {});
    source.toggleLock (3);
    source.toggleMute (5);
    source.setSliceDb (7, -6);
    const auto text = PatternCodec::encode (source.shuffler);
    ASSERT_TRUE (text.startsWith ("16|"));

    VantorikProcessor p (false);
    setCut (p, 3);
    p.setLoop (makeLoop (16 * 4800, 16), text);
    EXPECT_EQ (PatternCodec::encode (p.shuffler), text);

    // Fifteen slices: ignored, and under KEEP the steps stay in straight order.
    p.setPlain ("keep", 1.0f);
    p.setLoop (makeLoop (15 * 4800, 15), text);
    EXPECT_EQ (p.shuffler.steps.load(), 15);
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ (p.shuffler.stepSlice[(size_t) i].load(), i);
        EXPECT_EQ (p.shuffler.stepFx[(size_t) i].load(), 0);
    }
    EXPECT_EQ (p.shuffler.stepLocked[3].load(), 0);
    EXPECT_EQ (p.shuffler.sliceSkipped[5].load(), 0);
    EXPECT_EQ (p.shuffler.sliceDb[7].load(), 0);
}

TEST_F (SlicingTest, ARecutEmptiesThePileAndRollsOnceUnlessKept)
{
    VantorikProcessor p (false);
    setCut (p, 1);
    p.setPlain ("chaos", 100.0f);
    p.setLoop (makeLoop (4 * 4800, 4), {});
    const auto firstMap = mapOf (p);

    p.pile.push_back ({ { 1, 2, 3 }, true, 7, {} });
    p.nextPileId = 7;
    const int version = p.pileVersion;
    const int serial = p.shuffler.patternSerial.load();
    const int rolls = p.rollCounter.load();

    setCut (p, 2);
    p.rebuildSlices ({});
    const auto map = mapOf (p);
    EXPECT_TRUE (p.pile.empty());
    EXPECT_EQ (p.nextPileId, 0);
    EXPECT_EQ (p.pileVersion, version + 1);
    EXPECT_EQ (p.shuffler.patternSerial.load(), serial + 1);
    EXPECT_EQ (p.rollCounter.load(), rolls + 1);
    EXPECT_EQ (p.pileSerial, p.shuffler.patternSerial.load() - 1);

    // The old map waits on the retired list; the new one has the next id and
    // the live tables are marked as its own.
    EXPECT_EQ (map->id, firstMap->id + 1);
    EXPECT_EQ (p.liveTablesMapId.load(), map->id);
    EXPECT_NE (std::find (p.retired.begin(), p.retired.end(), std::shared_ptr<const void> (firstMap)), p.retired.end());

    // Under KEEP: no roll, straight order.
    p.setPlain ("keep", 1.0f);
    setCut (p, 1);
    p.rebuildSlices ({});
    EXPECT_EQ (p.rollCounter.load(), rolls + 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (p.shuffler.stepSlice[(size_t) i].load(), i);
}

TEST_F (SlicingTest, NothingHappensWithoutALoop)
{
    VantorikProcessor p (false);
    const int changes = p.changeCount.load();
    p.rebuildSlices ("16|0");
    p.setLoop (nullptr, {});
    EXPECT_EQ (mapOf (p), nullptr);
    EXPECT_EQ (p.lastCut, -1);
    EXPECT_EQ (p.changeCount.load(), changes);
}
