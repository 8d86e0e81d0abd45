// The whole audio callback: processBlock at 48 kHz stereo with a starter kit
// playing under a 120 BPM host, every effect and the drive on, a fill every
// bar, new patterns at the passes CHAOS asks for, and MIX at 50 % WITH LOOP
// (so the straight player runs too). Blocks of 64 and 512 samples at CHAOS 0,
// 50 and 100 %. The "realtime" counter is seconds of audio per second of CPU:
// how many times faster than real time one instance runs on one core.
//
// processCase: the named settings of tests/support/PlayingCases.h (defaults,
// heaviest, straight, pitched), the same runs the output-hash test pins down.
// Every random source is seeded, so two runs time the same work.
#include "engine/StarterLoops.h"
#include "processor/PluginProcessor.h"
#include "bench/SteadyHost.h"
#include "tests/support/PlayingCases.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double rate = 48000.0;

void processBlock (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const auto chaos = (float) state.range (1);

    SteadyHost host;
    auto processor = std::make_unique<VantorikProcessor> (false);
    auto& p = *processor;
    p.setPlayHead (&host);
    p.setPlain ("chaos", chaos);
    p.setPlain ("keep", 0.0f);
    p.setPlain ("fillevery", 1.0f);
    p.setPlain ("mix", 50.0f);
    for (const char* id : { "rev", "pitch", "pan", "filter", "stutter", "volume", "reverb", "delay", "drive" })
        p.setPlain (id, 1.0f);
    p.mixWithTrack = false;
    p.mixWithPinned = true;
    p.rollCounter = 1;
    p.fillRandom.setSeed (0x5EED);
    p.prepareToPlay (rate, block);
    p.setLoop (StarterLoops::kit (0), {});

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        host.ppq += block * 2.0 / rate;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    p.setPlayHead (nullptr);

    state.counters["realtime"] =
        benchmark::Counter ((double) state.iterations() * block / rate, benchmark::Counter::kIsRate);
}

void processCase (benchmark::State& state, const PlayingCase& c)
{
    SteadyHost host;
    auto processor = std::make_unique<VantorikProcessor> (false);
    auto& p = *processor;
    p.setPlayHead (&host);
    PlayingCases::start (p, c);

    juce::AudioBuffer<float> buffer (2, c.block);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        host.ppq += c.block * 2.0 / rate;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    p.setPlayHead (nullptr);

    state.counters["realtime"] =
        benchmark::Counter ((double) state.iterations() * c.block / rate, benchmark::Counter::kIsRate);
}
} // namespace

// A fixed 20 seconds of audio per case: every run, old code or new, times the
// same stretch of the song.
constexpr benchmark::IterationCount blocksOf (const PlayingCase& c)
{
    return (benchmark::IterationCount) (20.0 * rate) / c.block;
}

BENCHMARK (processBlock)->ArgsProduct ({ { 64, 512 }, { 0, 50, 100 } })->ArgNames ({ "block", "chaos" })->MinTime (1.0);
BENCHMARK_CAPTURE (processCase, defaults, PlayingCases::defaults)->Iterations (blocksOf (PlayingCases::defaults));
BENCHMARK_CAPTURE (processCase, heaviest, PlayingCases::heaviest)->Iterations (blocksOf (PlayingCases::heaviest));
BENCHMARK_CAPTURE (processCase, straight, PlayingCases::straight)->Iterations (blocksOf (PlayingCases::straight));
BENCHMARK_CAPTURE (processCase, pitched, PlayingCases::pitched)->Iterations (blocksOf (PlayingCases::pitched));

int main (int argc, char** argv)
{
    // The processor runs a timer and reads the settings; JUCE must be up.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
