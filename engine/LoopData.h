#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

// The class of one hit.
enum class Bone : std::uint8_t
{
    none = 0, // a slice with no hit near its start; never given to a hit
    kick = 1,
    snare = 2,
    hat = 3,
    other = 4
};

// Drum loop, or percussion without kick and snare. The processor's loop-kind
// setting and the decision of LoopData::detectKind.
enum class LoopKind : int
{
    drums = 0,
    percussion = 1
};

// What detectKind measured and decided. Only `kind` matters outside the
// engine; the rest is there to explain a decision in tests and logs.
struct KindGuess
{
    float periodicity = 0.0f; // median best pitch-lag (40..660 Hz) autocorrelation of the loud windows
    float levelRatio = 0.0f;  // median 10 ms level / 95th percentile
    int hits = 0;             // findHits(50), the hit at 0 included
    int kicks = 0;
    int snares = 0;
    int hats = 0;
    LoopKind kind = LoopKind::drums;
};

// One loaded loop with its analysis. Built on the message thread into a new
// object, then handed out as std::shared_ptr<const LoopData> and never changed
// again, which is what lets the audio thread and the windows read it without
// locks. A changed loop (other beats, other region) is a new object.
// Copies share `full` (the whole file) instead of copying it.
class LoopData
{
public:
    juce::String name;     // file name without extension, cleaned starter name or kit name
    juce::String category; // "Your loop", "Captured", "Drums", "Percussion" or a kit's genre
    juce::String path;     // the loop's file; empty for built-in kits
    int starterIndex = -1; // -1 for files and captures

    juce::AudioBuffer<float> audio; // the region in use, 1 or 2 channels
    double sampleRate = 48000.0;    // of `audio` and `full`

    std::vector<float> peaks;   // 8192 peaks of `audio`, largest = 1
    std::vector<int> hits;      // ascending, first is 0, at most 256
    std::vector<Bone> hitClass; // one per hit

    int beats = 4;       // beats in use (the user's loop-length choice)
    int beatsOrig = 4;   // beats the loop came as
    double tempo = 0.0;  // BPM; only a region knows it, else 0

    // The whole file, shared by copies and regions and never written after
    // keepAsFull; its identity tells one file's audio from another's.
    std::shared_ptr<juce::AudioBuffer<float>> full;
    std::vector<float> fullPeaks; // 16384 peaks of `full`, largest = 1
    int regionStart = 0;          // in samples of `full`
    int regionEnd = 0;            // exclusive, in samples of `full`

    // Fills `peaks` with n bucket maxima of |audio| over all channels,
    // normalised so the largest is exactly 1 (a silent loop keeps zeros).
    void computePeaks (int n);

    // Makes the current `audio` the whole file: a new shared `full`, the
    // region [0, length) and 16384 `fullPeaks`; `peaks` is left alone.
    void keepAsFull();

    // A new loop holding [a, b) of the source's whole file (clamped to at
    // least one sample), with tempo, beats, peaks, hits and classes worked
    // out for that region.
    [[nodiscard]] static std::shared_ptr<LoopData> region (const LoopData& source, int a, int b);
    [[nodiscard]] static std::shared_ptr<LoopData> region (const std::shared_ptr<const LoopData>& source, int a, int b);

    // Hit analysis of `audio`; they read only `audio` and `sampleRate`.
    // Hit positions in samples, strictly ascending, first 0, at most 256;
    // sens runs from 0 (fewest hits) to 100 (most).
    [[nodiscard]] std::vector<int> findHits (float sens) const;
    // One class per entry of `hitList` (ascending sample positions).
    [[nodiscard]] std::vector<Bone> classify (const std::vector<int>& hitList) const;
    // Drum loop or percussion, with the measures that decided it.
    [[nodiscard]] KindGuess detectKind() const;
};
