#include "engine/Drive.h"

#include "engine/FastTanh.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float maxAmount = 1.1f;
constexpr double bandHz = 140.0;
constexpr double rampSeconds = 0.05;
constexpr double crossfadeSeconds = 0.01;
constexpr double levelSeconds = 0.25;
constexpr float dcPole = 0.9995f;
constexpr float fadedOut = 1.0e-4f;

// The shaping of one oversampled sample once its bands are split.
struct Curve
{
    float lowGain, lowOffset, lowRest, lowScale;
    float highGain, highOffset, highRest, highScale;
    float wet;

    explicit Curve (float a) noexcept
        : lowGain (2.0f * a + 1.0f), lowOffset (a / 8.0f), lowRest (fastTanh (a / 8.0f)), lowScale (1.0f / lowGain),
          highGain (7.0f * a + 1.0f), highOffset (a / 4.0f), highRest (fastTanh (a / 4.0f)), highScale (1.0f / highGain),
          wet (std::min (a, 1.0f))
    {
    }

    [[nodiscard]] float apply (float x, float lowBand) const noexcept
    {
        const float highBand = x - lowBand;
        const float shaped = (fastTanh (lowGain * lowBand + lowOffset) - lowRest) * lowScale
                             + (fastTanh (highGain * highBand + highOffset) - highRest) * highScale;
        return x + (shaped - x) * wet;
    }
};
} // namespace

void Drive::Smoother::setTarget (float newTarget) noexcept
{
    if (juce::approximatelyEqual (newTarget, target))
        return;
    if (rampSteps <= 0)
    {
        jumpTo (newTarget);
        return;
    }
    target = newTarget;
    stepsLeft = rampSteps;
    step = (target - current) / (float) rampSteps;
}

void Drive::Smoother::jumpTo (float value) noexcept
{
    current = target = value;
    stepsLeft = 0;
    step = 0.0f;
}

float Drive::Smoother::next() noexcept
{
    if (stepsLeft <= 0)
        return target;
    if (--stepsLeft > 0)
        current += step;
    else
        current = target; // the last step lands exactly
    return current;
}

Drive::Drive() = default;
Drive::~Drive() = default;

void Drive::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    blockSize = std::max (64, newBlockSize);

    dryCopy.setSize (2, blockSize);
    ramp.assign ((size_t) blockSize, 0.0f);
    for (auto* v : { &even, &odd, &lowEven, &lowOdd })
        for (auto& channel : *v)
            channel.assign ((size_t) blockSize, 0.0f);
    smoother.rampSteps = (int) std::floor (rampSeconds * sampleRate);
    bandCoeff = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * bandHz / (2.0 * sampleRate)));
    crossfadeStep = (float) (1.0 / (crossfadeSeconds * sampleRate));

    oversampler = std::make_unique<Oversampler2x>();
    oversampler->prepare (blockSize);
    latencySamples = oversampler->latency();

    for (auto& line : dryLine)
        line.assign ((size_t) (latencySamples + 4 + blockSize), 0.0f);

    reset();
    prepared = true;
}

void Drive::reset() noexcept
{
    smoother.jumpTo (0.0f);
    if (oversampler != nullptr)
        oversampler->reset();
    for (auto& line : dryLine)
        std::fill (line.begin(), line.end(), 0.0f);
    dryWrite = 0;
    running = false;
    crossfade = 0.0f;
    level = 1.0f;
    low = {};
    dcIn = {};
    dcOut = {};
}

int Drive::latency() const noexcept
{
    return oversampler != nullptr ? latencySamples : 0;
}

void Drive::process (juce::AudioBuffer<float>& buffer, int n, float amount) noexcept
{
    const int channels = std::min (2, buffer.getNumChannels());
    if (! prepared || n <= 0 || channels < 1)
        return;
    n = std::min (n, buffer.getNumSamples());

    // The oversampling filters ring down into denormals after every phrase.
    const juce::ScopedNoDenormals noDenormals;

    smoother.setTarget (amount > 0.0f ? std::min (amount, maxAmount) : 0.0f); // NaN reads as 0

    if (! running)
    {
        running = true;
        low = {};
        dcIn = {};
        dcOut = {};
        level = 1.0f;
        crossfade = 0.0f;
    }

    for (int offset = 0; offset < n; offset += blockSize)
        processPiece (buffer, offset, std::min (blockSize, n - offset), channels);
}

void Drive::processPiece (juce::AudioBuffer<float>& buffer, int offset, int n, int channels) noexcept
{
    // The dry copy, the amount of every sample and the dry loudness.
    double dryEnergy = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* in = buffer.getReadPointer (ch, offset);
        float* dry = dryCopy.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            dry[i] = in[i];
            dryEnergy += (double) in[i] * (double) in[i];
        }
    }
    const bool steady = smoother.stepsLeft <= 0;
    for (int i = 0; i < n; ++i)
        ramp[(size_t) i] = smoother.next();

    // Saturate at twice the rate. The low band is a running filter over the
    // oversampled samples in order (even, odd, even, ...); the curve has no
    // memory, so it goes in a second pass that the compiler can vectorise.
    for (int ch = 0; ch < channels; ++ch)
        oversampler->up (ch, buffer.getReadPointer (ch, offset), n, even[(size_t) ch].data(), odd[(size_t) ch].data());
    {
        // Both channels in one pass: their filters are independent chains,
        // so the processor can run one while the other waits.
        const int second = channels == 2 ? 1 : 0;
        const float* e0 = even[0].data();
        const float* o0 = odd[0].data();
        const float* e1 = even[(size_t) second].data();
        const float* o1 = odd[(size_t) second].data();
        float* le0 = lowEven[0].data();
        float* lo0 = lowOdd[0].data();
        float* le1 = lowEven[(size_t) second].data();
        float* lo1 = lowOdd[(size_t) second].data();
        float s0 = low[0], s1 = low[(size_t) second];
        for (int i = 0; i < n; ++i)
        {
            s0 += (e0[i] - s0) * bandCoeff;
            s1 += (e1[i] - s1) * bandCoeff;
            le0[i] = s0;
            le1[i] = s1;
            s0 += (o0[i] - s0) * bandCoeff;
            s1 += (o1[i] - s1) * bandCoeff;
            lo0[i] = s0;
            lo1[i] = s1;
        }
        low[0] = s0;
        low[(size_t) second] = s1; // for mono the same filter ran twice on the same input
    }
    if (! (steady && ramp[0] <= 0.0f)) // at amount 0 the curve passes the signal as it is
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            float* e = even[(size_t) ch].data();
            float* o = odd[(size_t) ch].data();
            const float* le = lowEven[(size_t) ch].data();
            const float* lo = lowOdd[(size_t) ch].data();
            if (steady)
            {
                const Curve curve (ramp[0]);
                for (int i = 0; i < n; ++i)
                {
                    e[i] = curve.apply (e[i], le[i]);
                    o[i] = curve.apply (o[i], lo[i]);
                }
            }
            else
            {
                for (int i = 0; i < n; ++i)
                {
                    const Curve curve (ramp[(size_t) i]);
                    e[i] = curve.apply (e[i], le[i]);
                    o[i] = curve.apply (o[i], lo[i]);
                }
            }
        }
    }
    for (int ch = 0; ch < channels; ++ch)
        oversampler->down (ch, even[(size_t) ch].data(), odd[(size_t) ch].data(), buffer.getWritePointer (ch, offset), n);

    // Remove the DC that the lopsided curve leaves.
    double wetEnergy = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* y = buffer.getWritePointer (ch, offset);
        float px = dcIn[(size_t) ch], py = dcOut[(size_t) ch];
        for (int i = 0; i < n; ++i)
        {
            const float x = y[i];
            py = x - px + dcPole * py;
            px = x;
            y[i] = py;
            wetEnergy += (double) py * (double) py;
        }
        dcIn[(size_t) ch] = px;
        dcOut[(size_t) ch] = py;
    }

    // The gain that gives back the loudness of the dry signal.
    const float targetGain = wetEnergy > 1.0e-9 ? juce::jlimit (0.5f, 3.0f, (float) std::sqrt (dryEnergy / wetEnergy)) : level;

    // Delay the dry copy by exactly the latency.
    const int size = (int) dryLine[0].size();
    const int lag = latencySamples;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* line = dryLine[(size_t) ch].data();
        float* dry = dryCopy.getWritePointer (ch);
        int w = dryWrite;
        int r = w - lag < 0 ? w - lag + size : w - lag;
        for (int i = 0; i < n; ++i)
        {
            line[w] = dry[i];
            dry[i] = line[r];
            if (++w == size)
                w = 0;
            if (++r == size)
                r = 0;
        }
    }
    dryWrite = (dryWrite + n) % size;

    // Smooth the loudness (250 ms whatever the piece length) and crossfade
    // against the delayed dry signal.
    const float oldLevel = level;
    level = oldLevel + (targetGain - oldLevel) * (float) (1.0 - std::exp (-(double) n / (levelSeconds * sampleRate)));
    const bool fadingOut = smoother.target <= 0.0f && smoother.current <= fadedOut;
    const float fadeStep = fadingOut ? -crossfadeStep : crossfadeStep;
    const float levelStep = (level - oldLevel) / (float) n;
    float* out0 = buffer.getWritePointer (0, offset);
    float* out1 = channels == 2 ? buffer.getWritePointer (1, offset) : nullptr;
    const float* dry0 = dryCopy.getReadPointer (0);
    const float* dry1 = dryCopy.getReadPointer (1);
    for (int i = 0; i < n; ++i)
    {
        crossfade = juce::jlimit (0.0f, 1.0f, crossfade + fadeStep);
        const float gain = oldLevel + levelStep * (float) i;
        out0[i] = dry0[i] + (out0[i] * gain - dry0[i]) * crossfade;
        if (out1 != nullptr)
            out1[i] = dry1[i] + (out1[i] * gain - dry1[i]) * crossfade;
    }
}
