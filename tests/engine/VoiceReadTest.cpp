#include "engine/Sinc.h"
#include "engine/VoiceRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The players' loop read against the interpolator written the plain way: for
// every tap its weight straight from Dsp::Sinc::at, four running sums of the
// taps j with j mod 4 = q meeting as (0 + 1) + (2 + 3), both channels divided
// by the kernel's sum. The read's faster ways (a kernel held over samples,
// read by phase, built in passes, applied four samples at a time) must all
// give these bits.
namespace
{
struct Stereo
{
    float left, right;
};

Stereo plainRead (const std::vector<float>& left, const std::vector<float>& right, double x, double speed)
{
    const int length = (int) left.size();
    const double r = std::clamp (speed, 1.0, 4.0);
    const double whole = std::floor (x), frac = x - whole;
    const int base = (int) whole;
    if (r == 1.0 && frac == 0.0)
        return { left[(size_t) base], right[(size_t) base] };
    const int h = r == 1.0 ? 16 : std::min ((int) std::ceil (16.0 * r / 0.9), 80);
    const double crossingsPerSample = (1.0 - 0.1 * std::min (1.0, 20.0 * (r - 1.0))) / r;
    double sums[4] {}, l[4] {}, rr[4] {};
    for (int j = 0; j < 2 * h; ++j)
    {
        const double distance = std::abs ((double) (j + 1 - h) - frac);
        const double w = (double) Dsp::Sinc::get().at (distance * crossingsPerSample);
        int i = (base - h + 1 + j) % length;
        i = i < 0 ? i + length : i;
        sums[j & 3] += w;
        l[j & 3] += w * (double) left[(size_t) i];
        rr[j & 3] += w * (double) right[(size_t) i];
    }
    const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    double outLeft = (l[0] + l[1]) + (l[2] + l[3]), outRight = (rr[0] + rr[1]) + (rr[2] + rr[3]);
    if (sum != 0.0)
    {
        outLeft /= sum;
        outRight /= sum;
    }
    return { (float) outLeft, (float) outRight };
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

TEST (VoiceRead, EveryWayOfReadingGivesThePlainInterpolatorsBits)
{
    struct Case
    {
        const char* what;
        int length;
        double start, step, speed;
        double jump = 0.0; // added to the position after every seventh sample
    };
    const Case cases[] = {
        { "whole positions at speed 1 (copies)", 5000, 100.0, 1.0, 1.0 },
        { "a held kernel at speed 1", 5000, 100.25, 1.0, 1.0 },
        { "a held kernel whose taps wrap round a short loop", 40, 3.75, 1.0, 1.0 },
        { "a held kernel over positions that jump", 5000, 100.25, 1.0, 1.0, 3.0 },
        { "slower than the loop: a kernel by phase every sample", 5000, 200.3, 0.7, 0.7 },
        { "slower, from the start where fractions are finer", 5000, 0.1, 0.37, 0.37 },
        { "a hair above speed 1: every tap may reach the table's end", 5000, 300.7, 1.01, 1.01 },
        { "a semitone up: the outermost taps reach the table's end", 5000, 300.7, 1.0594630943592953,
          1.0594630943592953 },
        { "a fifth up, backwards", 5000, 4000.2, -1.4983070768766815, 1.4983070768766815 },
        { "near two octaves up", 20000, 500.9, 3.9, 3.9 },
        { "above four, where the kernel stops widening", 20000, 500.9, 6.3, 6.3 },
        { "a widened kernel wrapping round a short loop", 60, 1.5, 1.3, 1.3 },
        { "the loop's rate apart from the output's, speed 1 kernel", 5000, 10.0, 0.91875, 1.0 },
    };
    // Calls of these sizes in turn, the kernel carried from one to the next.
    const int calls[] = { 1, 3, 64, 5, 128, 7, 100 };

    for (const auto& c : cases)
    {
        std::vector<float> left ((size_t) c.length), right ((size_t) c.length);
        for (int i = 0; i < c.length; ++i)
        {
            // Lone clicks on the left, so that each output there is one
            // tap's weight (a wrong one at the kernel's edge shows), and a
            // dense signal with zeros of both signs on the right.
            left[(size_t) i] = i % 37 == 5 ? 1.0f : 0.0f;
            right[(size_t) i] = i % 11 == 0 ? -0.0f : 0.5f * std::cos (0.11f * (float) i);
        }
        Shuffler::Kernel kernel;
        double x = c.start;
        int mismatches = 0;
        for (const int count : calls)
        {
            std::vector<double> positions ((size_t) count);
            for (size_t s = 0; s < positions.size(); ++s)
            {
                positions[s] = std::fmod (x, (double) c.length);
                positions[s] = positions[s] < 0.0 ? positions[s] + c.length : positions[s];
                x += c.step + (s % 7 == 6 ? c.jump : 0.0);
            }
            std::vector<float> outLeft ((size_t) count), outRight ((size_t) count);
            VoiceRead::readRun (kernel, left.data(), right.data(), c.length, positions.data(), count, c.speed,
                                outLeft.data(), outRight.data());
            for (int s = 0; s < count; ++s)
            {
                const Stereo expected = plainRead (left, right, positions[(size_t) s], c.speed);
                if (! sameBits (outLeft[(size_t) s], expected.left) || ! sameBits (outRight[(size_t) s], expected.right))
                    ++mismatches;
            }
        }
        EXPECT_EQ (mismatches, 0) << c.what;
    }
}
