// A roll and a fill on a 256-slice map, the largest a loop can be cut into.
// Both may run on the audio thread at a new pass or bar, so they must stay far
// below one block's time.
#include "engine/Shuffler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
SliceMap bigMap()
{
    SliceMap map;
    const Bone classes[] = { Bone::kick, Bone::hat, Bone::snare, Bone::hat };
    const float levels[] = { 1.0f, 0.4f, 0.8f, 0.3f };
    for (int i = 0; i < 256; ++i)
    {
        map.startBeats.push_back (i * 0.25);
        map.startSamples.push_back (i * 6000);
        map.lengths.push_back (6000);
        map.sliceClass.push_back (classes[i % 4]);
        map.levels.push_back (levels[i % 4]);
        map.lowShares.push_back (i % 4 == 0 ? 0.8f : 0.1f);
        map.highShares.push_back (i % 4 == 2 ? 0.5f : 0.9f);
        map.firstHit.push_back (i);
        map.hitBeats.push_back (i * 0.25);
        map.hitSamples.push_back (i * 6000);
    }
    map.firstHit.push_back (256);
    map.lengthBeats = 64.0;
    map.id = 1;
    return map;
}

std::unique_ptr<Shuffler> bigPlayer()
{
    auto player = std::make_unique<Shuffler>();
    player->steps = 256;
    for (int i = 0; i < 256; ++i)
        player->stepSlice[(size_t) i] = i;
    return player;
}

void rollBigMap (benchmark::State& state)
{
    const auto map = bigMap();
    auto player = bigPlayer();
    const float chaos = (float) state.range (0) / 100.0f;
    std::uint32_t n = 0;
    for (auto _ : state)
    {
        player->roll (chaos, (++n) * 0x9E3779B1u, &map, true, ShufflerFlavours::everySwitch());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (rollBigMap)->Arg (0)->Arg (25)->Arg (50)->Arg (80)->Arg (100)->Unit (benchmark::kMicrosecond);

void fillBigMap (benchmark::State& state)
{
    const auto map = bigMap();
    auto player = bigPlayer();
    std::uint32_t n = 0;
    for (auto _ : state)
    {
        // A four-beat fill at the loop's end, the longest FILL LENGTH.
        player->setFill (60.0, 64.0, 60.0, 0.8, (++n) * 0x9E3779B1u, &map, ShufflerFlavours::everySwitch(), 0.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (fillBigMap)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
