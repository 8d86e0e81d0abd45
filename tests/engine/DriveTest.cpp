/*
 * Tests Drive and its fast tanh. PlainDrive repeats the whole process with JUCE's oversampler and
 * smoother for a direct comparison, while the other tests pin down latency, ramps, level
 * correction, block handling and reset. The drums function makes the input, and drive sends a copy
 * of it through an instance in calls of a chosen size. A Drive keeps its ramps, filters and gain
 * between calls, so tests that compare two outputs start both sides new or reset.
 */
#include "support/AudioCompare.h"
#include "engine/Drive.h"
#include "engine/FastTanh.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

namespace
{
// Sample counts in the tests rest on this rate: the 50 ms ramp is 2400 samples, the 10 ms
// crossfade 480.
constexpr double rate = 48000.0;

// A drum-ish test signal: decaying tones every 150 ms over a little noise.
juce::AudioBuffer<float> drums (int channels, int n, juce::int64 seed = 1)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random r (seed);
    for (int i = 0; i < n; ++i)
    {
        // 7200 samples are 150 ms, by which time the envelope is down to exp (-4.8) = 0.008. The
        // noise is drawn separately for each channel, so left and right differ.
        const int t = i % 7200;
        const double env = std::exp (-t / 1500.0);
        const double tone = 0.6 * env * std::sin (2.0 * juce::MathConstants<double>::pi * (60.0 + 200.0 * env) * t / rate);
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, (float) (tone + 0.05 * (r.nextDouble() - 0.5)));
    }
    return b;
}

// Runs the drive over `in` in host calls of `call` samples at one amount.
juce::AudioBuffer<float> drive (Drive& d, const juce::AudioBuffer<float>& in, int call, float amount)
{
    juce::AudioBuffer<float> out (in);
    // Sized for a full call. The last call may fill only part of it, so n and not the buffer's
    // length tells the drive how much to work on.
    juce::AudioBuffer<float> piece (in.getNumChannels(), call);
    for (int i = 0; i < in.getNumSamples(); i += call)
    {
        const int n = std::min (call, in.getNumSamples() - i);
        for (int ch = 0; ch < in.getNumChannels(); ++ch)
            piece.copyFrom (ch, 0, out, ch, i, n);
        d.process (piece, n, amount);
        for (int ch = 0; ch < in.getNumChannels(); ++ch)
            out.copyFrom (ch, i, piece, ch, 0, n);
    }
    return out;
}


// A plain model of the drive: JUCE's own oversampler and smoother, the
// library tanh, and every step of the description in its order.
class PlainDrive
{
public:
    PlainDrive (double sr, int blockSize)
        : fs (sr), block (blockSize),
          os (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true)
    {
        os.initProcessing ((size_t) block);
        // The last constructor flag asks the oversampler for a whole number of samples, so the dry
        // lines can match its delay exactly.
        L = (int) std::lround (os.getLatencyInSamples());
        smoother.reset ((int) std::floor (0.05 * fs));
        smoother.setCurrentAndTargetValue (0.0f);
        // The 140 Hz corner is worked out for 2 * fs because the split runs on the oversampled
        // signal.
        band = (float) (1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 140.0 / (2.0 * fs)));
        step = (float) (1.0 / (0.01 * fs));
        for (auto& line : dry)
            line.assign ((size_t) L, 0.0f);
    }

    // Cuts long calls into pieces of at most one block: 700 samples at a block of 512 become 512
    // and 188. The cuts affect the result, because loudness is measured and the gain updated once
    // per piece.
    void process (juce::AudioBuffer<float>& b, int n, float amount)
    {
        smoother.setTargetValue (juce::jlimit (0.0f, 1.1f, amount));
        for (int at = 0; at < n; at += block)
            piece (b, at, std::min (block, n - at));
    }

private:
    // Works in place on exactly two channels. The dry copy and its energy have to be taken first,
    // since the oversampler later writes its result over the same samples.
    void piece (juce::AudioBuffer<float>& b, int at, int n)
    {
        std::vector<float> dryCopy[2], ramp;
        double dryE = 0.0, wetE = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                dryCopy[ch].push_back (b.getSample (ch, at + i));
                dryE += (double) b.getSample (ch, at + i) * b.getSample (ch, at + i);
            }
        // Drawn once per host sample, so both channels and both oversampled halves of a sample
        // share one amount and the ramp keeps its length.
        for (int i = 0; i < n; ++i)
            ramp.push_back (smoother.getNextValue());
        auto blk = juce::dsp::AudioBlock<float> (b).getSubBlock ((size_t) at, (size_t) n);
        auto up = os.processSamplesUp (blk);
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < 2 * n; ++j)
            {
                const float a = ramp[(size_t) std::min (j / 2, block - 1)];
                float& x = up.getChannelPointer ((size_t) ch)[j];
                low[ch] += (x - low[ch]) * band;
                const float high = x - low[ch];
                // The low and high bands are driven apart, by 3.2 and 8.7 at the top amount of
                // 1.1. Subtracting the tanh of the offset keeps silence at zero, and dividing by
                // the drive undoes most of the gain for quiet input.
                const float shaped = (std::tanh ((2 * a + 1) * low[ch] + a / 8) - std::tanh (a / 8)) / (2 * a + 1)
                                     + (std::tanh ((7 * a + 1) * high + a / 4) - std::tanh (a / 4)) / (7 * a + 1);
                // At amount 0 the signal passes unshaped, and from 1 up it is fully shaped.
                x = x + (shaped - x) * std::min (a, 1.0f);
            }
        os.processSamplesDown (blk);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float x = b.getSample (ch, at + i);
                // A DC blocker: the offsets inside the tanh make the shaping lopsided, which adds
                // a constant that would otherwise count towards the wet energy.
                py[ch] = x - px[ch] + 0.9995f * py[ch];
                px[ch] = x;
                b.setSample (ch, at + i, py[ch]);
                wetE += (double) py[ch] * py[ch];
            }
        // When the wet signal is all but silent the ratio means nothing, so the target becomes the
        // present gain and the correction holds still.
        const float target = wetE > 1e-9 ? juce::jlimit (0.5f, 3.0f, (float) std::sqrt (dryE / wetE)) : gain;
        for (int ch = 0; ch < 2; ++ch)
            for (auto& v : dryCopy[ch])
            {
                // The queue starts with L zeros and gains one value for each it gives up, so the
                // dry signal comes out exactly L samples late.
                dry[ch].push_back (v);
                v = dry[ch].front();
                dry[ch].pop_front();
            }
        const float old = gain;
        // The share depends on the piece's length, which keeps the 250 ms time constant for any
        // block size: 512 samples at 48 kHz move the gain 4.2 % of the way.
        gain = old + (target - old) * (float) (1.0 - std::exp (-n / (0.25 * fs)));
        // The fade-out waits until the amount has ramped down, so the wet path is not cut while it
        // is still driven. This is decided once per piece, after the ramp has advanced.
        const bool out = smoother.getTargetValue() <= 0.0f && smoother.getCurrentValue() <= 1e-4f;
        for (int i = 0; i < n; ++i)
        {
            fade = juce::jlimit (0.0f, 1.0f, fade + (out ? -step : step));
            // Starts at the old gain and stops one step short of the new one, where the next piece
            // begins, so the gain has no jump between pieces.
            const float g = old + (gain - old) * (float) i / (float) n;
            for (int ch = 0; ch < 2; ++ch)
            {
                const float d = dryCopy[ch][(size_t) i];
                b.setSample (ch, at + i, d + (b.getSample (ch, at + i) * g - d) * fade);
            }
        }
    }

    double fs;
    int block, L = 0;
    juce::dsp::Oversampling<float> os;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoother;
    float band = 0, step = 0, gain = 1, fade = 0;
    float low[2] {}, px[2] {}, py[2] {};
    std::deque<float> dry[2];
};
} // namespace

TEST (Drive, FastTanhFollowsTheLibrary)
{
    float worst = 0.0f;
    for (float x = -12.0f; x <= 12.0f; x += 0.000731f)
        worst = std::max (worst, std::abs (fastTanh (x) - std::tanh (x)));
    EXPECT_LT (worst, 3.0e-7f);
    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    // For tiny inputs tanh (x) rounds to x itself. A formula that subtracts two numbers near 1
    // would return 0 here.
    EXPECT_EQ (fastTanh (1.0e-20f), 1.0e-20f);
    EXPECT_NEAR (fastTanh (50.0f), 1.0f, 1.0e-7f);
    EXPECT_NEAR (fastTanh (-50.0f), -1.0f, 1.0e-7f);
}

TEST (Drive, FastTanhOnEightLanesGivesTheSameBits)
{
    // A sweep over every sign, exponent and many mantissas, with the edges of
    // the series, of saturation and of the flush to zero that the audio thread sets.
    std::vector<float> xs { 0.0f, -0.0f, 0.125f, std::nextafter (0.125f, 0.0f), 8.66434f, 9.0f, 1.0e-40f, -1.0e-40f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max() };
    // Steps through the bit patterns, not the values, which gives about a million floats. As 4099
    // is 4096 + 3, the lowest mantissa bits change from step to step too.
    for (uint64_t u = 0; u < (1ull << 32); u += 4099)
        xs.push_back (std::bit_cast<float> ((uint32_t) u));
    // The loop below copies eight floats at a time, so a partial last group would read past the
    // end.
    while (xs.size() % 8 != 0)
        xs.push_back (0.5f);
    const auto differing = [&xs]
    {
        long differ = 0;
        for (size_t i = 0; i < xs.size(); i += 8)
        {
            TanhLanes v;
            std::memcpy (&v, xs.data() + i, sizeof v);
            fastTanhLanes (v);
            for (int l = 0; l < 8; ++l)
            {
                // Bits are compared, so the sign of a zero and the payload of a NaN have to agree
                // as well.
                const float one = fastTanh (xs[i + (size_t) l]);
                differ += std::memcmp (&one, &v[l], sizeof one) != 0;
            }
        }
        return differ;
    };
    EXPECT_EQ (differing(), 0) << "keeping denormals";
    // The same sweep again with denormals flushed to zero, because both versions must also agree
    // in that mode.
    const juce::ScopedNoDenormals noDenormals;
    EXPECT_EQ (differing(), 0) << "flushing denormals";
}

TEST (Drive, LeavesTheBufferAloneWhenItCannotWork)
{
    const auto in = drums (2, 256);
    Drive unprepared;
    auto b = in;
    unprepared.process (b, 256, 1.0f);
    EXPECT_TRUE (testing_support::sameBits (b, in));
    EXPECT_EQ (unprepared.latency(), 0);

    Drive d;
    d.prepare (rate, 512);
    d.process (b, 0, 1.0f);
    d.process (b, -5, 1.0f);
    EXPECT_TRUE (testing_support::sameBits (b, in));
    // No channels at all: the call just has to return.
    juce::AudioBuffer<float> none (0, 256);
    d.process (none, 256, 1.0f);
}

struct DelayCase
{
    int channels, call;
};

class DriveAtZero : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (DriveAtZero, IsTheInputDelayedByItsLatency)
{
    const auto c = GetParam();
    Drive d;
    d.prepare (rate, 512);
    const int L = d.latency();
    ASSERT_GT (L, 0);
    const auto in = drums (c.channels, 9000);
    const auto out = drive (d, in, c.call, 0.0f);
    // Exact equality is right here: with the crossfade closed the output is the delayed input
    // itself, with no resampling in it.
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < in.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), i < L ? 0.0f : in.getSample (ch, i - L)) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, DriveAtZero,
                          ::testing::Values (DelayCase { 2, 1 }, DelayCase { 2, 37 }, DelayCase { 2, 64 }, DelayCase { 2, 512 },
                                             DelayCase { 2, 4096 }, DelayCase { 1, 37 }, DelayCase { 1, 4096 }));

TEST (Drive, LatencyIsTheDelayOfTheDrivenPathToo)
{
    // A whisper of drive: the processed signal is the input resampled and
    // delayed, and it must line up with the dry path, or the 10 ms crossfade
    // would smear the attack.
    Drive d;
    d.prepare (rate, 512);
    const int L = d.latency();
    juce::AudioBuffer<float> in (2, 24000);
    for (int i = 0; i < in.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            in.setSample (ch, i, 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate));
    const auto out = drive (d, in, 512, 0.001f);
    const auto error = [&] (int lag)
    {
        float worst = 0.0f;
        // Starts at 12000, well after the 2400-sample ramp and the 480-sample fade. The sine moves
        // by up to 0.3 * 2 * pi / 48 = 0.039 per sample, so a lag wrong by one shows clearly above
        // 0.02.
        for (int i = 12000; i < 24000; ++i)
            worst = std::max (worst, std::abs (out.getSample (0, i) - in.getSample (0, i - lag)));
        return worst;
    };
    EXPECT_LT (error (L), 0.01f);
    EXPECT_GT (error (L - 1), 0.02f);
    EXPECT_GT (error (L + 1), 0.02f);
}

TEST (Drive, AmountRampsOver50msAndTheDryPathReturnsOver10ms)
{
    Drive d;
    d.prepare (rate, 512);
    juce::AudioBuffer<float> one (2, 1);
    const auto step = [&] (float amount, int samples)
    {
        for (int i = 0; i < samples; ++i)
        {
            // process writes its result back into the buffer, so it has to be cleared for every
            // step to feed silence.
            one.clear();
            d.process (one, 1, amount);
        }
    };
    // One step short of the 2400 that the ramp takes; the next call lands exactly on the target.
    step (1.1f, 2399);
    EXPECT_LT (d.currentAmount(), 1.1f);
    EXPECT_GT (d.crossfadeAmount(), 0.999f); // the 10 ms fade-in is long over
    step (1.1f, 1);
    EXPECT_EQ (d.currentAmount(), 1.1f);

    // Each step lowers the amount by 1.1 / 2400 = 0.00046, so only the last one gets under the
    // 0.0001 at which the model starts to fade. One fade step is then done, which leaves 479 / 480
    // = 0.998.
    step (0.0f, 2400);
    EXPECT_EQ (d.currentAmount(), 0.0f);
    EXPECT_GT (d.crossfadeAmount(), 0.99f); // the fade-out starts once the amount is down
    step (0.0f, 240);
    EXPECT_NEAR (d.crossfadeAmount(), 0.5f, 0.01f);
    // With the steps before, 1 + 240 + 242 = 483, a few more than the 480 needed, so rounding in
    // the sum cannot leave a remainder.
    step (0.0f, 242);
    EXPECT_EQ (d.crossfadeAmount(), 0.0f);

    // From here on it is the dry signal again, exactly, L samples late.
    const int L = d.latency();
    const auto in = drums (2, 4096);
    const auto out = drive (d, in, 512, 0.0f);
    for (int i = L; i < 4096; ++i)
        ASSERT_EQ (out.getSample (1, i), in.getSample (1, i - L)) << i;
}

TEST (Drive, LevelGainHoldsOnSilenceAndStaysInRange)
{
    Drive d;
    d.prepare (rate, 512);
    juce::AudioBuffer<float> silent (2, 512);
    for (int k = 0; k < 20; ++k)
    {
        silent.clear();
        d.process (silent, 512, 1.1f);
        EXPECT_EQ (d.levelGain(), 1.0f);
    }

    // A constant with a whisper of noise: the DC blocker takes the constant
    // away, the dry energy stays, and the correction climbs to its ceiling
    // and no further.
    juce::AudioBuffer<float> dc (2, 512);
    juce::Random r (8);
    for (int k = 0; k < 300; ++k)
    {
        // The noise is there to keep the wet energy above the model's limit of 1e-9, below which
        // the gain would hold instead of climbing. The dry energy is far larger, so the target
        // sits at the ceiling of 3.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                dc.setSample (ch, i, 0.5f + 0.001f * (r.nextFloat() - 0.5f));
        d.process (dc, 512, 0.0f);
        ASSERT_LE (d.levelGain(), 3.0f);
        ASSERT_GE (d.levelGain(), 0.5f);
    }
    EXPECT_GT (d.levelGain(), 2.99f);

    // Then silence: once the tail has died away the correction stays put.
    std::vector<float> levels;
    // While the DC blocker's tail rings out there is wet energy but no dry, which pulls the gain
    // towards 0.5. It stops moving once the tail falls below the limit, well before block 150.
    for (int k = 0; k < 200; ++k)
    {
        silent.clear();
        d.process (silent, 512, 0.0f);
        levels.push_back (d.levelGain());
    }
    EXPECT_EQ (levels[150], levels.back());
    EXPECT_GE (levels.back(), 0.5f);
}

TEST (Drive, LongCallsAreWorkedInBlockPieces)
{
    // One sample over three blocks, so the long call must end with a piece of a single sample.
    const auto in = drums (2, 3 * 512 + 1);
    Drive whole, cut;
    whole.prepare (rate, 512);
    cut.prepare (rate, 512);
    auto a = in;
    whole.process (a, a.getNumSamples(), 0.7f);
    const auto b = drive (cut, in, 512, 0.7f);
    EXPECT_TRUE (testing_support::sameBits (a, b));
}

TEST (Drive, BlockSizeBelow64IsTreatedAs64)
{
    // Pieces of 16 would update the gain more often than pieces of 64 and change the bits, so
    // equal output shows that both sizes cut alike.
    const auto in = drums (2, 300);
    Drive small, least;
    small.prepare (rate, 16);
    least.prepare (rate, 64);
    auto a = in, b = in;
    small.process (a, 300, 0.9f);
    least.process (b, 300, 0.9f);
    EXPECT_TRUE (testing_support::sameBits (a, b));
}

TEST (Drive, ResetStartsAgainLikeNew)
{
    const auto in = drums (2, 6000, 4);
    Drive fresh, used;
    fresh.prepare (rate, 512);
    used.prepare (rate, 512);
    const auto expected = drive (fresh, in, 512, 1.1f);
    (void) drive (used, drums (2, 7000, 9), 300, 0.4f);
    // The run before used another signal, call size and amount, so any state that reset leaves
    // behind would show in the comparison.
    used.reset();
    EXPECT_EQ (used.levelGain(), 1.0f);
    EXPECT_EQ (used.crossfadeAmount(), 0.0f);
    EXPECT_TRUE (testing_support::sameBits (drive (used, in, 512, 1.1f), expected));
}

TEST (Drive, MatchesThePlainModel)
{
    // Up at once, a move down mid-way, then off: ramps, fades, level and all.
    const auto in = drums (2, 48000, 2);
    Drive d;
    d.prepare (rate, 512);
    PlainDrive model (rate, 512);
    auto a = in, b = in;
    float peak = 0.0f, worst = 0.0f;
    for (int at = 0; at < in.getNumSamples(); at += 700)
    {
        // The amount is picked at the start of each call, so the changes fall on samples 12600 and
        // 30100. After the second, ramp and fade need about 2880 samples, and the rest of the
        // signal tests the plain dry path.
        const float amount = at < 12000 ? 1.1f : (at < 30000 ? 0.45f : 0.0f);
        const int n = std::min (700, in.getNumSamples() - at);
        // These buffers only refer to the samples of a and b, so both sides are processed in
        // place.
        juce::AudioBuffer<float> pa (a.getArrayOfWritePointers(), 2, at, n), pb (b.getArrayOfWritePointers(), 2, at, n);
        d.process (pa, n, amount);
        model.process (pb, n, amount);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            peak = std::max (peak, std::abs (b.getSample (ch, i)));
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        }
    EXPECT_GT (peak, 0.3f);
    EXPECT_LT (worst, 2.0e-5f);
}

TEST (Drive, MonoIsDrivenLikeEitherSideOfStereo)
{
    // A mono output still carries the latency that the caller renders ahead by.
    const auto stereo = drums (2, 20000, 6);
    juce::AudioBuffer<float> mono (1, 20000);
    mono.copyFrom (0, 0, stereo, 0, 0, 20000);
    auto both = stereo;
    // The two sides of drums carry different noise, so the left is copied over the right. With
    // equal channels both energies double, and the ratio behind the level gain stays the same as
    // in mono.
    for (int i = 0; i < 20000; ++i)
        both.setSample (1, i, both.getSample (0, i));
    Drive m, s;
    m.prepare (rate, 512);
    s.prepare (rate, 512);
    const auto outMono = drive (m, mono, 512, 1.1f);
    const auto outStereo = drive (s, both, 512, 1.1f);
    float worst = 0.0f;
    for (int i = 0; i < 20000; ++i)
        worst = std::max (worst, std::abs (outMono.getSample (0, i) - outStereo.getSample (0, i)));
    EXPECT_LT (worst, 1.0e-6f);
}
