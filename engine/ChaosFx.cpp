#include "engine/ChaosFx.h"

#include "engine/WideClones.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// The plate's reference design runs at 29761 Hz; every length below is given there.
constexpr double plateRate = 29761.0;
constexpr std::array<int, 4> diffuserLengths { 142, 107, 379, 277 };
constexpr std::array<int, 2> modulatedLengths { 672, 908 };
constexpr std::array<int, 2> firstDelayLengths { 4453, 4217 };
constexpr std::array<int, 2> decayAllpassLengths { 1800, 2656 };
constexpr std::array<int, 2> secondDelayLengths { 3720, 3163 };
constexpr std::array<int, 14> tapLengths { 266, 2974, 1913, 1996, 1990, 187, 1066,
                                           353, 3627, 1228, 2673, 2111, 335, 121 };
// The right side's oscillators run at fixed offsets from the left's.
const double cosWowRight = std::cos (0.7), sinWowRight = std::sin (0.7);
const double cosFlutterRight = std::cos (1.4), sinFlutterRight = std::sin (1.4);
const double cosTank1 = std::cos (1.5707963), sinTank1 = std::sin (1.5707963);

// Rounds halves away from zero (std::lround does) and keeps at least `least`.
int scaled (float s, int length, int least)
{
    return std::max (least, (int) std::lround ((double) s * length));
}

// A sine and cosine that advance by a fixed angle per sample with one complex
// multiply instead of two library calls; re-anchored to the exact phase at the
// start of every block, so its rounding never builds up.
struct Phasor
{
    double s = 0.0, c = 1.0, stepS = 0.0, stepC = 1.0;

    // turn: the sine and cosine of the step.
    void anchor (double phase, std::pair<double, double> turn) noexcept
    {
        s = std::sin (phase);
        c = std::cos (phase);
        stepS = turn.first;
        stepC = turn.second;
    }
    void advance() noexcept
    {
        const double ns = s * stepC + c * stepS;
        c = c * stepC - s * stepS;
        s = ns;
    }
};

using Doubles = double __attribute__ ((vector_size (32)));
using Two = double __attribute__ ((vector_size (16)));

// The wow, the flutter and the tank's sweep as the lanes of one vector (the
// fourth idles): the same complex multiply per lane as one phasor each.
struct Phasors
{
    Doubles s {}, c {}, stepS {}, stepC {};

    void anchor (int lane, double phase, std::pair<double, double> turn) noexcept
    {
        Phasor one;
        one.anchor (phase, turn);
        s[lane] = one.s;
        c[lane] = one.c;
        stepS[lane] = one.stepS;
        stepC[lane] = one.stepC;
    }
    void advance() noexcept
    {
        const Doubles ns = s * stepC + c * stepS;
        c = c * stepC - s * stepS;
        s = ns;
    }
};

inline float onePole (double hz, double sr)
{
    return (float) (1.0 - std::exp (-twoPi * hz / sr));
}
} // namespace

void ChaosFx::Line::allocate (int samplesNeeded)
{
    const int size = juce::nextPowerOfTwo (std::max (samplesNeeded, 4));
    data.assign ((size_t) size, 0.0f);
    mask = (uint32_t) size - 1;
}

void ChaosFx::prepare (double sampleRate)
{
    sr = sampleRate > 0.0 ? sampleRate : 48000.0;
    scale = (float) (sr / plateRate * 0.6);

    for (size_t i = 0; i < 4; ++i)
        len.diffusers[i] = scaled (scale, diffuserLengths[i], 2);
    for (size_t k = 0; k < 2; ++k)
    {
        len.firstDelays[k] = scaled (scale, firstDelayLengths[k], 2);
        len.decayAllpasses[k] = scaled (scale, decayAllpassLengths[k], 2);
        len.secondDelays[k] = scaled (scale, secondDelayLengths[k], 2);
        len.modulatedBase[k] = scale * (float) modulatedLengths[k];
        len.modulatedBuffers[k] = (int) (scale * 16.0f + scale * (float) modulatedLengths[k]) + 8;
    }
    len.modulatedExcursion = scale * 16.0f;
    // The tank runs stage by stage over pieces no longer than its shortest
    // reach back into what it writes (the modulated all-pass's read at its
    // lowest sweep, the decay all-pass, the delay that feeds the other half,
    // and short of the first delay, which the damping reads before the piece
    // writes it), so a piece reads only samples written before it starts.
    const float lowestSweep = std::min (len.modulatedBase[0], len.modulatedBase[1]) - len.modulatedExcursion;
    len.tankPiece = std::clamp (std::min ({ (int) std::floor (lowestSweep) - 3, len.secondDelays[0], len.secondDelays[1],
                                            len.decayAllpasses[0], len.decayAllpasses[1],
                                            len.firstDelays[0] - 1, len.firstDelays[1] - 1 }),
                                1, chunk);
    for (size_t i = 0; i < tapLengths.size(); ++i)
        len.taps[i] = scaled (scale, tapLengths[i], 2);
    len.predelay = std::max (1, (int) std::lround (0.008 * sr));
    len.delayLine = (int) (4.0 * sr) + 16;

    // The taps are read once a whole chunk is written, so the tank's lines
    // keep a chunk more than their lengths.
    for (auto& line : echo)
        line.allocate (len.delayLine);
    predelay.allocate (len.predelay + 4);
    for (size_t i = 0; i < 4; ++i)
        diffuser[i].allocate (len.diffusers[i] + 4);
    for (size_t k = 0; k < 2; ++k)
    {
        modulated[k].allocate (len.modulatedBuffers[k]);
        firstDelay[k].allocate (len.firstDelays[k] + 4 + chunk);
        decayAllpass[k].allocate (len.decayAllpasses[k] + 4 + chunk);
        secondDelay[k].allocate (len.secondDelays[k] + 4 + chunk);
    }
    written = false; // freshly allocated lines are zero
    sinceClear = 0;
    settled.valid = false;
    reset();
}

void ChaosFx::reset() noexcept
{
    // A player resets at every restart and after every send tail; the lines are
    // megabytes, and nothing but process() ever writes them, so a reset that
    // follows a reset (or prepare) only rewinds the positions.
    for (auto* line : { &echo[0], &echo[1], &predelay, &diffuser[0], &diffuser[1], &diffuser[2], &diffuser[3],
                        &modulated[0], &modulated[1], &firstDelay[0], &firstDelay[1],
                        &decayAllpass[0], &decayAllpass[1], &secondDelay[0], &secondDelay[1] })
        if (written)
        {
            // Every line writes only at the running position, which starts at 0
            // here: what it holds is its first `sinceClear` samples (all of it
            // once the position has gone round). A restart after a few blocks
            // clears a few blocks, not megabytes.
            const auto held = std::min<uint64_t> (sinceClear, (uint64_t) line->data.size());
            std::fill (line->data.begin(), line->data.begin() + (std::ptrdiff_t) held, 0.0f);
        }
    written = false;
    sinceClear = 0;
    position = 0;
    highState = {};
    lowState = {};
    wowPhase = flutterPhase = drift = driftTarget = 0.0;
    random.setSeed (1234);
    lastAmount = -1.0f;
    inputLow = inputLow200 = 0.0f;
    damping = {};
    tankOut = {};
    tankPhase = 0.0;
    glide.valid = false;
    bandMoved = false;
}

void ChaosFx::settle (float a, double echoTime, double echoSpan) noexcept
{
    const double ad = a;
    settled.feedback = (float) std::min (0.7, std::pow (10.0, -1.8 * echoTime / std::max (1.0, echoSpan * (2.0 + 2.0 * ad))));
    const double decayTime = (1.5 * ad + 0.5) * (0.14 * ad + 0.76);
    const double halfTank = (double) scale * 10794.5 / sr;
    settled.decayGain = (float) std::min (0.92, std::pow (10.0, -3.0 * halfTank / (2.0 * decayTime)));
    settled.dampingCoeff = onePole (6000.0 * std::pow (3.0, -ad), sr);
    settled.inputLowCoeff = onePole (std::min (9000.0, 9000.0 * std::pow (3.0, -ad)), sr);
    settled.inputHighCoeff = onePole (200.0, sr);
    settled.reverbGain = (float) (0.45 * std::pow (10.0, -0.45 * ad) * (1.0 + 0.1 * ad * ad));
    const auto turn = [this] (double hz) { const double step = twoPi * hz / sr; return std::pair { std::sin (step), std::cos (step) }; };
    settled.wowTurn = turn (0.55);
    settled.flutterTurn = turn (6.8);
    settled.tankTurn = turn (0.9);
    settled.amount = a;
    settled.echoTime = echoTime;
    settled.echoSpan = echoSpan;
    settled.valid = true;
}

void ChaosFx::computeBand (float a) noexcept
{
    const auto design = [this] (double corner, double q, bool high)
    {
        corner = corner < 10.0 ? 10.0 : std::min (corner, 0.45 * sr);
        const double w0 = twoPi * corner / sr;
        const double cw = std::cos (w0);
        const double alpha = std::sin (w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        Biquad b;
        const double edge = high ? (1.0 + cw) : (1.0 - cw);
        b.b0 = b.b2 = (float) (edge / 2.0 / a0);
        b.b1 = (float) ((high ? -edge : edge) / a0);
        b.a1 = (float) (-2.0 * cw / a0);
        b.a2 = (float) ((1.0 - alpha) / a0);
        return b;
    };
    const double q = 0.9 * a + 0.707;
    highPass = design (80.0 * std::pow (3.75, (double) a), q, true);
    lowPass = design (6000.0 * std::pow (4.0, -(double) a), q, false);
}

VANTORIK_WIDE_CLONES void ChaosFx::process (const float* reverbLeft, const float* reverbRight,
                       const float* delayLeft, const float* delayRight,
                       float* outLeft, float* outRight,
                       int n, double echoTime, double echoSpan) noexcept
{
    if (echo[0].data.empty())
        return; // not prepared: nothing to ring

    // The tank and the echo filters decay into denormals after every tail; an
    // offline render runs on a thread that does not flush them for us.
    const juce::ScopedNoDenormals noDenormals;

    const float a = amount >= 0.0f ? std::min (amount, 1.0f) : 0.0f; // NaN reads as 0
    const double ad = a;

    // The echo band follows the amount.
    if (std::abs (a - lastAmount) > 0.002f)
    {
        // A new band glides in over the next block that plays: a stepped
        // coefficient would step the filtered echo and click.
        if (lastAmount >= 0.0f && ! bandMoved)
        {
            highPassFrom = highPass;
            lowPassFrom = lowPass;
            bandMoved = true;
        }
        lastAmount = a;
        computeBand (a);
    }

    if (! std::isfinite (echoTime))
        echoTime = 8.0;
    if (! std::isfinite (echoSpan))
        echoSpan = echoTime;

    // Everything else that follows the amount or the echo time, once per call;
    // the values that take library calls only when these have moved (a host
    // with small blocks calls this every few dozen samples).
    if (! settled.valid || settled.amount != a || settled.echoTime != echoTime || settled.echoSpan != echoSpan)
        settle (a, echoTime, echoSpan);
    const float fb = settled.feedback;
    const double wowDepth = 1.9 * ad * ad + 0.12; // ms, for wow and drift
    const double flutterDepth = 0.23 * ad + 0.02; // ms
    const double msToSamples = 0.001 * sr;
    const double wowSamples = wowDepth * msToSamples;
    const double flutterSamples = flutterDepth * msToSamples;
    // The read may swing (0.3 + 1) wow depths plus a flutter depth past the base
    // delay (the depths of this block or, while they glide, of the last one); a
    // fixed 200-sample margin would cover that only up to about 64 kHz.
    const double swing = 1.3 * std::max (wowSamples, glide.valid ? glide.wow : 0.0)
                         + std::max (flutterSamples, glide.valid ? glide.flutter : 0.0);
    const double margin = std::max (200.0, std::ceil (swing) + 4.0);
    const double baseDelay = echoTime < 8.0 ? 8.0 : std::min (echoTime, (double) len.delayLine - margin);

    const float decayGain = settled.decayGain;
    const float dampingCoeff = settled.dampingCoeff;
    const float inputLowCoeff = settled.inputLowCoeff;
    const float inputHighCoeff = settled.inputHighCoeff;
    const auto delayGain = (float) (1.0 + 0.05 * ad * ad);
    const float reverbGain = settled.reverbGain;

    if (n < 1)
        return;
    written = true;

    // A move of the amount glides over the block instead of stepping: a jump
    // in the wow depth would jump the echo's read position and click.
    Glide to { wowSamples, flutterSamples, fb, delayGain, reverbGain, decayGain, true };
    if (! glide.valid)
        glide = to;
    const double perSample = 1.0 / n;
    const Glide from = glide;
    glide = to;

    const double wowStep = twoPi * 0.55 / sr;
    const double flutterStep = twoPi * 6.8 / sr;
    const double tankStep = twoPi * 0.9 / sr;
    const double driftStep = 2.0 / sr;
    Phasors wobble;
    wobble.anchor (0, wowPhase, settled.wowTurn);
    wobble.anchor (1, flutterPhase, settled.flutterTurn);
    wobble.anchor (2, tankPhase, settled.tankTurn);
    const Doubles rightCos { cosWowRight, cosFlutterRight, cosTank1, 0.0 };
    const Doubles rightSin { sinWowRight, sinFlutterRight, sinTank1, 0.0 };

    const bool bandGlides = bandMoved;
    bandMoved = false;

    const float into = delayIntoReverb ? 0.35f : 0.0f;
    const auto excursion = (double) len.modulatedExcursion;
    const Two sweepBase { len.modulatedBase[0], len.modulatedBase[1] };
    const auto& tap = len.taps;

    // The work goes in chunks, stage by stage: the echoes first, then the
    // plate's input, then its tank, then the output taps. No stage feeds an
    // earlier one within a chunk (the plate never feeds the echoes, and every
    // tap lies further back than a chunk), so each runs as its own short loop
    // with its state in registers.
    for (int start = 0; start < n; start += chunk)
    {
        const int m = std::min (chunk, n - start);
        for (int i = 0; i < m; ++i)
        {
            // An S-curve, flat at both ends, so that not even the rate of
            // change jumps (a straight glide of the wobble would kink the
            // pitch). It lands exactly on the new values at the last sample.
            const double t = (start + i + 1) * perSample;
            shape[(size_t) i] = (float) (t * t * (3.0 - 2.0 * t));
        }

        // Where each echo read lands and where the tank's modulated
        // all-passes sweep to, ahead of the loops that read there; the
        // oscillators advance side by side, the two sides as two lanes. The
        // phases and the drift stay in locals: the random source's call would
        // otherwise send them through memory on every sample.
        double wowAt = wowPhase, flutterAt = flutterPhase, tankAt = tankPhase, driftAt = drift, heading = driftTarget;
        for (int i = 0; i < m; ++i)
        {
            wowAt += wowStep;
            flutterAt += flutterStep;
            if (wowAt > twoPi)
            {
                // Every wow cycle picks a new place for the drift to head.
                wowAt -= twoPi;
                heading = random.nextDouble() * 2.0 - 1.0;
            }
            if (flutterAt > twoPi)
                flutterAt -= twoPi;
            driftAt += (heading - driftAt) * driftStep;
            tankAt += tankStep;
            if (tankAt > twoPi)
                tankAt -= twoPi;
            wobble.advance();
            const Doubles right = wobble.s * rightCos + wobble.c * rightSin;

            const double s = shape[(size_t) i];
            const double wowNow = from.wow + (to.wow - from.wow) * s;
            const double flutterNow = from.flutter + (to.flutter - from.flutter) * s;
            const double driftPart = 0.3 * driftAt;
            const Two wow { wobble.s[0], right[0] }, flutter { wobble.s[1], right[1] };
            const Two delays = (driftPart + wow) * wowNow + flutter * flutterNow + baseDelay;
            delayNow[2 * (size_t) i] = std::max (4.0, delays[0]);
            delayNow[2 * (size_t) i + 1] = std::max (4.0, delays[1]);
            const Two sweep = Two { wobble.s[2], right[2] } * excursion + sweepBase;
            std::memcpy (&sweepNow[2 * (size_t) i], &sweep, sizeof (sweep));
        }
        wowPhase = wowAt;
        flutterPhase = flutterAt;
        tankPhase = tankAt;
        drift = driftAt;
        driftTarget = heading;
        split (delayNow.data(), delayWhole.data(), delayFraction.data(), 2 * m);
        split (sweepNow.data(), sweepWhole.data(), sweepFraction.data(), 2 * m);

        // Tape delay: read both sides, then feed them back through the band,
        // the two sides as the two lanes of one pair; beside it the plate's
        // input, band-limited and predelayed (each waits only on its own
        // sample before), then diffused stage by stage. Staged when no read
        // reaches what the chunk writes; otherwise (an echo shorter than a
        // chunk) one sample after another.
        if (readsPrecedeWrites (m))
        {
            const EchoChunk c { reverbLeft + start, reverbRight + start, delayLeft + start, delayRight + start,
                                outLeft + start, outRight + start,
                                from.feedback, to.feedback - from.feedback, from.delayGain, to.delayGain - from.delayGain,
                                into, inputLowCoeff, inputHighCoeff };
            runStagedEchoes (c, m, bandGlides);
            runDiffusers (m);
        }
        else
        {
            const View left = view (echo[0]), right = view (echo[1]);
            const View pre = view (predelay);
            const int preLength = len.predelay;
            Pair h1 = highState[0], h2 = highState[1], l1 = lowState[0], l2 = lowState[1];
            float low = inputLow, low200 = inputLow200;
            // Once with the band gliding, once with it still (its
            // coefficients then stay in registers).
            const auto echoes = [&] (auto glides) __attribute__ ((always_inline))
            {
                Biquad hp = highPass, lp = lowPass;
                for (int i = 0; i < m; ++i)
                {
                    const uint32_t p = position + (uint32_t) i;
                    const float sf = shape[(size_t) i];
                    const float fbNow = from.feedback + (to.feedback - from.feedback) * sf;
                    const float gainNow = from.delayGain + (to.delayGain - from.delayGain) * sf;
                    if constexpr (decltype (glides)::value)
                    {
                        hp = highPassFrom.towards (highPass, sf);
                        lp = lowPassFrom.towards (lowPass, sf);
                    }
                    const Pair read = hermite (left, right, p, &delayWhole[2 * (size_t) i], &delayFraction[2 * (size_t) i]);
                    const Pair x = Pair { delayLeft[start + i], delayRight[start + i] } + fbNow * read;
                    const Pair y = lp.run (hp.run (x, h1, h2), l1, l2);
                    left.put (p, y[0]);
                    right.put (p, y[1]);
                    const Pair wet = gainNow * read;
                    outLeft[start + i] += wet[0];
                    outRight[start + i] += wet[1];

                    const float heard = (reverbLeft[start + i] + reverbRight[start + i]) * 0.5f + (read[0] + read[1]) * into;
                    low += (heard - low) * inputLowCoeff;
                    low200 += (low - low200) * inputHighCoeff;
                    pre.put (p, low - low200);
                    diffused[(size_t) i] = pre.back (p + 1, preLength);
                }
            };
            if (bandGlides)
                echoes (std::true_type {});
            else
                echoes (std::false_type {});
            highState = { h1, h2 };
            lowState = { l1, l2 };
            inputLow = low;
            inputLow200 = low200;
            runDiffusers (m);
        }

        // Tank: each half is fed by the other's output of the sample before.
        {
            const View first0 = view (firstDelay[0]), first1 = view (firstDelay[1]);
            const View ap0 = view (decayAllpass[0]), ap1 = view (decayAllpass[1]);
            const View second0 = view (secondDelay[0]), second1 = view (secondDelay[1]);
            runTank (m, from.decay, to.decay, dampingCoeff);

            // Output taps, read once the whole chunk is written: each tap is
            // a run of consecutive samples (two where the line wraps), added
            // in for the whole chunk at once.
            const uint32_t q = position + 1;
            const auto addTap = [q, m] (float* acc, const View& line, int back, bool subtract) noexcept
            {
                const uint32_t from0 = (q - (uint32_t) back) & line.mask;
                const int first = std::min (m, (int) (line.mask + 1 - from0));
                const float* run = line.d + from0;
                if (subtract)
                {
                    for (int i = 0; i < first; ++i)
                        acc[i] -= run[i];
                    for (int i = first; i < m; ++i)
                        acc[i] -= line.d[i - first];
                }
                else
                {
                    for (int i = 0; i < first; ++i)
                        acc[i] += run[i];
                    for (int i = first; i < m; ++i)
                        acc[i] += line.d[i - first];
                }
            };
            float* plateL = plateLeft.data();
            float* plateR = plateRight.data();
            std::fill (plateL, plateL + m, 0.0f);
            std::fill (plateR, plateR + m, 0.0f);
            addTap (plateL, first1, tap[0], false);
            addTap (plateL, first1, tap[1], false);
            addTap (plateL, ap1, tap[2], true);
            addTap (plateL, second1, tap[3], false);
            addTap (plateL, first0, tap[4], true);
            addTap (plateL, ap0, tap[5], true);
            addTap (plateL, second0, tap[6], true);
            addTap (plateR, first0, tap[7], false);
            addTap (plateR, first0, tap[8], false);
            addTap (plateR, ap0, tap[9], true);
            addTap (plateR, second0, tap[10], false);
            addTap (plateR, first1, tap[11], true);
            addTap (plateR, ap1, tap[12], true);
            addTap (plateR, second1, tap[13], true);
            const float gainFrom = from.reverbGain, gainMove = to.reverbGain - from.reverbGain;
            float* outL = outLeft + start;
            float* outR = outRight + start;
            for (int i = 0; i < m; ++i)
            {
                const float gainNow = gainFrom + gainMove * shape[(size_t) i];
                outL[i] += gainNow * plateL[i];
                outR[i] += gainNow * plateR[i];
            }
        }
        position += (uint32_t) m;
        sinceClear += (uint64_t) m;
    }
}
