#pragma once

#include "engine/LoopData.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The vocabulary of the dicing engine: the slices of a loop, the effect word of
// one step, the packed step code used wherever a whole pattern leaves the
// engine, the nine-bit effect mask and the nine effect switches.
// Everything here is plain data and pure bit arithmetic, usable on any thread.

// The slices of the current loop. Built once per slicing on the message thread,
// published as std::shared_ptr<const SliceMap> and never changed afterwards,
// so any thread may read a map it holds a pointer to.
struct SliceMap
{
    using Ptr = std::shared_ptr<const SliceMap>;

    static constexpr int maxSlices = 256;

    std::vector<double> startBeats;  // ascending; slice i covers [startBeats[i], startBeats[i+1])
    std::vector<int> startSamples;   // into LoopData::audio
    std::vector<int> lengths;        // samples up to the next start, the last up to the audio end
    std::vector<Bone> sliceClass;    // class of the first hit near the slice start
    std::vector<float> levels;       // RMS of the attack window
    std::vector<float> lowShares;    // energy share below 150 Hz
    std::vector<float> highShares;   // energy share above 1500 Hz
    std::vector<double> hitBeats;    // grouped by slice, each group led by its slice start
    std::vector<int> hitSamples;     // the same hits in samples
    std::vector<int> firstHit;       // slices + 1 entries; the last is the hit count
    double lengthBeats = 0.0;
    int id = 0;

    [[nodiscard]] int slices() const noexcept { return (int) startBeats.size(); }

    // Per-slice readers that never index past a list. A map is built with equal
    // list lengths, but the engine may meet a pattern sized for another map for
    // a moment, so the players read through these.
    [[nodiscard]] Bone classOf (int s) const noexcept { return at (sliceClass, s, Bone::none); }
    [[nodiscard]] float levelOf (int s) const noexcept { return at (levels, s, 0.0f); }
    [[nodiscard]] float lowShareOf (int s) const noexcept { return at (lowShares, s, 0.0f); }
    [[nodiscard]] float highShareOf (int s) const noexcept { return at (highShares, s, 0.0f); }

    // End of slice s in beats: the next start, the loop length for the last one.
    [[nodiscard]] double endBeatOf (int s) const noexcept
    {
        return s + 1 < slices() ? startBeats[(size_t) s + 1] : lengthBeats;
    }

private:
    template <typename T>
    static T at (const std::vector<T>& list, int i, T fallback) noexcept
    {
        return i >= 0 && i < (int) list.size() ? list[(size_t) i] : fallback;
    }
};

// The effect word of one step: a signed 32-bit int of which 22 bits are used.
// A word of 0 plays the slice as cut, hit by hit.
struct StepFx
{
    static constexpr int reverse = 0x1;
    static constexpr int pitch = 0x3E;      // 5-bit two's complement, semitones
    static constexpr int pan = 0x3C0;       // 4-bit two's complement, eighths of full pan
    static constexpr int filter = 0xC00;    // filterNone, lowPass, highPass (3 plays as high-pass)
    static constexpr int strength = 0x3000; // 1..3, 0 reads as 1
    static constexpr int stutter = 0xC000;  // 0 none, 1 two pieces, 2 four pieces (3 plays as four)
    static constexpr int volume = 0x30000;  // index into Shuffler::quieter
    static constexpr int reverb = 0x40000;
    static constexpr int delay = 0x80000;
    static constexpr int dropped = 0x100000; // silent step: gain 0, no sends
    static constexpr int rest = 0x200000;    // starts nothing; the sound before it may ring on

    static constexpr int used = 0x3FFFFF;
    // Reverse, pitch and stutter turn a step into one voice over the whole slice.
    static constexpr int flavoured = reverse | pitch | stutter;

    static constexpr int filterNone = 0;
    static constexpr int lowPass = 1;
    static constexpr int highPass = 2;

    static constexpr int pitchShift = 1, panShift = 6, filterShift = 10, strengthShift = 12,
                         stutterShift = 14, volumeShift = 16;

    [[nodiscard]] static constexpr int pitchOf (int word) noexcept { return signedField (word >> pitchShift, 5); }
    [[nodiscard]] static constexpr int panOf (int word) noexcept { return signedField (word >> panShift, 4); }
    // Pan as a position -1 (left) .. 1 (right).
    [[nodiscard]] static constexpr float panPosition (int word) noexcept
    {
        return std::clamp ((float) panOf (word) / 8.0f, -1.0f, 1.0f);
    }
    // filterNone, lowPass or highPass; the unused code 3 plays as high-pass.
    [[nodiscard]] static constexpr int filterOf (int word) noexcept
    {
        return std::min ((word & filter) >> filterShift, highPass);
    }
    // 1..3; a stored 0 reads as 1.
    [[nodiscard]] static constexpr int strengthOf (int word) noexcept
    {
        return std::max ((word & strength) >> strengthShift, 1);
    }
    // 0 none, 1 two pieces, 2 four pieces; the unused code 3 plays as four.
    [[nodiscard]] static constexpr int stutterOf (int word) noexcept
    {
        return std::min ((word & stutter) >> stutterShift, 2);
    }
    [[nodiscard]] static constexpr int volumeOf (int word) noexcept { return (word & volume) >> volumeShift; }
    [[nodiscard]] static constexpr bool has (int word, int flag) noexcept { return (word & flag) != 0; }

    // The effect fields of a word, as the dice decide them before packing.
    struct Fields
    {
        bool reverse = false;
        int pitch = 0;    // semitones
        int pan = 0;      // -7..7
        int filter = 0;   // filterNone, lowPass, highPass
        int strength = 0; // 1..3, only kept with a filter type
        int stutter = 0;  // 0..2
        int volume = 0;   // 0..3
        bool reverb = false;
        bool delay = false;
    };

    // Packs the fields the way the dice write them: pan limited to -7..7, pitch
    // to -12..12, the strength only together with a filter type. Never sets
    // `dropped` or `rest`.
    [[nodiscard]] static constexpr int compose (const Fields& f) noexcept
    {
        int word = f.reverse ? reverse : 0;
        word |= (std::clamp (f.pitch, -12, 12) & 0x1F) << pitchShift;
        word |= (std::clamp (f.pan, -7, 7) & 0xF) << panShift;
        if (f.filter != filterNone)
            word |= ((f.filter & 3) << filterShift) | ((f.strength & 3) << strengthShift);
        word |= (f.stutter & 3) << stutterShift;
        word |= (f.volume & 3) << volumeShift;
        word |= f.reverb ? reverb : 0;
        word |= f.delay ? delay : 0;
        return word;
    }

    // Reads the effect fields back (strength as stored; 0 stays 0).
    [[nodiscard]] static constexpr Fields fieldsOf (int word) noexcept
    {
        Fields f;
        f.reverse = has (word, reverse);
        f.pitch = pitchOf (word);
        f.pan = panOf (word);
        f.filter = (word & filter) >> filterShift;
        f.strength = (word & strength) >> strengthShift;
        f.stutter = (word & stutter) >> stutterShift;
        f.volume = volumeOf (word);
        f.reverb = has (word, reverb);
        f.delay = has (word, delay);
        return f;
    }

private:
    static constexpr int signedField (int raw, int bits) noexcept
    {
        const int value = raw & ((1 << bits) - 1);
        return value < (1 << (bits - 1)) ? value : value - (1 << bits);
    }
};

// One step of a whole pattern outside the engine (pile entries, offline
// render, "is this the pattern playing"): slice in bits 0-8, word above.
struct StepCode
{
    static constexpr int sliceMask = 0x1FF;
    static constexpr int wordShift = 9;

    [[nodiscard]] static constexpr int pack (int slice, int word) noexcept
    {
        return (slice & sliceMask) | ((word & StepFx::used) << wordShift);
    }
    [[nodiscard]] static constexpr int sliceOf (int code) noexcept { return code & sliceMask; }
    [[nodiscard]] static constexpr int wordOf (int code) noexcept { return (code >> wordShift) & StepFx::used; }
};

// The nine kinds of effect as a mask, in the order of ShufflerFlavours.
// Used by the per-slice never/always masks and the editors' effect buttons.
struct FxBit
{
    static constexpr int reverse = 0x1;
    static constexpr int pitch = 0x2;
    static constexpr int musical = 0x4; // pitch drawn from musicalSteps
    static constexpr int pan = 0x8;
    static constexpr int filter = 0x10;
    static constexpr int stutter = 0x20;
    static constexpr int volume = 0x40; // quieter steps and drop-outs
    static constexpr int reverb = 0x80;
    static constexpr int delay = 0x100;
    static constexpr int all = 0x1FF;
};

// The effect switches the dice obey, passed by value.
struct ShufflerFlavours
{
    bool reverse = false;
    bool pitch = false;
    bool musical = false; // no switch of its own; false from the processor
    bool pan = false;
    bool filter = false;
    bool stutter = false;
    bool volume = false;
    bool reverb = false;
    bool delay = false;

    [[nodiscard]] constexpr int mask() const noexcept
    {
        return (int) reverse | (int) pitch << 1 | (int) musical << 2 | (int) pan << 3 | (int) filter << 4
               | (int) stutter << 5 | (int) volume << 6 | (int) reverb << 7 | (int) delay << 8;
    }

    // Every switch of the processor on (musical has none).
    [[nodiscard]] static constexpr ShufflerFlavours everySwitch() noexcept
    {
        return { true, true, false, true, true, true, true, true, true };
    }
};

// Semitone sizes of musical pitch steps; the sign is drawn apart.
inline constexpr int musicalSteps[3] = { 5, 7, 12 };
