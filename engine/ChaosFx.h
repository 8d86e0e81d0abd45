#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The two send effects of a pattern player: a stereo tape delay (wow, flutter
// and a slow random drift on the echo time, repeats through an 80 Hz..6 kHz band
// that narrows as the amount rises) and a stereo plate reverb (a figure-eight
// tank with its lengths scaled from a 29761 Hz reference design).
//
// Threads: one thread only, the one that renders the owning player (the audio
// thread for the live players, the message thread for an offline render).
// prepare() allocates; reset() and process() never allocate, lock or log.
class ChaosFx
{
public:
    ChaosFx() = default;

    // Sizes every buffer for the sample rate, sets every length, then reset().
    void prepare (double sampleRate);

    // Silence: zeroes the lines (only when something was written since they
    // were last cleared, so that a restart does not wipe megabytes of zeros),
    // every index, filter state and phase; the drift's random source restarts
    // from the same seed, so every reset is followed by the same wobble.
    void reset() noexcept;

    // Adds the wet signal of n samples of sends into outLeft and outRight.
    // echoTime and echoSpan are in samples (the renderer passes one grid step
    // for both). Never fails; n < 1 only refreshes the echo band filter.
    void process (const float* reverbLeft, const float* reverbRight,
                  const float* delayLeft, const float* delayRight,
                  float* outLeft, float* outRight,
                  int n, double echoTime, double echoSpan) noexcept;

    // 0..1: longer, darker, more wobbly and more resonant as CHAOS rises.
    float amount = 0.0f;
    // The echoes also feed the reverb (at 0.35 of their level).
    bool delayIntoReverb = true;

    // Lengths in samples at the prepared rate, for the owner and for checks.
    struct Lengths
    {
        std::array<int, 4> diffusers {};
        std::array<int, 2> firstDelays {}, decayAllpasses {}, secondDelays {};
        std::array<int, 2> modulatedBuffers {};
        std::array<float, 2> modulatedBase {};
        float modulatedExcursion = 0.0f;
        std::array<int, 14> taps {};
        int predelay = 0;
        int delayLine = 0;
    };
    [[nodiscard]] const Lengths& lengths() const noexcept { return len; }
    [[nodiscard]] double sampleRate() const noexcept { return sr; }
    [[nodiscard]] float plateScale() const noexcept { return scale; }

private:
    // A circular line whose storage is a power of two, so that wrapping is a
    // mask; only `length` samples of it are ever addressed back from the write
    // position, which is what the design's own buffer size guarantees.
    struct Line
    {
        std::vector<float> data;
        int mask = 0;
        int write = 0;
        int length = 0; // the delay (or all-pass) length in samples

        void allocate (int samplesNeeded);
        void clear() noexcept;
        [[nodiscard]] float at (int samplesBack) const noexcept { return data[(size_t) ((write - samplesBack) & mask)]; }
        void push (float v) noexcept
        {
            data[(size_t) write] = v;
            write = (write + 1) & mask;
        }
        [[nodiscard]] float readHermite (double delay) const noexcept;
    };

    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

        // Stable designs stay stable on the straight line between them (the
        // stable (a1, a2) region is a triangle), so a move can glide.
        [[nodiscard]] Biquad towards (const Biquad& to, float t) const noexcept
        {
            return { b0 + (to.b0 - b0) * t, b1 + (to.b1 - b1) * t, b2 + (to.b2 - b2) * t,
                     a1 + (to.a1 - a1) * t, a2 + (to.a2 - a2) * t };
        }
    };
    struct BiquadState
    {
        float s1 = 0, s2 = 0;
    };

    void computeBand (float a) noexcept;

    double sr = 48000.0;
    float scale = 0.0f;
    Lengths len;

    // Tape delay.
    std::array<Line, 2> echo;
    Biquad highPass, lowPass;
    Biquad highPassFrom, lowPassFrom; // where the next block glides from after a new design
    bool bandMoved = false;
    std::array<BiquadState, 2> highState, lowState;
    double wowPhase = 0.0, flutterPhase = 0.0, drift = 0.0, driftTarget = 0.0;
    juce::Random random { 1234 };
    float lastAmount = -1.0f;

    // Plate.
    float inputLow = 0.0f, inputLow200 = 0.0f;
    Line predelay;
    std::array<Line, 4> diffuser;
    std::array<Line, 2> modulated, firstDelay, decayAllpass, secondDelay;
    std::array<float, 2> damping {}, tankOut {};
    double tankPhase = 0.0;

    // The per-block values the last block ended on.
    struct Glide
    {
        double wow = 0.0, flutter = 0.0; // depths in samples
        float feedback = 0.0f, delayGain = 0.0f, reverbGain = 0.0f, decay = 0.0f;
        bool valid = false;
    };
    Glide glide;

    bool written = true; // something may be in the lines since they were last cleared
};
