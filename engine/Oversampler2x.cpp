#include "engine/Oversampler2x.h"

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

// acc[i] += c * src[i] for the whole block: one tap, vectorised.
inline void addTap (float* acc, const float* src, float c, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        acc[i] += c * src[i];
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
        upLine[(size_t) ch].assign ((size_t) (upHistory + block), 0.0f);
        evenLine[(size_t) ch].assign ((size_t) (downHistory + block), 0.0f);
        oddLine[(size_t) ch].assign ((size_t) (oddHistory + block), 0.0f);
    }
}

void Oversampler2x::reset() noexcept
{
    for (int ch = 0; ch < maxChannels; ++ch)
        for (auto* line : { &upLine[(size_t) ch], &evenLine[(size_t) ch], &oddLine[(size_t) ch] })
            std::fill (line->begin(), line->end(), 0.0f);
}

void Oversampler2x::up (int channel, const float* in, int n, float* even, float* odd) noexcept
{
    float* line = upLine[(size_t) channel].data();
    float* x = line + upHistory; // x[-upHistory .. -1] is the history
    std::memcpy (x, in, sizeof (float) * (size_t) n);

    std::fill (even, even + n, 0.0f);
    for (int q = 0; q <= upHistory; ++q)
        addTap (even, x - q, upTaps[(size_t) q], n);
    for (int i = 0; i < n; ++i)
        odd[i] = upCentre * x[i - upDelay];

    std::memmove (line, line + n, sizeof (float) * (size_t) upHistory);
}

void Oversampler2x::down (int channel, const float* even, const float* odd, float* out, int n) noexcept
{
    float* eLine = evenLine[(size_t) channel].data();
    float* oLine = oddLine[(size_t) channel].data();
    float* e = eLine + downHistory;
    float* o = oLine + oddHistory;
    std::memcpy (e, even, sizeof (float) * (size_t) n);
    std::memcpy (o, odd, sizeof (float) * (size_t) n);

    for (int i = 0; i < n; ++i)
        out[i] = downCentre * o[i - downDelay];
    for (int q = 0; q <= downHistory; ++q)
        addTap (out, e - q, downTaps[(size_t) q], n);

    std::memmove (eLine, eLine + n, sizeof (float) * (size_t) downHistory);
    std::memmove (oLine, oLine + n, sizeof (float) * (size_t) oddHistory);
}
