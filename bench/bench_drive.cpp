// The drive alone at 48 kHz stereo: working at a steady amount, ramping its
// amount all the time, and idle, in host blocks of 64 and 512 samples. Each
// case works the same two seconds of a drum-like signal in a fixed number of
// runs, so that instruction counts compare between builds.
// "x_realtime" is seconds of audio worked per second of CPU.
#include "engine/Drive.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int seconds = 2;

juce::AudioBuffer<float> drums()
{
    const int n = (int) rate * seconds;
    juce::AudioBuffer<float> b (2, n);
    juce::Random r (3);
    const double pi = juce::MathConstants<double>::pi;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const int t = i % 6000;
            const double env = std::exp (-t / 1200.0);
            const double v = 0.7 * env * std::sin (2.0 * pi * (55.0 + 180.0 * env) * t / rate) + 0.08 * (r.nextDouble() - 0.5);
            b.setSample (ch, i, (float) v);
        }
    return b;
}

// mode 0: amount 1.1 throughout; 1: the amount moving every block; 2: amount 0.
void driveCase (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const int mode = (int) state.range (1);
    const auto source = drums();
    juce::AudioBuffer<float> buffer (source);
    Drive drive;
    drive.prepare (rate, block);
    for (auto _ : state)
    {
        drive.reset();
        buffer.makeCopyOf (source, true);
        for (int at = 0; at + block <= buffer.getNumSamples(); at += block)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, at, block);
            const float amount = mode == 0 ? 1.1f : (mode == 1 ? 0.55f + 0.5f * (float) std::sin (at * 0.0003) : 0.0f);
            drive.process (piece, block, amount);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations() * seconds, benchmark::Counter::kIsRate);
}
BENCHMARK (driveCase)->ArgsProduct ({ { 64, 512 }, { 0, 1, 2 } })->ArgNames ({ "block", "mode" })->Iterations (20);
} // namespace

BENCHMARK_MAIN();
