// The output of whole seeded runs through processBlock and of the offline
// render, pinned to the bit.
// Work that only makes the audio code faster must leave these hashes as they
// are, in the plain build and in the build with the wide-vector clones alike;
// a change meant to alter the sound renews them in a commit of its own.
#include "ProcessorFixture.h"
#include "support/PlayingCases.h"
#include "support/RenderCase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
class OutputHashTest : public ProcessorTest
{
};

// FNV-1a, 64 bits, over the bytes of every output float, channel by channel
// within each block.
struct Fnv1a
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    void add (const float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                value ^= (bits >> (8 * b)) & 0xFFu;
                value *= 0x100000001b3ull;
            }
        }
    }
};

struct Heard
{
    std::uint64_t hash = 0;
    float peak = 0.0f;
};

Heard play (const PlayingCase& c, double seconds)
{
    PlayingCases::Run run (c);
    Fnv1a hash;
    float peak = 0.0f;
    for (int done = 0; done < (int) (seconds * PlayingCases::rate); done += c.block)
    {
        const auto& buffer = run.next();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            hash.add (buffer.getReadPointer (ch), c.block);
        peak = std::max (peak, buffer.getMagnitude (0, c.block));
    }
    return { hash.value, peak };
}

TEST_F (OutputHashTest, SeededRunsGiveTheStoredOutputBitForBit)
{
    // Eight seconds: four bars at 120 BPM, with their rolls, fills and sends.
    struct Expected
    {
        PlayingCase c;
        std::uint64_t hash;
    };
    const Expected cases[] = {
        { PlayingCases::defaults, 0x834a222163f59d4dull },
        { PlayingCases::heaviest, 0x5a2012985d11b7c7ull },
        { PlayingCases::straight, 0x3766f787643cf9c0ull },
        { PlayingCases::pitched, 0xeb382c04e104f8e8ull },
    };
    for (const auto& e : cases)
    {
        const auto run = play (e.c, 8.0);
        EXPECT_EQ (run.hash, e.hash) << e.c.name << ": 0x" << std::hex << run.hash;
        // A run that played silence would pin nothing.
        EXPECT_GT (run.peak, 0.05f) << e.c.name;
    }
}

TEST_F (OutputHashTest, RenderedPatternsGiveTheStoredAudioBitForBit)
{
    // The samples the render would write, before the file rounds them.
    struct Expected
    {
        float chaos;
        std::uint64_t hash;
    };
    const Expected cases[] = {
        { 0.0f, 0xd2cc204745013299ull },
        { 100.0f, 0x2037126f032d99b0ull },
    };
    for (const auto& e : cases)
    {
        VantorikProcessor p (false);
        const auto entry = RenderCase::setUp (p, e.chaos);
        const auto rendered = p.renderPatternAudio (entry.steps, entry.id);
        ASSERT_GT (rendered.audio.getNumSamples(), 0) << e.chaos;
        Fnv1a hash;
        for (int ch = 0; ch < rendered.audio.getNumChannels(); ++ch)
            hash.add (rendered.audio.getReadPointer (ch), rendered.audio.getNumSamples());
        EXPECT_EQ (hash.value, e.hash) << "CHAOS " << e.chaos << ": 0x" << std::hex << hash.value;
        EXPECT_GT (rendered.audio.getMagnitude (0, rendered.audio.getNumSamples()), 0.05f) << e.chaos;
    }
}
} // namespace
