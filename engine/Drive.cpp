#include "engine/Drive.h"

#include "engine/FastTanh.h"
#include "engine/WideClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float maxAmount = 1.1f;
constexpr double bandHz = 140.0;
constexpr double rampSeconds = 0.05;
constexpr double crossfadeSeconds = 0.01;
constexpr double levelSeconds = 0.25;
constexpr float dcPole = 0.9995f;
constexpr float fadedOut = 1.0e-4f;
constexpr int shapeRun = 16;

// The sum of squares in double precision, in four running sums so that the
// additions do not wait on each other: sample i goes to sum i % 4, which is
// lane i % 4 of a four-double vector taking four samples a step.
struct Squares
{
    using Doubles = double __attribute__ ((vector_size (32)));
    Doubles lanes {};

    void addFour (const float* x) noexcept
    {
        const Doubles v { (double) x[0], (double) x[1], (double) x[2], (double) x[3] };
        lanes += v * v;
    }

    // The sum once the last count (< 4) samples, which start a group of four, are in.
    [[nodiscard]] double total (const float* last, int count) const noexcept
    {
        double sums[4] { lanes[0], lanes[1], lanes[2], lanes[3] };
        for (int k = 0; k < count; ++k)
            sums[k] += (double) last[k] * (double) last[k];
        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }
};

VANTORIK_WIDE_CLONES double energy (const float* x, int n) noexcept
{
    Squares squares;
    int i = 0;
    for (; i + 4 <= n; i += 4)
        squares.addFour (x + i);
    return squares.total (x + i, n - i);
}

// The DC blocker over n samples of `count` channels, from and back to its
// state, and the sum of the energies of what it gives (added channel by
// channel, each summed as energy() does). The squares are taken four samples
// behind the blocker, in the time its chain of dependent steps leaves. With
// `keep` it gives its output in place; without, it only follows the signal,
// which stays but for a negative zero turned positive.
template <int count, bool keep>
VANTORIK_WIDE_CLONES double blockDcEnergy (float* const* y, int n, std::array<float, 2>& dcIn, std::array<float, 2>& dcOut) noexcept
{
    float px[count], py[count];
    Squares squares[count];
    for (int ch = 0; ch < count; ++ch)
    {
        px[ch] = dcIn[(size_t) ch];
        py[ch] = dcOut[(size_t) ch];
    }
    const auto step = [&] (int i, int ch) noexcept
    {
        const float x = y[ch][i];
        py[ch] = dcPole * py[ch] + (x - px[ch]);
        px[ch] = x;
        y[ch][i] = keep ? py[ch] : x + 0.0f;
        return py[ch];
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // The squares from the values in registers: a load of the four just
        // stored would wait for the stores to finish.
        float got[count][4];
        for (int j = 0; j < 4; ++j)
            for (int ch = 0; ch < count; ++ch)
                got[ch][j] = step (i + j, ch);
        for (int ch = 0; ch < count; ++ch)
            squares[ch].addFour (got[ch]);
    }
    float tail[count][4];
    for (int j = i; j < n; ++j)
        for (int ch = 0; ch < count; ++ch)
            tail[ch][j - i] = step (j, ch);
    double sum = 0.0;
    for (int ch = 0; ch < count; ++ch)
    {
        sum += squares[ch].total (tail[ch], n - i);
        dcIn[(size_t) ch] = px[ch];
        dcOut[(size_t) ch] = py[ch];
    }
    return sum;
}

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

    // apply() on eight samples at once, lane by lane the same operations.
    void apply (TanhLanes& x, const TanhLanes& lowBand) const noexcept
    {
        const TanhLanes highBand = x - lowBand;
        TanhLanes lowShaped = lowGain * lowBand + lowOffset;
        TanhLanes highShaped = highGain * highBand + highOffset;
        fastTanhLanes (lowShaped);
        fastTanhLanes (highShaped);
        const TanhLanes shaped = (lowShaped - lowRest) * lowScale + (highShaped - highRest) * highScale;
        x = x + (shaped - x) * wet;
    }
};

// The low band and the curve of a piece at one amount, for `count` channels
// (the two phases of each), eight base-rate samples a step. The low band is a
// chain of dependent steps, the curve wide work without memory: each step
// works the chain for the next eight samples in between the curve's vectors
// for the last eight, so that the processor has the one to do while the other
// waits. Every value is what the low band pass and then the curve give.
template <int count>
VANTORIK_WIDE_CLONES void splitShapeSteady (float* const* even, float* const* odd, int n, float* low, float c, const Curve& shared) noexcept
{
    const Curve curve = shared; // a local, or every store below would reload it
    constexpr int lanes = 8;
    constexpr int vectors = 2 * count; // of the curve per step
    constexpr int chainPerVector = lanes / vectors;
    float bands[2][vectors][lanes] {}; // [step parity][channel's phase][sample]
    float s[count];
    float* rows[vectors]; // the curve's vector v works rows[v]: even, odd of channel 0, then of channel 1
    for (int ch = 0; ch < count; ++ch)
    {
        s[ch] = low[ch];
        rows[2 * ch] = even[ch];
        rows[2 * ch + 1] = odd[ch];
    }
    const auto chain = [&] (int i, float (&band)[vectors][lanes]) noexcept
    {
        for (int ch = 0; ch < count; ++ch)
        {
            s[ch] += (even[ch][i] - s[ch]) * c;
            band[2 * ch][i % lanes] = s[ch];
        }
        for (int ch = 0; ch < count; ++ch)
        {
            s[ch] += (odd[ch][i] - s[ch]) * c;
            band[2 * ch + 1][i % lanes] = s[ch];
        }
    };
    const auto shape = [&] (int at, const float (&band)[vectors][lanes], int v) noexcept
    {
        float* x = rows[v] + at;
        TanhLanes y, lowBand;
        std::memcpy (&y, x, sizeof y);
        std::memcpy (&lowBand, band[v], sizeof lowBand);
        curve.apply (y, lowBand);
        std::memcpy (x, &y, sizeof y);
    };

    const int steps = n / lanes;
    if (steps > 0)
    {
        for (int i = 0; i < lanes; ++i)
            chain (i, bands[0]);
        for (int step = 1; step < steps; ++step)
#pragma GCC unroll 4
            for (int v = 0; v < vectors; ++v)
            {
#pragma GCC unroll 4
                for (int k = 0; k < chainPerVector; ++k)
                    chain (step * lanes + v * chainPerVector + k, bands[step % 2]);
                shape ((step - 1) * lanes, bands[(step - 1) % 2], v);
            }
        for (int v = 0; v < vectors; ++v)
            shape ((steps - 1) * lanes, bands[(steps - 1) % 2], v);
    }
    for (int i = steps * lanes; i < n; ++i)
        for (int ch = 0; ch < count; ++ch)
        {
            s[ch] += (even[ch][i] - s[ch]) * c;
            const float lowEven = s[ch];
            s[ch] += (odd[ch][i] - s[ch]) * c;
            even[ch][i] = curve.apply (even[ch][i], lowEven);
            odd[ch][i] = curve.apply (odd[ch][i], s[ch]);
        }
    for (int ch = 0; ch < count; ++ch)
        low[ch] = s[ch];
}

// The curve over the two phases of one channel at the amount of each
// base-rate sample.
VANTORIK_WIDE_CLONES void shapeRamp (float* __restrict e, float* __restrict o, const float* __restrict le, const float* __restrict lo, int n, const float* ramp) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const Curve curve (ramp[i]);
        e[i] = curve.apply (e[i], le[i]);
        o[i] = curve.apply (o[i], lo[i]);
    }
}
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
    levelPiece = -1;

    oversampler = std::make_unique<Oversampler2x>();
    oversampler->prepare (blockSize);
    latencySamples = oversampler->latency();

    // Coming back from idle replays 40 time constants of the low band (at
    // twice the rate), and never less than the resampling filters' memory.
    replayLength = std::max (4 * latencySamples, (int) std::ceil (20.0 / bandCoeff));
    for (auto& line : dryLine)
        line.assign ((size_t) std::max (latencySamples + 4 + blockSize, replayLength), 0.0f);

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
    behind = false;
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
    // At amount 0 with the crossfade closed the output is the delayed dry
    // signal whatever the resampled path holds: skip that path.
    if (idleAllowed && smoother.stepsLeft <= 0 && smoother.target <= 0.0f && crossfade <= 0.0f)
    {
        idlePiece (buffer, offset, n, channels);
        return;
    }
    if (behind)
        catchUp (channels);

    // The dry signal into its delay line, the dry loudness and the amount of
    // every sample.
    const double dryEnergy = pushDry (buffer, offset, n, channels);
    // Held at its target the amount needs no ramp: the one value is ramp[0].
    const bool steady = smoother.stepsLeft <= 0;
    if (steady)
        ramp[0] = smoother.next();
    else
        for (int i = 0; i < n; ++i)
            ramp[(size_t) i] = smoother.next();

    // Saturate at twice the rate. The low band is a running filter over the
    // oversampled samples in order (even, odd, even, ...); the curve has no
    // memory, so it works eight samples at once behind the filter. While the
    // amount ramps, the two alternate over short runs: the filter's chain of
    // dependent steps then runs while the curve works the run before.
    for (int ch = 0; ch < channels; ++ch)
        oversampler->up (ch, buffer.getReadPointer (ch, offset), n, even[(size_t) ch].data(), odd[(size_t) ch].data());
    const bool shaping = ! (steady && ramp[0] <= 0.0f); // at amount 0 the curve passes the signal as it is
    if (steady && shaping)
    {
        float* const e[2] { even[0].data(), even[1].data() };
        float* const o[2] { odd[0].data(), odd[1].data() };
        if (channels == 2)
            splitShapeSteady<2> (e, o, n, low.data(), bandCoeff, Curve (ramp[0]));
        else
            splitShapeSteady<1> (e, o, n, low.data(), bandCoeff, Curve (ramp[0]));
    }
    else
    {
        for (int from = 0; from < n; from += shapeRun)
        {
            const int m = std::min (shapeRun, n - from);
            splitLowBand (from, m, channels);
            if (shaping)
                for (int ch = 0; ch < channels; ++ch)
                    shapeRamp (even[(size_t) ch].data() + from, odd[(size_t) ch].data() + from,
                               lowEven[(size_t) ch].data() + from, lowOdd[(size_t) ch].data() + from, m, ramp.data() + from);
        }
    }
    for (int ch = 0; ch < channels; ++ch)
        oversampler->down (ch, even[(size_t) ch].data(), odd[(size_t) ch].data(), buffer.getWritePointer (ch, offset), n);

    // Remove the DC that the lopsided curve leaves.
    float* const wet[2] { buffer.getWritePointer (0, offset), buffer.getWritePointer (channels - 1, offset) };
    const double wetEnergy = blockDc (wet, n, channels);

    float* const delayed[2] { dryCopy.getWritePointer (0), dryCopy.getWritePointer (1) };
    pullDry (delayed, n, channels);
    const float oldLevel = followLevel (dryEnergy, wetEnergy, n);

    // Crossfade against the delayed dry signal.
    const bool fadingOut = smoother.target <= 0.0f && smoother.current <= fadedOut;
    const float fadeStep = fadingOut ? -crossfadeStep : crossfadeStep;
    const float levelStep = (level - oldLevel) / (float) n;
    float* out0 = buffer.getWritePointer (0, offset);
    float* out1 = channels == 2 ? buffer.getWritePointer (1, offset) : nullptr;
    const float* dry0 = dryCopy.getReadPointer (0);
    const float* dry1 = dryCopy.getReadPointer (1);
    const bool crossfadeHeld = (crossfade >= 1.0f && fadeStep > 0.0f) || (crossfade <= 0.0f && fadeStep < 0.0f);
    if (crossfadeHeld)
    {
        // The crossfade sits at an end and stays there: one value for the
        // whole piece, and loops without a running state that vectorise.
        const float x = crossfade;
        const auto mix = [n, x, oldLevel, levelStep] (float* out, const float* dry) noexcept
        {
            for (int i = 0; i < n; ++i)
            {
                const float gain = oldLevel + levelStep * (float) i;
                out[i] = dry[i] + (out[i] * gain - dry[i]) * x;
            }
        };
        mix (out0, dry0);
        if (out1 != nullptr)
            mix (out1, dry1);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        crossfade = juce::jlimit (0.0f, 1.0f, crossfade + fadeStep);
        const float gain = oldLevel + levelStep * (float) i;
        out0[i] = dry0[i] + (out0[i] * gain - dry0[i]) * crossfade;
        if (out1 != nullptr)
            out1[i] = dry1[i] + (out1[i] * gain - dry1[i]) * crossfade;
    }
}

void Drive::idlePiece (juce::AudioBuffer<float>& buffer, int offset, int n, int channels) noexcept
{
    const double dryEnergy = pushDry (buffer, offset, n, channels);
    float* const out[2] { buffer.getWritePointer (0, offset), buffer.getWritePointer (channels - 1, offset) };
    pullDry (out, n, channels);

    // The full path gives dry + (wet * gain - dry) * 0 here: the delayed dry
    // signal, with a negative zero turned positive (or kept where the unheard
    // wet sample is negative, a sign no later stage tells apart).
    // The DC blocker and the loudness follower keep running, on the delayed
    // dry signal in place of the resampled path's output (the same signal but
    // for what the resampling filters take away near the top of the band), so
    // that coming back starts from nearly the states that running throughout
    // would have left.
    const double wetEnergy = followDc (out, n, channels);
    (void) followLevel (dryEnergy, wetEnergy, n);
    behind = true;
}

void Drive::catchUp (int channels) noexcept
{
    // Replay the recent input through the resampling filters from empty:
    // their lines then hold exactly what running throughout would have left
    // (the curve passed every sample as it was), and the low band, whose
    // memory the replay's length outlasts many times, lands on its state.
    behind = false;
    oversampler->reset();
    low = {};
    const int size = (int) dryLine[0].size();
    const int from = dryWrite - replayLength < 0 ? dryWrite - replayLength + size : dryWrite - replayLength;
    int last = 0;
    for (int done = 0; done < replayLength; done += last)
    {
        last = std::min (blockSize, replayLength - done);
        for (int ch = 0; ch < channels; ++ch)
        {
            float* x = dryCopy.getWritePointer (ch);
            const int at = (from + done) % size;
            const int first = std::min (last, size - at);
            std::memcpy (x, dryLine[(size_t) ch].data() + at, sizeof (float) * (size_t) first);
            std::memcpy (x + first, dryLine[(size_t) ch].data(), sizeof (float) * (size_t) (last - first));
            oversampler->up (ch, x, last, even[(size_t) ch].data(), odd[(size_t) ch].data());
        }
        splitLowBand (0, last, channels);
        for (int ch = 0; ch < channels; ++ch)
            oversampler->down (ch, even[(size_t) ch].data(), odd[(size_t) ch].data(), dryCopy.getWritePointer (ch), last);
    }

    // The DC blocker followed the delayed dry signal; move its state by the
    // difference of the resampled path's last sample, which it passes whole.
    for (int ch = 0; ch < channels; ++ch)
    {
        const float wet = dryCopy.getSample (ch, last - 1);
        dcOut[(size_t) ch] += wet - dcIn[(size_t) ch];
        dcIn[(size_t) ch] = wet;
    }
}

void Drive::splitLowBand (int from, int n, int channels) noexcept
{
    // Both channels in one pass: their filters are independent chains, so the
    // processor can run one while the other waits.
    const int second = channels == 2 ? 1 : 0;
    const float* e0 = even[0].data() + from;
    const float* o0 = odd[0].data() + from;
    const float* e1 = even[(size_t) second].data() + from;
    const float* o1 = odd[(size_t) second].data() + from;
    float* le0 = lowEven[0].data() + from;
    float* lo0 = lowOdd[0].data() + from;
    float* le1 = lowEven[(size_t) second].data() + from;
    float* lo1 = lowOdd[(size_t) second].data() + from;
    float s0 = low[0], s1 = low[(size_t) second];
    const float c = bandCoeff; // a local, or every store below would reload it
    for (int i = 0; i < n; ++i)
    {
        s0 += (e0[i] - s0) * c;
        s1 += (e1[i] - s1) * c;
        le0[i] = s0;
        le1[i] = s1;
        s0 += (o0[i] - s0) * c;
        s1 += (o1[i] - s1) * c;
        lo0[i] = s0;
        lo1[i] = s1;
    }
    low[0] = s0;
    low[(size_t) second] = s1; // for mono the same filter ran twice on the same input
}

double Drive::blockDc (float* const* y, int n, int channels) noexcept
{
    return channels == 2 ? blockDcEnergy<2, true> (y, n, dcIn, dcOut) : blockDcEnergy<1, true> (y, n, dcIn, dcOut);
}

double Drive::followDc (float* const* y, int n, int channels) noexcept
{
    return channels == 2 ? blockDcEnergy<2, false> (y, n, dcIn, dcOut) : blockDcEnergy<1, false> (y, n, dcIn, dcOut);
}

double Drive::pushDry (const juce::AudioBuffer<float>& buffer, int offset, int n, int channels) noexcept
{
    // The dry signal is delayed by exactly the latency. The line holds at
    // least lag + 4 + block size samples, so the n new ones never reach the n
    // oldest that leave: write them all here, then read them (pullDry) once
    // the resampled path is done, in runs that wrap at the end of the line.
    const int size = (int) dryLine[0].size();
    double sum = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* in = buffer.getReadPointer (ch, offset);
        float* line = dryLine[(size_t) ch].data();
        const int first = std::min (n, size - dryWrite);
        std::memcpy (line + dryWrite, in, sizeof (float) * (size_t) first);
        std::memcpy (line, in + first, sizeof (float) * (size_t) (n - first));
        sum += energy (in, n);
    }
    return sum;
}

void Drive::pullDry (float* const* to, int n, int channels) noexcept
{
    const int size = (int) dryLine[0].size();
    const int lag = latencySamples;
    const int at = dryWrite - lag < 0 ? dryWrite - lag + size : dryWrite - lag;
    const int first = std::min (n, size - at);
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* line = dryLine[(size_t) ch].data();
        std::memcpy (to[ch], line + at, sizeof (float) * (size_t) first);
        std::memcpy (to[ch] + first, line, sizeof (float) * (size_t) (n - first));
    }
    dryWrite = (dryWrite + n) % size;
}

float Drive::followLevel (double dryEnergy, double wetEnergy, int n) noexcept
{
    // The gain that gives back the loudness of the dry signal, smoothed over
    // 250 ms whatever the piece length.
    const float targetGain = wetEnergy > 1.0e-9 ? juce::jlimit (0.5f, 3.0f, (float) std::sqrt (dryEnergy / wetEnergy)) : level;
    const float oldLevel = level;
    if (n != levelPiece) // a host keeps its block size: the library call runs once
    {
        levelPiece = n;
        levelPieceCoeff = (float) (1.0 - std::exp (-(double) n / (levelSeconds * sampleRate)));
    }
    level = oldLevel + (targetGain - oldLevel) * levelPieceCoeff;
    return oldLevel;
}
