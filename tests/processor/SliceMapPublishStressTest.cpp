#include "processor/LiveUse.h"
#include "support/SteadySong.h"
#include "tests/processor/SlicingFixture.h"

#include <thread>

class SliceMapPublishing : public SlicingTest
{
protected:
    // Clicky loops that CUT 1/16 cuts into 8 slices (2 beats) and 256 (64 beats).
    static std::pair<std::shared_ptr<LoopData>, std::shared_ptr<LoopData>> smallAndLarge (double rate)
    {
        auto small = makeLoop (2 * 2000, 2, rate);
        auto large = makeLoop (64 * 500, 64, rate);
        for (auto* loop : { small.get(), large.get() })
            for (int i = 0; i < loop->audio.getNumSamples(); i += 97)
                loop->audio.setSample (0, i, 0.5f);
        return { small, large };
    }
};

// One thread keeps republishing an 8-slice and a 256-slice map (with rolls and
// edits in between) while another plays blocks the way the audio thread does:
// try the lock, take a new map, then use the live player only inside a
// LiveUse whose tables fit the map it holds. Under the sanitizers any index
// past a map's lists fails the run; the checks below catch tables that
// belong to another map even where the renderer would have clamped them.
TEST_F (SliceMapPublishing, RepublishingMapsWhileBlocksRenderNeverMixesTwoMaps)
{
    constexpr double rate = 8000.0;
    VantorikProcessor p (false);
    setCut (p, 1);
    p.setPlain ("chaos", 80.0f);
    p.shuffler.prepare (rate);
    p.straightShuffler.prepare (rate);
    p.straightShuffler.straight = true;

    const auto [small, large] = smallAndLarge (rate);
    p.setLoop (small, {});

    std::atomic<bool> done { false };
    std::atomic<int> fitting { 0 }, mismatches { 0 };

    std::thread audio ([&] {
        std::shared_ptr<const LoopData> heldLoop;
        SliceMap::Ptr heldMap;
        juce::AudioBuffer<float> block (2, 64);
        double beat = 0.0;
        while (! done.load())
        {
            if (p.loopLock.tryEnter())
            {
                if (p.loop != heldLoop)
                    heldLoop = p.loop;
                if (p.sliceMap != heldMap)
                {
                    heldMap = p.sliceMap;
                    p.shuffler.reset();
                    if (heldMap != nullptr)
                        VantorikProcessor::resetPattern (p.straightShuffler, heldMap->slices());
                }
                p.loopLock.exit();
            }

            const VantorikProcessor::LiveUse use (p);
            if (heldLoop == nullptr || ! use.fits (heldMap.get()))
                continue;

            const int n = heldMap->slices();
            if (p.shuffler.steps.load() != n)
                mismatches.fetch_add (1);
            for (int i = 0; i < n; ++i)
                if (p.shuffler.stepSlice[(size_t) i].load() >= n)
                    mismatches.fetch_add (1);

            block.clear();
            p.shuffler.render (block, 0, 64, beat, 0.01, *heldLoop, *heldMap);
            p.straightShuffler.render (block, 0, 64, beat, 0.01, *heldLoop, *heldMap);
            if ((fitting.fetch_add (1) & 7) == 0)
                p.shuffler.roll (0.8f, p.takeRollSeed(), heldMap.get(), true, ShufflerFlavours::everySwitch());
            beat += 0.64;
        }
    });

    for (int round = 0; round < 300; ++round)
    {
        p.setLoop (round % 2 == 0 ? large : small, {});
        p.rollNow();
        p.toggleMute (round % 8);
        p.setSliceDb (round % 8, -6);

        // What the timer does with the retired list.
        const juce::SpinLock::ScopedLockType lock (p.loopLock);
        std::erase_if (p.retired, [] (const auto& object) { return object.use_count() == 1; });
    }

    // Let the audio side see the last map too before it stops.
    const auto waitStart = juce::Time::getMillisecondCounter();
    const int seen = fitting.load();
    while (fitting.load() < seen + 20 && juce::Time::getMillisecondCounter() - waitStart < 5000)
        std::this_thread::yield();
    done = true;
    audio.join();

    EXPECT_EQ (mismatches.load(), 0);
    EXPECT_GT (fitting.load(), 20);
}

// The same race through the processor's own audio block: every block either
// plays the map it took with tables written for it, or sits out.
TEST_F (SliceMapPublishing, ProcessBlocksStayWithinTheirMapWhileMapsAreRepublished)
{
    constexpr double rate = 8000.0;
    constexpr int blockSize = 64;
    VantorikProcessor p (false);
    setCut (p, 1);
    p.setPlain ("chaos", 90.0f);
    p.setPlain ("mix", 100.0f);
    SteadySong song;
    p.setPlayHead (&song);
    p.prepareToPlay (rate, blockSize);

    const auto [small, large] = smallAndLarge (rate);
    p.setLoop (small, {});

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 }, nonFinite { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (! done.load())
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite.fetch_add (1);
            song.advance (blockSize, rate);
            blocks.fetch_add (1);
        }
    });

    for (int round = 0; round < 200; ++round)
    {
        p.setLoop (round % 2 == 0 ? large : small, {});
        p.rollNow();
        const juce::SpinLock::ScopedLockType lock (p.loopLock);
        std::erase_if (p.retired, [] (const auto& object) { return object.use_count() == 1; });
    }
    const int seen = blocks.load();
    const auto waitStart = juce::Time::getMillisecondCounter();
    while (blocks.load() < seen + 20 && juce::Time::getMillisecondCounter() - waitStart < 5000)
        std::this_thread::yield();
    done = true;
    audio.join();
    p.setPlayHead (nullptr);

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (blocks.load(), 20);
    EXPECT_TRUE (p.diceRunning.load());
}
