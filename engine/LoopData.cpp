/*
 * Cuts regions out of a loaded loop and reduces audio to normalised peak lists. A region copies
 * its samples from the whole file if the source holds one, else from the source's current audio,
 * and settles its tempo and beats before its own analysis runs. keepAsFull supplies that whole
 * file, and regions pass on the same buffer instead of duplicating it.
 */
#include "engine/LoopData.h"

#include <cmath>

namespace
{
// The whole file gets twice the peaks of a region so that a zoomed-out
// display of it is as sharp as the region's.
constexpr int fullPeakCount = 16384;
constexpr int regionPeakCount = 8192;

std::vector<float> peaksOf (const juce::AudioBuffer<float>& buffer, int n)
{
    std::vector<float> result ((size_t) juce::jmax (0, n), 0.0f);
    const auto length = buffer.getNumSamples();
    if (n <= 0 || length <= 0 || buffer.getNumChannels() <= 0 || buffer.hasBeenCleared())
        return result;

    float loudest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // The 64-bit product matters: with 16384 buckets an int would overflow at roughly 131000
        // samples.
        const auto s0 = (int) ((juce::int64) i * length / n);
        auto s1 = (int) ((juce::int64) (i + 1) * length / n);
        // With more buckets than samples some would be empty, so each takes at least one sample
        // and neighbours may repeat it.
        if (s1 <= s0)
            s1 = s0 + 1;
        if (s1 > length)
            s1 = length;

        float value = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            value = juce::jmax (value, buffer.getMagnitude (ch, s0, s1 - s0));

        result[(size_t) i] = value;
        loudest = juce::jmax (loudest, value);
    }

    if (loudest > 0.0f)
        for (auto& value : result)
            value /= loudest;

    return result;
}
} // namespace

void LoopData::computePeaks (int n)
{
    peaks = peaksOf (audio, n);
}

void LoopData::keepAsFull()
{
    // A fresh buffer, so regions made earlier keep the whole file they already share.
    full = std::make_shared<juce::AudioBuffer<float>> (audio);
    regionStart = 0;
    regionEnd = audio.getNumSamples();
    fullPeaks = peaksOf (audio, fullPeakCount);
}

std::shared_ptr<LoopData> LoopData::region (const std::shared_ptr<const LoopData>& source, int a, int b)
{
    jassert (source != nullptr);
    return region (*source, a, b);
}

std::shared_ptr<LoopData> LoopData::region (const LoopData& source, int a, int b)
{
    // a and b count from the start of the whole file, so a region of a region can reach outside
    // its source.
    const auto& whole = source.full != nullptr ? *source.full : source.audio;
    const auto total = whole.getNumSamples();

    // With 1000 samples, a = 1200 and b = 900 give start 999 and end 1000, a single sample.
    const auto start = a < 0 ? 0 : juce::jmin (a, total - 1);
    const auto end = b > start ? juce::jmin (b, total) : start + 1;

    auto loop = std::make_shared<LoopData>();
    loop->name = source.name;
    loop->category = source.category;
    loop->path = source.path;
    loop->starterIndex = source.starterIndex;
    loop->sampleRate = source.sampleRate;
    loop->full = source.full;
    loop->fullPeaks = source.fullPeaks;
    loop->regionStart = start;
    loop->regionEnd = end;

    const auto length = end - start;
    loop->audio.setSize (whole.getNumChannels(), length);
    for (int ch = 0; ch < whole.getNumChannels(); ++ch)
        loop->audio.copyFrom (ch, 0, whole, ch, start, length);

    // A region always knows its tempo: taken over, or derived from what the
    // source's current audio counts as, so that later regions of this one
    // keep counting beats at the same speed.
    auto tempo = source.tempo;
    if (tempo <= 0.0)
    {
        const auto sourceSamples = source.audio.getNumSamples();
        // Uses beatsOrig, so the user's choice of loop length doesn't bend the tempo: 4 beats over
        // 96000 samples at 48 kHz give 120 BPM.
        const auto sourceBeats = juce::jmax (1, source.beatsOrig);
        tempo = sourceSamples == 0 ? 120.0 : sourceBeats * 60.0 * source.sampleRate / sourceSamples;
    }
    loop->tempo = tempo;

    const auto samplesPerBeat = source.sampleRate * 60.0 / tempo;
    // At 120 BPM and 48 kHz a beat is 24000 samples, so 30000 samples count as 1 beat and 36000 as
    // 2.
    const auto beats = juce::jmax (1, (int) std::lround (length / samplesPerBeat));
    loop->beats = beats;
    loop->beatsOrig = beats;

    // Needs the audio and sample rate in place, and classify needs the hits found just before it.
    loop->computePeaks (regionPeakCount);
    loop->hits = loop->findHits (50.0f);
    loop->hitClass = loop->classify (loop->hits);
    return loop;
}
