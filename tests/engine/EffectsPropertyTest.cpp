// Properties that every effect of the engine keeps, whatever it does:
// silence in gives silence out once its tails are over, a non-finite input
// is forgotten after a reset, and moving its amount never clicks.
#include "engine/ChaosFx.h"
#include "engine/Drive.h"
#include "support/AudioCompare.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr double rate = 48000.0;

// One effect behind a common face: it works a stereo buffer in place at an amount.
struct Effect
{
    const char* name;
    float strongest;
    double tailSeconds;
    std::function<void()> reset;
    std::function<void (juce::AudioBuffer<float>&, float)> process;
};

Effect makeSends()
{
    auto fx = std::make_shared<ChaosFx>();
    fx->prepare (rate);
    auto out = std::make_shared<juce::AudioBuffer<float>> (2, 4096);
    // Both sends hear the signal; the result is the wet signal alone. The echo
    // is one beat at 120 BPM, a grid step of the slowest pattern.
    return { "sends", 1.0f, 12.0, [fx] { fx->reset(); },
             [fx, out] (juce::AudioBuffer<float>& io, float amount)
             {
                 fx->amount = amount;
                 const int n = io.getNumSamples();
                 out->clear();
                 for (int at = 0; at < n; at += 256)
                 {
                     const int m = std::min (256, n - at);
                     const float* l = io.getReadPointer (0, at);
                     const float* r = io.getReadPointer (1, at);
                     fx->process (l, r, l, r, out->getWritePointer (0, at), out->getWritePointer (1, at), m, 24000.0, 24000.0);
                 }
                 for (int ch = 0; ch < 2; ++ch)
                     io.copyFrom (ch, 0, *out, ch, 0, n);
             } };
}

Effect makeDrive()
{
    auto d = std::make_shared<Drive>();
    d->prepare (rate, 512);
    return { "drive", 1.1f, 1.5, [d] { d->reset(); },
             [d] (juce::AudioBuffer<float>& io, float amount) { d->process (io, io.getNumSamples(), amount); } };
}

const std::function<Effect()> everyEffect[] = { makeSends, makeDrive };

juce::AudioBuffer<float> tone (int n, double hz, float level, int offset = 0)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = (i + offset) / rate;
        b.setSample (0, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * t));
        b.setSample (1, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * t + 1.0));
    }
    return b;
}

// Plays `blocks` host blocks of `size` samples of the tone, asking amountAt(block).
juce::AudioBuffer<float> play (Effect& e, int blocks, int size, const std::function<float (int)>& amountAt, double hz = 220.0)
{
    juce::AudioBuffer<float> all (2, blocks * size);
    for (int k = 0; k < blocks; ++k)
    {
        auto b = tone (size, hz, 0.3f, k * size);
        e.process (b, amountAt (k));
        for (int ch = 0; ch < 2; ++ch)
            all.copyFrom (ch, k * size, b, ch, 0, size);
    }
    return all;
}

class EveryEffect : public ::testing::TestWithParam<int>
{
protected:
    Effect effect = everyEffect[GetParam()]();
};
} // namespace

TEST_P (EveryEffect, SilenceInGivesSilenceOutAfterTheTails)
{
    auto& e = effect;
    (void) play (e, 48, 512, [&] (int) { return e.strongest; });
    const int blocks = (int) (e.tailSeconds * rate / 512);
    float last = 0.0f;
    bool subnormal = false;
    juce::AudioBuffer<float> silent (2, 512);
    for (int k = 0; k < blocks; ++k)
    {
        silent.clear();
        e.process (silent, e.strongest);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float v = silent.getSample (ch, i);
                subnormal = subnormal || std::fpclassify (v) == FP_SUBNORMAL;
                if (k >= blocks - 40)
                    last = std::max (last, std::abs (v));
            }
    }
    EXPECT_LT (last, 1.0e-6f) << e.name;
    EXPECT_FALSE (subnormal) << e.name << " let denormals out";
}

TEST_P (EveryEffect, ForgetsANonFiniteInputAfterAReset)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto fresh = everyEffect[GetParam()]();
        auto& e = effect;
        (void) play (e, 8, 512, [&] (int) { return e.strongest; });
        auto poisoned = tone (512, 220.0, 0.3f);
        poisoned.setSample (0, 100, bad);
        e.process (poisoned, e.strongest);
        e.reset();

        const auto expected = play (fresh, 40, 512, [&] (int) { return e.strongest; });
        const auto after = play (e, 40, 512, [&] (int) { return e.strongest; });
        EXPECT_TRUE (testing_support::sameBits (after, expected)) << effect.name << " after " << bad;
    }
}

TEST_P (EveryEffect, MovingTheAmountNeverClicks)
{
    // A knob swept up and down, then thrown about: each move lands on a host
    // block boundary, where a stepped parameter would leave a corner in the
    // waveform far sharper than the curvature around it.
    auto& e = effect;
    constexpr int size = 512, blocks = 90;
    const auto amountAt = [&] (int k)
    {
        if (k < 30)
            return e.strongest * (float) k / 29.0f;
        if (k < 60)
            return e.strongest * (float) (59 - k) / 29.0f;
        return (k / 5) % 2 == 0 ? e.strongest * 0.8f : e.strongest * 0.3f;
    };
    const auto out = play (e, blocks, size, amountAt);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* y = out.getReadPointer (ch);
        const auto bend = [y] (int i) { return std::abs (y[i] - 2.0f * y[i - 1] + y[i - 2]); };
        for (int k = 2; k < blocks - 1; ++k)
        {
            const int edge = k * size;
            float around = 1.0e-9f;
            for (int i = edge - size; i < edge + size; ++i)
                if (i < edge - 2 || i > edge + 2)
                    around = std::max (around, bend (i));
            float at = 0.0f;
            for (int i = edge - 2; i <= edge + 2; ++i)
                at = std::max (at, bend (i));
            EXPECT_LE (at, 1.5f * around) << e.name << " clicks at block " << k << " (channel " << ch << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Effects, EveryEffect, ::testing::Values (0, 1),
                          [] (const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "Sends" : "Drive"; });
