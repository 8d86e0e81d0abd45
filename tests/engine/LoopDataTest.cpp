#include "engine/LoopData.h"

#include "DrumSynth.h"

#include <gtest/gtest.h>

namespace
{
LoopData loopWith (std::initializer_list<std::initializer_list<float>> channels, double sampleRate = 48000.0)
{
    LoopData loop;
    loop.sampleRate = sampleRate;
    loop.audio.setSize ((int) channels.size(), (int) channels.begin()->size());
    int ch = 0;
    for (const auto& samples : channels)
    {
        int i = 0;
        for (auto s : samples)
            loop.audio.setSample (ch, i++, s);
        ++ch;
    }
    return loop;
}

// A whole file of `samples` samples whose value tells its position, so that
// a region's audio shows where it came from.
LoopData rampFile (int samples, double sampleRate = 48000.0)
{
    LoopData loop;
    loop.name = "Ramp";
    loop.category = "Your loop";
    loop.path = "/loops/Ramp.wav";
    loop.sampleRate = sampleRate;
    loop.audio.setSize (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        loop.audio.setSample (0, i, (float) i / (float) samples);
        loop.audio.setSample (1, i, -(float) i / (float) samples);
    }
    loop.keepAsFull();
    return loop;
}
} // namespace

TEST (LoopData, NewObjectHasTheDocumentedValues)
{
    const LoopData loop;
    EXPECT_TRUE (loop.name.isEmpty() && loop.category.isEmpty() && loop.path.isEmpty());
    EXPECT_EQ (loop.starterIndex, -1);
    EXPECT_EQ (loop.audio.getNumChannels(), 0);
    EXPECT_EQ (loop.audio.getNumSamples(), 0);
    EXPECT_EQ (loop.sampleRate, 48000.0);
    EXPECT_TRUE (loop.peaks.empty() && loop.hits.empty() && loop.hitClass.empty() && loop.fullPeaks.empty());
    EXPECT_EQ (loop.beats, 4);
    EXPECT_EQ (loop.beatsOrig, 4);
    EXPECT_EQ (loop.tempo, 0.0);
    EXPECT_EQ (loop.full, nullptr);
    EXPECT_EQ (loop.regionStart, 0);
    EXPECT_EQ (loop.regionEnd, 0);
    static_assert (sizeof (Bone) == 1);
    EXPECT_EQ ((int) Bone::other, 4);
    EXPECT_EQ ((int) LoopKind::percussion, 1);
}

TEST (LoopData, PeaksOfEmptyAndSilentLoopsAreZeros)
{
    LoopData empty;
    empty.computePeaks (8192);
    EXPECT_EQ (empty.peaks, std::vector<float> (8192, 0.0f));

    LoopData silent;
    silent.audio.setSize (2, 50000);
    silent.audio.clear();
    silent.computePeaks (8192);
    EXPECT_EQ (silent.peaks, std::vector<float> (8192, 0.0f));

    auto zeros = loopWith ({ { 0.0f, 0.0f, 0.0f } });
    zeros.computePeaks (4);
    EXPECT_EQ (zeros.peaks, std::vector<float> (4, 0.0f));
}

TEST (LoopData, PeaksAreBucketMaximaOverChannelsScaledToOne)
{
    // Buckets of floor(i*L/n) .. floor((i+1)*L/n): with L = 6 and n = 3 they
    // are {0,1}, {2,3}, {4,5}; the right channel is louder in the middle.
    auto loop = loopWith ({ { 0.1f, -0.2f, 0.3f, 0.0f, 0.05f, -0.4f }, { 0.0f, 0.0f, 0.1f, -0.8f, 0.0f, 0.0f } });
    loop.computePeaks (3);
    ASSERT_EQ (loop.peaks.size(), 3u);
    EXPECT_FLOAT_EQ (loop.peaks[0], 0.2f / 0.8f);
    EXPECT_EQ (loop.peaks[1], 1.0f);
    EXPECT_FLOAT_EQ (loop.peaks[2], 0.4f / 0.8f);

    const auto kit = drum_synth::loopOf ({ { drum_synth::Sound::kick, 0.1 }, { drum_synth::Sound::hat, 0.6 } }, 1.0);
    auto analysed = kit;
    analysed.computePeaks (8192);
    EXPECT_EQ (*std::max_element (analysed.peaks.begin(), analysed.peaks.end()), 1.0f);
}

TEST (LoopData, MorePeaksThanSamplesShareSamples)
{
    // L = 3, n = 6: every bucket gets at least one sample, neighbours share.
    auto loop = loopWith ({ { 0.5f, -1.0f, 0.25f } });
    loop.computePeaks (6);
    EXPECT_EQ (loop.peaks, (std::vector<float> { 0.5f, 0.5f, 1.0f, 1.0f, 0.25f, 0.25f }));
}

TEST (LoopData, KeepAsFullMakesTheAudioTheWholeFile)
{
    auto loop = loopWith ({ { 0.25f, -0.5f, 0.125f, 0.0f } });
    loop.peaks = { 0.7f };
    loop.keepAsFull();

    EXPECT_EQ (loop.peaks, std::vector<float> { 0.7f });
    EXPECT_EQ (loop.regionStart, 0);
    EXPECT_EQ (loop.regionEnd, 4);
    ASSERT_NE (loop.full, nullptr);
    EXPECT_NE (loop.full->getReadPointer (0), loop.audio.getReadPointer (0));
    EXPECT_EQ (loop.full->getSample (0, 1), -0.5f);
    ASSERT_EQ (loop.fullPeaks.size(), 16384u);
    EXPECT_EQ (loop.fullPeaks[0], 0.5f);
    EXPECT_EQ (loop.fullPeaks[16383], 0.0f);

    // Copies share the whole file but own their audio.
    const auto copy = loop;
    EXPECT_EQ (copy.full, loop.full);
    EXPECT_NE (copy.audio.getReadPointer (0), loop.audio.getReadPointer (0));
    EXPECT_EQ (copy.audio.getSample (0, 0), 0.25f);
}

TEST (LoopData, RegionClampsToAtLeastOneSampleOfTheFile)
{
    const auto file = rampFile (1000);
    struct Case
    {
        int a, b, start, end;
    };
    const Case cases[] = {
        { 100, 400, 100, 400 },
        { -50, 10, 0, 10 },     // a negative start begins at 0
        { 1000, 2000, 999, 1000 }, // a start at the end keeps the last sample
        { 5000, 10, 999, 1000 },
        { 300, 300, 300, 301 }, // an end at or before the start keeps one sample
        { 300, 20, 300, 301 },
        { 900, 5000, 900, 1000 },
    };
    for (const auto& c : cases)
    {
        const auto region = LoopData::region (file, c.a, c.b);
        EXPECT_EQ (region->regionStart, c.start) << c.a << ", " << c.b;
        EXPECT_EQ (region->regionEnd, c.end) << c.a << ", " << c.b;
        ASSERT_EQ (region->audio.getNumSamples(), c.end - c.start);
        ASSERT_EQ (region->audio.getNumChannels(), 2);
        EXPECT_EQ (region->audio.getSample (0, 0), (float) c.start / 1000.0f);
        EXPECT_EQ (region->audio.getSample (1, region->audio.getNumSamples() - 1), -(float) (c.end - 1) / 1000.0f);
    }
}

TEST (LoopData, RegionCopiesTheSourceAndSharesItsFile)
{
    auto file = rampFile (48000);
    file.starterIndex = 3;
    const auto region = LoopData::region (std::make_shared<const LoopData> (file), 12000, 36000);

    EXPECT_EQ (region->name, "Ramp");
    EXPECT_EQ (region->category, "Your loop");
    EXPECT_EQ (region->path, "/loops/Ramp.wav");
    EXPECT_EQ (region->starterIndex, 3);
    EXPECT_EQ (region->full, file.full);
    EXPECT_EQ (region->fullPeaks, file.fullPeaks);
    EXPECT_EQ (region->peaks.size(), 8192u);
    EXPECT_EQ (region->peaks.back(), 1.0f);
    EXPECT_EQ (region->hits, region->findHits (50.0f));
    EXPECT_EQ (region->hitClass, region->classify (region->hits));

    // A region of a region still cuts from the whole file.
    const auto inner = LoopData::region (*region, 0, 100);
    EXPECT_EQ (inner->audio.getSample (0, 0), 0.0f);
}

TEST (LoopData, RegionDerivesTempoAndBeats)
{
    // 96000 samples at 48 kHz counted as 4 beats: 120 BPM.
    auto file = rampFile (96000);
    file.beatsOrig = 4;
    const auto half = LoopData::region (file, 0, 48000);
    EXPECT_DOUBLE_EQ (half->tempo, 120.0);
    EXPECT_EQ (half->beats, 2);
    EXPECT_EQ (half->beatsOrig, 2);
    EXPECT_EQ (LoopData::region (file, 0, 1000)->beats, 1);

    // Halves round away from zero: 1.5 beats count as 2, 2.5 as 3.
    EXPECT_EQ (LoopData::region (file, 0, 36000)->beats, 2);
    EXPECT_EQ (LoopData::region (file, 0, 60000)->beats, 3);
    EXPECT_EQ (LoopData::region (file, 0, 59999)->beats, 2);

    // A known tempo is kept whatever the source's beats.
    auto withTempo = *half;
    withTempo.beatsOrig = 7;
    withTempo.beats = 3;
    const auto again = LoopData::region (withTempo, 0, 96000);
    EXPECT_DOUBLE_EQ (again->tempo, 120.0);
    EXPECT_EQ (again->beats, 4);

    // The tempo comes from the source's current region and its beatsOrig
    // (at least 1): 24000 samples as 0 beats → 1 beat → 120 BPM.
    auto small = *LoopData::region (file, 0, 24000);
    small.tempo = 0.0;
    small.beatsOrig = 0;
    EXPECT_DOUBLE_EQ (LoopData::region (small, 0, 96000)->tempo, 120.0);
}
