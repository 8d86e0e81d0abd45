#include "engine/ChaosFx.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// The plate's reference design runs at 29761 Hz; every length below is given there.
constexpr double plateRate = 29761.0;
constexpr std::array<int, 4> diffuserLengths { 142, 107, 379, 277 };
constexpr std::array<float, 4> diffuserGains { 0.75f, 0.75f, 0.625f, 0.625f };
constexpr std::array<int, 2> modulatedLengths { 672, 908 };
constexpr std::array<int, 2> firstDelayLengths { 4453, 4217 };
constexpr std::array<int, 2> decayAllpassLengths { 1800, 2656 };
constexpr std::array<int, 2> secondDelayLengths { 3720, 3163 };
constexpr std::array<int, 14> tapLengths { 266, 2974, 1913, 1996, 1990, 187, 1066,
                                           353, 3627, 1228, 2673, 2111, 335, 121 };
constexpr float modulatedGain = 0.7f;
constexpr float decayAllpassGain = 0.5f;
// The right side's oscillators run at fixed offsets from the left's.
const double cosWowRight = std::cos (0.7), sinWowRight = std::sin (0.7);
const double cosFlutterRight = std::cos (1.4), sinFlutterRight = std::sin (1.4);
const double cosTank1 = std::cos (1.5707963), sinTank1 = std::sin (1.5707963);

// Rounds halves away from zero (std::lround does) and keeps at least `least`.
int scaled (float s, int length, int least)
{
    return std::max (least, (int) std::lround ((double) s * length));
}

int nextPowerOfTwo (int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Catmull-Rom through y[-1], y0, y1, y2 at fraction f between y0 and y1.
inline float hermite (float ym1, float y0, float y1, float y2, float f) noexcept
{
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * f + c2) * f + c1) * f + y0;
}

// A sine and cosine that advance by a fixed angle per sample with one complex
// multiply instead of two library calls; re-anchored to the exact phase at the
// start of every block, so its rounding never builds up.
struct Phasor
{
    double s = 0.0, c = 1.0, stepS = 0.0, stepC = 1.0;

    void anchor (double phase, double step) noexcept
    {
        s = std::sin (phase);
        c = std::cos (phase);
        stepS = std::sin (step);
        stepC = std::cos (step);
    }
    void advance() noexcept
    {
        const double ns = s * stepC + c * stepS;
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
    const int size = nextPowerOfTwo (std::max (samplesNeeded, 4));
    data.assign ((size_t) size, 0.0f);
    mask = size - 1;
    write = 0;
}

void ChaosFx::Line::clear() noexcept
{
    std::fill (data.begin(), data.end(), 0.0f);
}

float ChaosFx::Line::readHermite (double delay) const noexcept
{
    int j = (int) delay;
    if (j < 3)
        j = 2;
    const float f = juce::jlimit (0.0f, 1.0f, (float) (delay - j));
    return hermite (at (j - 1), at (j), at (j + 1), at (j + 2), f);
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
    for (size_t i = 0; i < tapLengths.size(); ++i)
        len.taps[i] = scaled (scale, tapLengths[i], 2);
    len.predelay = std::max (1, (int) std::lround (0.008 * sr));
    len.delayLine = (int) (4.0 * sr) + 16;

    for (auto& line : echo)
    {
        line.allocate (len.delayLine);
        line.length = len.delayLine;
    }
    predelay.allocate (len.predelay + 4);
    predelay.length = len.predelay;
    for (size_t i = 0; i < 4; ++i)
    {
        diffuser[i].allocate (len.diffusers[i] + 4);
        diffuser[i].length = len.diffusers[i];
    }
    for (size_t k = 0; k < 2; ++k)
    {
        modulated[k].allocate (len.modulatedBuffers[k]);
        modulated[k].length = len.modulatedBuffers[k];
        firstDelay[k].allocate (len.firstDelays[k] + 4);
        firstDelay[k].length = len.firstDelays[k];
        decayAllpass[k].allocate (len.decayAllpasses[k] + 4);
        decayAllpass[k].length = len.decayAllpasses[k];
        secondDelay[k].allocate (len.secondDelays[k] + 4);
        secondDelay[k].length = len.secondDelays[k];
    }
    written = false; // freshly allocated lines are zero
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
    {
        if (written)
            line->clear();
        line->write = 0;
    }
    written = false;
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

void ChaosFx::process (const float* reverbLeft, const float* reverbRight,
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

    // 1. Echo band filter.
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

    // 2..7. Per-call values.
    const auto fb = (float) std::min (0.7, std::pow (10.0, -1.8 * echoTime / std::max (1.0, echoSpan * (2.0 + 2.0 * ad))));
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

    const double decayTime = (1.5 * ad + 0.5) * (0.14 * ad + 0.76);
    const double halfTank = (double) scale * 10794.5 / sr;
    const auto decayGain = (float) std::min (0.92, std::pow (10.0, -3.0 * halfTank / (2.0 * decayTime)));
    const float dampingCoeff = onePole (6000.0 * std::pow (3.0, -ad), sr);
    const float inputLowCoeff = onePole (std::min (9000.0, 9000.0 * std::pow (3.0, -ad)), sr);
    const float inputHighCoeff = onePole (200.0, sr);
    const auto delayGain = (float) (1.0 + 0.05 * ad * ad);
    const auto reverbGain = (float) (0.45 * std::pow (10.0, -0.45 * ad) * (1.0 + 0.1 * ad * ad));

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
    Phasor wow, flutter, tank;
    wow.anchor (wowPhase, wowStep);
    flutter.anchor (flutterPhase, flutterStep);
    tank.anchor (tankPhase, tankStep);

    const bool bandGlides = bandMoved;
    bandMoved = false;
    Biquad hp = highPass, lp = lowPass;

    const float into = delayIntoReverb ? 0.35f : 0.0f;
    const float excursion = len.modulatedExcursion;
    const auto& tap = len.taps;

    for (int i = 0; i < n; ++i)
    {
        // Oscillators; every wow cycle picks a new place for the drift to head.
        wowPhase += wowStep;
        flutterPhase += flutterStep;
        if (wowPhase > twoPi)
        {
            wowPhase -= twoPi;
            driftTarget = random.nextDouble() * 2.0 - 1.0;
        }
        if (flutterPhase > twoPi)
            flutterPhase -= twoPi;
        drift += (driftTarget - drift) * driftStep;
        wow.advance();
        flutter.advance();
        // An S-curve, flat at both ends, so that not even the rate of change
        // jumps (a straight glide of the wobble would kink the pitch). It
        // lands exactly on the new values at the last sample.
        const double t = (i + 1) * perSample;
        const double shape = t * t * (3.0 - 2.0 * t);
        const auto shapeF = (float) shape;
        const double wowNow = from.wow + (to.wow - from.wow) * shape;
        const double flutterNow = from.flutter + (to.flutter - from.flutter) * shape;
        const float fbNow = from.feedback + (to.feedback - from.feedback) * shapeF;
        const float delayGainNow = from.delayGain + (to.delayGain - from.delayGain) * shapeF;
        const float reverbGainNow = from.reverbGain + (to.reverbGain - from.reverbGain) * shapeF;
        const float decayNow = from.decay + (to.decay - from.decay) * shapeF;
        if (bandGlides)
        {
            hp = highPassFrom.towards (highPass, shapeF);
            lp = lowPassFrom.towards (lowPass, shapeF);
        }

        // Tape delay: read both sides, then feed them back through the band.
        const double driftPart = 0.3 * drift;
        const double wowRight = wow.s * cosWowRight + wow.c * sinWowRight;
        const double flutterRight = flutter.s * cosFlutterRight + flutter.c * sinFlutterRight;
        const double delayL = std::max (4.0, (driftPart + wow.s) * wowNow + flutter.s * flutterNow + baseDelay);
        const double delayR = std::max (4.0, (driftPart + wowRight) * wowNow + flutterRight * flutterNow + baseDelay);
        const float readL = echo[0].readHermite (delayL);
        const float readR = echo[1].readHermite (delayR);

        const auto band = [this, &hp, &lp] (float x, size_t ch) noexcept
        {
            auto& h = highState[ch];
            const float y1 = hp.b0 * x + h.s1;
            h.s1 = hp.b1 * x - hp.a1 * y1 + h.s2;
            h.s2 = hp.b2 * x - hp.a2 * y1;
            auto& l = lowState[ch];
            const float y2 = lp.b0 * y1 + l.s1;
            l.s1 = lp.b1 * y1 - lp.a1 * y2 + l.s2;
            l.s2 = lp.b2 * y1 - lp.a2 * y2;
            return y2;
        };
        echo[0].push (band (delayLeft[i] + fbNow * readL, 0));
        echo[1].push (band (delayRight[i] + fbNow * readR, 1));
        const float left = outLeft[i] + delayGainNow * readL;
        const float right = outRight[i] + delayGainNow * readR;

        // Plate input: band-limited, predelayed and diffused.
        float x = (reverbLeft[i] + reverbRight[i]) * 0.5f + (readL + readR) * into;
        inputLow += (x - inputLow) * inputLowCoeff;
        inputLow200 += (inputLow - inputLow200) * inputHighCoeff;
        predelay.push (inputLow - inputLow200);
        x = predelay.at (predelay.length);
        for (size_t k = 0; k < 4; ++k)
        {
            auto& d = diffuser[k];
            const float back = d.at (d.length);
            const float v = x - diffuserGains[k] * back;
            d.push (v);
            x = diffuserGains[k] * v + back;
        }

        // Tank: each half is fed by the other's output of the last sample.
        tankPhase += tankStep;
        if (tankPhase > twoPi)
            tankPhase -= twoPi;
        tank.advance();
        const std::array<float, 2> feed { x + decayNow * tankOut[1], x + decayNow * tankOut[0] };
        const std::array<double, 2> sweep { tank.s, tank.s * cosTank1 + tank.c * sinTank1 };
        for (size_t k = 0; k < 2; ++k)
        {
            auto& m = modulated[k];
            const float r = m.readHermite (sweep[k] * excursion + len.modulatedBase[k]);
            const float v = feed[k] + modulatedGain * r;
            m.push (v);
            firstDelay[k].push (r - modulatedGain * v);
            const float delayed = firstDelay[k].at (firstDelay[k].length);
            damping[k] += (delayed - damping[k]) * dampingCoeff;
            auto& ap = decayAllpass[k];
            const float back = ap.at (ap.length);
            const float w = decayNow * damping[k] - decayAllpassGain * back;
            ap.push (w);
            secondDelay[k].push (decayAllpassGain * w + back);
            tankOut[k] = secondDelay[k].at (secondDelay[k].length);
        }

        const float plateL = firstDelay[1].at (tap[0]) + firstDelay[1].at (tap[1]) - decayAllpass[1].at (tap[2])
                             + secondDelay[1].at (tap[3]) - firstDelay[0].at (tap[4]) - decayAllpass[0].at (tap[5])
                             - secondDelay[0].at (tap[6]);
        const float plateR = firstDelay[0].at (tap[7]) + firstDelay[0].at (tap[8]) - decayAllpass[0].at (tap[9])
                             + secondDelay[0].at (tap[10]) - firstDelay[1].at (tap[11]) - decayAllpass[1].at (tap[12])
                             - secondDelay[1].at (tap[13]);
        outLeft[i] = left + reverbGainNow * plateL;
        outRight[i] = right + reverbGainNow * plateR;
    }
}
