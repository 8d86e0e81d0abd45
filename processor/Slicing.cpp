#include "processor/PluginProcessor.h"
#include "processor/LiveUse.h"

#include "engine/PatternCodec.h"
#include "processor/Params.h"

#include <cmath>

// Cutting the current loop into slices and starting the pattern afresh on
// them. All of it runs on the message side; the audio thread only ever sees a
// finished map, with its loop and its tables (see LiveUse.h).

namespace
{
struct HitList
{
    std::vector<int> hits;
    std::vector<Bone> classes;
};

// SENS 50 is what the loop was analysed with when it was made: its stored
// hits are reused instead of being searched again.
HitList hitsFor (const LoopData& loop, float sens)
{
    if (std::abs (sens - 50.0f) < 0.01f || loop.hits.size() != loop.hitClass.size())
        return { loop.hits, loop.hitClass };

    HitList list;
    list.hits = loop.findHits (sens);
    list.classes = loop.classify (list.hits);
    return list;
}

std::vector<int> sliceStarts (const LoopData& loop, int cut, const std::vector<int>& hits, double samplesPerBeat)
{
    if (cut <= 0)
        return hits.empty() ? std::vector<int> { 0 } : hits;

    // A long loop on a fine grid would need more slices than a pattern has
    // steps: the grid coarsens by octaves until it fits.
    double b = Params::cutBeats[(size_t) std::min (cut, 3)];
    double m = loop.beats / b;
    while (m > SliceMap::maxSlices)
    {
        b *= 2.0;
        m = loop.beats / b;
    }

    const int n = std::max (1, (int) std::round (m));
    std::vector<int> starts ((size_t) n);
    for (int i = 0; i < n; ++i)
        starts[(size_t) i] = (int) std::round (i * b * samplesPerBeat);
    return starts;
}

void addSlices (SliceMap& map, const std::vector<int>& starts, int numSamples, double samplesPerBeat)
{
    const auto examined = std::min (starts.size(), (size_t) SliceMap::maxSlices);
    for (size_t k = 0; k < examined; ++k)
    {
        const int start = starts[k];
        const int end = k + 1 < starts.size() ? starts[k + 1] : numSamples;
        if (end <= start)
            continue; // a repeated position gives no slice of its own
        map.startSamples.push_back (start);
        map.lengths.push_back (end - start);
        map.startBeats.push_back (start / samplesPerBeat);
    }

    if (map.startSamples.empty())
    {
        map.startSamples.push_back (0);
        map.lengths.push_back (std::max (1, numSamples));
        map.startBeats.push_back (0.0);
    }
    map.startBeats[0] = 0.0;
}

// Each slice's group of hits starts with the slice itself; a hit joins only
// when it stands clear of the slice's edges and of the hit before it, so a
// flam or a hit on the boundary never makes a sliver.
void groupHits (SliceMap& map, const std::vector<int>& hits, double sampleRate, double samplesPerBeat)
{
    const int g = (int) (sampleRate * 0.005);
    for (int s = 0; s < map.slices(); ++s)
    {
        const int start = map.startSamples[(size_t) s];
        const int length = map.lengths[(size_t) s];
        const double startBeat = map.startBeats[(size_t) s];

        map.firstHit.push_back ((int) map.hitSamples.size());
        map.hitSamples.push_back (start);
        map.hitBeats.push_back (startBeat);
        for (const int h : hits)
        {
            if (h > start + g && h < start + length - g && h > map.hitSamples.back() + g)
            {
                map.hitSamples.push_back (h);
                map.hitBeats.push_back ((h - start) / samplesPerBeat + startBeat);
            }
        }
    }
    map.firstHit.push_back ((int) map.hitSamples.size());
}

// A slice is what its first hit is, when that hit lands at its start: a hair
// early (3 ms) or within 30 ms late, and never past the first third.
void classify (SliceMap& map, const HitList& list, double sampleRate)
{
    const int a = (int) (sampleRate * 0.003);
    const int w = (int) (sampleRate * 0.03);
    const auto count = std::min (list.hits.size(), list.classes.size());

    map.sliceClass.assign ((size_t) map.slices(), Bone::none);
    for (int s = 0; s < map.slices(); ++s)
    {
        const int start = map.startSamples[(size_t) s];
        const int latest = start + std::min (w, map.lengths[(size_t) s] / 3);
        for (size_t j = 0; j < count; ++j)
        {
            const int h = list.hits[j];
            if (h >= start - a && h <= latest)
            {
                map.sliceClass[(size_t) s] = list.classes[j];
                break;
            }
        }
    }
}

// Level and the low and high energy shares of each slice's attack (its first
// 80 ms): what GROOVE and the beat rebuild tell kicks, snares and hats by.
void measure (SliceMap& map, const LoopData& loop)
{
    const auto& audio = loop.audio;
    const int numSamples = audio.getNumSamples();
    const int channels = audio.getNumChannels();
    const double rate = loop.sampleRate > 0.0 ? loop.sampleRate : 48000.0;
    const int window = (int) (rate * 0.08);
    const double c150 = 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 150.0 / rate);
    const double c1500 = 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 1500.0 / rate);

    for (int s = 0; s < map.slices(); ++s)
    {
        const int start = map.startSamples[(size_t) s];
        const int end = std::min (numSamples, start + std::min (map.lengths[(size_t) s], window));
        double lp1 = 0.0, lp2 = 0.0, lpHigh = 0.0, low = 0.0, all = 0.0, high = 0.0;
        for (int i = std::max (0, start); i < end; ++i)
        {
            double x = 0.0;
            for (int ch = 0; ch < channels; ++ch)
                x += audio.getSample (ch, i);
            x /= std::max (1, channels);

            lp1 += (x - lp1) * c150;
            lp2 += (lp1 - lp2) * c150;
            lpHigh += (x - lpHigh) * c1500;
            low += lp2 * lp2;
            all += x * x;
            high += (x - lpHigh) * (x - lpHigh);
        }

        const int length = std::max (0, end - std::max (0, start));
        if (length == 0)
        {
            map.levels.push_back (0.0f);
            map.lowShares.push_back (0.0f);
            map.highShares.push_back (0.0f);
            continue;
        }
        const double energy = std::max (all, 1.0e-12);
        map.levels.push_back ((float) std::sqrt (all / length));
        map.lowShares.push_back ((float) (low / energy));
        map.highShares.push_back ((float) (high / energy));
    }
}

std::shared_ptr<SliceMap> cutLoop (const LoopData& loop, int cut, float sens)
{
    const int numSamples = loop.audio.getNumSamples();
    const double samplesPerBeat = numSamples / (double) std::max (1, loop.beats);
    // A loop without samples has no beat length; its one slice sits at 0.
    const double beatDivisor = samplesPerBeat > 0.0 ? samplesPerBeat : 1.0;

    const auto list = hitsFor (loop, sens);
    auto map = std::make_shared<SliceMap>();
    addSlices (*map, sliceStarts (loop, cut, list.hits, samplesPerBeat), numSamples, beatDivisor);
    groupHits (*map, list.hits, loop.sampleRate, beatDivisor);
    classify (*map, list, loop.sampleRate);
    measure (*map, loop);
    map->lengthBeats = (double) loop.beats;
    return map;
}
} // namespace

void VantorikProcessor::resetPattern (Shuffler& player, int steps) noexcept
{
    for (size_t i = 0; i < (size_t) Shuffler::maxSteps; ++i)
    {
        player.stepSlice[i].store ((int) i);
        player.stepLocked[i].store (0);
        player.sliceSkipped[i].store (0);
        player.stepFx[i].store (0);
        player.slicePitch[i].store (0);
        player.sliceDb[i].store (0);
        player.sliceNever[i].store (0);
        player.sliceAlways[i].store (0);
    }
    player.steps.store (juce::jlimit (0, Shuffler::maxSteps, steps));
}

void VantorikProcessor::rebuildSlices (const juce::String& patternText)
{
    rebuildSlicesFor (nullptr, patternText);
}

void VantorikProcessor::rebuildSlicesFor (std::shared_ptr<const LoopData> newLoop, const juce::String& patternText)
{
    const juce::ScopedLock sl (messageLock);

    const auto current = newLoop != nullptr ? newLoop : loopCopy();
    if (current == nullptr)
        return;

    lastCut = cutIndex();
    lastSens = live.sens->load();
    audioCut.exchange (lastCut);

    auto map = cutLoop (*current, lastCut, lastSens);
    map->id = nextSliceMapId++;
    const int slices = map->slices();

    // The tables for the new map are written aside and travel with it: the
    // audio thread copies them in at the start of the block that takes the
    // map, so no block plays a loop through another loop's map or tables.
    settlePattern();
    resetPattern (nextPattern, slices);
    const bool restored = PatternCodec::restore (patternText, slices, nextPattern);
    const bool rolled = ! restored && ! keepOn();
    if (rolled)
        nextPattern.roll (chaos01(), takeRollSeed(), map.get(), grooveOn(), flavours());
    postPattern (map->id, rolled);

    {
        const juce::SpinLock::ScopedLockType lock (loopLock);
        if (newLoop != nullptr)
        {
            if (loop != nullptr)
                retired.push_back (loop);
            loop = std::move (newLoop);
        }
        if (sliceMap != nullptr)
            retired.push_back (sliceMap);
        sliceMap = map;
    }
    settlePattern();

    // A new cut starts a new pile; the timer's next tick enters the pattern
    // that plays now as its first bone.
    pile.clear();
    nextPileId = 0;
    pileSerial = shuffler.patternSerial.load() - 1;
    ++pileVersion;
    changeCount.fetch_add (1);
}
