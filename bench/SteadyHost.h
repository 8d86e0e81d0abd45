#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host song that plays on at 120 BPM in 4/4; the benchmark moves ppq on.
struct SteadyHost final : juce::AudioPlayHead
{
    double ppq = 0.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setTimeSignature (TimeSignature { 4, 4 });
        return info;
    }
};
