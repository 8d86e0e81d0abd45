// One player rendering a 16-slice drum loop at 48 kHz stereo in 512-sample
// blocks, with every effect switched on, at CHAOS 0, 50 and 100 %. The
// "realtime" counter is seconds of audio rendered per second of CPU: how many
// times faster than real time one player runs.
//
// renderPattern: the processor's offline render of one pile entry into a WAV
// file, as a drag-out waits for it on the message thread: a 16-step pattern
// of a two-bar loop at 120 BPM rolled at CHAOS 0, 50 and 100 %, with FILL EVERY
// bar and two saved fills, the drive and a trim of -3 dB.
#include "engine/Log.h"
#include "engine/LoopData.h"
#include "engine/Shuffler.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GridSlices.h"
#include "tests/support/RenderCase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double beatsPerSample = 2.0 / rate; // 120 BPM

struct Rig
{
    LoopData loop;
    SliceMap map;
    std::unique_ptr<Shuffler> player = std::make_unique<Shuffler>();

    explicit Rig (float chaos)
    {
        // Four beats at 120 BPM, a hit on every sixteenth: kick, hat, snare, hat.
        const int perSlice = 6000;
        loop.sampleRate = rate;
        loop.audio.setSize (2, 16 * perSlice);
        juce::Random random (11);
        const Bone classes[] = { Bone::kick, Bone::hat, Bone::snare, Bone::hat };
        for (int s = 0; s < 16; ++s)
        {
            for (int i = 0; i < perSlice; ++i)
            {
                const float decay = std::exp (-(float) i / (s % 2 == 0 ? 2500.0f : 600.0f));
                const float tone = s % 4 == 0 ? std::sin ((float) i * 0.012f) : random.nextFloat() * 2.0f - 1.0f;
                loop.audio.setSample (0, s * perSlice + i, 0.8f * decay * tone);
                loop.audio.setSample (1, s * perSlice + i, 0.7f * decay * tone);
            }
            map.startBeats.push_back (s * 0.25);
            map.startSamples.push_back (s * perSlice);
            map.lengths.push_back (perSlice);
            map.sliceClass.push_back (classes[s % 4]);
            map.levels.push_back (s % 2 == 0 ? 0.8f : 0.3f);
            map.lowShares.push_back (s % 4 == 0 ? 0.8f : 0.1f);
            map.highShares.push_back (s % 4 == 2 ? 0.5f : 0.9f);
            map.firstHit.push_back (s);
            map.hitBeats.push_back (s * 0.25);
            map.hitSamples.push_back (s * perSlice);
        }
        map.firstHit.push_back (16);
        map.lengthBeats = 4.0;
        map.id = 1;

        player->prepare (rate);
        player->steps = 16;
        for (int i = 0; i < 16; ++i)
            player->stepSlice[(size_t) i] = i;
        player->fx.amount = std::clamp ((chaos - 0.3f) / 0.7f, 0.0f, 1.0f);
        player->roll (chaos, 0x9E3779B1u, &map, true, ShufflerFlavours::everySwitch());
    }
};

void renderLoop (benchmark::State& state)
{
    const float chaos = (float) state.range (0) / 100.0f;
    Rig rig (chaos);
    juce::AudioBuffer<float> out (2, block);
    double beat = 0.0;
    std::uint32_t rolls = 1;
    for (auto _ : state)
    {
        out.clear();
        rig.player->render (out, 0, block, beat, beatsPerSample, rig.loop, rig.map);
        const double next = beat + block * beatsPerSample;
        if (std::floor (next / 4.0) != std::floor (beat / 4.0))
        {
            // A new pass: a new pattern with a fill in its last beat, as the
            // processor plays it at these settings.
            rig.player->roll (chaos, (++rolls) * 0x9E3779B1u, &rig.map, true, ShufflerFlavours::everySwitch());
            rig.player->setFill (3.0, 4.0, 0.0, chaos, rolls, &rig.map, ShufflerFlavours::everySwitch(), 0.0f);
        }
        beat = next;
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
    state.counters["realtime"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (renderLoop)->Arg (0)->Arg (50)->Arg (100)->Unit (benchmark::kMicrosecond);

void renderPattern (benchmark::State& state)
{
    const auto chaos = (float) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::createTempFile ("render-bench");
    VantorikProcessor::captureFolderForTests = folder.getChildFile ("captures");
    Log::fileForTests = folder.getChildFile ("bench.log");

    auto processor = std::make_unique<VantorikProcessor> (false);
    auto& p = *processor;
    const auto entry = RenderCase::setUp (p, chaos);

    for (auto _ : state)
    {
        const auto file = p.renderPattern (entry.steps, 1);
        state.PauseTiming();
        if (! file.existsAsFile())
            state.SkipWithError ("nothing rendered");
        file.deleteFile();
        state.ResumeTiming();
    }
    processor.reset();
    folder.deleteRecursively();
    VantorikProcessor::captureFolderForTests = juce::File();
    Log::fileForTests = juce::File();
}
BENCHMARK (renderPattern)->Arg (0)->Arg (50)->Arg (100)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace

BENCHMARK_MAIN();
