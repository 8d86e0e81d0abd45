#include "engine/Shuffler.h"

#include "engine/LoopData.h"

#include <algorithm>
#include <cmath>

void Shuffler::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    fadeShort = std::max (8, (int) std::lround (0.0007 * sampleRate));
    fadeLong = std::max (16, (int) std::lround (0.003 * sampleRate));
    fx.prepare (sampleRate);
    reset();
}

void Shuffler::reset() noexcept
{
    for (auto& v : voices)
        v = Voice {};
    lastStep = -1;
    lastHit = -1;
    stutterLeft = 0;
    for (auto& flag : stepInFill)
        flag.exchange (0, std::memory_order_relaxed);
    fx.reset();
    sendTail = 0;
    sendCount = 0;
    playingStep.exchange (-1);
    playingSlice.exchange (-1);
    playingBeat.exchange (-1.0);
}

// Playback is not built yet: the player stays silent.
void Shuffler::render (juce::AudioBuffer<float>&, int, int, double, double, const LoopData&, const SliceMap&) noexcept
{
}
