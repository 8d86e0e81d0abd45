#pragma once

#include "processor/PluginProcessor.h"
#include "support/GridSlices.h"
#include "support/ScriptedPlayHead.h"

#include <cmath>
#include <memory>

// A processor playing a click loop under a scripted host: 16 slices over four
// beats at 120 BPM, each slice a short burst at its start and silence after,
// so every step's onset can be found in the output. The pattern starts as the
// loop in order. The bursts grow louder slice by slice, so which slice plays
// where can be heard.
struct PlaybackRig
{
    static constexpr double rate = 48000.0;

    std::unique_ptr<VantorikProcessor> processor;
    ScriptedPlayHead head;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;

    explicit PlaybackRig (bool lite = false, int blockSize = 512) : processor (std::make_unique<VantorikProcessor> (lite))
    {
        processor->setPlayHead (&head);
        set ("chaos", 0.0f);
        set ("keep", 1.0f);
        set ("fillevery", 0.0f);
        set ("mix", 100.0f);
        for (const char* id : { "rev", "pitch", "pan", "filter", "stutter", "volume", "reverb", "delay" })
            set (id, 0.0f);
        processor->prepareToPlay (rate, blockSize);
        block.setSize (2, blockSize);
    }

    void set (const char* id, float plain) { processor->setPlain (id, plain); }

    // Publishes a click loop of `beats` beats (16 slices per four beats) as a
    // loader would, with the live player's tables written for it in order.
    void loadClicks (int beats = 4)
    {
        GridSlices grid;
        grid.slices = beats * 4;
        grid.lengthBeats = beats;
        grid.samplesPerBeat = 24000;
        auto map = std::make_shared<SliceMap> (grid.make());

        auto loop = std::make_shared<LoopData>();
        loop->sampleRate = rate;
        loop->beats = loop->beatsOrig = beats;
        loop->audio.setSize (2, beats * grid.samplesPerBeat);
        loop->audio.clear();
        for (int s = 0; s < grid.slices; ++s)
            for (int i = 0; i < 240; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    loop->audio.setSample (ch, map->startSamples[(size_t) s] + i, (0.3f + 0.6f * s / grid.slices) * std::exp (-i / 60.0f));
        loop->hits = map->startSamples;

        VantorikProcessor::resetPattern (processor->shuffler, grid.slices);
        const juce::SpinLock::ScopedLockType lock (processor->loopLock);
        processor->loop = loop;
        processor->sliceMap = map;
        processor->liveTablesMapId = map->id;
    }

    // One host block of `samples` (the rig's block size by default) with the
    // given input level, then the host moves its song on.
    juce::AudioBuffer<float>& run (int samples = -1, float input = 0.0f)
    {
        if (samples < 0)
            samples = block.getNumSamples();
        block.setSize (2, samples, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), input, samples);
        processor->processBlock (block, midi);
        head.advance (samples, rate);
        return block;
    }

    [[nodiscard]] double beatsPerBlock() const { return block.getNumSamples() * head.bpm / 60.0 / rate; }
};
