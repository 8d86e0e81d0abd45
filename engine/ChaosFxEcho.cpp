#include "engine/ChaosFx.h"

#include "engine/WideClones.h"

// A chunk whose echo reads all lie behind its first write reads nothing it
// writes, so its reads, its sums and its filters can run as three loops, the
// filters alone in sample order: the same operations on the same values as
// the one loop that does each sample in turn.

namespace
{
// Per sample in the order the one loop takes: the band filters' input from the
// echo sends, the wet echo into the outputs, then what the plate hears. The
// outputs overlap nothing else here, which lets the compiler take several
// samples at once.
VANTORIK_WIDE_CLONES void sums (const float* __restrict delayLeft, const float* __restrict delayRight,
                                const float* __restrict reverbLeft, const float* __restrict reverbRight,
                                float* __restrict outLeft, float* __restrict outRight,
                                const float* __restrict readLeft, const float* __restrict readRight,
                                float* __restrict intoLeft, float* __restrict intoRight, float* __restrict heard,
                                const float* __restrict shape, float feedbackFrom, float feedbackMove,
                                float gainFrom, float gainMove, float into, int m) noexcept
{
    for (int k = 0; k < m; ++k)
    {
        const float fbNow = feedbackFrom + feedbackMove * shape[k];
        const float gainNow = gainFrom + gainMove * shape[k];
        intoLeft[k] = delayLeft[k] + fbNow * readLeft[k];
        intoRight[k] = delayRight[k] + fbNow * readRight[k];
        outLeft[k] += gainNow * readLeft[k];
        outRight[k] += gainNow * readRight[k];
        heard[k] = (reverbLeft[k] + reverbRight[k]) * 0.5f + (readLeft[k] + readRight[k]) * into;
    }
}
} // namespace

VANTORIK_WIDE_CLONES bool ChaosFx::readsPrecedeWrites (int m) const noexcept
{
    // Sample i reads its delay's whole samples j and j + 2 .. j - 1 back from
    // position + i: the newest lies before position when j >= i + 2, and the
    // oldest stays short of coming round to the chunk's writes when j + 2 is
    // less than the line.
    int nearest = std::numeric_limits<int>::max(), furthest = 0;
    for (int i = 0; i < m; ++i)
    {
        const int left = delayWhole[2 * (size_t) i], right = delayWhole[2 * (size_t) i + 1];
        nearest = std::min (nearest, std::min (left, right) - i);
        furthest = std::max (furthest, std::max (left, right));
    }
    return nearest >= 2 && furthest <= (int) echo[0].mask - 1 && echo[0].mask == echo[1].mask;
}

VANTORIK_WIDE_CLONES void ChaosFx::runStagedEchoes (const EchoChunk& c, int m, bool bandGlides) noexcept
{
    const View left = view (echo[0]), right = view (echo[1]);
    float* const readLeft = echoRead[0].data();
    float* const readRight = echoRead[1].data();

    // The reads two samples at a time.
    {
        int i = 0;
        for (; i + 1 < m; i += 2)
        {
            const Floats read = hermiteTwo (left, right, position + (uint32_t) i, &delayWhole[2 * (size_t) i],
                                            &delayFraction[2 * (size_t) i]);
            readLeft[i] = read[0];
            readRight[i] = read[1];
            readLeft[i + 1] = read[2];
            readRight[i + 1] = read[3];
        }
        if (i < m)
        {
            const Pair read = hermite (left, right, position + (uint32_t) i, &delayWhole[2 * (size_t) i],
                                       &delayFraction[2 * (size_t) i]);
            readLeft[i] = read[0];
            readRight[i] = read[1];
        }
    }

    sums (c.delayLeft, c.delayRight, c.reverbLeft, c.reverbRight, c.outLeft, c.outRight, readLeft, readRight,
          echoInto[0].data(), echoInto[1].data(), heardNow.data(), shape.data(), c.feedbackFrom, c.feedbackMove,
          c.gainFrom, c.gainMove, c.into, m);

    // The band: sample i's high-pass beside sample i - 1's low-pass (which
    // needs only the high-pass of i - 1), both sides, in one Quad; sample 0's
    // high-pass and the last sample's low-pass alone. Beside it the plate
    // input's one-poles and predelay.
    const View pre = view (predelay);
    const int preLength = len.predelay;
    float low = inputLow, low200 = inputLow200;
    const auto plateInput = [&] (int i) __attribute__ ((always_inline))
    {
        const uint32_t p = position + (uint32_t) i;
        low += (heardNow[(size_t) i] - low) * c.lowCoeff;
        low200 += (low - low200) * c.highCoeff;
        pre.put (p, low - low200);
        diffused[(size_t) i] = pre.back (p + 1, preLength);
    };
    const auto into2 = [this] (int i) __attribute__ ((always_inline))
    {
        return Pair { echoInto[0][(size_t) i], echoInto[1][(size_t) i] };
    };
    const auto write = [&] (int i, float l, float r) __attribute__ ((always_inline))
    {
        const uint32_t p = position + (uint32_t) i;
        left.put (p, l);
        right.put (p, r);
    };

    Pair h1 = highState[0], h2 = highState[1], l1 = lowState[0], l2 = lowState[1];
    plateInput (0);
    const Biquad firstHigh = bandGlides ? highPassFrom.towards (highPass, shape[0]) : highPass;
    Pair high = firstHigh.run (into2 (0), h1, h2);
    Quad s1 = __builtin_shufflevector (h1, l1, 0, 1, 2, 3);
    Quad s2 = __builtin_shufflevector (h2, l2, 0, 1, 2, 3);

    const auto both = [] (float h, float l) { return Quad { h, h, l, l }; };
    const auto band = [&] (auto glides) __attribute__ ((always_inline))
    {
        const Biquad &hf = highPassFrom, &ht = highPass, &lf = lowPassFrom, &lt = lowPass;
        // Where a glide starts and how far it goes (the still band's are the
        // band itself and unused).
        const Quad b0 = decltype (glides)::value ? both (hf.b0, lf.b0) : both (ht.b0, lt.b0);
        const Quad b1 = decltype (glides)::value ? both (hf.b1, lf.b1) : both (ht.b1, lt.b1);
        const Quad b2 = decltype (glides)::value ? both (hf.b2, lf.b2) : both (ht.b2, lt.b2);
        const Quad a1 = decltype (glides)::value ? both (hf.a1, lf.a1) : both (ht.a1, lt.a1);
        const Quad a2 = decltype (glides)::value ? both (hf.a2, lf.a2) : both (ht.a2, lt.a2);
        const Quad b0Move = both (ht.b0 - hf.b0, lt.b0 - lf.b0), b1Move = both (ht.b1 - hf.b1, lt.b1 - lf.b1);
        const Quad b2Move = both (ht.b2 - hf.b2, lt.b2 - lf.b2), a1Move = both (ht.a1 - hf.a1, lt.a1 - lf.a1);
        const Quad a2Move = both (ht.a2 - hf.a2, lt.a2 - lf.a2);
        for (int i = 1; i < m; ++i)
        {
            plateInput (i);
            const Quad x = __builtin_shufflevector (into2 (i), high, 0, 1, 2, 3);
            Quad y;
            if constexpr (decltype (glides)::value)
            {
                const Quad t = both (shape[(size_t) i], shape[(size_t) i - 1]);
                const Quad g0 = b0 + b0Move * t, g1 = b1 + b1Move * t, g2 = b2 + b2Move * t;
                const Quad f1 = a1 + a1Move * t, f2 = a2 + a2Move * t;
                y = g0 * x + s1;
                s1 = g1 * x - f1 * y + s2;
                s2 = g2 * x - f2 * y;
            }
            else
            {
                y = b0 * x + s1;
                s1 = b1 * x - a1 * y + s2;
                s2 = b2 * x - a2 * y;
            }
            high = __builtin_shufflevector (y, y, 0, 1);
            write (i - 1, y[2], y[3]);
        }
    };
    if (bandGlides)
        band (std::true_type {});
    else
        band (std::false_type {});

    h1 = __builtin_shufflevector (s1, s1, 0, 1);
    h2 = __builtin_shufflevector (s2, s2, 0, 1);
    l1 = __builtin_shufflevector (s1, s1, 2, 3);
    l2 = __builtin_shufflevector (s2, s2, 2, 3);
    const Biquad lastLow = bandGlides ? lowPassFrom.towards (lowPass, shape[(size_t) m - 1]) : lowPass;
    const Pair y = lastLow.run (high, l1, l2);
    write (m - 1, y[0], y[1]);

    highState = { h1, h2 };
    lowState = { l1, l2 };
    inputLow = low;
    inputLow200 = low200;
}
