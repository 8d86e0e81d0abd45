// Loop analysis of the longest loop a file may give (60 s, stereo, 48 kHz):
// what the user waits for when a loop is dropped, cut or captured.
#include "engine/LoopData.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A 120 BPM kit: kick on the beats, snare on two and four, hats on the
// eighths, a ringing tone every bar, and a little noise under all of it.
const LoopData& minuteLoop()
{
    static const LoopData loop = []
    {
        constexpr double rate = 48000.0;
        constexpr double pi = 3.14159265358979323846;
        LoopData made;
        made.sampleRate = rate;
        made.audio.setSize (2, (int) (60 * rate));
        made.audio.clear();

        juce::uint32 state = 1;
        auto noise = [&state]
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (double) (state & 0xFFFFFF) / 8388608.0 - 1.0;
        };

        const int eighth = (int) (rate / 4);
        for (int step = 0; step * eighth < made.audio.getNumSamples(); ++step)
        {
            const int start = step * eighth;
            for (int i = 0; i < eighth && start + i < made.audio.getNumSamples(); ++i)
            {
                const double t = i / rate;
                double x = 0.3 * noise() * std::exp (-t / 0.015); // hat
                if (step % 2 == 0)
                    x += 0.9 * std::sin (2 * pi * (50 + 100 * std::exp (-t / 0.03)) * t) * std::exp (-t / 0.045);
                if (step % 4 == 2)
                    x += (0.35 * std::sin (2 * pi * 190 * t) + 0.6 * noise()) * std::exp (-t / 0.04);
                if (step % 8 == 5)
                    x += 0.4 * std::sin (2 * pi * 330 * t) * std::exp (-t / 0.3);
                x += 0.01 * noise();
                made.audio.setSample (0, start + i, (float) x);
                made.audio.setSample (1, start + i, (float) (0.9 * x));
            }
        }
        return made;
    }();
    return loop;
}

void peaks (benchmark::State& state)
{
    auto loop = minuteLoop();
    for (auto _ : state)
    {
        loop.computePeaks (8192);
        benchmark::DoNotOptimize (loop.peaks.data());
    }
}

void findHits (benchmark::State& state)
{
    const auto& loop = minuteLoop();
    for (auto _ : state)
        benchmark::DoNotOptimize (loop.findHits (50.0f));
}

void classify (benchmark::State& state)
{
    const auto& loop = minuteLoop();
    const auto hits = loop.findHits (50.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (loop.classify (hits));
    state.counters["hits"] = (double) hits.size();
}

void detectKind (benchmark::State& state)
{
    const auto& loop = minuteLoop();
    for (auto _ : state)
        benchmark::DoNotOptimize (loop.detectKind());
}

// What a new file costs: peaks, hits, classes and the kind together.
void wholeAnalysis (benchmark::State& state)
{
    auto loop = minuteLoop();
    for (auto _ : state)
    {
        loop.computePeaks (8192);
        loop.hits = loop.findHits (50.0f);
        loop.hitClass = loop.classify (loop.hits);
        benchmark::DoNotOptimize (loop.detectKind());
    }
}
} // namespace

BENCHMARK (peaks)->Unit (benchmark::kMillisecond);
BENCHMARK (findHits)->Unit (benchmark::kMillisecond);
BENCHMARK (classify)->Unit (benchmark::kMillisecond);
BENCHMARK (detectKind)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeAnalysis)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
