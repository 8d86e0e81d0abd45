#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host's transport for tests: a song position that the test sets, moves on
// by each block it feeds, or makes jump. Fields left unset are what a host
// that omits them gives.
class ScriptedPlayHead final : public juce::AudioPlayHead
{
public:
    bool playing = true;
    double bpm = 120.0;        // 0: no tempo given
    double ppq = 0.0;          // song beat at the next block's start
    bool givesPpq = true;
    bool givesTime = false;    // song time from ppq at bpm (120 when none)
    int numerator = 4, denominator = 4; // 0: no time signature given
    bool givesPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! givesPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        if (bpm > 0.0)
            info.setBpm (bpm);
        if (givesPpq)
            info.setPpqPosition (ppq);
        if (givesTime)
            info.setTimeInSeconds (ppq * 60.0 / (bpm > 0.0 ? bpm : 120.0));
        if (numerator > 0 && denominator > 0)
            info.setTimeSignature (TimeSignature { numerator, denominator });
        return info;
    }

    // Moves the song on by one block of `samples` at `sampleRate`, as a host
    // does after the block, while it plays.
    void advance (int samples, double sampleRate)
    {
        if (playing)
            ppq += samples * (bpm > 0.0 ? bpm : 120.0) / 60.0 / sampleRate;
    }
};
