#include "processor/CaptureLineup.h"

#include "engine/LoopData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float lineupSens = 50.0f;
constexpr double scoreEpsilon = 0.000001;

struct Hit
{
    double at = 0.0; // refined onset, samples into the take
    float peak = 0.0f;
};

// Largest |sample| over all channels in [from, to); 0 when empty.
float loudest (const juce::AudioBuffer<float>& audio, int from, int to)
{
    from = std::max (0, from);
    to = std::min (to, audio.getNumSamples());
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (audio.getSample (c, i)));
    return peak;
}

float loudestAt (const juce::AudioBuffer<float>& audio, int i)
{
    return loudest (audio, i, i + 1);
}

// Onsets found by the analysis sit where the energy rises; moving each to
// a third of its climb puts it where the ear hears the attack.
std::vector<Hit> refinedHits (const juce::AudioBuffer<float>& audio, double rate)
{
    LoopData probe;
    probe.audio.makeCopyOf (audio);
    probe.sampleRate = rate;
    auto found = probe.findHits (lineupSens);
    if (! found.empty() && found.front() == 0)
        found.erase (found.begin());

    const int before = (int) std::floor (0.006 * rate);
    const int near = (int) std::floor (0.002 * rate);
    const int after = (int) std::floor (0.015 * rate);
    std::vector<Hit> hits;
    hits.reserve (found.size());
    for (int h : found)
    {
        const float pre = loudest (audio, h - before, h - near);
        const int from = std::max (0, h - near);
        const int to = std::min (h + after, audio.getNumSamples());
        const float w = loudest (audio, from, to);
        Hit hit { (double) h, w };
        if (w > 1.3f * pre)
        {
            const float climb = pre + (w - pre) / 3.0f;
            for (int i = from; i < to; ++i)
                if (loudestAt (audio, i) >= climb)
                {
                    hit.at = i;
                    break;
                }
        }
        hits.push_back (hit);
    }
    return hits;
}

double nearestLine (double x) noexcept
{
    return std::round (x); // halves away from zero
}

struct Grid
{
    double sixteenth = 0.0; // samples
    double fade = 0.0;
    double tolerance = 0.0;
    float maxPeak = 0.0f;

    // Hits on a line score 1, on a beat more by their loudness.
    double score (const std::vector<Hit>& hits, double o) const
    {
        double total = 0.0;
        for (const auto& hit : hits)
        {
            const double x = (hit.at - fade - o) / sixteenth;
            const double r = nearestLine (x);
            if (std::abs (x - r) * sixteenth > tolerance)
                continue;
            const bool beat = std::fmod (r, 4.0) == 0.0;
            total += beat ? 1.0 + hit.peak / maxPeak : 1.0;
        }
        return total;
    }
};
} // namespace

namespace CaptureLineup
{
int offset (const Capture::Result& take)
{
    if (take.length < 1 || take.fade < 1 || take.beats < 1 || take.sampleRate <= 0.0)
        return 0;
    const double rate = take.sampleRate;
    const auto hits = refinedHits (take.audio, rate);
    if (hits.size() < 4)
        return 0;

    Grid grid;
    grid.sixteenth = (double) take.length / (take.beats * 4.0);
    grid.fade = take.fade;
    grid.tolerance = 0.004 * rate;
    const double earliest = take.fade - std::floor (std::floor (grid.sixteenth) / 2.0);
    std::vector<Hit> used;
    for (const auto& hit : hits)
        if (hit.at >= earliest && hit.at < take.length + take.fade)
            used.push_back (hit);
    if (used.size() < 4)
        return 0;
    grid.maxPeak = 0.000001f;
    for (const auto& hit : used)
        grid.maxPeak = std::max (grid.maxPeak, hit.peak);

    const double s = grid.sixteenth;
    const double base = grid.score (used, 0.0);
    double best = 0.0;
    double bestScore = base;
    double bestEarlier = 0.0;
    for (const auto& hit : used)
    {
        const auto firstLine = (long long) std::floor ((hit.at - 2.0 * take.fade) / s) - 1;
        const auto lastLine = (long long) std::ceil (hit.at / s) + 1;
        for (auto k = firstLine; k <= lastLine; ++k)
        {
            const double o = hit.at - ((double) k * s + take.fade);
            if (o <= -grid.tolerance && o >= -take.fade)
                bestEarlier = std::max (bestEarlier, grid.score (used, o));
            if (o < grid.tolerance || o > take.fade)
                continue;
            const double sc = grid.score (used, o);
            const bool tieToSmaller = std::abs (sc - bestScore) <= scoreEpsilon && best != 0.0 && best > o;
            if (sc > bestScore + scoreEpsilon || tieToSmaller)
            {
                best = o;
                bestScore = sc;
            }
        }
    }
    if (best == 0.0 || bestScore < 1.5 * base + 3.0 || bestScore < (double) used.size() / 2.0)
        return 0;

    // Evenly accented sixteenths (a run of hats) fit about as well a
    // sixteenth either way: the nearest alignment is the one the take meant,
    // so the later move shrinks while a sixteenth less fits about as well...
    const auto aboutAsWell = [] (double a, double b) { return std::abs (a - b) <= 0.05 * std::max (a, b); };
    while (best - s >= grid.tolerance && aboutAsWell (grid.score (used, best - s), bestScore))
    {
        best -= s;
        bestScore = std::max (bestScore, grid.score (used, best));
    }
    // ...and when the same fit a sixteenth earlier is nearer, the take came
    // early and stays.
    const double earlier = best - s;
    const bool evenEarlier = earlier >= -take.fade && aboutAsWell (grid.score (used, earlier), bestScore);
    if (evenEarlier && -earlier < best)
        return 0;
    // Bars are only ever moved later. A take that came early still fits the
    // grid a sixteenth later, kicks and snares off their beats; when moving
    // it earlier would fit at least as well, the take is early and stays.
    if (! evenEarlier && bestEarlier >= bestScore - scoreEpsilon)
        return 0;

    // The median miss of the hits on the grid fine-tunes the move.
    std::vector<double> residuals;
    for (const auto& hit : used)
    {
        const double x = (hit.at - take.fade - best) / s;
        const double residual = (x - nearestLine (x)) * s;
        if (std::abs (residual) <= grid.tolerance)
            residuals.push_back (residual);
    }
    if (! residuals.empty())
    {
        std::sort (residuals.begin(), residuals.end());
        best += residuals[residuals.size() / 2];
    }
    if (std::abs (best) < 0.005 * rate)
        return 0;
    return (int) juce::jlimit ((long) -take.fade, (long) take.fade, std::lround (best));
}

bool holdsDrums (const juce::AudioBuffer<float>& bars, double sampleRate)
{
    LoopData probe;
    probe.audio.makeCopyOf (bars);
    probe.sampleRate = sampleRate;
    const auto classes = probe.classify (probe.findHits (lineupSens));
    return std::count_if (classes.begin(), classes.end(), [] (Bone b) {
               return b == Bone::kick || b == Bone::snare || b == Bone::hat;
           })
           >= 2;
}

float nudgedTrackDelay (float delayMs, int samples, double sampleRate) noexcept
{
    return (float) juce::jlimit (-100.0, 500.0, (double) delayMs + samples * 1000.0 / sampleRate);
}

juce::String fileName (juce::Time when, double bpm)
{
    return "Capture " + when.formatted ("%Y-%m-%d %H.%M.%S") + " " + juce::String (juce::roundToInt (bpm)) + " BPM.wav";
}

juce::File freeFile (const juce::File& folder, const juce::String& name)
{
    auto file = folder.getChildFile (name);
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (stem + " (" + juce::String (n) + ")" + extension);
    return file;
}
} // namespace CaptureLineup
