// The send effects and the drive at 48 kHz stereo in 512-sample host blocks.
// "x_realtime" is seconds of audio worked per second of CPU.
#include "engine/ChaosFx.h"
#include "engine/Drive.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void reportRealtime (benchmark::State& state)
{
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations() * block / rate, benchmark::Counter::kIsRate);
}

void ChaosFxBothSendsBusy (benchmark::State& state)
{
    ChaosFx fx;
    fx.prepare (rate);
    fx.amount = (float) state.range (0) / 100.0f;
    std::vector<float> revL (block), revR (block), delL (block), delR (block), outL (block), outR (block);
    juce::Random r (1);
    for (int i = 0; i < block; ++i)
    {
        revL[(size_t) i] = r.nextFloat() - 0.5f;
        revR[(size_t) i] = r.nextFloat() - 0.5f;
        delL[(size_t) i] = r.nextFloat() - 0.5f;
        delR[(size_t) i] = r.nextFloat() - 0.5f;
    }
    // One sixteenth at 120 BPM; the renderer hands the sends over 256 samples at a time.
    const double echo = 6000.0;
    for (auto _ : state)
    {
        for (int at = 0; at < block; at += 256)
            fx.process (&revL[(size_t) at], &revR[(size_t) at], &delL[(size_t) at], &delR[(size_t) at],
                        &outL[(size_t) at], &outR[(size_t) at], 256, echo, echo);
        benchmark::DoNotOptimize (outL.data());
        benchmark::ClobberMemory();
        for (auto* out : { &outL, &outR })
            std::fill (out->begin(), out->end(), 0.0f);
    }
    reportRealtime (state);
}
BENCHMARK (ChaosFxBothSendsBusy)->Arg (0)->Arg (100);

void DriveAt (benchmark::State& state)
{
    Drive drive;
    drive.prepare (rate, block);
    const float amount = (float) state.range (0) / 100.0f;
    juce::AudioBuffer<float> source (2, block), buffer (2, block);
    juce::Random r (2);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            source.setSample (ch, i, 0.6f * (r.nextFloat() - 0.5f));
    for (int k = 0; k < 20; ++k) // past the 50 ms ramp: the steady state is what plays
    {
        buffer.makeCopyOf (source, true);
        drive.process (buffer, block, amount);
    }
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        drive.process (buffer, block, amount);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    reportRealtime (state);
}
BENCHMARK (DriveAt)->Arg (110)->Arg (0);
} // namespace

BENCHMARK_MAIN();
