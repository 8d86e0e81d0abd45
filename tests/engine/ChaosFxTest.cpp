/*
 * Tests ChaosFx, a stereo echo and a reverb fed by four send signals, against a slow reference
 * that works every sample by hand, and against exact expectations for line lengths, reset, echo
 * limits and routing. Sends builds the input, and the run template pushes it through either the
 * real class or the reference, since both take the same process arguments. Both add to the output
 * buffers instead of overwriting them, so a test that reuses buffers has to clear them first.
 * State carries over from one run to the next, so a bit-exact comparison needs both sides to start
 * new or freshly reset.
 */
#include "engine/ChaosFx.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A plain, slow model of the send effects written straight from their
// description: buffers of the described sizes, modulo indexing and a library
// sine for every oscillator on every sample.
class PlainSendEffects
{
public:
    explicit PlainSendEffects (double rate) : sr (rate)
    {
        // Turns the line lengths below into samples at this rate: 48000 / 29761 * 0.6 = 0.96771.
        // The value is rounded to float before len multiplies with it.
        s = (float) (sr / 29761.0 * 0.6);
        // Rounds to the nearest sample, so 142 at 48 kHz gives 137.41 and then 137. The floor of 2
        // takes over at tiny rates: at 50 Hz the factor is about 0.001 and 142 would round to 0.
        const auto len = [this] (int l) { return std::max (2, (int) std::lround ((double) s * l)); };
        const int diffLen[] = { 142, 107, 379, 277 };
        for (int i = 0; i < 4; ++i)
            diff[i] = Line (len (diffLen[i]) + 4, len (diffLen[i]));
        const int modLen[] = { 672, 908 }, firstLen[] = { 4453, 4217 }, apLen[] = { 1800, 2656 }, secondLen[] = { 3720, 3163 };
        for (int k = 0; k < 2; ++k)
        {
            modBase[k] = s * (float) modLen[k];
            // Room for the longest modulated read and the samples around it. At 48 kHz the first
            // line reads up to 15.48 + 650.30 = 665.78 samples back, which gives 665 + 8 = 673
            // cells; the interpolation then reaches 667 at the furthest.
            mod[k] = Line ((int) (s * 16.0f + s * (float) modLen[k]) + 8, 0);
            first[k] = Line (len (firstLen[k]) + 4, len (firstLen[k]));
            ap[k] = Line (len (apLen[k]) + 4, len (apLen[k]));
            second[k] = Line (len (secondLen[k]) + 4, len (secondLen[k]));
            echo[k] = Line ((int) (4.0 * sr) + 16, 0);
        }
        const int tapLen[] = { 266, 2974, 1913, 1996, 1990, 187, 1066, 353, 3627, 1228, 2673, 2111, 335, 121 };
        for (int i = 0; i < 14; ++i)
            taps[i] = len (tapLen[i]);
        const int pre = std::max (1, (int) std::lround (0.008 * sr));
        predelay = Line (pre + 4, pre);
    }

    float amount = 0.0f;
    bool delayIntoReverb = true;

    // Derives the settings once for the call, then takes each sample through echo read and write,
    // reverb input, diffusers, tank and output taps, in that order, because the echo reads of a
    // sample feed the reverb in the same sample. time is the echo delay in samples, while span
    // enters only the feedback.
    void process (const float* rl, const float* rr, const float* dl, const float* dr, float* ol, float* orr, int n, double time, double span)
    {
        const double a = amount, pi2 = 2.0 * juce::MathConstants<double>::pi;
        // Smaller moves of amount keep the old coefficients, but they add up, because lastAmount
        // changes only with a redesign. Its start value of -1 forces a design on the first call
        // for amounts from 0 up.
        if (std::abs (amount - lastAmount) > 0.002f)
        {
            lastAmount = amount;
            design (hp, 80.0 * std::pow (3.75, a), 0.9 * a + 0.707, true);
            design (lp, 6000.0 * std::pow (4.0, -a), 0.9 * a + 0.707, false);
        }
        // With time equal to span, as run passes them, only amount matters: 10^-0.9 = 0.13 at 0
        // and 10^-0.45 = 0.35 at 1. The max keeps a zero span from dividing by zero, and 0.7 caps
        // the loop when time is short against span.
        const float fb = (float) std::min (0.7, std::pow (10.0, -1.8 * time / std::max (1.0, span * (2 + 2 * a))));
        // The centre of the wobble, from 8 samples up to 200 short of the line's end, 192016 - 200
        // = 191816 at 48 kHz. The deepest wobble at amount 1 is 1.3 * 2.02 + 0.25 = 2.876 ms, or
        // 138 samples there, so the read stays within the line.
        const double dc = time < 8 ? 8.0 : std::min (time, (double) echo[0].size() - 200.0);
        const double wowMs = 1.9 * a * a + 0.12, flutterMs = 0.23 * a + 0.02;
        const double T = (1.5 * a + 0.5) * (0.14 * a + 0.76);
        // s grows with the rate, so s / sr and this gain do not depend on it. The loop figure is
        // 0.2176 s: with T = 0.38 s at amount 0 the gain is 0.14, with T = 1.8 s at amount 1 it is
        // 0.66.
        const auto G = (float) std::min (0.92, std::pow (10.0, -3.0 * (s * 10794.5 / sr) / (2 * T)));
        const auto pole = [this, pi2] (double f) { return (float) (1.0 - std::exp (-pi2 * f / sr)); };
        const float damp = pole (6000.0 * std::pow (3.0, -a)), inLow = pole (std::min (9000.0, 9000.0 * std::pow (3.0, -a))), in200 = pole (200.0);
        const auto delayGain = (float) (1 + 0.05 * a * a);
        const auto reverbGain = (float) (0.45 * std::pow (10.0, -0.45 * a) * (1 + 0.1 * a * a));

        for (int i = 0; i < n; ++i)
        {
            wow += pi2 * 0.55 / sr;
            flutter += pi2 * 6.8 / sr;
            if (wow > pi2)
            {
                wow -= pi2;
                // Drawn once per turn of the wow, which takes 1 / 0.55 s or about 87273 samples at
                // 48 kHz. Until the first turn ends, target and drift both stay 0.
                target = random.nextDouble() * 2 - 1;
            }
            drift += (target - drift) * 2 / sr;
            float read[2];
            for (int c = 0; c < 2; ++c)
            {
                // The phase offsets of 0.7 and 1.4 make the two sides wobble apart. The swing is
                // worked out in ms and becomes samples through 0.001 * sr. The floor of 4 matters
                // for short echoes: around a centre of 8 samples a deep wobble would otherwise ask
                // for a negative delay.
                const double m = std::max (4.0, ((0.3 * drift + std::sin (wow + 0.7 * c)) * wowMs + std::sin (flutter + 1.4 * c) * flutterMs) * 0.001 * sr + dc);
                // The read comes before this sample's write, so a delay of m means m samples, and
                // the feedback passes both filters once on every trip round the line.
                read[c] = echo[c].hermite (m);
                float x = (c == 0 ? dl : dr)[i] + fb * read[c];
                x = hp.run (x, hpState[c]);
                x = lp.run (x, lpState[c]);
                echo[c].write (x);
            }
            ol[i] += delayGain * read[0];
            orr[i] += delayGain * read[1];

            float x = (rl[i] + rr[i]) * 0.5f;
            if (delayIntoReverb)
                x += (read[0] + read[1]) * 0.35f;
            // Two one-pole low-passes in a row. Their difference keeps the band from 200 Hz up to
            // the inLow corner, which falls from 9000 Hz at amount 0 to 3000 Hz at amount 1.
            low += (x - low) * inLow;
            low200 += (low - low200) * in200;
            // Written first and read after, so a length of 384 gives the sample of 383 steps ago.
            // The diffusers below read first and delay by their full length. Swapping either order
            // would shift the reverb by a sample.
            predelay.write (low - low200);
            x = predelay.back (predelay.length);
            const float g[] = { 0.75f, 0.75f, 0.625f, 0.625f };
            for (int k = 0; k < 4; ++k)
            {
                const float d = diff[k].back (diff[k].length);
                // Taking g * d off the input and adding g * v to the output makes each stage an
                // allpass: it spreads the sound in time but leaves the level of every frequency
                // alone.
                const float v = x - g[k] * d;
                diff[k].write (v);
                x = g[k] * v + d;
            }
            tank += pi2 * 0.9 / sr;
            if (tank > pi2)
                tank -= pi2;
            // Each half hears the other half's output from the previous sample. Both inputs are
            // taken before the loop, or the second half would get a value the first has just
            // renewed.
            const float in[] = { x + G * out[1], x + G * out[0] };
            for (int k = 0; k < 2; ++k)
            {
                // The two halves swing a quarter turn apart, 15.48 samples either way around
                // 650.30 and 878.68 at 48 kHz.
                const float r = mod[k].hermite (std::sin (tank + (k == 0 ? 0.0 : 1.5707963)) * (s * 16.0f) + modBase[k]);
                // An allpass again, with the signs the other way round from the diffusers: +0.7
                // back and -0.7 forward.
                const float v = in[k] + 0.7f * r;
                mod[k].write (v);
                first[k].write (r - 0.7f * v);
                dampState[k] += (first[k].back (first[k].length) - dampState[k]) * damp;
                const float d = ap[k].back (ap[k].length);
                const float w = G * dampState[k] - 0.5f * d;
                ap[k].write (w);
                second[k].write (0.5f * w + d);
                out[k] = second[k].back (second[k].length);
            }
            // The taps are read once both halves have written, so a tap of t gives the sample of t
            // - 1 steps ago. Left adds from half 1 and subtracts from half 0, right does the
            // reverse, and the decay allpass taps are subtracted on both sides.
            const float left = first[1].back (taps[0]) + first[1].back (taps[1]) - ap[1].back (taps[2]) + second[1].back (taps[3])
                               - first[0].back (taps[4]) - ap[0].back (taps[5]) - second[0].back (taps[6]);
            const float right = first[0].back (taps[7]) + first[0].back (taps[8]) - ap[0].back (taps[9]) + second[0].back (taps[10])
                                - first[1].back (taps[11]) - ap[1].back (taps[12]) - second[1].back (taps[13]);
            ol[i] += reverbGain * left;
            orr[i] += reverbGain * right;
        }
    }

private:
    // A ring buffer whose w is the cell to be written next. back (n) is n samples old before the
    // current write and n - 1 after it, so callers choose the delay by their order of calls. A
    // default-made line has no cells to take a modulo by, so the constructor has to replace each
    // one before process runs.
    struct Line
    {
        std::vector<float> d;
        int w = 0, length = 0;
        Line() = default;
        Line (int size, int l) : d ((size_t) size, 0.0f), length (l) {}
        int size() const { return (int) d.size(); }
        float& cell (long index)
        {
            // The remainder keeps the sign of the index, so reads from before cell 0 need the size
            // added: -3 in a line of 141 cells becomes 138.
            long m = index % (long) d.size();
            return d[(size_t) (m < 0 ? m + (long) d.size() : m)];
        }
        void write (float v)
        {
            d[(size_t) w] = v;
            w = (w + 1) % size();
        }
        float back (int samples) { return cell ((long) w - samples); }
        float hermite (double m) // before the write of this sample
        {
            int j = (int) m;
            // With j at least 2 the nearest neighbour, j - 1, is the last sample written. At 50 Hz
            // the first modulated line asks for less than one sample; f is then clamped to 0 and
            // the delay stays at 2.
            if (j < 3)
                j = 2;
            const float f = juce::jlimit (0.0f, 1.0f, (float) (m - j));
            const float ym1 = cell (w - j + 1), y0 = cell (w - j), y1 = cell (w - j - 1), y2 = cell (w - j - 2);
            // At f = 0 the result is y0 and at f = 1 it is y1, so the output has no jump when m
            // crosses a whole number.
            const float c1 = 0.5f * (y1 - ym1), c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2, c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
            return ((c3 * f + c2) * f + c1) * f + y0;
        }
    };
    // Both channels share the coefficients, so the filter memory stays with the caller, one pair
    // of values per channel.
    struct Bq
    {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float run (float x, float* st) const
        {
            const float y = b0 * x + st[0];
            // Needs the old st[1], so it has to come before the next line overwrites that.
            st[0] = b1 * x - a1 * y + st[1];
            st[1] = b2 * x - a2 * y;
            return y;
        }
    };
    void design (Bq& b, double f, double q, bool high) const
    {
        // Keeps the corner below half the sample rate, where the design stops making sense: at 50
        // Hz the 6000 Hz low-pass is held at 22.5 Hz.
        f = f < 10 ? 10 : std::min (f, 0.45 * sr);
        const double w0 = 2 * juce::MathConstants<double>::pi * f / sr, al = std::sin (w0) / (2 * q), a0 = 1 + al, c = std::cos (w0);
        b.b0 = b.b2 = (float) ((high ? 1 + c : 1 - c) / 2 / a0);
        b.b1 = (float) ((high ? -(1 + c) : 1 - c) / a0);
        b.a1 = (float) (-2 * c / a0);
        b.a2 = (float) ((1 - al) / a0);
    }

    double sr;
    float s;
    Line echo[2], predelay, diff[4], mod[2], first[2], ap[2], second[2];
    float modBase[2] {};
    int taps[14] {};
    Bq hp, lp;
    float hpState[2][2] {}, lpState[2][2] {};
    double wow = 0, flutter = 0, drift = 0, target = 0, tank = 0;
    juce::Random random { 1234 };
    float lastAmount = -1.0f;
    float low = 0, low200 = 0, dampState[2] {}, out[2] {};
};

// Sends of a few noise bursts: sounds and gaps, as steps with sends make them.
struct Sends
{
    std::vector<float> reverbL, reverbR, delayL, delayR;

    // Sound fills samples 0 to 2999, then come 6000 samples of silence, and so on. Numbers are
    // drawn only while sound is on, in a fixed order, so a seed repeats exactly. At level 0 the
    // sounding parts become zeros of either sign.
    Sends (int n, juce::int64 seed, float level = 0.5f)
        : reverbL ((size_t) n), reverbR ((size_t) n), delayL ((size_t) n), delayR ((size_t) n)
    {
        juce::Random r (seed);
        for (int i = 0; i < n; ++i)
        {
            const bool on = (i / 3000) % 3 == 0;
            const auto noise = [&] { return on ? (r.nextFloat() * 2.0f - 1.0f) * level : 0.0f; };
            reverbL[(size_t) i] = noise();
            reverbR[(size_t) i] = noise();
            delayL[(size_t) i] = noise();
            delayR[(size_t) i] = noise();
        }
    }
};

// Works on samples from `from` up to but not including `to`, with a shorter last block if needed.
// time goes in as both echo time and span, which ties the feedback to amount alone.
template <typename Fx>
void run (Fx& fx, const Sends& in, std::vector<float>& l, std::vector<float>& r, int from, int to, double time, int block = 256)
{
    for (int i = from; i < to; i += block)
    {
        const int n = std::min (block, to - i);
        const auto at = (size_t) i;
        fx.process (&in.reverbL[at], &in.reverbR[at], &in.delayL[at], &in.delayR[at], &l[at], &r[at], n, time, time);
    }
}

// Compares bits, not values: 0.0 and -0.0 count as different, while two NaNs with the same bits
// count as equal.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (ChaosFx, LengthsAt48kHz)
{
    ChaosFx fx;
    fx.prepare (48000.0);
    const auto& l = fx.lengths();
    EXPECT_NEAR (fx.plateScale(), 0.9677094f, 1.0e-6f);
    // Covers rounding both ways: 142 * 0.96771 = 137.41 goes down to 137, and 107 * 0.96771 =
    // 103.54 goes up to 104.
    EXPECT_EQ (l.diffusers, (std::array<int, 4> { 137, 104, 367, 268 }));
    EXPECT_EQ (l.firstDelays, (std::array<int, 2> { 4309, 4081 }));
    EXPECT_EQ (l.decayAllpasses, (std::array<int, 2> { 1742, 2570 }));
    EXPECT_EQ (l.secondDelays, (std::array<int, 2> { 3600, 3061 }));
    EXPECT_EQ (l.modulatedBuffers, (std::array<int, 2> { 673, 902 }));
    EXPECT_NEAR (l.modulatedBase[0], 650.30f, 0.01f);
    EXPECT_NEAR (l.modulatedBase[1], 878.68f, 0.01f);
    EXPECT_NEAR (l.modulatedExcursion, 15.48f, 0.01f);
    EXPECT_EQ (l.taps, (std::array<int, 14> { 257, 2878, 1851, 1932, 1926, 181, 1032, 342, 3510, 1188, 2587, 2043, 324, 117 }));
    EXPECT_EQ (l.predelay, 384);
    EXPECT_EQ (l.delayLine, 4 * 48000 + 16);
}

TEST (ChaosFx, LengthsAt44k1Hz)
{
    ChaosFx fx;
    fx.prepare (44100.0);
    EXPECT_EQ (fx.lengths().diffusers, (std::array<int, 4> { 126, 95, 337, 246 }));
    EXPECT_EQ (fx.lengths().firstDelays, (std::array<int, 2> { 3959, 3749 }));
    EXPECT_EQ (fx.lengths().predelay, 353);
    EXPECT_EQ (fx.lengths().delayLine, 4 * 44100 + 16);
}

TEST (ChaosFx, TinyRateKeepsEveryLengthUsable)
{
    ChaosFx fx;
    // Nearly every length hits its floor here: the diffusers would all round to 0, and the
    // predelay, 0.008 * 50 = 0.4, would too but is held at 1.
    fx.prepare (50.0);
    const auto& l = fx.lengths();
    for (int v : l.diffusers)
        EXPECT_GE (v, 2);
    for (int v : l.taps)
        EXPECT_GE (v, 2);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_GE (std::min ({ l.firstDelays[k], l.decayAllpasses[k], l.secondDelays[k] }), 2);
    EXPECT_EQ (l.predelay, 1);

    // And it runs there (the sanitizers watch every read).
    Sends in (400, 7);
    std::vector<float> outL (400), outR (400);
    run (fx, in, outL, outR, 0, 400, 3.0);
    for (float v : outL)
        EXPECT_TRUE (std::isfinite (v));
}

struct ModelCase
{
    float amount;
    double echoTime;
    bool delayIntoReverb;
};

class ChaosFxModel : public ::testing::TestWithParam<ModelCase>
{
};

TEST_P (ChaosFxModel, MatchesThePlainModel)
{
    const auto c = GetParam();
    constexpr int total = 60000;
    ChaosFx fx;
    fx.prepare (48000.0);
    PlainSendEffects model (48000.0);
    fx.amount = model.amount = c.amount;
    fx.delayIntoReverb = model.delayIntoReverb = c.delayIntoReverb;

    const Sends in (total, 99);
    std::vector<float> l1 (total), r1 (total), l2 (total), r2 (total);
    run (fx, in, l1, r1, 0, total, c.echoTime);
    run (model, in, l2, r2, 0, total, c.echoTime);

    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < (size_t) total; ++i)
    {
        // peak comes from the model alone, so a faulty output cannot loosen its own limit. The
        // check on peak below keeps two silent outputs from passing.
        peak = std::max ({ peak, std::abs (l2[i]), std::abs (r2[i]) });
        worst = std::max ({ worst, std::abs (l1[i] - l2[i]), std::abs (r1[i] - r2[i]) });
    }
    // Bit for bit until the first rounding that differs (the model sums its
    // wobble in another order); the echo's 80 Hz high-pass then carries such a
    // one-bit difference on at about -90 dB.
    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (worst, 1.0e-4f * peak) << "amount " << c.amount << ", echo " << c.echoTime;
}

INSTANTIATE_TEST_SUITE_P (Amounts, ChaosFxModel,
                          ::testing::Values (ModelCase { 0.0f, 7000.0, true }, ModelCase { 0.6f, 3000.0, false },
                                             ModelCase { 1.0f, 12000.0, true }, ModelCase { 0.3f, 3.0, true }));

TEST (ChaosFx, ResetGivesBitIdenticalSilenceAndRestart)
{
    constexpr int total = 20000;
    const Sends noise (total, 3), silence (total, 3, 0.0f);

    ChaosFx fresh;
    fresh.prepare (48000.0);
    fresh.amount = 0.8f;
    std::vector<float> freshL (total), freshR (total);
    run (fresh, noise, freshL, freshR, 0, total, 5000.0);

    ChaosFx used;
    used.prepare (48000.0);
    used.amount = 0.8f;
    std::vector<float> l (total), r (total);
    run (used, noise, l, r, 0, total, 5000.0);
    used.reset();

    // Silent sends after a reset add nothing: the buffers keep their bits.
    std::vector<float> keepL (total, 0.25f), keepR (total, -0.5f);
    const auto beforeL = keepL, beforeR = keepR;
    run (used, silence, keepL, keepR, 0, total, 5000.0);
    EXPECT_TRUE (sameBits (keepL, beforeL));
    EXPECT_TRUE (sameBits (keepR, beforeR));

    // Reset again (nothing was written since: the lines are not wiped again),
    // then play what the fresh one played: the same bits.
    used.reset();
    used.reset();
    // process adds to what is there, so the first run has to be cleared out before the replay can
    // match.
    std::fill (l.begin(), l.end(), 0.0f);
    std::fill (r.begin(), r.end(), 0.0f);
    run (used, noise, l, r, 0, total, 5000.0);
    EXPECT_TRUE (sameBits (l, freshL));
    EXPECT_TRUE (sameBits (r, freshR));
}

TEST (ChaosFx, ZeroLengthCallChangesNothing)
{
    constexpr int total = 4000;
    const Sends in (total, 5);
    ChaosFx a, b;
    a.prepare (48000.0);
    b.prepare (48000.0);
    std::vector<float> la (total), ra (total), lb (total), rb (total);
    float dummy = 1.0f;
    // The sends hold 1.0, so if a call of length 0 took in even one sample, a would differ from b
    // in the runs below.
    a.process (&dummy, &dummy, &dummy, &dummy, &la[0], &ra[0], 0, 2000.0, 2000.0);
    EXPECT_EQ (la[0], 0.0f);
    run (a, in, la, ra, 0, total, 2000.0);
    run (b, in, lb, rb, 0, total, 2000.0);
    EXPECT_TRUE (sameBits (la, lb));
    EXPECT_TRUE (sameBits (ra, rb));
}

namespace
{
// The first sample of the left output that is not zero after an impulse into
// the left delay send, with the reverb out of the way.
int firstEcho (double rate, float amount, double echoTime, int total)
{
    ChaosFx fx;
    fx.prepare (rate);
    fx.amount = amount;
    fx.delayIntoReverb = false;
    Sends in (total, 1, 0.0f);
    in.delayL[0] = 1.0f;
    std::vector<float> l ((size_t) total), r ((size_t) total);
    run (fx, in, l, r, 0, total, echoTime);
    for (int i = 0; i < total; ++i)
        if (l[(size_t) i] != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (ChaosFx, EchoTimeIsLimitedBothWays)
{
    // Catmull-Rom reads one sample past the whole delay, so an echo of d
    // samples shows from sample d - 1 on; the wobble starts at its zero, and
    // at amount 0 it swings at most 1.3 x 0.12 ms + 0.02 ms (8.5 samples).
    EXPECT_EQ (firstEcho (48000.0, 0.0f, 2.0, 64), 7);
    // The same answer as for 2 samples, since anything shorter than 8 is played as 8.
    EXPECT_EQ (firstEcho (48000.0, 0.0f, 8.0, 64), 7);
    EXPECT_NEAR (firstEcho (48000.0, 0.0f, 1000.0, 2000), 999, 9);

    // Longer than the line less 200 samples plays at that limit (give or take
    // the wobble, which by then has moved off its zero).
    const int limit = 4 * 48000 + 16 - 200;
    const int atLimit = firstEcho (48000.0, 0.0f, limit, limit + 64);
    EXPECT_NEAR (atLimit, limit - 1, 10);
    EXPECT_EQ (firstEcho (48000.0, 0.0f, 1.0e9, limit + 64), atLimit);
}

TEST (ChaosFx, DeepWobbleAtHighRatesNeverReadsFreshTape)
{
    // At 192 kHz the deepest wobble swings the read over 550 samples, more than
    // the 200-sample margin of a line read at its full length: the margin has
    // to grow, or the read would wrap onto what was just written.
    constexpr double rate = 192000.0;
    // The line holds 768016 samples, so with a delay close to that nothing sent here can return in
    // time, and any sound must be a wrapped read. The crest comes a quarter turn in, at 0.25 /
    // 0.55 s or about 87273 samples.
    constexpr int total = 200000; // past the first crest of the wow
    ChaosFx fx;
    fx.prepare (rate);
    fx.amount = 1.0f;
    fx.delayIntoReverb = false;
    const Sends noise (total, 11);
    Sends in (total, 11, 0.0f);
    in.delayL = noise.delayL;
    in.delayR = noise.delayR;
    std::vector<float> l (total), r (total);
    run (fx, in, l, r, 0, total, 1.0e9);
    EXPECT_EQ (*std::max_element (l.begin(), l.end()), 0.0f);
    EXPECT_EQ (*std::max_element (r.begin(), r.end()), 0.0f);
}

TEST (ChaosFx, EchoesEnterTheReverbOnlyWhenAsked)
{
    constexpr int total = 30000;
    Sends in (total, 1, 0.0f);
    in.delayL[0] = 1.0f;
    const auto play = [&] (bool into, std::vector<float>& l, std::vector<float>& r)
    {
        ChaosFx fx;
        fx.prepare (48000.0);
        fx.delayIntoReverb = into;
        run (fx, in, l, r, 0, total, 4000.0);
    };
    std::vector<float> offL (total), offR (total), onL (total), onR (total);
    play (false, offL, offR);
    play (true, onL, onR);
    // The delay is a left-only echo: without the reverb nothing reaches the right.
    EXPECT_EQ (*std::max_element (offR.begin(), offR.end()), 0.0f);
    EXPECT_EQ (*std::min_element (offR.begin(), offR.end()), 0.0f);

    // With it, the reverb hears 0.35 of the echoes: the same as sending 0.35 of
    // them into the reverb by hand (the delay's left read is its output / gain).
    Sends byHand (total, 1, 0.0f);
    // Both sides get the same value because the reverb takes their mean: (0.35x + 0.35x) / 2 =
    // 0.35x.
    for (size_t i = 0; i < (size_t) total; ++i)
        byHand.reverbL[i] = byHand.reverbR[i] = 0.35f * offL[i];
    ChaosFx reverbOnly;
    reverbOnly.prepare (48000.0);
    reverbOnly.delayIntoReverb = false;
    std::vector<float> handL (total), handR (total);
    run (reverbOnly, byHand, handL, handR, 0, total, 4000.0);
    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < (size_t) total; ++i)
    {
        peak = std::max (peak, std::abs (handR[i]));
        // Only the right side can be compared, as the left of the first run also holds the echo
        // itself.
        worst = std::max (worst, std::abs (onR[i] - handR[i]));
    }
    EXPECT_GT (peak, 1.0e-3f);
    EXPECT_LT (worst, 1.0e-4f * peak);
}
