#pragma once

#include "engine/ChaosFx.h"
#include "engine/SliceMap.h"
#include "engine/Xorshift.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <utility>

class LoopData;

// The pattern player: which slice every step plays and how, the user's
// per-slice settings, the dice that roll patterns and fills, and the renderer
// with its three voices and send effects.
//
// Threads:
// - The pattern and slice tables, `steps`, `transpose`, `fillPitch`,
//   `patternSerial` and the `playing...` values are single atomics per element.
//   The message thread (slicing, edits, ROLL, pile recall) and the audio thread
//   (re-roll per pass, fills) both write them element by element, never under a
//   lock; a render that overlaps a roll plays a mixture for that block.
// - roll, buildBeat and setFill may run on either thread and allocate nothing.
// - prepare runs on the message side (prepareToPlay, offline render) and never
//   overlaps render. render and reset belong to the thread that renders this
//   player (the audio thread, or the offline render's own thread).
// - The playback members (voices, stutter, send block) belong to the rendering
//   thread alone.
class Shuffler
{
public:
    static constexpr int maxSteps = 256;

    template <typename T>
    using Table = std::array<std::atomic<T>, (size_t) maxSteps>;

    // Gain of StepFx volume steps 0..3.
    static constexpr float quieter[4] = { 1.0f, 0.708f, 0.5f, 0.355f };
    // Filter corners in Hz by strength 1..3 (entry 0 is never read): a stronger
    // low-pass cuts lower, a stronger high-pass cuts higher.
    static constexpr double lowCut[4] = { 0.0, 2800.0, 1100.0, 450.0 };
    static constexpr double highCut[4] = { 0.0, 350.0, 900.0, 2200.0 };

    // One playback voice.
    struct Voice
    {
        bool active = false;
        double pos = 0.0;       // read position in samples of the loop audio
        double end = 0.0;       // hit or slice end forward, slice start reversed
        double releaseAt = 0.0; // where the fade-out begins
        float fade = 0.0f;
        float fadeStep = 0.0f;  // negative while releasing
        int fadeLeft = 0;
        double mirror = 1.0e18; // reflection point while releasing past an edge
        bool wrapOk = false;    // may read on from the start of the audio
        double rate = 0.0;      // source samples per output sample; negative = backwards
        int delay = 0;          // output samples to wait before starting
        int flags = 0;          // step word without reverse, pitch and stutter
        int db = 0;
        float gainLeft = 1.0f, gainRight = 1.0f;
        float level = 1.0f;
        float reverbSend = 0.0f, delaySend = 0.0f;
        bool filtered = false;
        float b0 = 1.0f;
        float coeffs[4] {}; // b1, b2, a1, a2
        float state[4] {};  // s1 left, s1 right, s2 left, s2 right
    };

    // --- Playback state: the rendering thread's alone ---------------------
    int stutterLeft = 0;
    double stutterNext = 0.0;
    double stutterPiece = 0.0;

    ChaosFx fx; // the send effects, run by render

    int sendTail = 0;
    float sendBlock[6][256] {}; // reverb L/R, delay L/R, dry L/R
    int sendCount = 0;

    int audioLength = 0;
    double sampleRate = 48000.0;
    int fadeShort = 32;
    int fadeLong = 144;

    std::array<Voice, 3> voices {};
    int voiceIndex = 0;

    // The interpolation kernel a voice used last, kept so that a voice at a
    // steady speed does not rebuild it every sample.
    struct Kernel
    {
        double frac = -1.0, speed = 0.0;
        int h = 0;
        double sum = 0.0;
        std::array<double, 160> weights {};
    };
    std::array<Kernel, 3> kernels {};

    int lastStep = -1;
    int lastHit = -1;
    double nextHitBeat = 0.0;

    // --- Pattern tables, per step or per slice, 256 entries each ----------
    Table<int> stepSlice {};
    Table<int> fillSlice {};
    Table<int> fillFx {};
    Table<std::uint8_t> stepInFill {};
    Table<std::uint8_t> stepLocked {};
    Table<std::uint8_t> sliceSkipped {};
    Table<int> stepFx {};
    Table<int> slicePitch {};  // semitones -12..12
    Table<int> sliceDb {};     // -24..12; below -99 is silent
    Table<int> sliceNever {};  // FxBit mask the dice never add
    Table<int> sliceAlways {}; // FxBit mask always added, stored as always & ~never

    std::atomic<float> transpose { 0.0f }; // semitones for steps not in a fill
    std::atomic<float> fillPitch { 0.0f }; // semitones for steps in a fill

    // Set by the rendering thread before it renders.
    bool straight = false;  // own slice, no word, no skipping, no swing
    double swing = 0.5;     // 0.5..0.75
    double swingUnit = 0.25;

    std::atomic<int> steps { 0 }; // min(256, slices)
    std::atomic<int> playingStep { -1 };
    std::atomic<int> playingSlice { -1 };
    std::atomic<int> patternSerial { 0 }; // +1 after every roll
    std::atomic<double> playingBeat { -1.0 };

    Shuffler() = default;
    Shuffler (const Shuffler&) = delete;
    Shuffler& operator= (const Shuffler&) = delete;

    // --- Dice --------------------------------------------------------------

    // The strength of the dice's effects at a CHAOS of 0..1: 0 up to 5 %.
    [[nodiscard]] static double intensityOf (double chaos) noexcept;
    // The intensity of effects added by hand (the editors' per-slice buttons)
    // and of always-effects: never below 0.5.
    [[nodiscard]] static double editIntensity (double chaos) noexcept;

    // Rewrites slice and word of every unlocked step from chaos (0..1), seed,
    // map (may be null: no GROOVE, no beat rebuild), GROOVE and the switches,
    // then adds one to patternSerial.
    void roll (float chaos, std::uint32_t seed, const SliceMap* map, bool groove, ShufflerFlavours flavours) noexcept;

    // word with the kinds in bits (FxBit) added where it lacks them; bits 0
    // returns word unchanged. The result never carries `dropped` or `rest`.
    [[nodiscard]] static int withFx (int word, int bits, double intensity, bool musical, bool kick, Xorshift& random) noexcept;

    // The roll's last stage: lays a drum beat over the pattern up to 55 %
    // CHAOS and gives way to the diced steps above it.
    void buildBeat (float chaos, std::uint32_t seed, const SliceMap* map, ShufflerFlavours flavours) noexcept;

    // One kick slice and one snare slice among candidates; -1 where none.
    [[nodiscard]] std::pair<int, int> kickAndSnare (const SliceMap& map, std::span<const int> candidates, Xorshift& random) const noexcept;

    // Writes the fill pattern for the steps starting in [fillStart, fillEnd)
    // (pattern beats; wraps when fillEnd < fillStart) except the step holding
    // barStart. Clears every other step's fill first.
    void setFill (double fillStart, double fillEnd, double barStart, double amount, std::uint32_t seed,
                  const SliceMap* map, ShufflerFlavours flavours, float pitch) noexcept;

    // --- Playback ----------------------------------------------------------

    // Message side, before rendering: sizes everything for the rate, builds
    // the interpolation table and resets.
    void prepare (double newSampleRate);

    // Silences the voices and the sends, clears the fill flags and the
    // published position; keeps the pattern and the per-slice settings.
    void reset() noexcept;

    // Adds count samples of the pattern into out from sample start on (channel
    // 0, and 1 when out has two). beat is the pattern position of the first
    // sample, beatsPerSample the tempo. Never clears out.
    void render (juce::AudioBuffer<float>& out, int start, int count, double beat, double beatsPerSample,
                 const LoopData& loop, const SliceMap& map) noexcept;

private:
    struct RollContext;
    struct Pass; // what one render call works with

    // Starts one voice that plays the whole slice with pitch, reverse, pan,
    // volume, filter and sends (a flavoured step or one stutter piece).
    void startFlavoured (int step, int slice, int word, double beat, double beatsPerSample, const LoopData& loop,
                         const SliceMap& map, bool restart) noexcept;

    // Render helpers (rendering thread only).
    void renderSample (Pass&, double p) noexcept;
    [[nodiscard]] int quietRun (Pass&, double& p, int k, int count) noexcept;
    void mixOut (Pass&, juce::AudioBuffer<float>& out, int first, int count, double delaySamples) noexcept;
    void playHit (Pass&, int step, int slice, int word, double w, bool entered) noexcept;
    void setUpStutter (const Pass&, int step, int word, double w) noexcept;
    void pullInForRest() noexcept;
    void releaseCurrent() noexcept;
    void releaseVoice (Voice&) noexcept;
    [[nodiscard]] bool nextStepFollowsOn (const Pass&) const noexcept;
    Voice& takeSlot() noexcept;
    void setMix (Voice&, int word, int slice) const noexcept;
    void renderVoices (Pass&) noexcept; // the voices up to the step logic's sample
    void voiceRun (Voice&, Kernel&, Pass&, int from, int to) noexcept;
    [[nodiscard]] int resolveSkipping (int slice, int n) const noexcept;
    [[nodiscard]] int playedSlice (int step, int n) const noexcept;
    [[nodiscard]] int playedWord (int step) const noexcept;
    [[nodiscard]] bool swingOn() const noexcept;
    void flushSends (juce::AudioBuffer<float>& out, double delaySamples) noexcept;

    int sendFirst = 0;          // output index of the first sample in sendBlock
    int echoSlices = -1;        // the map shape echoTime was worked out for
    double echoLength = -1.0;
    double echoTime = 0.0;
    double previousBeat = -1.0; // w of the last rendered sample, to notice a wrap

    void rollJumps (const RollContext&) noexcept;
    void rollThinning (const RollContext&) noexcept;
    void rollEffects (const RollContext&) noexcept;

    // Slices below n that are not skipped and at least 15 % as loud as the
    // loudest of them.
    void loudCandidates (const SliceMap& map, int n, std::span<int> out, int& count) const noexcept;

    template <typename T>
    [[nodiscard]] static T read (const Table<T>& table, int i) noexcept
    {
        return i >= 0 && i < maxSteps ? table[(size_t) i].load (std::memory_order_relaxed) : T {};
    }
    template <typename T>
    static void write (Table<T>& table, int i, T value) noexcept
    {
        if (i >= 0 && i < maxSteps)
            table[(size_t) i].store (value, std::memory_order_relaxed);
    }
};

static_assert (std::atomic<int>::is_always_lock_free);
static_assert (std::atomic<float>::is_always_lock_free);
static_assert (std::atomic<double>::is_always_lock_free);
static_assert (std::atomic<std::uint8_t>::is_always_lock_free);
