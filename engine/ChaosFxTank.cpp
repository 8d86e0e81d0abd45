#include "engine/ChaosFx.h"

#include "engine/WideClones.h"

#include <cstring>

namespace
{
// n samples of a power-of-two line from position `at`, copied out or in as
// one or two runs (two where the line wraps).
void copyOut (const float* line, uint32_t mask, uint32_t at, float* to, int n) noexcept
{
    const uint32_t from = at & mask;
    const int first = std::min (n, (int) (mask + 1 - from));
    std::memcpy (to, line + from, sizeof (float) * (size_t) first);
    std::memcpy (to + first, line, sizeof (float) * (size_t) (n - first));
}

void copyIn (float* line, uint32_t mask, uint32_t at, const float* from, int n) noexcept
{
    const uint32_t to = at & mask;
    const int first = std::min (n, (int) (mask + 1 - to));
    std::memcpy (line + to, from, sizeof (float) * (size_t) first);
    std::memcpy (line, from + first, sizeof (float) * (size_t) (n - first));
}
} // namespace

// The plate's tank, stage by stage over pieces of len.tankPiece samples. Each
// half is a modulated all-pass, a delay, damping, a decay all-pass and a
// delay; each half hears the other's output of the sample before. Within a
// piece no read reaches a sample the piece writes, and the dampings run in
// sample order; so the stages give the same values, in the same
// operations, as one sample after another would, in short loops over plain
// runs of samples.
VANTORIK_WIDE_CLONES void ChaosFx::runTank (int m, float decayFrom, float decayTo, float dampingCoeff) noexcept
{
    float* const decays = decayNow.data();

    for (int at = 0; at < m; at += len.tankPiece)
    {
        const int n = std::min (len.tankPiece, m - at);
        const uint32_t from = position + (uint32_t) at;

        for (int i = 0; i < n; ++i)
            decays[i] = decayFrom + (decayTo - decayFrom) * shape[(size_t) (at + i)];

        for (size_t k = 0; k < 2; ++k)
        {
            // What the half hears: the shared input and the other half's
            // output of the sample before.
            float* const a = tankA[k].data();
            float* const b = tankB[k].data();
            a[0] = tankOut[1 - k];
            const auto& other = secondDelay[1 - k];
            copyOut (other.data.data(), other.mask, from + 1 - (uint32_t) len.secondDelays[1 - k], a + 1, n - 1);
            for (int i = 0; i < n; ++i)
                b[i] = diffused[(size_t) (at + i)] + decays[i] * a[i];
        }

        // The modulated all-passes' reads (a), both halves as two lanes, and
        // beside them the dampings (d) of what the first delays give: these
        // read only samples written before the piece (a piece is shorter than
        // either first delay), and each waits on its own sample before.
        {
            const View mod0 = view (modulated[0]), mod1 = view (modulated[1]);
            const View first0 = view (firstDelay[0]), first1 = view (firstDelay[1]);
            const int length0 = len.firstDelays[0], length1 = len.firstDelays[1];
            float* const a0 = tankA[0].data();
            float* const a1 = tankA[1].data();
            float* const d0 = tankD[0].data();
            float* const d1 = tankD[1].data();
            float damp0 = damping[0], damp1 = damping[1];
            const auto damp = [&] (int i) __attribute__ ((always_inline))
            {
                const uint32_t p = from + (uint32_t) i;
                damp0 += (first0.back (p + 1, length0) - damp0) * dampingCoeff;
                damp1 += (first1.back (p + 1, length1) - damp1) * dampingCoeff;
                d0[i] = damp0;
                d1[i] = damp1;
            };
            // Two samples' reads at a time: the piece writes none of them.
            int i = 0;
            for (; i + 1 < n; i += 2)
            {
                const Floats read = hermiteTwo (mod0, mod1, from + (uint32_t) i, &sweepWhole[2 * (size_t) (at + i)],
                                                &sweepFraction[2 * (size_t) (at + i)]);
                a0[i] = read[0];
                a1[i] = read[1];
                a0[i + 1] = read[2];
                a1[i + 1] = read[3];
                damp (i);
                damp (i + 1);
            }
            if (i < n)
            {
                const Pair read = hermite (mod0, mod1, from + (uint32_t) i, &sweepWhole[2 * (size_t) (at + i)],
                                           &sweepFraction[2 * (size_t) (at + i)]);
                a0[i] = read[0];
                a1[i] = read[1];
                damp (i);
            }
            damping = { damp0, damp1 };
        }

        for (size_t k = 0; k < 2; ++k)
        {
            // The modulated all-pass: a = its read, b = what it writes.
            float* const a = tankA[k].data();
            float* const b = tankB[k].data();
            float* const c = tankC[k].data();
            for (int i = 0; i < n; ++i)
            {
                const float v = b[i] + modulatedGain * a[i];
                b[i] = v;
                c[i] = a[i] - modulatedGain * v;
            }
            copyIn (modulated[k].data.data(), modulated[k].mask, from, b, n);
            copyIn (firstDelay[k].data.data(), firstDelay[k].mask, from, c, n);
        }

        for (size_t k = 0; k < 2; ++k)
        {
            // The decay all-pass: a = its read, b = the damped signal, then what it writes.
            float* const a = tankA[k].data();
            float* const b = tankD[k].data();
            float* const c = tankC[k].data();
            copyOut (decayAllpass[k].data.data(), decayAllpass[k].mask, from - (uint32_t) len.decayAllpasses[k], a, n);
            for (int i = 0; i < n; ++i)
            {
                const float w = decays[i] * b[i] - decayAllpassGain * a[i];
                b[i] = w;
                c[i] = decayAllpassGain * w + a[i];
            }
            copyIn (decayAllpass[k].data.data(), decayAllpass[k].mask, from, b, n);
            copyIn (secondDelay[k].data.data(), secondDelay[k].mask, from, c, n);
        }

        for (size_t k = 0; k < 2; ++k)
            tankOut[k] = view (secondDelay[k]).back (from + (uint32_t) n, len.secondDelays[k]);
    }
}

// Each diffuser over pieces no longer than its length, so that a piece reads
// only samples written before it starts: the same values, in the same
// operations, as the four in a row sample after sample.
VANTORIK_WIDE_CLONES void ChaosFx::runDiffusers (int m) noexcept
{
    float* const x = diffused.data();
    float* const v = diffuserWrites.data();
    for (size_t k = 0; k < 4; ++k)
    {
        const Line& line = diffuser[k];
        const int length = len.diffusers[k];
        const float g = diffuserGains[k];
        for (int at = 0; at < m; at += length)
        {
            const int n = std::min (length, m - at);
            const uint32_t from = position + (uint32_t) at;
            float* const y = x + at;
            copyOut (line.data.data(), line.mask, from - (uint32_t) length, v, n);
            for (int i = 0; i < n; ++i)
            {
                const float old = v[i];
                const float w = y[i] - g * old;
                v[i] = w;
                y[i] = g * w + old;
            }
            copyIn (diffuser[k].data.data(), line.mask, from, v, n);
        }
    }
}
