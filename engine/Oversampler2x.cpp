#include "engine/Oversampler2x.h"

#include "engine/WideClones.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstring>

namespace
{
// Both filters are half-band: every other tap is zero but the centre, so each
// phase of the polyphase form is the even taps plus, on its own, the centre.
void splitHalfBand (float transition, float stopbandDb, std::vector<float>& evenTaps, float& centre, int& order)
{
    auto design = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition, stopbandDb);
    order = (int) design->getFilterOrder();
    const float* fir = design->getRawCoefficients();
    evenTaps.clear();
    for (int k = 0; k <= order; k += 2)
        evenTaps.push_back (fir[k]);
    centre = fir[order / 2];
}

// Eight lanes: two SSE2 registers on plain x86-64, one AVX2 register where
// the processor has it.
using Floats = float __attribute__ ((vector_size (32)));
constexpr int lanes = 8;

inline void load (Floats& v, const float* p) noexcept
{
    std::memcpy (&v, p, sizeof v);
}

inline void store (float* p, const Floats& v) noexcept
{
    std::memcpy (p, &v, sizeof v);
}

// Outputs i .. i + vectors * lanes - 1 of the filter below, held in registers
// for all the taps, so that a tap costs a load, a multiply and an add per
// eight outputs instead of a pass over the whole block through memory.
template <int vectors, typename Start>
inline void filterRun (float* out, const float* src, const float* taps, int count, int i, Start start) noexcept
{
    Floats acc[vectors] {};
    for (int v = 0; v < vectors; ++v)
        for (int l = 0; l < lanes; ++l)
            acc[v][l] = start (i + v * lanes + l);
    for (int q = 0; q < count; ++q)
    {
        const float c = taps[q];
        const float* x = src + i - q;
        for (int v = 0; v < vectors; ++v)
        {
            Floats y;
            load (y, x + v * lanes);
            acc[v] += c * y;
        }
    }
    for (int v = 0; v < vectors; ++v)
        store (out + i + v * lanes, acc[v]);
}

// out[i] = start[i] + sum over q of taps[q] * src[i - q], the taps added in
// order q = 0, 1, ... for every output. Runs of 64 outputs keep eight
// independent sums going, enough that a tap's additions do not wait on the
// last tap's; shorter runs take what is left of the block.
template <typename Start>
VANTORIK_WIDE_CLONES void filter (float* out, const float* src, const float* taps, int count, int n, Start start) noexcept
{
    int i = 0;
    for (; i + 8 * lanes <= n; i += 8 * lanes)
        filterRun<8> (out, src, taps, count, i, start);
    for (; i + 2 * lanes <= n; i += 2 * lanes)
        filterRun<2> (out, src, taps, count, i, start);
    for (; i + lanes <= n; i += lanes)
        filterRun<1> (out, src, taps, count, i, start);
    for (; i < n; ++i)
    {
        float acc = start (i);
        for (int q = 0; q < count; ++q)
            acc += taps[q] * src[i - q];
        out[i] = acc;
    }
}
VANTORIK_WIDE_CLONES void scale (float* __restrict out, const float* __restrict in, int n, float by) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = by * in[i];
}
} // namespace

void Oversampler2x::prepare (int maxBlock)
{
    block = std::max (1, maxBlock);
    int upOrder = 0, downOrder = 0;
    splitHalfBand (0.05f, -90.0f, upTaps, upCentre, upOrder);
    splitHalfBand (0.06f, -75.0f, downTaps, downCentre, downOrder);

    // Up: the zero-stuffed input is scaled by 2 to keep its level.
    for (auto& c : upTaps)
        c *= 2.0f;
    upCentre *= 2.0f;
    upHistory = (int) upTaps.size() - 1;
    upDelay = (upOrder / 2 - 1) / 2; // the centre tap lands on the odd phase
    // Down: even samples through the even taps, odd ones through the centre.
    downHistory = (int) downTaps.size() - 1;
    downDelay = (downOrder / 2 + 1) / 2;
    oddHistory = downDelay;
    latencySamples = (upOrder + downOrder) / 4;

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        upLine[(size_t) ch].prepare (upHistory, block);
        evenLine[(size_t) ch].prepare (downHistory, block);
        oddLine[(size_t) ch].prepare (oddHistory, block);
    }
}

void Oversampler2x::reset() noexcept
{
    for (int ch = 0; ch < maxChannels; ++ch)
        for (auto* line : { &upLine[(size_t) ch], &evenLine[(size_t) ch], &oddLine[(size_t) ch] })
            line->reset();
}

void Oversampler2x::Line::prepare (int historyLength, int maxBlock)
{
    history = historyLength;
    samples.assign ((size_t) (history + 4 * maxBlock), 0.0f);
    start = 0;
}

void Oversampler2x::Line::reset() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
    start = 0;
}

float* Oversampler2x::Line::append (const float* in, int n) noexcept
{
    if (start + history + n > (int) samples.size())
    {
        std::memmove (samples.data(), samples.data() + start, sizeof (float) * (size_t) history);
        start = 0;
    }
    float* x = samples.data() + start + history;
    std::memcpy (x, in, sizeof (float) * (size_t) n);
    start += n;
    return x;
}

void Oversampler2x::up (int channel, const float* in, int n, float* even, float* odd) noexcept
{
    const float* x = upLine[(size_t) channel].append (in, n); // x[-upHistory .. -1] is the history
    filter (even, x, upTaps.data(), upHistory + 1, n, [] (int) { return 0.0f; });
    scale (odd, x - upDelay, n, upCentre);
}

void Oversampler2x::down (int channel, const float* even, const float* odd, float* out, int n) noexcept
{
    const float* e = evenLine[(size_t) channel].append (even, n);
    const float* o = oddLine[(size_t) channel].append (odd, n);
    const float centre = downCentre;
    const float* delayedOdd = o - downDelay;
    filter (out, e, downTaps.data(), downHistory + 1, n, [centre, delayedOdd] (int i) { return centre * delayedOdd[i]; });
}
