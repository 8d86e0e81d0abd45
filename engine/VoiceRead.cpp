#include "engine/VoiceRead.h"

#include "engine/Sinc.h"
#include "engine/WideClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
// Four lanes of doubles, floats and ints: GCC's vector types, two SSE2
// registers each on plain x86-64 and one AVX2 register where the processor
// has it. The arithmetic and its order are the same in both builds of the
// read, and neither uses fused multiply-adds, so both give the same bits.
using Doubles = double __attribute__ ((vector_size (32)));
using Floats = float __attribute__ ((vector_size (16)));
using Ints = int __attribute__ ((vector_size (16)));
using Pair = float __attribute__ ((vector_size (8)));
using Masks = long long __attribute__ ((vector_size (32)));

#define VANTORIK_INLINE inline __attribute__ ((always_inline))

template <typename Vector, typename Element>
VANTORIK_INLINE void loadLanes (Vector& v, const Element* p) noexcept
{
    std::memcpy (&v, p, sizeof v);
}

// Four floats widened to doubles, lane by lane: written so, GCC makes one
// conversion of the whole vector of it where the processor has one. (Results
// go out through a reference: a 32-byte vector returned by value would have
// a calling convention of its own under AVX.)
template <typename Source>
VANTORIK_INLINE void widen (Doubles& d, const Source& p) noexcept
{
    for (int k = 0; k < 4; ++k)
        d[k] = (double) p[k];
}

// The widest kernel: its half width, and its taps.
constexpr int maxHalfWidth = 80;
constexpr int maxTaps = 2 * maxHalfWidth;
static_assert (maxTaps == std::tuple_size_v<decltype (Shuffler::Kernel::weights)>);

// What the kernel's shape takes from the speed alone: its half width h and
// the step between table positions of neighbouring taps.
struct Shape
{
    explicit Shape (double r) noexcept
        : h (r == 1.0 ? 16 : std::min ((int) std::ceil (16.0 * r / 0.9), maxHalfWidth)),
          // Table positions: y zero crossings sit at 128 y (a power of two,
          // so the scaling rounds exactly as y itself did).
          step ((1.0 - 0.1 * std::min (1.0, 20.0 * (r - 1.0))) / r * Dsp::Sinc::perCrossing)
    {
        for (int j = 0; j < 2 * h + 4; ++j)
            offsets[j] = (double) (j + 1 - h);
    }

    int h;
    double step;
    // Asked for once per run: the table lives in another unit, and a call
    // per sample would also save and restore the vector registers around it.
    const Dsp::Sinc& sinc = Dsp::Sinc::get();
    // Tap j's n - floor(x), for the taps and the lanes past the last one.
    alignas (32) double offsets[maxTaps + 4];
    // Whether a tap h - 1 away lies short of the table's end: then so does
    // every tap but the outermost two (the product rounds monotonically).
    bool innerInside = (double) (h - 1) * step < (double) (Dsp::Sinc::crossings * Dsp::Sinc::perCrossing);
};

// Whether a kernel of one crossing per tap (r == 1, so 16 taps each side and
// a table step of 128) may be read by phase. The fraction is a multiple of
// 2^-49 (as every fraction of a position from 8 on is, since it keeps the
// position's last bit), so each tap's distance |n - x| = |k - frac| is exact
// and its table position 128 |k - frac| is the nearest one's plus a whole
// number of crossings: the taps ahead all interpolate with one fraction
// between entries c, c + 128, ..., and the taps behind with another.
VANTORIK_INLINE bool phased (double frac, double r) noexcept
{
    const double units = frac * 0x1p49;
    return r == 1.0 && frac > 0.0 && units == (double) (long long) units;
}

// The kernel for one fractional read position: 2h weights of the windowed
// sinc, four taps at a time with nothing chained from tap to tap. Each weight
// is the table read exactly as Dsp::Sinc::at reads it; the weights are summed
// in four running sums, sum q taking the taps j with j mod 4 = q. With
// samples, the weights are applied to both channels as they come (taps j
// reading left[j] and right[j]) in the same four-sum order the cached kernel
// is applied in.
template <bool apply>
VANTORIK_INLINE void buildKernel (Shuffler::Kernel& kernel, double frac, double r, const Shape& shape,
                                  const float* left, const float* right, double& outLeft, double& outRight) noexcept
{
    const Dsp::Sinc& sinc = shape.sinc;
    const float* pairs = sinc.pairs.data();
    const int h = shape.h;
    constexpr int end = Dsp::Sinc::crossings * Dsp::Sinc::perCrossing;
    kernel.frac = frac;
    kernel.speed = r;
    kernel.h = h;
    double* weights = kernel.weights.data();
    const int taps = 2 * h; // even: the last group may hold only two

    Doubles sums {}, l {}, rr {};
    // The four weights w of taps j to j + 3, stored, summed and applied.
    const auto take = [&] (const Doubles& w, int j) noexcept
    {
        std::memcpy (weights + j, &w, sizeof w);
        sums += w;
        if constexpr (apply)
        {
            Doubles x, y;
            widen (x, left + j);
            widen (y, right + j);
            l += w * x;
            rr += w * y;
        }
    };
    if (phased (frac, r))
    {
        // The nearest tap on each side computed as the general build does
        // (distance 1 - frac ahead, frac behind), every other one a whole
        // crossing on: all inside the table, none past its end.
        const double aheadScaled = (1.0 - frac) * shape.step, behindScaled = frac * shape.step;
        const int aheadEntry = (int) aheadScaled, behindEntry = (int) behindScaled;
        const Floats aheadF = (float) (aheadScaled - (double) aheadEntry) - Floats {};
        const Floats behindF = (float) (behindScaled - (double) behindEntry) - Floats {};
        // One side's 16 taps from tap first on, in order.
        const auto side = [&] (const Dsp::Sinc::Phase& phase, const Floats& f, int first) noexcept
        {
            for (int k = 0; k < Dsp::Sinc::crossings; k += 4)
            {
                Floats value, slope;
                Doubles w;
                loadLanes (value, phase.value.data() + k);
                loadLanes (slope, phase.slope.data() + k);
                widen (w, value + f * slope);
                take (w, first + k);
            }
        };
        side (sinc.behind[(size_t) behindEntry], behindF, 0);
        side (sinc.ahead[(size_t) aheadEntry], aheadF, Dsp::Sinc::crossings);
    }
    else
    {
        // First every tap's table entry and interpolation fraction, then the
        // weights: the table reads then take their entries from memory, and
        // a tap's long way from its distance to its weight does not hold up
        // the next one's.
        alignas (16) unsigned entries[maxTaps + 4];
        alignas (16) float fractions[maxTaps + 4];
        {
            const Doubles fracs = frac - Doubles {}, steps = shape.step - Doubles {};
            const Ints lastEntry = end - Ints {}, nothing = Dsp::Sinc::zeroPair - Ints {};
            const Masks noSign = 0x7FFFFFFFFFFFFFFFll - Masks {};
            // The four taps from j on; at the edges of the kernel the table
            // positions may reach its end, whose weights are 0: those taps
            // read the zero pair instead.
            const auto locate = [&] (int j, auto edge) noexcept
            {
                Doubles offsets;
                loadLanes (offsets, shape.offsets + j);
                const Doubles distance = (Doubles) ((Masks) (offsets - fracs) & noSign);
                const Doubles scaled = distance * steps;
                Ints i = __builtin_convertvector (scaled, Ints);
                Ints entry = i;
                if constexpr (decltype (edge)::value)
                {
                    entry = i < lastEntry ? i : nothing;
                    i = i > lastEntry ? lastEntry : i;
                }
                Doubles truncated;
                widen (truncated, i);
                const Floats f = __builtin_convertvector (scaled - truncated, Floats);
                std::memcpy (entries + j, &entry, sizeof entry);
                std::memcpy (fractions + j, &f, sizeof f);
            };
            constexpr std::true_type atEdge;
            constexpr std::false_type within;
            // Only the first tap and the last can be further than h - 1 from
            // the read position, so where a tap h - 1 away stays short of the
            // end only their groups can reach it.
            locate (0, atEdge);
            int j = 4;
            if (shape.innerInside)
                for (; j + 4 < taps; j += 4)
                    locate (j, within);
            for (; j < taps; j += 4)
                locate (j, atEdge);
        }
        // The weights of the four taps from j on. Each entry's value and step
        // come in one 8-byte load, then are picked out of the pairs.
        const auto weigh = [&] (Doubles& w, int j) noexcept
        {
            Pair p0, p1, p2, p3;
            loadLanes (p0, pairs + 2 * (size_t) entries[j]);
            loadLanes (p1, pairs + 2 * (size_t) entries[j + 1]);
            loadLanes (p2, pairs + 2 * (size_t) entries[j + 2]);
            loadLanes (p3, pairs + 2 * (size_t) entries[j + 3]);
            const Floats low = __builtin_shufflevector (p0, p1, 0, 1, 2, 3);
            const Floats high = __builtin_shufflevector (p2, p3, 0, 1, 2, 3);
            const Floats value = __builtin_shufflevector (low, high, 0, 2, 4, 6);
            const Floats slope = __builtin_shufflevector (low, high, 1, 3, 5, 7);
            Floats f;
            loadLanes (f, fractions + j);
            widen (w, value + f * slope);
        };
        int j = 0;
        for (; j + 4 <= taps; j += 4)
        {
            Doubles w;
            weigh (w, j);
            take (w, j);
        }
        if (j < taps) // taps is even: two are left for sums 0 and 1
        {
            Doubles w;
            weigh (w, j);
            std::memcpy (weights + j, &w, 2 * sizeof (double));
            sums += Doubles { w[0], w[1], 0.0, 0.0 };
            if constexpr (apply)
            {
                l[0] += w[0] * (double) left[j];
                l[1] += w[1] * (double) left[j + 1];
                rr[0] += w[0] * (double) right[j];
                rr[1] += w[1] * (double) right[j + 1];
            }
        }
    }
    kernel.sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    if constexpr (apply)
    {
        outLeft = (l[0] + l[1]) + (l[2] + l[3]);
        outRight = (rr[0] + rr[1]) + (rr[2] + rr[3]);
    }
}

// The kernel applied to both channels over contiguous samples, four taps per
// vector in four running sums per channel, so that the additions do not wait
// on each other: sum q takes the taps j with j mod 4 = q, and they meet as
// (0 + 1) + (2 + 3).
VANTORIK_INLINE void applyInside (const double* weights, int taps, const float* left, const float* right,
                                  double& outLeft, double& outRight) noexcept
{
    Doubles l {}, r {};
    int j = 0;
    for (; j + 4 <= taps; j += 4)
    {
        Doubles w, x, y;
        loadLanes (w, weights + j);
        widen (x, left + j);
        widen (y, right + j);
        l += w * x;
        r += w * y;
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

// The same sums for a kernel held in registers: 4 groups taps.
template <int groups>
VANTORIK_INLINE void applyHeld (const Doubles (&weights)[groups], const float* left, const float* right,
                                double& outLeft, double& outRight) noexcept
{
    Doubles l {}, r {};
    for (int g = 0; g < groups; ++g)
    {
        Doubles x, y;
        widen (x, left + 4 * g);
        widen (y, right + 4 * g);
        l += weights[g] * x;
        r += weights[g] * y;
    }
    outLeft = (l[0] + l[1]) + (l[2] + l[3]);
    outRight = (r[0] + r[1]) + (r[2] + r[3]);
}

// Near the ends of the audio the taps wrap round the loop.
VANTORIK_INLINE void applyWrapped (const double* weights, int taps, const float* left, const float* right, int first,
                                   int length, double& outLeft, double& outRight) noexcept
{
    double l[4] {}, r[4] {};
    for (int j = 0; j < taps; ++j)
    {
        int i = (first + j) % length;
        i = i < 0 ? i + length : i;
        l[j & 3] += weights[j] * (double) left[i];
        r[j & 3] += weights[j] * (double) right[i];
    }
    outLeft = (l[0] + l[1]) + (l[2] + l[3]);
    outRight = (r[0] + r[1]) + (r[2] + r[3]);
}

VANTORIK_INLINE void normalise (double sumLeft, double sumRight, double kernelSum, float& outLeft, float& outRight) noexcept
{
    // Both channels in one division (each lane rounds as a division of its own).
    using Two = double __attribute__ ((vector_size (16)));
    Two sums = { sumLeft, sumRight };
    if (kernelSum != 0.0)
        sums /= kernelSum;
    outLeft = (float) sums[0];
    outRight = (float) sums[1];
}

// One read position split into its whole sample and fraction.
struct Place
{
    VANTORIK_INLINE explicit Place (double x) noexcept
    {
        const double whole = std::floor (x);
        frac = x - whole;
        base = (int) whole;
    }

    double frac;
    int base;
};

// A held kernel read at four neighbouring samples first, first + 1, ...
// at once, one output sample per lane: each lane's four sums take the same
// products in the same order as applyHeld's, and meet and divide as in
// normalise.
template <int groups>
VANTORIK_INLINE void applyHeldFour (const double* weights, const float* samples, double kernelSum, float* out) noexcept
{
    Doubles s0 {}, s1 {}, s2 {}, s3 {};
    // One tap of sum q for the four samples: four neighbouring samples
    // loaded as one vector (the loads overlap from tap to tap).
    const auto tap = [&] (Doubles& sum, int j) noexcept
    {
        Floats near;
        loadLanes (near, samples + j);
        Doubles x;
        widen (x, near);
        const double w = weights[j];
        sum += Doubles { w, w, w, w } * x;
    };
#pragma GCC unroll 8
    for (int g = 0; g < groups; ++g)
    {
        tap (s0, 4 * g);
        tap (s1, 4 * g + 1);
        tap (s2, 4 * g + 2);
        tap (s3, 4 * g + 3);
    }
    Doubles total = (s0 + s1) + (s2 + s3);
    if (kernelSum != 0.0)
        total /= Doubles { kernelSum, kernelSum, kernelSum, kernelSum };
    const Floats narrowed = __builtin_convertvector (total, Floats);
    std::memcpy (out, &narrowed, sizeof narrowed);
}

// Reads on from sample s while the positions keep the kernel's fraction and
// all taps inside the audio, the kernel's 4 groups weights held in registers,
// four samples at a time where they step on by one whole sample each.
// Returns the first sample not read.
template <int groups>
VANTORIK_INLINE int readHeld (const Shuffler::Kernel& kernel, const float* left, const float* right, int length,
                              const double* positions, int s, int count, float* outLeft, float* outRight) noexcept
{
    Doubles weights[groups];
    for (int g = 0; g < groups; ++g)
        loadLanes (weights[g], kernel.weights.data() + 4 * g);
    const double* const scalars = kernel.weights.data();
    const double frac = kernel.frac, sum = kernel.sum;
    constexpr int h = 2 * groups;
    while (s < count)
    {
        if (s + 4 <= count)
        {
            const Place p0 (positions[s]), p1 (positions[s + 1]), p2 (positions[s + 2]), p3 (positions[s + 3]);
            const int first = p0.base - h + 1;
            if (p0.frac == frac && p1.frac == frac && p2.frac == frac && p3.frac == frac && p1.base == p0.base + 1
                && p2.base == p0.base + 2 && p3.base == p0.base + 3 && first >= 0 && p3.base + h < length)
            {
                applyHeldFour<groups> (scalars, left + first, sum, outLeft + s);
                applyHeldFour<groups> (scalars, right + first, sum, outRight + s);
                s += 4;
                continue;
            }
        }
        const Place place (positions[s]);
        const int first = place.base - h + 1;
        if (place.frac != frac || first < 0 || place.base + h >= length)
            break;
        double sumLeft, sumRight;
        applyHeld (weights, left + first, right + first, sumLeft, sumRight);
        normalise (sumLeft, sumRight, sum, outLeft[s], outRight[s]);
        ++s;
    }
    return s;
}
} // namespace

namespace VoiceRead
{
VANTORIK_WIDE_CLONES void readRun (Shuffler::Kernel& kernel, const float* left, const float* right, int length,
                                   const double* positions, int count, double speed, float* outLeft,
                                   float* outRight) noexcept
{
    const double r = std::clamp (speed, 1.0, 4.0);
    const Shape shape (r);
    const int h = shape.h;
    for (int s = 0; s < count;)
    {
        const Place place (positions[s]);
        if (r == 1.0 && place.frac == 0.0)
        {
            outLeft[s] = left[place.base];
            outRight[s] = right[place.base];
            ++s;
            continue;
        }
        const int first = place.base - h + 1;
        const bool inside = first >= 0 && place.base + h < length;
        const bool kept = kernel.frac == place.frac && kernel.speed == r;
        double sumLeft = 0.0, sumRight = 0.0;
        if (kept && inside && h == 16)
        {
            s = readHeld<8> (kernel, left, right, length, positions, s, count, outLeft, outRight);
            continue;
        }
        if (inside)
        {
            if (kept)
                applyInside (kernel.weights.data(), 2 * h, left + first, right + first, sumLeft, sumRight);
            else
                buildKernel<true> (kernel, place.frac, r, shape, left + first, right + first, sumLeft, sumRight);
        }
        else
        {
            if (! kept)
                buildKernel<false> (kernel, place.frac, r, shape, nullptr, nullptr, sumLeft, sumRight);
            applyWrapped (kernel.weights.data(), 2 * h, left, right, first, length, sumLeft, sumRight);
        }
        normalise (sumLeft, sumRight, kernel.sum, outLeft[s], outRight[s]);
        ++s;
    }
}
} // namespace VoiceRead
