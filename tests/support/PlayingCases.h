#pragma once

#include "engine/StarterLoops.h"
#include "processor/PluginProcessor.h"
#include "tests/support/SteadySong.h"

#include <array>
#include <memory>

// Whole-processor settings that the speed benchmarks time and the output-hash
// test pins down, so both speak of the same work. Every random source is
// seeded: two runs of a case give the same output, bit for bit.
struct PlayingCase
{
    const char* name;
    int block;        // host block in samples, at 48 kHz stereo under a 120 BPM host
    float chaos;      // -1: the parameter's default
    float transpose;  // semitones
    bool heavy;       // every effect, drive, a fill every bar, MIX 50 % WITH LOOP
    bool straight;    // the Play button plays the loop straight
};

namespace PlayingCases
{
// What a user starts with: every parameter at its default, a starter kit.
inline constexpr PlayingCase defaults { "defaults", 512, -1.0f, 0.0f, false, false };
// The most the audio callback ever does at once.
inline constexpr PlayingCase heaviest { "heaviest", 64, 100.0f, 0.0f, true, false };
// One player, the slices in order.
inline constexpr PlayingCase straight { "straight", 512, -1.0f, 0.0f, false, true };
// Every voice reads the loop at another speed.
inline constexpr PlayingCase pitched { "pitched", 128, 60.0f, -4.37f, true, false };

inline constexpr std::array<PlayingCase, 4> all { defaults, heaviest, straight, pitched };

inline constexpr double rate = 48000.0;

// Sets p up for the case, prepares it and hands it the first starter kit.
// The caller has given it its play head.
inline void start (VantorikProcessor& p, const PlayingCase& c)
{
    if (c.chaos >= 0.0f)
        p.setPlain ("chaos", c.chaos);
    p.setPlain ("transpose", c.transpose);
    if (c.heavy)
    {
        p.setPlain ("keep", 0.0f);
        p.setPlain ("fillevery", 1.0f);
        p.setPlain ("mix", 50.0f);
        for (const char* id : { "rev", "pitch", "pan", "filter", "stutter", "volume", "reverb", "delay", "drive" })
            p.setPlain (id, 1.0f);
        p.mixWithTrack = false;
        p.mixWithPinned = true;
    }
    p.playStraight = c.straight;
    p.rollCounter = 1;
    p.fillRandom.setSeed (0x5EED);
    p.prepareToPlay (rate, c.block);
    p.setLoop (StarterLoops::kit (0), {});
}

// A processor playing a case under a steady 120 BPM host, block by block.
struct Run
{
    explicit Run (const PlayingCase& c) : block (c.block)
    {
        processor->setPlayHead (&song);
        start (*processor, c);
    }
    ~Run() { processor->setPlayHead (nullptr); }
    Run (const Run&) = delete;
    Run& operator= (const Run&) = delete;

    // The next host block of output; the song moves on after it.
    const juce::AudioBuffer<float>& next()
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
        song.advance (block, rate);
        return buffer;
    }

    SteadySong song;
    std::unique_ptr<VantorikProcessor> processor = std::make_unique<VantorikProcessor> (false);
    const int block;
    juce::AudioBuffer<float> buffer { 2, block };
    juce::MidiBuffer midi;
};
} // namespace PlayingCases
