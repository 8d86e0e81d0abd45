/*
 * Swaps the processor's loop 200 times on the test thread while a second thread runs audio blocks,
 * so the slice count jumps between 8 and 256 during playback. The audio thread only counts into
 * atomics; the checks read them after the join. Retired objects are freed on the test thread,
 * under the loop lock.
 */
#include "processor/PluginProcessor.h"
#include "support/SteadySong.h"
#include "tests/processor/SlicingFixture.h"

#include <thread>

class SliceMapPublishing : public SlicingTest
{
protected:
    // Clicky loops that CUT 1/16 cuts into 8 slices (2 beats) and 256 (64 beats).
    static std::pair<std::shared_ptr<LoopData>, std::shared_ptr<LoopData>> smallAndLarge (double rate)
    {
        // A 1/16 slice is a quarter beat: 500 samples here, 125 in the large loop, so indices from
        // one map do not fit the other.
        auto small = makeLoop (2 * 2000, 2, rate);
        auto large = makeLoop (64 * 500, 64, rate);
        for (auto* loop : { small.get(), large.get() })
            for (int i = 0; i < loop->audio.getNumSamples(); i += 97)
                loop->audio.setSample (0, i, 0.5f);
        return { small, large };
    }
};

// Maps republished while the processor's own audio block plays on another
// thread: no block ever turns out a non-finite sample.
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
        // A use count of 1 leaves the list as the last owner; an object still held elsewhere waits
        // for a later round.
        const juce::SpinLock::ScopedLockType lock (p.loopLock);
        std::erase_if (p.retired, [] (const auto& object) { return object.use_count() == 1; });
    }
    // Twenty more blocks after the last swap let the final map be played too; a stalled audio
    // thread ends the wait after 5 seconds.
    const int seen = blocks.load();
    const auto waitStart = juce::Time::getMillisecondCounter();
    while (blocks.load() < seen + 20 && juce::Time::getMillisecondCounter() - waitStart < 5000)
        std::this_thread::yield();
    done = true;
    audio.join();
    // song is destroyed before p, so the pointer is cleared, and only after the join since blocks
    // read it.
    p.setPlayHead (nullptr);

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (blocks.load(), 20);
    EXPECT_TRUE (p.diceRunning.load());
}
