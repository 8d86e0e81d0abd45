#pragma once

#include <array>
#include <vector>

// Twice-the-rate resampling for the drive, with JUCE's half-band equiripple
// FIR designs at their highest quality (up: transition 0.05, -90 dB; down:
// 0.06, -75 dB), the same filters as juce::dsp::Oversampling builds. It works
// the polyphase way on whole blocks: the oversampled signal is handed out and
// taken back as its two phases (samples 2i and 2i + 1), and every tap is one
// pass over the block that the compiler vectorises, instead of shifting the
// filter's whole history for every sample.
//
// Threads: prepare() allocates; reset(), up() and down() never allocate.
class Oversampler2x
{
public:
    static constexpr int maxChannels = 2;

    void prepare (int maxBlock);
    void reset() noexcept;

    // n input samples of one channel become the phases even[0..n-1] and odd[0..n-1].
    void up (int channel, const float* in, int n, float* even, float* odd) noexcept;
    // The two phases of n output samples come back down into out[0..n-1].
    void down (int channel, const float* even, const float* odd, float* out, int n) noexcept;

    // The delay of up() followed by down(), in samples at the base rate.
    [[nodiscard]] int latency() const noexcept { return latencySamples; }

private:
    // Taps of one phase, newest input first, and how much history they need.
    std::vector<float> upTaps, downTaps;
    float upCentre = 0.0f, downCentre = 0.0f;
    int upDelay = 0, downDelay = 0; // the centre taps' delays, in base-rate samples
    int upHistory = 0, downHistory = 0, oddHistory = 0;
    int block = 0, latencySamples = 0;

    // The input of one filter: its history followed by the block being
    // worked, in a line with room for several blocks after it, so that the
    // history moves back to the front once every few blocks, not every one.
    struct Line
    {
        std::vector<float> samples;
        int start = 0, history = 0;

        void prepare (int historyLength, int maxBlock);
        void reset() noexcept;
        // Appends n samples and gives where they start, history before them.
        float* append (const float* in, int n) noexcept;
    };

    std::array<Line, maxChannels> upLine, evenLine, oddLine;
};
