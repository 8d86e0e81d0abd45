#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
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

    // Silence: zeroes what the lines hold (only the samples written since they
    // were last cleared, so that a restart does not wipe megabytes of zeros),
    // every index, filter state and phase; the drift's random source restarts
    // from the same seed, so every reset is followed by the same wobble.
    void reset() noexcept;

    // Adds the wet signal of n samples of sends into outLeft and outRight
    // (which overlap neither each other nor the sends).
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
        int tankPiece = 1; // the samples the tank works stage by stage
    };
    [[nodiscard]] const Lengths& lengths() const noexcept { return len; }
    [[nodiscard]] double sampleRate() const noexcept { return sr; }
    [[nodiscard]] float plateScale() const noexcept { return scale; }

private:
    // The work goes in chunks of at most this many samples.
    static constexpr int chunk = 256;

    // A circular line whose storage is a power of two, so that wrapping is a
    // mask. All lines advance together, one sample per sample, so one running
    // position serves them all; only `length` samples (plus a chunk, for the
    // taps) are ever addressed back from it.
    struct Line
    {
        std::vector<float> data;
        uint32_t mask = 0;

        void allocate (int samplesNeeded);
    };

    // The left and right of a stereo sample, worked as two lanes.
    using Pair = float __attribute__ ((vector_size (8)));
    using Floats = float __attribute__ ((vector_size (16)));
    // Four filters of one chain side by side: both sides' high-pass of one
    // sample and both sides' low-pass of the sample before it.
    using Quad = float __attribute__ ((vector_size (16)));

    struct View
    {
        float* d;
        uint32_t mask;

        [[nodiscard]] float back (uint32_t p, int samples) const noexcept { return d[(p - (uint32_t) samples) & mask]; }
        void put (uint32_t p, float v) const noexcept { d[p & mask] = v; }
    };
    // A delay as the whole samples and fraction a Catmull-Rom read between
    // whole delays takes, for count delays at once.
    [[gnu::always_inline]] static void split (const double* delays, int* whole, float* fraction, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            int j = (int) delays[i];
            if (j < 3)
                j = 2;
            whole[i] = j;
            fraction[i] = std::min (std::max ((float) (delays[i] - j), 0.0f), 1.0f);
        }
    }
    // The four samples around a read j whole samples back from the write at
    // `at`, oldest first: one run unless the line wraps inside it.
    [[gnu::always_inline]] static Floats around (const View& line, uint32_t at, int j) noexcept
    {
        const uint32_t from = (at - (uint32_t) (j + 2)) & line.mask;
        Floats v;
        if (from <= line.mask - 3)
            std::memcpy (&v, line.d + from, sizeof (v));
        else
            v = Floats { line.back (at, j + 2), line.back (at, j + 1), line.back (at, j), line.back (at, j - 1) };
        return v;
    }
    // Catmull-Rom read before the write at p, on two lines at once: whole and
    // fraction hold each side's split delay, the polynomial in the two lanes.
    [[gnu::always_inline]] static Pair hermite (const View& left, const View& right, uint32_t p,
                                                const int* whole, const float* fraction) noexcept
    {
        Pair f;
        std::memcpy (&f, fraction, sizeof (f));
        const Floats l = around (left, p, whole[0]), r = around (right, p, whole[1]);
        return catmullRom (__builtin_shufflevector (l, r, 3, 7), __builtin_shufflevector (l, r, 2, 6),
                           __builtin_shufflevector (l, r, 1, 5), __builtin_shufflevector (l, r, 0, 4), f);
    }
    // The same reads for two samples at once, p and p + 1 (whole and fraction
    // hold four delays: both sides of each), as four lanes: left and right
    // of p, then of p + 1. Only for reads that the write at p cannot reach.
    [[gnu::always_inline]] static Floats hermiteTwo (const View& left, const View& right, uint32_t p,
                                                     const int* whole, const float* fraction) noexcept
    {
        const Floats l0 = around (left, p, whole[0]), r0 = around (right, p, whole[1]);
        const Floats l1 = around (left, p + 1, whole[2]), r1 = around (right, p + 1, whole[3]);
        const Floats low0 = __builtin_shufflevector (l0, r0, 0, 4, 1, 5), high0 = __builtin_shufflevector (l0, r0, 2, 6, 3, 7);
        const Floats low1 = __builtin_shufflevector (l1, r1, 0, 4, 1, 5), high1 = __builtin_shufflevector (l1, r1, 2, 6, 3, 7);
        Floats f;
        std::memcpy (&f, fraction, sizeof (f));
        return catmullRom (__builtin_shufflevector (high0, high1, 2, 3, 6, 7), __builtin_shufflevector (high0, high1, 0, 1, 4, 5),
                           __builtin_shufflevector (low0, low1, 2, 3, 6, 7), __builtin_shufflevector (low0, low1, 0, 1, 4, 5), f);
    }
    // The Catmull-Rom polynomial through y0 (at 0) and y1 (at 1), lane by lane.
    template <typename Lanes>
    [[gnu::always_inline]] static Lanes catmullRom (Lanes ym1, Lanes y0, Lanes y1, Lanes y2, Lanes f) noexcept
    {
        const Lanes c1 = 0.5f * (y1 - ym1);
        const Lanes c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const Lanes c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
        return ((c3 * f + c2) * f + c1) * f + y0;
    }
    static View view (Line& line) noexcept { return { line.data.data(), line.mask }; }

    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

        // Transposed direct form II, on both sides at once.
        [[gnu::always_inline]] Pair run (Pair x, Pair& s1, Pair& s2) const noexcept
        {
            const Pair y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
        // Stable designs stay stable on the straight line between them (the
        // stable (a1, a2) region is a triangle), so a move can glide.
        [[nodiscard]] Biquad towards (const Biquad& to, float t) const noexcept
        {
            return { b0 + (to.b0 - b0) * t, b1 + (to.b1 - b1) * t, b2 + (to.b2 - b2) * t,
                     a1 + (to.a1 - a1) * t, a2 + (to.a2 - a2) * t };
        }
    };

    static constexpr float modulatedGain = 0.7f;
    static constexpr float decayAllpassGain = 0.5f;
    static constexpr std::array<float, 4> diffuserGains { 0.75f, 0.75f, 0.625f, 0.625f };

    void computeBand (float a) noexcept;
    // The tank over the m samples from position, each half fed by the
    // other's output of the sample before; the decay glides as the shape does.
    void runTank (int m, float decayFrom, float decayTo, float dampingCoeff) noexcept;
    // The plate input's four diffusing all-passes over the m samples of
    // `diffused` from position, one after another.
    void runDiffusers (int m) noexcept;
    void settle (float a, double echoTime, double echoSpan) noexcept;

    // One chunk of the sends, at its first sample, with the glides of the
    // echo's feedback and level over the block.
    struct EchoChunk
    {
        const float* reverbLeft;
        const float* reverbRight;
        const float* delayLeft;
        const float* delayRight;
        float* outLeft;
        float* outRight;
        float feedbackFrom, feedbackMove, gainFrom, gainMove, into, lowCoeff, highCoeff;
    };
    // Whether every echo read of the m samples from position lies before the
    // chunk's first write (and not so far back that it comes round to it).
    [[nodiscard]] bool readsPrecedeWrites (int m) const noexcept;
    // The echoes and the plate's input one-poles and predelay of a chunk whose
    // reads precede its writes: all reads first, then the level and feedback
    // sums, then the filters, which alone wait on the sample before.
    void runStagedEchoes (const EchoChunk& c, int m, bool bandGlides) noexcept;

    // The per-call values that take library calls, for the amount and echo
    // times they were computed for (and the sample rate of the last prepare).
    struct Settled
    {
        bool valid = false;
        float amount = 0.0f;
        double echoTime = 0.0, echoSpan = 0.0;
        float feedback = 0.0f, decayGain = 0.0f, dampingCoeff = 0.0f, inputLowCoeff = 0.0f, inputHighCoeff = 0.0f;
        float reverbGain = 0.0f;
        std::pair<double, double> wowTurn {}, flutterTurn {}, tankTurn {}; // sine and cosine of each step
    };
    Settled settled;

    double sr = 48000.0;
    float scale = 0.0f;
    Lengths len;

    // Tape delay.
    std::array<Line, 2> echo;
    Biquad highPass, lowPass;
    Biquad highPassFrom, lowPassFrom; // where the next block glides from after a new design
    bool bandMoved = false;
    std::array<Pair, 2> highState {}, lowState {}; // each filter's two states, both sides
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

    uint32_t position = 0; // where every line writes its next sample
    // Per-chunk scratch: the glide, the wobbling delays, what the plate hears.
    std::array<float, chunk> shape {}, diffused {}, plateLeft {}, plateRight {};
    // Each sample's left and right echo delays and tank sweeps, side by side,
    // and each split into its whole samples and fraction for the read.
    std::array<double, 2 * chunk> delayNow {}, sweepNow {};
    std::array<int, 2 * chunk> delayWhole {}, sweepWhole {};
    std::array<float, 2 * chunk> delayFraction {}, sweepFraction {};
    std::array<float, chunk> decayNow {}, diffuserWrites {}, heardNow {};
    // Each side's echo reads and what its band filters hear.
    std::array<std::array<float, chunk>, 2> echoRead {}, echoInto {};
    std::array<std::array<float, chunk>, 2> tankA {}, tankB {}, tankC {}, tankD {};

    bool written = true; // something may be in the lines since they were last cleared
    // Samples written since the lines were last cleared (one per sample in every line).
    uint64_t sinceClear = std::numeric_limits<uint32_t>::max();
};
