#include "engine/Shuffler.h"

#include "engine/LoopData.h"

void Shuffler::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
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
    sendTail = 0;
    sendCount = 0;
    playingStep.exchange (-1);
    playingSlice.exchange (-1);
    playingBeat.exchange (-1.0);
}

void Shuffler::render (juce::AudioBuffer<float>&, int, int, double, double, const LoopData&, const SliceMap&) noexcept
{
}
