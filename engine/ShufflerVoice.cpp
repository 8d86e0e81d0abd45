#include "engine/Shuffler.h"

#include "engine/ShufflerPass.h"
#include "engine/Sinc.h"
#include "engine/WideClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>


// The voices: slot choice, mix set-up, release and the per-sample work of
// reading the loop with windowed-sinc interpolation.

namespace
{
bool isReleasing (const Shuffler::Voice& v) noexcept
{
    return v.fadeLeft > 0 && v.fadeStep < 0.0f;
}

// Four lanes of doubles, floats and ints: GCC's vector types, two SSE2
// registers each on plain x86-64 and one AVX2 register where the processor
// has it (the kernel functions come in both forms, chosen when the program
// loads; the arithmetic and its order are the same in both, and neither uses
// fused multiply-adds, so both give the same bits).
using Doubles = double __attribute__ ((vector_size (32)));
using Floats = float __attribute__ ((vector_size (16)));
using Ints = int __attribute__ ((vector_size (16)));
using Masks = long long __attribute__ ((vector_size (32)));


template <typename Vector, typename Element>
inline void loadLanes (Vector& v, const Element* p) noexcept
{
    std::memcpy (&v, p, sizeof v);
}

// The kernel for one fractional read position and speed: 2h weights of the
// windowed sinc, widened for speeds above 1 so that pitched-up slices do not
// alias. A pitched voice moves its fraction every sample and builds this every
// sample, so four taps go at a time and nothing chains from tap to tap. Each
// weight is the table read exactly as Dsp::Sinc::at reads it; the weights are
// summed in four running sums, sum q taking the taps j with j mod 4 = q.
VANTORIK_WIDE_CLONES void buildKernel (Shuffler::Kernel& kernel, double frac, double r) noexcept
{
    const float* pairs = Dsp::Sinc::get().pairs.data();
    const int h = r == 1.0 ? 16 : std::min ((int) std::ceil (16.0 * r / 0.9), 80);
    const double k = (1.0 - 0.1 * std::min (1.0, 20.0 * (r - 1.0))) / r;
    // Table positions: y zero crossings sit at 128 y (a power of two, so the
    // scaling rounds exactly as y itself did).
    const double step = k * Dsp::Sinc::perCrossing;
    constexpr int end = Dsp::Sinc::crossings * Dsp::Sinc::perCrossing;
    kernel.frac = frac;
    kernel.speed = r;
    kernel.h = h;
    double* weights = kernel.weights.data();
    const int taps = 2 * h; // even: the last group may hold only two

    const Doubles fracs = frac - Doubles {}, steps = step - Doubles {}, ends = (double) end - Doubles {};
    const Ints lastEntry = end - Ints {};
    const Masks noSign = 0x7FFFFFFFFFFFFFFFll - Masks {};
    Doubles offsets = { (double) (1 - h), (double) (2 - h), (double) (3 - h), (double) (4 - h) }; // n - floor(x)
    Doubles sums {};
    for (int j = 0; j < taps; j += 4)
    {
        const Doubles distance = (Doubles) ((Masks) (offsets - fracs) & noSign);
        const Doubles scaled = distance * steps;
        Ints i = __builtin_convertvector (scaled, Ints);
        i = i > lastEntry ? lastEntry : i;
        const Floats f = __builtin_convertvector (scaled - __builtin_convertvector (i, Doubles), Floats);
        const float* p0 = pairs + 2 * i[0];
        const float* p1 = pairs + 2 * i[1];
        const float* p2 = pairs + 2 * i[2];
        const float* p3 = pairs + 2 * i[3];
        const Floats value = { p0[0], p1[0], p2[0], p3[0] }, slope = { p0[1], p1[1], p2[1], p3[1] };
        Doubles w = __builtin_convertvector (value + f * slope, Doubles);
        w = (Doubles) ((Masks) w & (Masks) (scaled < ends));
        if (j + 4 <= taps)
        {
            std::memcpy (weights + j, &w, sizeof w);
            sums += w;
        }
        else
        {
            std::memcpy (weights + j, &w, 2 * sizeof (double));
            sums += Doubles { w[0], w[1], 0.0, 0.0 };
        }
        offsets += 4.0;
    }
    kernel.sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// The kernel applied to both channels, in four running sums per channel so
// that the additions do not wait on each other: sum q takes the taps j with
// j mod 4 = q, and they meet as (0 + 1) + (2 + 3).
template <typename Index>
void applyKernel (const double* weights, int taps, const float* left, const float* right, Index at,
                  double& outLeft, double& outRight) noexcept
{
    double l[4] {}, r[4] {};
    for (int j = 0; j < taps; ++j)
    {
        const int i = at (j);
        l[j & 3] += weights[j] * (double) left[i];
        r[j & 3] += weights[j] * (double) right[i];
    }
    outLeft = (l[0] + l[1]) + (l[2] + l[3]);
    outRight = (r[0] + r[1]) + (r[2] + r[3]);
}

// The same sums over contiguous samples, four taps per vector.
VANTORIK_WIDE_CLONES void applyKernelInside (const double* weights, int taps, const float* left, const float* right,
                                             double& outLeft, double& outRight) noexcept
{
    Doubles l {}, r {};
    int j = 0;
    for (; j + 4 <= taps; j += 4)
    {
        Doubles w;
        Floats x, y;
        loadLanes (w, weights + j);
        loadLanes (x, left + j);
        loadLanes (y, right + j);
        l += w * __builtin_convertvector (x, Doubles);
        r += w * __builtin_convertvector (y, Doubles);
    }
    if (j < taps) // taps is even: two are left for sums 0 and 1
    {
        l[0] += weights[j] * (double) left[j];
        l[1] += weights[j + 1] * (double) left[j + 1];
        r[0] += weights[j] * (double) right[j];
        r[1] += weights[j + 1] * (double) right[j + 1];
    }
    outLeft = (l[0] + l[1]) + (l[2] + l[3]);
    outRight = (r[0] + r[1]) + (r[2] + r[3]);
}

// Reads both channels at x (0 <= x < length). A voice at a steady speed 1
// keeps its fraction from sample to sample, so its kernel is built once.
void interpolate (Shuffler::Kernel& kernel, const float* left, const float* right, int length, double x, double speed,
                  float& outLeft, float& outRight) noexcept
{
    const double r = std::clamp (speed, 1.0, 4.0);
    const double whole = std::floor (x);
    const double frac = x - whole;
    const int base = (int) whole;
    if (r == 1.0 && frac == 0.0)
    {
        outLeft = left[base];
        outRight = right[base];
        return;
    }
    if (kernel.frac != frac || kernel.speed != r)
        buildKernel (kernel, frac, r);

    const int h = kernel.h;
    double sumLeft = 0.0, sumRight = 0.0;
    const int first = base - h + 1;
    if (first >= 0 && base + h < length)
    {
        applyKernelInside (kernel.weights.data(), 2 * h, left + first, right + first, sumLeft, sumRight);
    }
    else
    {
        // Near the ends the taps wrap round the loop.
        applyKernel (kernel.weights.data(), 2 * h, left, right,
                     [first, length] (int j)
                     {
                         const int i = (first + j) % length;
                         return i < 0 ? i + length : i;
                     },
                     sumLeft, sumRight);
    }
    if (kernel.sum != 0.0)
    {
        sumLeft /= kernel.sum;
        sumRight /= kernel.sum;
    }
    outLeft = (float) sumLeft;
    outRight = (float) sumRight;
}
} // namespace

Shuffler::Voice& Shuffler::takeSlot() noexcept
{
    int slot = (voiceIndex + 1) % 3;
    for (int i = 0; i < 3; ++i)
        if (! voices[(size_t) i].active)
        {
            slot = i;
            break;
        }
    voiceIndex = slot;
    return voices[(size_t) slot];
}

void Shuffler::releaseCurrent() noexcept
{
    releaseVoice (voices[(size_t) voiceIndex]);
}

void Shuffler::releaseVoice (Voice& v) noexcept
{
    if (! v.active || isReleasing (v))
        return;
    // A voice still waiting, or one that has not faded in at all, has nothing
    // to fade out: it ends here rather than jump back to full level later.
    if (v.delay > 0 || v.fade <= 0.0f)
    {
        v = Voice {};
        return;
    }
    v.fadeLeft = fadeLong;
    v.fadeStep = -v.fade / (float) fadeLong;
    const double last = audioLength - 1;
    if (v.rate >= 0.0)
        v.mirror = v.wrapOk && v.pos > last ? v.pos : last;
    else
        v.mirror = std::min (0.0, v.pos);
}

void Shuffler::setMix (Voice& v, int word, int slice) const noexcept
{
    v.flags = word & ~StepFx::flavoured;
    v.db = read (sliceDb, slice);

    const double position = StepFx::panPosition (word);
    v.gainLeft = position > 0.0 ? (float) std::cos (position * juce::MathConstants<double>::halfPi) : 1.0f;
    v.gainRight = position < 0.0 ? (float) std::cos (-position * juce::MathConstants<double>::halfPi) : 1.0f;

    const bool dropped = StepFx::has (word, StepFx::dropped);
    const double gain = v.db == 0 ? 1.0 : v.db < -99 ? 0.0 : std::pow (10.0, 0.05 * v.db);
    v.level = dropped ? 0.0f : (float) (quieter[StepFx::volumeOf (word)] * gain);
    v.reverbSend = ! dropped && StepFx::has (word, StepFx::reverb) ? 0.55f : 0.0f;
    v.delaySend = ! dropped && StepFx::has (word, StepFx::delay) ? 0.5f : 0.0f;

    const int type = StepFx::filterOf (word);
    v.filtered = type != StepFx::filterNone;
    std::fill (std::begin (v.state), std::end (v.state), 0.0f);
    if (! v.filtered)
    {
        v.b0 = 1.0f;
        std::fill (std::begin (v.coeffs), std::end (v.coeffs), 0.0f);
        return;
    }
    const int strength = StepFx::strengthOf (word);
    const double corner = std::min (type == StepFx::lowPass ? lowCut[strength] : highCut[strength], 0.45 * sampleRate);
    const double w0 = juce::MathConstants<double>::twoPi * corner / sampleRate;
    const double cosW = std::cos (w0);
    const double alpha = std::sin (w0) / 1.8; // Q 0.9
    const double a0 = 1.0 + alpha;
    const double side = type == StepFx::lowPass ? (1.0 - cosW) / 2.0 / a0 : (1.0 + cosW) / 2.0 / a0;
    const double middle = type == StepFx::lowPass ? (1.0 - cosW) / a0 : -(1.0 + cosW) / a0;
    v.b0 = (float) side;
    v.coeffs[0] = (float) middle;
    v.coeffs[1] = (float) side;
    v.coeffs[2] = (float) (-2.0 * cosW / a0);
    v.coeffs[3] = (float) ((1.0 - alpha) / a0);
}

void Shuffler::voiceStep (Voice& v, const Pass& pass, float dry[2], float reverb[2], float delay[2]) noexcept
{
    if (v.delay > 0)
    {
        --v.delay;
        return;
    }

    const int length = pass.audioSamples;
    const double last = length - 1;
    double readPos = v.pos;
    if (v.rate >= 0.0)
    {
        if (v.pos >= v.releaseAt && ! isReleasing (v))
            releaseVoice (v);
        if (isReleasing (v))
        {
            if (v.pos > v.mirror)
                readPos = 2.0 * v.mirror - v.pos;
        }
        else if (v.pos > last)
        {
            // Past the end of the audio: read on from its start only where the
            // loop itself goes on there, else mirror back from the end.
            v.wrapOk = straight || (v.flags == 0 && nextStepFollowsOn (pass));
            if (! v.wrapOk)
                readPos = 2.0 * last - v.pos;
        }
    }
    else
    {
        if (v.pos <= v.releaseAt && ! isReleasing (v))
            releaseVoice (v);
        if (isReleasing (v) && v.pos < v.mirror)
            readPos = 2.0 * v.mirror - v.pos;
    }
    if (! v.active)
        return;

    // Mostly the position is inside the audio already, and fmod would return it unchanged.
    double x = readPos >= 0.0 && readPos < length ? readPos : std::fmod (readPos, (double) length);
    if (x < 0.0)
        x += length;
    if (! (x < length)) // a tiny negative remainder rounded up to the length
        x = 0.0;

    float y[2];
    interpolate (kernels[(size_t) (&v - voices.data())], pass.left, pass.right, length, x, std::abs (v.rate), y[0], y[1]);
    if (v.filtered)
        for (int c = 0; c < 2; ++c)
        {
            const float in = y[c];
            const float out = v.b0 * in + v.state[c];
            v.state[c] = v.coeffs[0] * in - v.coeffs[2] * out + v.state[2 + c];
            v.state[2 + c] = v.coeffs[1] * in - v.coeffs[3] * out;
            y[c] = out;
        }

    const float gain = v.fade * v.level;
    const float o[2] = { gain * v.gainLeft * y[0], gain * v.gainRight * y[1] };
    for (int c = 0; c < 2; ++c)
    {
        dry[c] += o[c];
        reverb[c] += v.reverbSend * o[c];
        delay[c] += v.delaySend * o[c];
    }

    v.pos += v.rate;
    if (v.fadeLeft > 0)
    {
        v.fade = std::clamp (v.fade + v.fadeStep, 0.0f, 1.0f);
        if (--v.fadeLeft == 0)
        {
            if (v.fadeStep < 0.0f)
            {
                v = Voice {};
            }
            else
            {
                v.fade = 1.0f;
                v.fadeStep = 0.0f;
            }
        }
    }
}

bool Shuffler::nextStepFollowsOn (const Pass& pass) const noexcept
{
    const int next = lastStep < 0 ? 0 : (lastStep + 1) % pass.n;
    return resolveSkipping (read (stepSlice, next), pass.n) == 0 && read (stepFx, next) == 0;
}
