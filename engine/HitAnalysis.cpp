// Hit finding and hit classes. Every count, length and threshold here shapes
// the slice map and the GROOVE rules, so they are kept exactly as tuned.
#include "engine/LoopData.h"

#include <cmath>

namespace
{
constexpr size_t maxHits = 256;

// Mean of the channels at each sample, in single precision.
std::vector<float> monoMix (const juce::AudioBuffer<float>& audio)
{
    const auto length = audio.getNumSamples();
    const auto channels = audio.getNumChannels();
    std::vector<float> mono ((size_t) length, 0.0f);
    if (audio.hasBeenCleared())
        return mono;

    for (int j = 0; j < length; ++j)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            sum += audio.getReadPointer (ch)[j];
        mono[(size_t) j] = sum / (float) channels;
    }
    return mono;
}

double decibels (double power)
{
    return 10.0 * std::log10 (power + 1e-12);
}

struct HitSettings
{
    double onsetThreshold; // dB of rise an onset needs
    double minGapSeconds;  // between two accepted onsets
    double gate;           // power ratio to the loudest frame below which nothing starts
};

HitSettings hitSettings (float sens)
{
    // p runs from 1 (SENS 0) to -1 (SENS 100); the gate uses sens unclamped.
    const double p = sens < 0.0f ? 1.0 : (50.0 - juce::jmin ((double) sens, 100.0)) / 50.0;
    return { p > 0.0 ? 6.0 * std::pow (2.0, p) : 6.0 * std::pow (1.5, p),
             p > 0.0 ? 0.05 * std::pow (2.0, p) : 0.05 * std::pow (1.43, p),
             std::pow (10.0, (-40.0 - 0.2 * ((double) sens - 50.0)) / 10.0) };
}

// Onset strength per frame: the rise in energy plus half the rise in
// sample-to-sample flux over what the sound has been doing. A frame is
// shorter than one period of a low tone, so a ringing kick or bass has quiet
// and loud frames in turn, and partials beat: measured against only the two
// frames just before, that alone looks like new hits.
//
// Two references guard against it. The recent one is the loudest of the
// last 20 ms, the frames further back than two counting less by a fall of
// 150 dB/s (faster than any ringing tail dies away), so that a hit riding on
// a decaying tail is not measured against how loud that tail was a while ago.
// The held one covers a sound that keeps its level: three or more partials
// beat in a pattern slower than 20 ms, whose swells out of a near-silent
// trough rise well above the recent frames. When the loudest frame of the
// last window (52 ms, longer than one beat of partials 20 Hz apart) is
// within 3 dB of the loudest of the window before it, the sound is held, and
// the last window's frames count too, less only by the fall the sound
// itself shows between the two loudest frames.
//
// An attack that starts late in a frame shows its rise in two frames, half
// in each; the rise is taken to the louder of this frame and the next, so it
// counts whole where it starts (the next frame only while it is above the
// gate: a sound that stops dead leaves a step, not a hit).
struct OnsetHistory
{
    int frames;       // how far back the recent reference looks, at least 2
    double allowance; // power ratio per frame beyond the nearest two
    int heldFrames;   // length of each window of the held reference
};

OnsetHistory onsetHistory (int frameLength, double sampleRate)
{
    const auto frameSeconds = frameLength / sampleRate;
    return { juce::jmax (2, (int) std::lround (0.02 / frameSeconds)), std::pow (10.0, -150.0 * frameSeconds / 10.0),
             juce::jmax (2, (int) std::lround (0.052 / frameSeconds)) };
}

// The loudest of the last 20 ms before frame k, older frames discounted.
double recentLevel (const std::vector<double>& level, int k, OnsetHistory history)
{
    auto before = juce::jmax (level[(size_t) k - 1], level[(size_t) k - 2]);
    auto weight = history.allowance * history.allowance;
    for (int m = k - 3; m >= juce::jmax (0, k - history.frames); --m)
    {
        weight *= history.allowance;
        before = juce::jmax (before, weight * level[(size_t) m]);
    }
    return before;
}

// The level a held sound keeps up to frame k, or 0 when it is not held. Near
// the loop's start the frames since the start are split in two halves, and
// the newer half counts at its full level; whether the sound fell is judged
// without the first two frames, which hold the step of a loop cut in the
// middle of a sound.
double heldLevel (const std::vector<double>& level, const std::vector<double>& energy, double gateLevel, int k,
                  OnsetHistory history)
{
    const bool nearStart = k < 2 * history.heldFrames;
    const auto window = nearStart ? k / 2 : history.heldFrames;
    if (window < 1)
        return 0.0;
    const auto older = nearStart ? 0 : k - 2 * window;
    const auto newer = k - window;

    auto loudestIn = [&level] (int from, int to)
    {
        auto at = from;
        for (int m = from + 1; m < to; ++m)
            if (level[(size_t) m] > level[(size_t) at])
                at = m;
        return at;
    };
    // A sound that fell silent on the way is not held, however loud it was.
    for (int m = newer; m < k; ++m)
        if (energy[(size_t) m] < gateLevel)
            return 0.0;

    const auto m1 = loudestIn (older, newer), m2 = loudestIn (newer, k);
    const auto e1 = level[(size_t) m1], e2 = level[(size_t) m2];
    const auto fellFrom = nearStart ? level[(size_t) loudestIn (juce::jmin (2, newer - 1), newer)] : e1;
    constexpr double holds = 1.9952623149688795; // 3 dB
    if (e2 <= 0.0 || e2 > e1 * holds || e2 * holds < fellFrom)
        return 0.0;

    // Halves shorter than a beat show no fall a listener would hear. Two
    // swells either side of the windows' border are no measure of a fall
    // either: it is taken over half a window at least.
    const auto span = juce::jmax ((double) (m2 - m1), window / 2.0);
    const auto fallPerFrame = e2 >= e1 || nearStart ? 1.0 : std::pow (e2 / e1, 1.0 / span);
    double held = 0.0, weight = 1.0;
    for (int m = k - 1; m >= newer; --m)
    {
        weight *= fallPerFrame;
        held = juce::jmax (held, weight * level[(size_t) m]);
    }
    return held;
}

std::vector<double> onsetStrengths (const std::vector<float>& mono, int frameLength, int frames, double gateRatio,
                                    OnsetHistory history)
{
    std::vector<double> energy ((size_t) frames), flux ((size_t) frames);
    double previous = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        double e = 0.0, d = 0.0;
        for (int j = i * frameLength; j < (i + 1) * frameLength; ++j)
        {
            const double x = mono[(size_t) j];
            e += x * x;
            d += (x - previous) * (x - previous);
            previous = x;
        }
        energy[(size_t) i] = e / frameLength;
        flux[(size_t) i] = d / frameLength;
    }

    double loudest = 1e-12;
    for (auto e : energy)
        loudest = juce::jmax (loudest, e);
    const auto gateLevel = gateRatio * loudest;

    std::vector<double> strength ((size_t) frames, 0.0);
    for (int k = 2; k < frames; ++k)
    {
        const auto at = (size_t) k;
        if (energy[at] < gateLevel)
            continue;
        const bool nextCounts = k + 1 < frames && energy[at + 1] >= gateLevel;
        auto rise = [&] (const std::vector<double>& level)
        {
            const auto now = nextCounts ? juce::jmax (level[at], level[at + 1]) : level[at];
            const auto before = juce::jmax (recentLevel (level, k, history), heldLevel (level, energy, gateLevel, k, history));
            return juce::jmax (decibels (now) - decibels (before), 0.0);
        };
        strength[at] = rise (energy) + 0.5 * rise (flux);
    }
    return strength;
}

// The first sample from s0 to s1 (inclusive) whose value reaches a fifth of
// the loudest one there: where the attack starts rather than where it peaks.
template <typename ValueAt>
int firstReaching (int s0, int s1, ValueAt valueAt)
{
    double loudest = 0.0;
    for (int j = s0; j <= s1; ++j)
        loudest = juce::jmax (loudest, valueAt (j));
    const double reach = 0.2 * loudest;
    for (int j = s0; j <= s1; ++j)
        if (valueAt (j) >= reach)
            return j;
    return s0;
}

// Where the attack of the hit found in s0..s1 starts. When a sound that came
// earlier is still loud at the window's start, its level alone reaches a
// fifth of the peak and the level search would stop at s0, on the old
// sound. The new hit then shows in the sample-to-sample change, which a
// ringing tone has little of, so the attack is searched for there.
int attackStart (const std::vector<float>& mono, int s0, int s1, int frameLength)
{
    if (s1 < s0)
        return s0;
    auto level = [&mono] (int j) { return (double) std::abs (mono[(size_t) j]); };
    auto change = [&mono] (int j) { return (double) std::abs (mono[(size_t) j] - (j > 0 ? mono[(size_t) j - 1] : 0.0f)); };

    double loudest = 0.0, before = 0.0;
    for (int j = s0; j <= s1; ++j)
        loudest = juce::jmax (loudest, level (j));
    for (int j = juce::jmax (0, s0 - frameLength); j < s0; ++j)
        before = juce::jmax (before, level (j));

    if (before < 0.2 * loudest)
        return firstReaching (s0, s1, level);
    return firstReaching (s0, s1, change);
}

// Band energies of one hit, after and before its position.
struct HitBands
{
    double lowAfter = 0, midAfter = 0, highAfter = 0, attack = 0, body = 0, tail = 0;
    double lowBefore = 0, midBefore = 0, highBefore = 0;

    // What the hit adds over the ringing of whatever came before it.
    double lowNew() const { return juce::jmax (lowAfter - 0.6 * lowBefore, 0.0); }
    double midNew() const { return juce::jmax (midAfter - 0.6 * midBefore, 0.0); }
    double highNew() const { return juce::jmax (highAfter - 0.6 * highBefore, 0.0); }
};

Bone boneOf (const HitBands& b, double maxLow, double maxMid, double maxHigh)
{
    const auto lowNew = b.lowNew(), midNew = b.midNew(), highNew = b.highNew();
    const auto rLow = std::sqrt (lowNew / maxLow);
    const auto rMid = std::sqrt (midNew / maxMid);
    const auto rHigh = std::sqrt (highNew / maxHigh);
    const auto a = juce::jmax (b.attack, 1e-12);
    const bool isShort = b.tail < 0.8 * b.attack;
    // A hat struck with a kick adds to the attack's energy, not to the kick:
    // the low band's share is also taken of what lies below the hat's band.
    const auto lowShare = b.lowAfter / juce::jmax (juce::jmin (b.attack, b.body), 1e-12);

    if (rLow > 0.5 && lowShare > 0.25 && b.lowAfter > 1.5 * b.lowBefore && isShort)
        return Bone::kick;
    if (rMid > 0.3 && rHigh > 0.25 && b.highAfter / a > 0.02 && isShort)
        return Bone::snare;
    if (rLow < 0.3 && rHigh > 0.25 && rMid < 0.3 && highNew > 0.1 * (lowNew + midNew + highNew))
        return Bone::hat;
    return Bone::other;
}
} // namespace

std::vector<int> LoopData::findHits (float sens) const
{
    std::vector<int> result { 0 };
    const auto length = audio.getNumSamples();
    if (length < 64 || audio.getNumChannels() == 0)
        return result;

    const auto settings = hitSettings (sens);
    const auto mono = monoMix (audio);

    const auto frameLength = juce::jmax (16, (int) std::lround (0.004 * sampleRate));
    const auto frames = length / frameLength;
    if (frames < 4)
        return result;

    const auto strength = onsetStrengths (mono, frameLength, frames, settings.gate, onsetHistory (frameLength, sampleRate));

    const auto gapFrames = juce::jmax (2, (int) std::lround (settings.minGapSeconds * sampleRate / frameLength));
    const auto backOff = (int) (0.001 * sampleRate);
    const auto earliest = (int) (0.03 * sampleRate);
    int lastFrame = -gapFrames;

    for (int k = 2; k < frames && result.size() < maxHits; ++k)
    {
        const auto o = strength[(size_t) k];
        if (o < settings.onsetThreshold || k - lastFrame < gapFrames)
            continue;

        bool isPeak = true;
        for (int m = k - 2; m <= juce::jmin (k + 2, frames - 1) && isPeak; ++m)
            isPeak = o >= strength[(size_t) m];
        if (! isPeak)
            continue;

        const auto s0 = (k - 1) * frameLength;
        const auto s1 = juce::jmin ((k + 4) * frameLength, length) - 1;
        const auto onset = juce::jmax (0, attackStart (mono, s0, s1, frameLength) - backOff);

        // A refused candidate is not recorded as accepted, so it blocks nothing.
        if (onset >= earliest && onset > result.back())
        {
            result.push_back (onset);
            lastFrame = k;
        }
    }
    return result;
}

std::vector<Bone> LoopData::classify (const std::vector<int>& hitList) const
{
    std::vector<Bone> result (hitList.size(), Bone::other);
    const auto length = (juce::int64) audio.getNumSamples();
    const auto channels = audio.getNumChannels();
    if (length == 0 || channels == 0 || hitList.empty())
        return result;

    const auto attackLength = (juce::int64) juce::jmax (32, (int) (0.06 * sampleRate));
    const auto tailStart = (juce::int64) (0.15 * sampleRate);
    const auto runIn = (juce::int64) (0.01 * sampleRate); // lets the filters settle before the hit
    const auto c1 = std::exp (-2.0 * juce::MathConstants<double>::pi * 150.0 / sampleRate);
    const auto c2 = std::exp (-2.0 * juce::MathConstants<double>::pi * 5000.0 / sampleRate);

    const bool silent = audio.hasBeenCleared();
    auto meanAt = [&] (juce::int64 j)
    {
        if (silent)
            return 0.0;
        double sum = 0.0;
        for (int ch = 0; ch < channels; ++ch)
            sum += (double) audio.getReadPointer (ch)[j];
        return sum / channels;
    };

    std::vector<HitBands> bands (hitList.size());
    for (size_t i = 0; i < hitList.size(); ++i)
    {
        const auto p = (juce::int64) hitList[i];
        const auto q = i + 1 < hitList.size() ? (juce::int64) hitList[i + 1] : length;
        const auto from = juce::jmax ((juce::int64) 0, p - attackLength - runIn);
        const auto to = juce::jmin (p + attackLength + tailStart, length);
        // Every window ends at the next hit: what sounds from there on is
        // that hit's, and counted here it would make this one's tail long.
        const auto end = q;

        auto& b = bands[i];
        double s1 = 0.0, lo = 0.0, s5 = 0.0;
        for (auto j = from; j < to; ++j)
        {
            const auto x = meanAt (j);
            s1 += (x - s1) * (1.0 - c1);
            lo += (s1 - lo) * (1.0 - c1);
            s5 += (x - s5) * (1.0 - c2);
            const auto low = lo, mid = s5 - lo, high = x - s5;

            const auto d = j - p;
            if (d >= 0 && d < attackLength && j < end)
            {
                b.lowAfter += low * low;
                b.midAfter += mid * mid;
                b.highAfter += high * high;
                b.attack += x * x;
                b.body += s5 * s5;
            }
            else if (d >= tailStart && j < end)
            {
                b.tail += x * x;
            }
            else if (d >= -attackLength && d < 0)
            {
                b.lowBefore += low * low;
                b.midBefore += mid * mid;
                b.highBefore += high * high;
            }
        }
    }

    double maxLow = 1e-12, maxMid = 1e-12, maxHigh = 1e-12;
    for (const auto& b : bands)
    {
        maxLow = juce::jmax (maxLow, b.lowAfter);
        maxMid = juce::jmax (maxMid, b.midAfter);
        maxHigh = juce::jmax (maxHigh, b.highAfter);
    }

    for (size_t i = 0; i < bands.size(); ++i)
        result[i] = boneOf (bands[i], maxLow, maxMid, maxHigh);
    return result;
}
