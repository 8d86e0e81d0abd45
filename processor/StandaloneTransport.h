#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// The song transport of the Standalone application, which has no host to
// give the processor a play head: play and stop, a tempo, a time signature
// and a song position that runs on while it plays, handed to the processor
// as a host's play head would be. Plug-in builds never make one.
//
// Threads: the setters are for the window (any thread); getPosition and
// advance run on the audio thread, advance once after every audio callback
// with that callback's length.
class StandaloneTransport final : public juce::AudioPlayHead
{
public:
    static constexpr double lowestBpm = 20.0;
    static constexpr double highestBpm = 300.0;

    void setPlaying (bool shouldPlay) noexcept { playingNow.store (shouldPlay); }
    [[nodiscard]] bool isPlaying() const noexcept { return playingNow.load(); }

    // Clamped to lowestBpm..highestBpm; a song that plays keeps its beat and
    // goes on at the new tempo.
    void setBpm (double newBpm) noexcept;
    [[nodiscard]] double getBpm() const noexcept { return bpm.load(); }

    // Numerator 1..32 and denominator 1, 2, 4, 8, 16 or 32; others are ignored.
    void setTimeSignature (int numerator, int denominator) noexcept;
    [[nodiscard]] int getNumerator() const noexcept { return numerator.load(); }
    [[nodiscard]] int getDenominator() const noexcept { return denominator.load(); }

    // Back to the song's start after the block that runs now.
    void rewind() noexcept { rewindAsked.store (true); }

    // The song beat of the next block's start (for showing it).
    [[nodiscard]] double songBeat() const noexcept { return ppq.load(); }

    juce::Optional<PositionInfo> getPosition() const override;
    void advance (int samples, double sampleRate) noexcept;

    bool canControlTransport() override { return true; }
    void transportPlay (bool shouldStartPlaying) override { setPlaying (shouldStartPlaying); }
    void transportRewind() override { rewind(); }

private:
    std::atomic<bool> playingNow { false };
    std::atomic<double> bpm { 120.0 };
    std::atomic<int> numerator { 4 };
    std::atomic<int> denominator { 4 };
    std::atomic<bool> rewindAsked { false };

    // Written by advance alone.
    std::atomic<double> ppq { 0.0 };
    std::atomic<std::int64_t> songSamples { 0 };
    std::atomic<double> rate { 48000.0 };
};
