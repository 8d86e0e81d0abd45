#include "support/AudioCompare.h"
#include "engine/Drive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

// While its amount is 0 and its crossfade closed the drive works only its dry
// path. These checks hold it against the same drive made to run its resampled
// path throughout.
namespace
{
constexpr double rate = 48000.0;

enum class Signal
{
    drums,    // decaying tones every 150 ms over a little noise
    noise,    // noise over the whole band, the hardest case for the loudness correction
    lowOnDc,  // a 50 Hz tone riding on an offset, which the DC blocker takes away
    bursts,   // noise in bursts with silence between
    signedZeros
};

juce::AudioBuffer<float> make (Signal kind, int channels, int n, juce::int64 seed)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random r (seed);
    const double pi = juce::MathConstants<double>::pi;
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            const int t = i % 7200;
            const double env = std::exp (-t / 1500.0);
            double v = 0.0;
            switch (kind)
            {
                case Signal::drums: v = 0.6 * env * std::sin (2.0 * pi * (60.0 + 200.0 * env) * t / rate) + 0.05 * (r.nextDouble() - 0.5); break;
                case Signal::noise: v = 0.5 * (r.nextDouble() - 0.5); break;
                case Signal::lowOnDc: v = 0.2 + 0.5 * std::sin (2.0 * pi * 50.0 * i / rate); break;
                case Signal::bursts: v = (i / 4000) % 2 != 0 ? 0.8 * (r.nextDouble() - 0.5) : 0.0; break;
                case Signal::signedZeros: v = i % 3 == 0 ? -0.0 : 0.3 * std::sin (i * 0.01); break;
            }
            b.setSample (ch, i, (float) v);
        }
    return b;
}

// Runs the drive over `in` in host calls of `call` samples, at the amount the
// schedule gives for the call's first sample.
juce::AudioBuffer<float> run (Drive& d, const juce::AudioBuffer<float>& in, int call, const std::function<float (int)>& amountAt)
{
    juce::AudioBuffer<float> out (in);
    for (int at = 0; at < in.getNumSamples(); at += call)
    {
        const int n = std::min (call, in.getNumSamples() - at);
        juce::AudioBuffer<float> piece (out.getArrayOfWritePointers(), out.getNumChannels(), at, n);
        d.process (piece, n, amountAt (at));
    }
    return out;
}

struct Pair
{
    Drive idling, working;

    Pair()
    {
        idling.prepare (rate, 512);
        working.prepare (rate, 512);
        working.allowIdle (false);
    }
};
} // namespace

TEST (DriveIdle, GivesTheWorkingPathsOutputBitForBit)
{
    // Idle from the start, and idle again once a drive has faded out. The one
    // difference allowed is the sign of a zero: the working path adds
    // (wet * gain - dry) * 0, which keeps a negative zero where the unheard
    // wet sample is negative; idle, it always comes out positive.
    const std::function<float (int)> schedules[] = { [] (int) { return 0.0f; },
                                                     [] (int at) { return at < 9000 ? 1.1f : 0.0f; } };
    for (const auto kind : { Signal::drums, Signal::bursts, Signal::signedZeros })
        for (const int channels : { 1, 2 })
            for (const int call : { 1, 37, 64, 512, 4096 })
                for (const auto& schedule : schedules)
                {
                    const auto in = make (kind, channels, 30000, 3);
                    Pair p;
                    const auto a = run (p.idling, in, call, schedule);
                    const auto b = run (p.working, in, call, schedule);
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < in.getNumSamples(); ++i)
                        {
                            const float x = a.getSample (ch, i), y = b.getSample (ch, i);
                            ASSERT_TRUE (std::memcmp (&x, &y, sizeof x) == 0 || (x == 0.0f && y == 0.0f))
                                << "signal " << (int) kind << " call " << call << " channel " << ch << " sample " << i;
                        }
                }
}

TEST (DriveIdle, ComingBackFromSilenceIsExact)
{
    // Idle over the silence before the first hit, the replay of that silence
    // leaves every state as running throughout would have.
    auto in = make (Signal::drums, 2, 40000, 5);
    for (int ch = 0; ch < 2; ++ch)
        in.clear (ch, 0, 10000);
    for (const int call : { 37, 512 })
    {
        Pair p;
        const auto schedule = [] (int at) { return at < 9000 ? 0.0f : 0.8f; };
        EXPECT_TRUE (testing_support::sameBits (run (p.idling, in, call, schedule), run (p.working, in, call, schedule))) << call;
    }
}

struct ComeBack
{
    Signal kind;
    int call;
    int idleFrom, backAt; // the amount is 1.1 before idleFrom, 0 to backAt, then `amount`
    float amount;
    float levelShare, outputShare; // how far the loudness correction and the output may stray
};

class DriveComingBack : public ::testing::TestWithParam<ComeBack>
{
};

TEST_P (DriveComingBack, StaysCloseToADriveThatNeverIdled)
{
    // The resampling filters restart exactly; the DC blocker and the loudness
    // correction followed the delayed dry signal, which misses only what the
    // filters take away near the top of the band. So the loudness correction
    // comes back within 2 % (0.17 dB) for noise over the whole band, closer
    // for band-limited material, and exactly after a short idle; the
    // difference dies away with its 250 ms smoothing.
    const auto c = GetParam();
    const auto in = make (c.kind, 2, c.backAt + 96000, 11);
    Pair p;
    const auto split = [&in] (int from, int count)
    {
        juce::AudioBuffer<float> part (2, count);
        for (int ch = 0; ch < 2; ++ch)
            part.copyFrom (ch, 0, in, ch, from, count);
        return part;
    };
    const auto head = split (0, c.backAt);
    const auto schedule = [c] (int at) { return at < c.idleFrom ? 1.1f : 0.0f; };
    (void) run (p.idling, head, c.call, schedule);
    (void) run (p.working, head, c.call, schedule);
    EXPECT_NEAR (p.idling.levelGain(), p.working.levelGain(), c.levelShare * p.working.levelGain());

    const auto tail = split (c.backAt, 96000);
    const auto back = [c] (int) { return c.amount; };
    const auto a = run (p.idling, tail, c.call, back);
    const auto b = run (p.working, tail, c.call, back);
    float peak = 0.0f, worst = 0.0f, late = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tail.getNumSamples(); ++i)
        {
            const float d = std::abs (a.getSample (ch, i) - b.getSample (ch, i));
            peak = std::max (peak, std::abs (b.getSample (ch, i)));
            worst = std::max (worst, d);
            if (i >= 72000)
                late = std::max (late, d);
        }
    ASSERT_GT (peak, 0.2f);
    EXPECT_LE (worst, c.outputShare * peak);
    EXPECT_LE (late, 5.0e-5f * peak); // 1.5 s on
}

INSTANTIATE_TEST_SUITE_P (
    SignalsAndSwitchPoints, DriveComingBack,
    ::testing::Values (ComeBack { Signal::drums, 512, 0, 30000, 1.1f, 0.01f, 0.006f },
                       ComeBack { Signal::drums, 37, 0, 30011, 0.3f, 0.01f, 0.006f },
                       // Back soon after the fade-out, and a block after it closed.
                       ComeBack { Signal::drums, 64, 6000, 9000, 1.1f, 1.0e-5f, 1.0e-5f },
                       ComeBack { Signal::drums, 512, 6000, 6000 + 2400 + 480 + 64, 0.6f, 1.0e-5f, 1.0e-5f },
                       ComeBack { Signal::noise, 512, 6000, 40000, 1.1f, 0.02f, 0.02f },
                       ComeBack { Signal::noise, 37, 0, 20000, 0.5f, 0.02f, 0.02f },
                       ComeBack { Signal::lowOnDc, 512, 6000, 50000, 1.1f, 5.0e-4f, 3.0e-4f },
                       ComeBack { Signal::lowOnDc, 64, 0, 30000, 0.2f, 5.0e-4f, 3.0e-4f },
                       ComeBack { Signal::bursts, 512, 6000, 40000, 1.1f, 0.02f, 0.02f },
                       ComeBack { Signal::bursts, 64, 0, 37000, 0.8f, 0.02f, 0.02f }));
