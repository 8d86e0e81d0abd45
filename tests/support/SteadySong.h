#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// A host song that plays on at one tempo in 4/4; the test moves `ppq` on
// after each block (from the thread that renders, or any other).
struct SteadySong final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setPpqPosition (ppq.load());
        info.setTimeSignature (TimeSignature { 4, 4 });
        return info;
    }

    void advance (int samples, double sampleRate) { ppq = ppq.load() + samples * bpm / 60.0 / sampleRate; }

    double bpm = 120.0;
    std::atomic<double> ppq { 0.0 };
};
