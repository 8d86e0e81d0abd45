// The worst block of a run in which playback restarts every few blocks (the
// host jumps, as it does when the user clicks around the song): 64-sample
// blocks at 48 and 192 kHz, a starter kit with every effect, the reverb and
// the delay sends and the drive on. A restart resets the live player (and its
// send lines), the drive, and primes the drive with the lead-in. The
// "worst_us" counter is the slowest block seen, "budget_us" the audio time
// one block holds; the worst block must stay well inside it.
#include "engine/StarterLoops.h"
#include "processor/PluginProcessor.h"
#include "bench/SteadyHost.h"
#include "bench/JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
void worstBlockWithRestarts (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int restartEvery = (int) state.range (1);
    constexpr int block = 64;

    SteadyHost host;
    auto processor = std::make_unique<VantorikProcessor> (false);
    auto& p = *processor;
    p.setPlayHead (&host);
    p.setPlain ("chaos", 80.0f);
    p.setPlain ("keep", 0.0f);
    p.setPlain ("fillevery", 1.0f);
    for (const char* id : { "rev", "pitch", "pan", "filter", "stutter", "volume", "reverb", "delay", "drive" })
        p.setPlain (id, 1.0f);
    p.prepareToPlay (rate, block);
    p.setLoop (StarterLoops::kit (0), {});

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // Play a while first so the send lines hold a long tail.
    for (int i = 0; i < (int) (rate * 4.0) / block; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        host.ppq += block * 2.0 / rate;
    }

    double worst = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        if (++blocks % restartEvery == 0)
            host.ppq += 1.5; // a jump: playback starts afresh
        buffer.clear();
        const auto start = std::chrono::steady_clock::now();
        p.processBlock (buffer, midi);
        const auto end = std::chrono::steady_clock::now();
        worst = std::max (worst, std::chrono::duration<double, std::micro> (end - start).count());
        host.ppq += block * 2.0 / rate;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    p.setPlayHead (nullptr);

    state.counters["worst_us"] = worst;
    state.counters["budget_us"] = 1.0e6 * block / rate;
    state.counters["restarts"] = (double) p.playbackRestarts.load();
}
} // namespace

BENCHMARK (worstBlockWithRestarts)
    ->ArgsProduct ({ { 48000, 192000 }, { 4 } })
    ->ArgNames ({ "rate", "restartEvery" })
    ->Iterations (20000);
