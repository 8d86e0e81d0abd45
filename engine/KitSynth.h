#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

// The six built-in drum kits, synthesised on the spot: one bar of four beats
// each, stereo at 48 kHz. Every sample follows from the kit number alone (the
// noise is seeded by it), so a kit sounds the same in every session and a
// saved project that names kit 3 gets kit 3 back.
// Message thread; nothing here is shared.

// The voices of the kits.
enum class Drum
{
    kick,
    snare,
    ghost,
    hat,
    openHat,
    rim,
    clap
};

// The kits' noise: a 32-bit xorshift (13, 17, 5) giving floats in [-1, 1).
class Rng
{
public:
    explicit Rng (std::uint32_t seed) : x (seed == 0 ? 1u : seed) {}
    // Seeded with (kit + 1) * 0x9E3779B1, modulo 2^32.
    [[nodiscard]] static Rng forKit (int kit) { return Rng ((std::uint32_t) (kit + 1) * 0x9E3779B1u); }

    float next() noexcept
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (float) (x & 0xFFFFFFu) * (1.0f / 8388608.0f) - 1.0f;
    }

private:
    std::uint32_t x;
};

struct KitSynth
{
    static constexpr double rate = 48000.0;
    // Pan of a voice in the middle: both channels get sqrt(0.5).
    static constexpr float centred = -1.0f;

    struct Def
    {
        const char* name;
        const char* genre;
        double tempo; // sizes the bar only; a kit's loop has no tempo of its own
    };
    static constexpr std::array<Def, 6> defs { {
        { "Dusty Funk Break", "Breaks", 96.0 },
        { "Boom Bap Kit", "Hip-hop", 90.0 },
        { "Techno Rumble", "Techno", 128.0 },
        { "Jungle Roller", "DnB", 172.0 },
        { "Trap Hat Run", "Trap", 140.0 },
        { "Garage Shuffle", "UKG", 132.0 },
    } };

    // One hit of a kit's pattern: where (in sixteenths from the bar's start,
    // fractions allowed), how loud, and the pan (p: right share; centred).
    struct Hit
    {
        Drum drum;
        double position;
        float gain;
        float pan;
    };

    // The hits of kit 0..5 in rendering order (the order decides which noise
    // each hit gets).
    [[nodiscard]] static std::vector<Hit> pattern (int kit);

    // Samples in the bar of kit 0..5.
    [[nodiscard]] static int barLength (int kit);

    // First sample of a hit at `position` sixteenths in kit 0..5.
    [[nodiscard]] static int hitStart (int kit, double position);

    // Adds one hit starting at `seconds` (to the nearest sample at 48 kHz) to
    // a stereo buffer, cut at the buffer's end, drawing noise from `rng`.
    static void addDrum (juce::AudioBuffer<float>& buffer, Drum drum, double seconds, float gain, float pan, Rng& rng);

    // Kit 0..5 rendered and normalised: the loudest sample ends at
    // tanh(1.2) * 0.75.
    [[nodiscard]] static juce::AudioBuffer<float> render (int kit);
};
