#pragma once

#include "engine/LoopData.h"

#include <cmath>

// Small synthetic drum sounds for the analysis tests: their spectra are
// chosen so that a listener would class them without doubt (a low pitched
// thump, a noisy crack with body, a thin high tick, a ringing note).
namespace drum_synth
{
constexpr double pi = 3.14159265358979323846;

enum class Sound
{
    kick,
    snare,
    hat,
    tone // a long ringing pitched note, as tonal percussion plays
};

// A fixed white-noise source so that no test depends on a seed drawn at run
// time.
struct Noise
{
    juce::uint32 state = 0x12345678u;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (double) (state & 0xFFFFFF) / 8388608.0 - 1.0;
    }
};

// Adds one sound at `start` (in samples) to every channel of `buffer`.
inline void add (juce::AudioBuffer<float>& buffer, double sampleRate, Sound sound, int start, float gain = 1.0f,
                 double pitch = 220.0)
{
    Noise noise;
    noise.state += (juce::uint32) start * 2654435761u;
    double previousNoise = 0.0, phase = 0.0;
    const auto length = (int) (sampleRate * (sound == Sound::tone ? 0.9 : 0.25));
    for (int i = 0; i < length && start + i < buffer.getNumSamples(); ++i)
    {
        const double t = i / sampleRate;
        double x = 0.0;
        switch (sound)
        {
            case Sound::kick:
                phase += 2.0 * pi * (50.0 + 100.0 * std::exp (-t / 0.03)) / sampleRate;
                x = 0.9 * std::sin (phase) * std::exp (-t / 0.045);
                break;
            case Sound::snare:
                x = (0.35 * std::sin (2.0 * pi * 190.0 * t) + 0.6 * noise.next()) * std::exp (-t / 0.04);
                break;
            case Sound::hat:
            {
                // Differenced noise keeps mostly the top octaves.
                const double n = noise.next();
                x = 0.35 * (n - previousNoise) * std::exp (-t / 0.015);
                previousNoise = n;
                break;
            }
            case Sound::tone:
                x = 0.5 * (std::sin (2.0 * pi * pitch * t) + 0.3 * std::sin (4.0 * pi * pitch * t))
                    * std::exp (-t / 0.6) * juce::jmin (1.0, t / 0.005);
                break;
        }
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.addSample (ch, start + i, (float) (gain * x));
    }
}

struct Placed
{
    Sound sound;
    double at; // seconds
};

// A loop of `seconds` holding the given sounds.
inline LoopData loopOf (std::initializer_list<Placed> sounds, double seconds, double sampleRate = 48000.0,
                        int channels = 2)
{
    LoopData loop;
    loop.sampleRate = sampleRate;
    loop.audio.setSize (channels, (int) std::lround (seconds * sampleRate));
    loop.audio.clear();
    for (const auto& placed : sounds)
        add (loop.audio, sampleRate, placed.sound, (int) std::lround (placed.at * sampleRate));
    return loop;
}
} // namespace drum_synth
