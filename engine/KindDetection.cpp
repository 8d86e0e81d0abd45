// Drum loop or percussion. Drum loops are told apart by their kicks and by a
// low median level against their peaks (hits with silence between them);
// tonal percussion rings, which shows as a strong pitch-lag autocorrelation.
#include "engine/LoopData.h"

#include <algorithm>
#include <cmath>

namespace
{
// The mean of each block of `factor` samples over all channels: about
// 12 kHz is plenty for pitches up to 660 Hz and keeps the search cheap.
std::vector<double> decimate (const juce::AudioBuffer<float>& audio, int factor)
{
    const auto channels = audio.getNumChannels();
    std::vector<double> y ((size_t) (audio.getNumSamples() / factor), 0.0);
    if (audio.hasBeenCleared())
        return y;

    for (size_t i = 0; i < y.size(); ++i)
    {
        double sum = 0.0;
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* samples = audio.getReadPointer (ch) + i * (size_t) factor;
            for (int k = 0; k < factor; ++k)
                sum += (double) samples[k];
        }
        y[i] = sum / ((double) factor * channels);
    }
    return y;
}

// The strongest normalised autocorrelation of y[s .. s+W-1] at the lags
// lmin..lmax, at least 0. The cross sums run over the lags in the inner loop,
// four samples at a time, so that they vectorise and stay in registers, while
// each lag still adds its terms one by one in the plain order of i. The energy
// of the shifted window slides from one lag to the next: one sample leaves it
// and one comes in, instead of a sum over the whole window per lag.
double bestCorrelation (const std::vector<double>& y, size_t s, int window, int lmin, int lmax, double windowEnergy,
                        std::vector<double>& cross)
{
    if (lmax < lmin)
        return 0.0;

    const auto lags = (size_t) (lmax - lmin + 1);
    double* crossOut = cross.data();
    std::fill (crossOut, crossOut + lags, 0.0);

    const auto length = (size_t) window;
    size_t i = 0;
    for (; i + 4 <= length; i += 4)
    {
        const auto a0 = y[s + i], a1 = y[s + i + 1], a2 = y[s + i + 2], a3 = y[s + i + 3];
        const auto* shifted = y.data() + s + i + (size_t) lmin;
        for (size_t l = 0; l < lags; ++l)
        {
            auto c = crossOut[l];
            c += a0 * shifted[l];
            c += a1 * shifted[l + 1];
            c += a2 * shifted[l + 2];
            c += a3 * shifted[l + 3];
            crossOut[l] = c;
        }
    }
    for (; i < length; ++i)
    {
        const auto a = y[s + i];
        const auto* shifted = y.data() + s + i + (size_t) lmin;
        for (size_t l = 0; l < lags; ++l)
            crossOut[l] += a * shifted[l];
    }

    const auto* first = y.data() + s + (size_t) lmin;
    double shiftedEnergy = 0.0;
    for (size_t k = 0; k < length; ++k)
        shiftedEnergy += first[k] * first[k];

    double best = 0.0;
    for (size_t l = 0; l < lags; ++l)
    {
        if (l > 0)
            shiftedEnergy = juce::jmax (0.0, shiftedEnergy - first[l - 1] * first[l - 1] + first[l - 1 + length] * first[l - 1 + length]);
        best = juce::jmax (best, crossOut[l] / std::sqrt (windowEnergy * shiftedEnergy + 1e-12));
    }
    return best;
}

struct Measures
{
    bool measured = false;
    double levelRatio = 0.0;
    double periodicity = 0.0;
};

Measures measure (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    Measures result;
    const auto factor = juce::jmax (1, (int) std::lround (sampleRate / 12000.0));
    const auto rate = sampleRate / factor;
    const auto y = decimate (audio, factor);

    // 10 ms levels, back to back.
    const auto levelWindow = (size_t) juce::jmax (1, (int) (0.01 * rate));
    std::vector<double> levels;
    for (size_t start = 0; start + levelWindow <= y.size(); start += levelWindow)
    {
        double sum = 0.0;
        for (size_t i = 0; i < levelWindow; ++i)
            sum += y[start + i] * y[start + i];
        levels.push_back (std::sqrt (sum / (double) levelWindow));
    }
    if (levels.size() < 8)
        return result;

    std::sort (levels.begin(), levels.end());
    const auto n = levels.size();
    const auto p95 = juce::jmax (levels[(size_t) std::floor (0.95 * (double) n)], 1e-9);
    result.levelRatio = levels[n / 2] / p95;
    result.measured = true;

    // Pitch lags of 40 to 660 Hz (bass lines are tonal too) in 43 ms
    // windows, half a window apart. The hop is at least one sample so that
    // no rate can stall the search.
    const auto window = (int) (0.043 * rate);
    const auto lmin = (int) (rate / 660.0);
    const auto lmax = (int) (rate / 40.0);
    const auto hop = (size_t) juce::jmax (1, window / 2);

    std::vector<double> values;
    std::vector<double> cross ((size_t) juce::jmax (1, lmax - lmin + 1));
    for (size_t s = 0; s + (size_t) window + (size_t) lmax < y.size(); s += hop)
    {
        double windowEnergy = 0.0;
        for (size_t i = 0; i < (size_t) window; ++i)
            windowEnergy += y[s + i] * y[s + i];

        const auto rms = window > 0 ? std::sqrt (windowEnergy / window) : 0.0;
        if (rms < 0.1 * p95)
            continue;

        values.push_back (bestCorrelation (y, s, window, lmin, lmax, windowEnergy, cross));
    }

    if (! values.empty())
    {
        std::sort (values.begin(), values.end());
        result.periodicity = values[values.size() / 2];
    }
    return result;
}
} // namespace

KindGuess LoopData::detectKind() const
{
    KindGuess guess;
    if (audio.getNumSamples() < 2048 || audio.getNumChannels() == 0)
        return guess;

    const auto measures = measure (audio, sampleRate);
    if (! measures.measured)
        return guess;

    guess.levelRatio = (float) measures.levelRatio;
    guess.periodicity = (float) measures.periodicity;

    // A loaded loop already holds findHits (50) and its classes; only a bare
    // buffer is searched here.
    const bool analysed = ! hits.empty() && hitClass.size() == hits.size();
    const auto found = analysed ? hits : findHits (50.0f);
    guess.hits = (int) found.size();
    for (auto bone : analysed ? hitClass : classify (found))
    {
        guess.kicks += bone == Bone::kick ? 1 : 0;
        guess.snares += bone == Bone::snare ? 1 : 0;
        guess.hats += bone == Bone::hat ? 1 : 0;
    }

    const bool drums = (guess.kicks == 1 && guess.snares >= 1 && guess.levelRatio < 0.35)
                       || (guess.kicks >= 2 && guess.levelRatio < 0.35)
                       || (guess.kicks >= 4 && guess.periodicity < 0.75);
    guess.kind = drums ? LoopKind::drums : LoopKind::percussion;
    return guess;
}
