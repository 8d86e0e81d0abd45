#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

// The capture ring: the last 45 seconds of the track's input, tied to the
// song's bar grid, from which whole bars are taken out to become a loop.
//
// Threads:
//   prepare          message side, while the audio callback is not running
//   feed (and grab)  audio thread only, once per host block
//   posting a request (message side): store requestBeforeJump, requestWait
//       and requestBack first, requestBars last; storing 0 into requestBars
//       withdraws a request that has not been taken yet
//   taking a result (message side): once resultReady is true, read grabError,
//       grabbed and the grab fields, then store false into resultReady. While
//       it is true the audio thread neither grabs nor delivers.
//   cut              any thread
// Every plain field belongs to the audio thread between prepares and is only
// handed over through resultReady.
class Capture
{
public:
    // What the host's play head says about one block. The caller has already
    // put in its defaults; feed still refuses a tempo or a bar of 0 or less.
    struct Transport
    {
        bool playing = false;
        double ppq = 0.0;         // song position in beats at the block's start
        double bpm = 120.0;
        double beatsPerBar = 4.0; // numerator × 4 / denominator
    };

    // A delivered grab as the message side copies it out: lead-in, the bars,
    // tail. Filled by the timer from grabbed and the grab fields.
    struct Result
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 48000.0;
        double bpm = 0.0;
        int beats = 0;
        int fade = 0;   // samples before the bars in audio, and after them
        int length = 0; // samples of the bars
    };

    static constexpr double ringSeconds = 45.0;

    static constexpr const char* errorNotPlayed = "Play the song, then capture";
    static constexpr const char* errorNoWholeBar = "Play a whole bar, then capture";
    static constexpr const char* errorSilent = "Nothing came in to capture";

    void prepare (double newSampleRate);
    void feed (const juce::AudioBuffer<float>& block, int inputChannels, const Transport& transport,
               int newDelaySamples) noexcept;
    void grab (int bars, int back) noexcept;

    // The bars of a result shifted by offset samples: sample j of every channel
    // is audio sample offset + fade + j where that lies inside the audio, else 0.
    [[nodiscard]] static juce::AudioBuffer<float> cut (const Result& result, int offset);

    juce::AudioBuffer<float> ring;
    juce::AudioBuffer<float> grabbed;
    int ringLength = 0;
    // Written by the audio thread on every played block, read by the timer
    // when it takes a result.
    std::atomic<int> channels { 2 };
    int64_t written = 0;
    int64_t playStart = 0;
    int64_t segmentStart = 0;
    int64_t grabFloor = 0;
    double sampleRate = 48000.0;
    double ppq = -1.0;
    double bpm = 120.0;
    double beatsPerBar = 4.0;
    bool playing = false;
    int64_t jumpWritten = -1;
    int64_t jumpPlayStart = 0;
    int64_t jumpSegmentStart = 0;
    double jumpPpq = -1.0;
    double jumpBpm = 120.0;
    double jumpBeatsPerBar = 4.0;
    std::atomic<int> requestBars { 0 };
    std::atomic<int> requestBack { 0 };
    std::atomic<int> delaySamples { 0 };
    std::atomic<bool> resultReady { false };
    std::atomic<bool> requestWait { false };
    std::atomic<bool> requestBeforeJump { false };
    std::atomic<int> wholeBars { 0 };
    int grabLength = 0;
    int grabBeats = 0;
    int grabFade = 0;
    int64_t grabEnd = -1;
    double grabBpm = 0.0;
    int grabAskedBars = 0;
    int grabDelay = 0;
    double grabPpq = -1.0;
    double grabSongBpm = 0.0;
    double grabBeatsPerBar = 0.0;
    double grabBarLine = -1.0;
    double grabSecondsPlayed = 0.0;
    bool grabPlaying = false;
    const char* grabError = nullptr;

private:
    // A delivery copies at most this many samples per channel per block, or
    // copyShare times the block, whichever is more: a 45-second take copied in
    // one small block would take longer than the block itself.
    static constexpr int minCopyPerBlock = 16384;
    static constexpr int copyShare = 256;

    // A delivery in progress: grabbed is filled from the front, a piece per
    // block, from the ring positions [first, first + total); only [low, high)
    // holds audio that may be delivered, the rest is zeros.
    struct Delivery
    {
        bool active = false;
        int64_t first = 0;
        int64_t low = 0;
        int64_t high = 0;
        int total = 0;
        int done = 0;
        float peak = 0.0f;
    };

    // A take's beats and its length in samples; no beats when none fits.
    struct Take
    {
        int beats = 0;
        int64_t length = 0;
    };

    [[nodiscard]] static Take chooseTake (int limit, double spb, double bar, int64_t room) noexcept;
    void startRun (double position, double bps, double bar) noexcept;
    void writeRing (const juce::AudioBuffer<float>& block, int n) noexcept;
    void updateWholeBars (bool songPlays) noexcept;
    void serveRequest (bool songPlays) noexcept;
    void swapJumpSnapshot() noexcept;
    void grabBeforeJump (int bars, int back) noexcept;
    void fail (const char* error) noexcept;
    void startDelivery() noexcept;
    void continueDelivery (int blockSamples) noexcept;
    void copyRingPiece (int64_t from, int64_t to, int at) noexcept;
    [[nodiscard]] bool busy() const noexcept;

    Delivery delivery;
};

static_assert (std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
               "capture requests cross to the audio thread as lock-free atomics");
