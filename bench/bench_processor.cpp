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
#include "processor/PluginProcessor.h"
#include "tests/support/PlayingCases.h"
#include "bench/JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;

void processCase (benchmark::State& state, const PlayingCase& c)
{
    PlayingCases::Run run (c);
    for (auto _ : state)
        benchmark::DoNotOptimize (run.next().getReadPointer (0));

    state.counters["realtime"] =
        benchmark::Counter ((double) state.iterations() * c.block / rate, benchmark::Counter::kIsRate);
}

void processBlock (benchmark::State& state)
{
    processCase (state, { "table", (int) state.range (0), (float) state.range (1), 0.0f, true, false });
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
