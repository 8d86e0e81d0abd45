#pragma once

#include "engine/Oversampler2x.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

// The tube-style drive on the whole diced loop. It saturates at twice the
// sample rate, drives a 140 Hz low band and the rest by different amounts with
// an offset that makes the curve lopsided, removes the DC that leaves, matches
// the loudness of the dry signal, and crossfades (10 ms) against the dry signal
// delayed by exactly the oversampler's latency, so switching it on or off never
// moves the sound in time. Once started it never bypasses itself: its output
// always carries latency() samples of delay, which the caller renders ahead.
// While the amount is 0 and the crossfade closed it works only the dry path;
// coming back it replays its recent input through the resampling filters, so
// that they start from the states that running throughout would have left.
// The DC blocker and the loudness correction follow the delayed dry signal
// meanwhile, and come back close to where they would be (the correction
// within 2 % for noise over the whole band), the difference dying away.
//
// Threads: prepare() on the message side (or prepareToPlay) while process() is
// not running; process() and reset() on the rendering thread only, and they
// never allocate, lock or log.
class Drive
{
public:
    Drive();
    ~Drive();

    Drive (const Drive&) = delete;
    Drive& operator= (const Drive&) = delete;

    void prepare (double sampleRate, int blockSize);

    // Works samples 0..n-1 of channels 0 and 1 in place (channel 0 alone for a
    // mono buffer). amount is 0..1.1 and is ramped over 50 ms.
    void process (juce::AudioBuffer<float>& buffer, int n, float amount) noexcept;

    // Back to the stopped state with empty lines and the amount at 0.
    void reset() noexcept;

    // The delay of the output in samples (0 before prepare).
    [[nodiscard]] int latency() const noexcept;

    // For checks: the loudness correction and the dry/processed mix now in use.
    [[nodiscard]] float levelGain() const noexcept { return level; }
    [[nodiscard]] float crossfadeAmount() const noexcept { return crossfade; }
    [[nodiscard]] float currentAmount() const noexcept { return smoother.current; }
    [[nodiscard]] bool isPrepared() const noexcept { return prepared; }
    // For checks: false runs the resampled path even while idle, as the
    // reference that coming back from idle is measured against.
    void allowIdle (bool allowed) noexcept { idleAllowed = allowed; }

private:
    // The 50 ms linear amount ramp; a target that differs from the old one only
    // by rounding does not restart it.
    struct Smoother
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int stepsLeft = 0, rampSteps = 0;

        void setTarget (float newTarget) noexcept;
        void jumpTo (float value) noexcept;
        float next() noexcept;
    };

    void processPiece (juce::AudioBuffer<float>& buffer, int offset, int n, int channels) noexcept;
    void idlePiece (juce::AudioBuffer<float>& buffer, int offset, int n, int channels) noexcept;
    void catchUp (int channels) noexcept;
    void splitLowBand (int from, int n, int channels) noexcept;
    // Removes the DC in place and gives the energy of what is left.
    double blockDc (float* const* y, int n, int channels) noexcept;
    // Runs the DC blocker over the signal, which stays, for the energy it would give.
    double followDc (float* const* y, int n, int channels) noexcept;
    // Writes the input into the dry delay line and gives its energy.
    double pushDry (const juce::AudioBuffer<float>& buffer, int offset, int n, int channels) noexcept;
    // Reads the delayed dry signal out, moving the line on by n.
    void pullDry (float* const* to, int n, int channels) noexcept;
    float followLevel (double dryEnergy, double wetEnergy, int n) noexcept;

    double sampleRate = 48000.0;
    int blockSize = 512;
    bool prepared = false;

    std::unique_ptr<Oversampler2x> oversampler;
    int latencySamples = 0;
    float bandCoeff = 0.0f;

    std::array<std::vector<float>, 2> dryLine;
    int dryWrite = 0;
    juce::AudioBuffer<float> dryCopy;
    std::vector<float> ramp;
    // The two phases of the oversampled signal and of its low band, per channel.
    std::array<std::vector<float>, 2> even, odd, lowEven, lowOdd;
    Smoother smoother;

    bool running = false;
    bool idleAllowed = true;
    // Idle pieces left the resampling filters behind the input.
    bool behind = false;
    int replayLength = 0;
    float crossfade = 0.0f, crossfadeStep = 0.0f;
    std::array<float, 2> low {}, dcIn {}, dcOut {};
    float level = 1.0f;
    // The loudness smoothing's step for pieces of levelPiece samples.
    int levelPiece = -1;
    float levelPieceCoeff = 0.0f;
};
