#include "engine/Shuffler.h"
#include "engine/Sinc.h"

#include "support/GridSlices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// The renderer on synthetic loops at 48 kHz, where one beat is 2^14 samples of
// the loop and of the output (about 176 BPM): the loop plays at rate 1 and
// every position the renderer adds up is exact.
namespace
{
constexpr double rate = 48000.0;
constexpr int samplesPerBeat = 16384;
constexpr double beatsPerSample = 1.0 / samplesPerBeat;

// A map with slices starting at the given beats, one hit at each slice start.
SliceMap mapOf (const std::vector<double>& starts, double lengthBeats)
{
    SliceMap map;
    const int total = (int) std::lround (lengthBeats * samplesPerBeat);
    for (size_t i = 0; i < starts.size(); ++i)
    {
        map.startBeats.push_back (starts[i]);
        map.startSamples.push_back ((int) std::lround (starts[i] * samplesPerBeat));
        map.sliceClass.push_back (Bone::other);
        map.levels.push_back (1.0f);
        map.lowShares.push_back (0.2f);
        map.highShares.push_back (0.2f);
        map.firstHit.push_back ((int) i);
        map.hitBeats.push_back (starts[i]);
        map.hitSamples.push_back (map.startSamples.back());
    }
    for (size_t i = 0; i < starts.size(); ++i)
        map.lengths.push_back ((i + 1 < starts.size() ? map.startSamples[i + 1] : total) - map.startSamples[i]);
    map.firstHit.push_back ((int) starts.size());
    map.lengthBeats = lengthBeats;
    return map;
}

std::shared_ptr<LoopData> loopOf (double beats, int channels = 1, int perBeat = samplesPerBeat)
{
    auto loop = std::make_shared<LoopData>();
    loop->audio.setSize (channels, (int) std::lround (beats * perBeat));
    loop->audio.clear();
    loop->sampleRate = rate;
    return loop;
}

// A player on the map's steps in straight order, prepared at 48 kHz.
std::unique_ptr<Shuffler> playerFor (const SliceMap& map)
{
    auto s = std::make_unique<Shuffler>();
    s->prepare (rate);
    s->steps = map.slices();
    for (int i = 0; i < Shuffler::maxSteps; ++i)
        s->stepSlice[(size_t) i] = i;
    return s;
}

std::vector<float> render (Shuffler& s, const LoopData& loop, const SliceMap& map, double beat, int count)
{
    juce::AudioBuffer<float> out (1, count);
    out.clear();
    s.render (out, 0, count, beat, beatsPerSample, loop, map);
    return { out.getReadPointer (0), out.getReadPointer (0) + count };
}

// Sample indexes where the signal rises above a small level after silence.
std::vector<int> onsets (const std::vector<float>& x)
{
    std::vector<int> found;
    int quiet = 1000;
    for (int i = 0; i < (int) x.size(); ++i)
    {
        if (std::abs (x[(size_t) i]) > 0.01f && quiet >= 500)
            found.push_back (i);
        quiet = std::abs (x[(size_t) i]) < 0.001f ? quiet + 1 : 0;
    }
    return found;
}

void pulse (LoopData& loop, int at, int width, float value = 1.0f)
{
    for (int c = 0; c < loop.audio.getNumChannels(); ++c)
        for (int i = at; i < at + width; ++i)
            loop.audio.setSample (c, i, value);
}
} // namespace

TEST (Sinc, TableEndsAndShape)
{
    const auto& sinc = Dsp::Sinc::get();
    EXPECT_EQ (sinc.table[0], 1.0f);
    EXPECT_NEAR (sinc.table[2048], 0.0f, 1.0e-7f);
    EXPECT_EQ (sinc.table[2049], 0.0f);
    for (int crossing = 1; crossing < 16; ++crossing)
        EXPECT_NEAR (sinc.table[(size_t) crossing * 128], 0.0f, 1.0e-6f) << crossing;

    // Half a crossing in, against the formula with I0 by its own series.
    auto i0 = [] (double x) {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 50; ++k)
        {
            term *= (x / 2.0) * (x / 2.0) / (k * k);
            sum += term;
        }
        return sum;
    };
    const double expected = (2.0 / M_PI) * i0 (9.0 * std::sqrt (1.0 - 1.0 / 1024.0)) / 1093.5883545113745;
    EXPECT_NEAR (sinc.table[64], expected, 1.0e-6);
    EXPECT_NEAR (sinc.at (0.5), expected, 1.0e-6);
    EXPECT_EQ (sinc.at (16.0), 0.0f);
}

// At rate 1 and whole positions the loop is copied sample for sample once the
// first fade-in is over, across slice boundaries and channels.
TEST (ShufflerRender, StraightOrderCopiesTheLoopBitExactly)
{
    constexpr int perBeat = samplesPerBeat;
    const auto map = GridSlices { .slices = 8, .lengthBeats = 2.0, .samplesPerBeat = perBeat }.make();
    auto loop = loopOf (2.0, 2, perBeat);
    juce::Random random (42);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < loop->audio.getNumSamples(); ++i)
            loop->audio.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    auto s = playerFor (map);
    const int count = loop->audio.getNumSamples();
    juce::AudioBuffer<float> stereo (2, count), mono (1, count);
    stereo.clear();
    mono.clear();
    s->render (stereo, 0, count, 0.0, 1.0 / perBeat, *loop, map);
    auto m = playerFor (map);
    m->render (mono, 0, count, 0.0, 1.0 / perBeat, *loop, map);

    const int settled = s->fadeShort + 1;
    int mismatches = 0;
    for (int i = settled; i < count; ++i)
    {
        mismatches += stereo.getSample (0, i) != loop->audio.getSample (0, i);
        mismatches += stereo.getSample (1, i) != loop->audio.getSample (1, i);
        mismatches += mono.getSample (0, i) != loop->audio.getSample (0, i);
    }
    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (s->playingStep.load(), 7);
    EXPECT_EQ (s->playingSlice.load(), 7);
}

// Swing 0.75 on the sixteenth grid: the first sixteenth of each pair lasts
// 0.375 beats, the second 0.125.
TEST (ShufflerRender, SwingMovesEverySecondSixteenth)
{
    const auto map = GridSlices { .slices = 8, .lengthBeats = 2.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (2.0);
    for (int i = 0; i < 8; ++i)
        pulse (*loop, i * 4096, 100);

    auto s = playerFor (map);
    s->swing = 0.75;
    const auto out = render (*s, *loop, map, 0.0, 2 * samplesPerBeat);
    const auto found = onsets (out);
    const std::vector<int> expected { 0, 6144, 8192, 14336, 16384, 22528, 24576, 30720 };
    ASSERT_EQ (found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (found[i], expected[i] + 1, 1) << i; // the fade-in starts at 0

    // Swing off: evenly spaced.
    auto even = playerFor (map);
    const auto plain = onsets (render (*even, *loop, map, 0.0, 2 * samplesPerBeat));
    ASSERT_EQ (plain.size(), 8u);
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_NEAR (plain[i], (int) i * 4096 + 1, 1) << i;
}

// A reversed step ends at the step's end, whether its slice is longer (the
// voice starts inside it) or shorter (the voice waits, then starts).
TEST (ShufflerRender, ReversedStepsEndWithTheirStep)
{
    const auto map = mapOf ({ 0.0, 1.0, 1.5 }, 4.0);
    auto loop = loopOf (4.0);
    pulse (*loop, 0, loop->audio.getNumSamples(), 0.5f);

    struct Case
    {
        int step, slice;
        int firstSample; // relative to the step start
    };
    // Step 1 lasts 0.5 beats and plays the 2.5-beat slice 2: it starts at once.
    // Step 2 lasts 2.5 beats and plays the 0.5-beat slice 1: it waits 2 beats.
    for (const auto& c : { Case { 1, 2, 1 }, Case { 2, 1, 2 * samplesPerBeat } })
    {
        auto s = playerFor (map);
        for (int i = 0; i < 3; ++i)
            s->stepFx[(size_t) i] = StepFx::rest;
        s->stepSlice[(size_t) c.step] = c.slice;
        s->stepFx[(size_t) c.step] = StepFx::reverse;

        const double start = map.startBeats[(size_t) c.step];
        const int stepSamples = (int) std::lround ((map.endBeatOf (c.step) - start) * samplesPerBeat);
        const auto out = render (*s, *loop, map, start, stepSamples + 2000);
        int first = -1, last = -1;
        for (int i = 0; i < (int) out.size(); ++i)
            if (out[(size_t) i] != 0.0f)
            {
                first = first < 0 ? i : first;
                last = i;
            }
        EXPECT_NEAR (first, c.firstSample, 1) << c.step;
        EXPECT_NEAR (last, stepSamples - 1, 1) << c.step;
    }
}

TEST (ShufflerRender, StutterPiecesFollowTheBeatGrid)
{
    // Steps of 1, 0.3, 0.2 and 0.5 beats.
    const auto map = mapOf ({ 0.0, 1.0, 1.3, 1.5 }, 2.0);
    auto loop = loopOf (2.0);
    struct Case
    {
        double beat;
        int kind; // 1 two pieces, 2 four
        int extraPieces;
        double piece;
    };
    const Case cases[] = {
        { 0.0, 2, 3, 0.25 },  { 0.0, 1, 1, 0.5 },  { 1.0, 2, 1, 0.125 }, { 1.0, 1, 1, 0.125 },
        { 1.3, 2, 0, 0.0 },   { 1.3, 1, 0, 0.0 },  { 1.5, 1, 1, 0.25 },  { 1.5, 2, 3, 0.125 },
        { 0.0626, 2, 0, 0.0 }, // entered later than a quarter piece in: no pieces
    };
    for (const auto& c : cases)
    {
        auto s = playerFor (map);
        for (int i = 0; i < 4; ++i)
            s->stepFx[(size_t) i] = c.kind << 14;
        (void) render (*s, *loop, map, c.beat, 1);
        EXPECT_EQ (s->stutterLeft, c.extraPieces) << c.beat << " kind " << c.kind;
        if (c.extraPieces > 0)
        {
            EXPECT_DOUBLE_EQ (s->stutterPiece, c.piece) << c.beat << " kind " << c.kind;
        }
    }

    // Heard: four pieces of a slice with a click at its start.
    pulse (*loop, 0, 100);
    auto s = playerFor (map);
    s->stepFx[0] = 2 << 14;
    const auto found = onsets (render (*s, *loop, map, 0.0, samplesPerBeat));
    const std::vector<int> expected { 1, 4097, 8193, 12289 };
    EXPECT_EQ (found, expected);
}

// +12 semitones plays at double speed: a 480 Hz sine comes out at 960 Hz.
TEST (ShufflerRender, TwelveSemitonesUpDoublesTheFrequency)
{
    const auto map = GridSlices { .slices = 1, .lengthBeats = 4.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (4.0);
    for (int i = 0; i < loop->audio.getNumSamples(); ++i)
        loop->audio.setSample (0, i, (float) std::sin (2.0 * M_PI * 480.0 * i / rate));

    for (bool bySlice : { true, false })
    {
        auto s = playerFor (map);
        if (bySlice)
            s->slicePitch[0] = 12;
        else
            s->stepFx[0] = (12 & 0x1F) << 1; // a flavoured step with its own pitch
        const auto out = render (*s, *loop, map, 0.0, 12000);
        int crossings = 0;
        float peak = 0.0f;
        for (int i = 4800; i < 9600; ++i)
        {
            crossings += (out[(size_t) i - 1] < 0.0f) != (out[(size_t) i] < 0.0f);
            peak = std::max (peak, std::abs (out[(size_t) i]));
        }
        EXPECT_NEAR (crossings, 2 * 96, 2) << bySlice; // 960 Hz over 0.1 s
        EXPECT_NEAR (peak, 1.0f, 0.02f) << bySlice;
    }
}

// A dropped step fades out what played before it over 3 ms, then is silent.
TEST (ShufflerRender, DroppedStepFadesToSilence)
{
    const auto map = GridSlices { .slices = 4, .lengthBeats = 1.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (1.0);
    pulse (*loop, 0, loop->audio.getNumSamples());
    auto s = playerFor (map);
    s->stepFx[1] = StepFx::dropped;

    const auto out = render (*s, *loop, map, 0.0, samplesPerBeat);
    const int stepStart = samplesPerBeat / 4, fade = s->fadeLong;
    EXPECT_FLOAT_EQ (out[(size_t) stepStart - 1], 1.0f);
    for (int i = stepStart; i < stepStart + fade - 1; ++i)
        EXPECT_LT (out[(size_t) i + 1], out[(size_t) i]) << i;
    for (int i = stepStart + fade; i < 2 * stepStart; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_GT (out[(size_t) 2 * stepStart + 5], 0.1f); // the next step sounds again
}

// The send effects run for exactly five seconds after the last sample sent.
TEST (ShufflerRender, SendsStopFiveSecondsAfterTheLastSend)
{
    // One pass lasts longer than the tail, so the reverb step sounds only once.
    const auto map = GridSlices { .slices = 4, .lengthBeats = 16.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (16.0);
    pulse (*loop, 0, 1000); // the reverb step sends on samples 1..999
    auto s = playerFor (map);
    s->stepFx[0] = StepFx::reverb;

    juce::AudioBuffer<float> out (2, 250000);
    out.clear();
    const int lastSend = 999, tail = 5 * 48000;
    s->render (out, 0, lastSend + tail - 1, 0.0, beatsPerSample, *loop, map);
    EXPECT_EQ (s->sendTail, 1);
    s->render (out, lastSend + tail - 1, 1, (lastSend + tail - 1) * beatsPerSample, beatsPerSample, *loop, map);
    EXPECT_EQ (s->sendTail, 0);

    // The wet signal was heard after the step's own sound had ended.
    float wet = 0.0f;
    for (int i = 2000; i < 20000; ++i)
        wet = std::max (wet, std::abs (out.getSample (0, i)));
    EXPECT_GT (wet, 1.0e-4f);
}

TEST (ShufflerRender, AllSlicesSkippedPlaysNothing)
{
    const auto map = GridSlices { .slices = 4, .lengthBeats = 1.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (1.0);
    pulse (*loop, 0, loop->audio.getNumSamples());
    auto s = playerFor (map);
    for (int i = 0; i < 4; ++i)
        s->sliceSkipped[(size_t) i] = 1;
    s->stepFx[2] = StepFx::reverse; // a flavoured step too
    const auto out = render (*s, *loop, map, 0.0, samplesPerBeat);
    for (float x : out)
        ASSERT_EQ (x, 0.0f);
    EXPECT_EQ (s->playingStep.load(), 3);
    EXPECT_EQ (s->playingSlice.load(), -1);
    EXPECT_EQ (s->playingBeat.load(), -1.0);
}

// A pattern of one step enters that step again at every pass.
TEST (ShufflerRender, OneStepPatternSoundsOnEveryPass)
{
    const auto map = GridSlices { .slices = 1, .lengthBeats = 1.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (1.0);
    pulse (*loop, 0, 200);
    auto s = playerFor (map);
    const auto first = onsets (render (*s, *loop, map, 0.0, samplesPerBeat));
    const auto second = onsets (render (*s, *loop, map, 1.0, samplesPerBeat)); // the next pass, its own call
    EXPECT_EQ (first, std::vector<int> { 1 });
    EXPECT_EQ (second.size(), 1u);
    EXPECT_LE (second.empty() ? 99 : second[0], 1);

    auto joined = playerFor (map);
    const auto both = onsets (render (*joined, *loop, map, 0.0, 3 * samplesPerBeat)); // passes inside one call
    EXPECT_EQ (both.size(), 3u);
}

// Steps and a map that disagree for a moment: only what both know is read.
TEST (ShufflerRender, StepCountBeyondTheMapStaysInside)
{
    const auto map = GridSlices { .slices = 4, .lengthBeats = 1.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (1.0);
    pulse (*loop, 0, loop->audio.getNumSamples());
    auto s = playerFor (map);
    s->steps = 64;
    for (int i = 0; i < 64; ++i)
        s->stepSlice[(size_t) i] = 63 - i;
    const auto out = render (*s, *loop, map, 0.5, samplesPerBeat);
    EXPECT_GT (*std::max_element (out.begin(), out.end()), 0.5f);
    EXPECT_LT (s->playingSlice.load(), 4);

    auto none = playerFor (map);
    none->steps = 0;
    const auto silent = render (*none, *loop, map, 0.0, 1000);
    for (float x : silent)
        ASSERT_EQ (x, 0.0f);
    EXPECT_EQ (none->playingStep.load(), -1);
}

// The same pattern comes out the same however the host cuts the blocks, from
// one sample at a time to runs of many: for a loop at the output's rate (reads
// on whole samples and kernels that stay) and one at 44.1 kHz (a kernel of its
// own at every sample).
TEST (ShufflerRender, BlockSizesDoNotChangeTheOutput)
{
    constexpr int perBeat = samplesPerBeat;
    constexpr double step = beatsPerSample;
    const auto map = GridSlices { .slices = 16, .lengthBeats = 4.0, .samplesPerBeat = perBeat }.make();
    auto loop = loopOf (4.0, 2, perBeat);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < loop->audio.getNumSamples(); ++i)
            loop->audio.setSample (c, i, (random.nextFloat() - 0.5f) * std::exp (-(float) (i % 4096) / 800.0f));

    const int total = 2 * 4 * perBeat;
    for (double loopRate : { rate, 44100.0 })
    {
        loop->sampleRate = loopRate;
        auto renderIn = [&] (int block) {
            auto s = playerFor (map);
            s->roll (0.8f, 0x9E3779B1u * 5u, &map, true, ShufflerFlavours::everySwitch());
            s->swing = 0.62;
            s->fx.amount = 0.7f;
            juce::AudioBuffer<float> out (2, total);
            out.clear();
            for (int at = 0; at < total; at += block)
                s->render (out, at, std::min (block, total - at), at * step, step, *loop, map);
            return out;
        };
        const auto whole = renderIn (total);
        for (int block : { 1, 37, 64, 512, 4096 })
        {
            const auto cut = renderIn (block);
            int differences = 0;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < total; ++i)
                    differences += cut.getSample (c, i) != whole.getSample (c, i);
            EXPECT_EQ (differences, 0) << "block " << block << ", loop at " << loopRate << " Hz";
        }
    }
}

// A hit too short for its fade-out is released on its first sample, before it
// has faded in at all: it must end there, never come back at full level.
TEST (ShufflerRender, AVoiceReleasedBeforeItFadedInEnds)
{
    // Step 0 lasts a beat and plays slice 1, which is 100 samples long.
    const auto map = mapOf ({ 0.0, 1.0, 1.0 + 100.0 / samplesPerBeat }, 2.0);
    auto loop = loopOf (2.0);
    pulse (*loop, 0, loop->audio.getNumSamples());

    auto s = playerFor (map);
    s->stepSlice[0] = 1;
    s->stepFx[1] = StepFx::rest;
    s->stepFx[2] = StepFx::rest;
    const auto out = render (*s, *loop, map, 0.0, samplesPerBeat);
    for (int i = 0; i < samplesPerBeat; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    for (const auto& v : s->voices)
        EXPECT_FALSE (v.active);
}

// Pan, volume step, slice level, drop-out and filter of a plain step, heard on
// a steady (DC) loop once the fade-in and the filter have settled.
TEST (ShufflerRender, MixFollowsTheWordAndTheSlice)
{
    const auto map = GridSlices { .slices = 1, .lengthBeats = 1.0, .samplesPerBeat = samplesPerBeat }.make();
    auto loop = loopOf (1.0, 2);
    pulse (*loop, 0, loop->audio.getNumSamples());
    struct Case
    {
        int word, db;
        float left, right;
    };
    const Case cases[] = {
        { 0, 0, 1.0f, 1.0f },
        { 0x8 << 6, 0, 1.0f, 0.0f },                        // pan -8: hard left
        { 0x4 << 6, 0, 0.70710678f, 1.0f },                 // pan +4: half right
        { 3 << 16, 0, 0.355f, 0.355f },                     // the quietest volume step
        { 0, -6, 0.50118723f, 0.50118723f },
        { 0, -100, 0.0f, 0.0f },                            // below -99 dB is silent
        { StepFx::dropped, 0, 0.0f, 0.0f },
        { (StepFx::lowPass << 10) | (3 << 12), 0, 1.0f, 1.0f }, // a low-pass keeps DC
        { StepFx::highPass << 10, 0, 0.0f, 0.0f },          // a high-pass removes it
    };
    for (const auto& c : cases)
    {
        auto s = playerFor (map);
        s->stepFx[0] = c.word;
        s->sliceDb[0] = c.db;
        juce::AudioBuffer<float> out (2, 12000);
        out.clear();
        s->render (out, 0, 12000, 0.0, beatsPerSample, *loop, map);
        EXPECT_NEAR (out.getSample (0, 11000), c.left, 1.0e-4f) << c.word << " " << c.db;
        EXPECT_NEAR (out.getSample (1, 11000), c.right, 1.0e-4f) << c.word << " " << c.db;
    }
}
