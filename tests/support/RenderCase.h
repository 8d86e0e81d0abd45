#pragma once

#include "engine/LoopData.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GridSlices.h"

#include <cmath>
#include <memory>

// One pile entry for the offline render, which the render benchmark times
// and the output-hash test pins down: a 16-step pattern of a two-bar loop at
// 120 BPM (sixteen eighth-note slices of seeded noise hits), rolled at the
// given CHAOS, with FILL EVERY bar, two saved fills, the drive, every effect
// and a trim of -3 dB. The processor must not be prepared or playing.
namespace RenderCase
{
inline constexpr double rate = 48000.0;

inline VantorikProcessor::PileEntry setUp (VantorikProcessor& p, float chaos)
{
    constexpr int samplesPerBeat = 24000;
    auto loop = std::make_shared<LoopData>();
    loop->name = "Bench";
    loop->sampleRate = rate;
    loop->beats = loop->beatsOrig = 8;
    loop->audio.setSize (2, 8 * samplesPerBeat);
    juce::Random random (5);
    for (int i = 0; i < loop->audio.getNumSamples(); ++i)
    {
        const auto t = i % (samplesPerBeat / 2);
        const auto v = 0.8f * std::exp (-(float) t / 3000.0f) * (random.nextFloat() * 2.0f - 1.0f);
        loop->audio.setSample (0, i, v);
        loop->audio.setSample (1, i, 0.9f * v);
    }
    GridSlices grid;
    grid.slices = 16;
    grid.lengthBeats = 8.0;
    grid.samplesPerBeat = samplesPerBeat;
    auto map = std::make_shared<const SliceMap> (grid.make());
    {
        const juce::SpinLock::ScopedLockType lock (p.loopLock);
        p.loop = loop;
        p.sliceMap = map;
    }
    p.setPlain ("chaos", chaos);
    p.setPlain ("fillevery", 1.0f);
    p.setPlain ("drive", 1.0f);
    p.setPlain ("trim", -3.0f);
    for (const char* id : { "rev", "pitch", "pan", "filter", "stutter", "volume", "reverb", "delay" })
        p.setPlain (id, 1.0f);

    p.shuffler.steps = 16;
    for (int i = 0; i < 16; ++i)
        p.shuffler.stepSlice[(size_t) i] = i;
    p.shuffler.roll (chaos / 100.0f, 0x9E3779B1u, map.get(), true, p.flavours());
    VantorikProcessor::PileEntry entry;
    entry.steps = p.currentSteps();
    entry.id = 1;
    entry.fills = { { 0.8f, 3.0f, 17u }, { 1.0f, -5.0f, 29u } };
    p.pile.push_back (entry);
    return entry;
}
} // namespace RenderCase
