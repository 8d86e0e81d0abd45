/*
 * Moves a finished pattern from nextPattern into the live shuffler while the player may be
 * running. The message side calls snapshotPattern, changes the copy, then calls postPattern and
 * settlePattern. The audio thread normally takes the post in takePattern; if no block seems due,
 * settlePattern copies it instead. A compare-and-exchange on patternHandOver lets just one side
 * claim a post, and liveTablesSequence is odd during the copy so that readLivePattern can tell a
 * torn read and retry.
 */
#include "processor/PluginProcessor.h"
#include "processor/LiveUse.h"
#include <algorithm>

// How new live tables travel from the message side to the live player (the
// protocol is described in LiveUse.h).

namespace
{
// Each element is atomic but the table as a whole is not. Consistency between elements comes from
// the hand-over state and the sequence count around the copy.
template <typename T>
void copyTable (const Shuffler::Table<T>& from, Shuffler::Table<T>& to) noexcept
{
    for (size_t i = 0; i < from.size(); ++i)
        to[i].store (from[i].load (std::memory_order_relaxed), std::memory_order_relaxed);
}

enum HandOver : int
{
    idle = 0,
    posted = 1,
    messageCopies = 2,
    audioCopies = 3
};
} // namespace

// The pattern serial is not copied; whoever installs the tables moves it on, and only for a new
// pattern.
void VantorikProcessor::copyPattern (const Shuffler& from, Shuffler& to) noexcept
{
    copyTable (from.stepSlice, to.stepSlice);
    copyTable (from.stepFx, to.stepFx);
    copyTable (from.stepLocked, to.stepLocked);
    copyTable (from.sliceSkipped, to.sliceSkipped);
    copyTable (from.slicePitch, to.slicePitch);
    copyTable (from.sliceDb, to.sliceDb);
    copyTable (from.sliceNever, to.sliceNever);
    copyTable (from.sliceAlways, to.sliceAlways);
    to.steps.store (from.steps.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void VantorikProcessor::snapshotPattern()
{
    // An earlier post must be finished first, because the audio thread may read nextPattern while
    // it is posted. The copy may run more than once if a live write overlaps it, which is harmless
    // as it overwrites everything.
    settlePattern();
    readLivePattern ([this] { copyPattern (shuffler, nextPattern); });
}

void VantorikProcessor::postPattern (int mapId, bool isNewPattern) noexcept
{
    nextPatternMapId.store (mapId);
    nextPatternIsNew.store (isNewPattern);
    // Stored last, so a thread that sees posted also sees the map id, the flag and the tables
    // written before it.
    patternHandOver.store (posted);
}

void VantorikProcessor::settlePattern()
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (;;)
    {
        const int state = patternHandOver.load();
        if (state == idle)
            return;
        if (state == posted)
        {
            // A block is due when one began within a few block lengths; then
            // the audio thread copies the tables in. Otherwise (no audio, or a
            // host that has stopped calling) this side does it.
            const auto now = juce::Time::getMillisecondCounterHiRes();
            const double rate = sampleRate.load();
            const double blockMs = rate > 0.0 ? 1000.0 * lastBlockSamples.load() / rate : 0.0;
            // At 48000 Hz a block of 512 samples lasts about 10.7 ms, giving a patience of about
            // 43 ms; 64 samples would give 5.3 ms, so the 20 ms floor applies. The second limit
            // below ends the wait when blocks keep coming but leave the post alone, as they do
            // when it is for another map.
            const double patience = std::max (20.0, 4.0 * blockMs);
            const bool blockDue = now - lastBlockMs.load() < patience && now - start < 250.0 + patience;
            // Reset on every turn, because a failed exchange overwrites it with the state it
            // found.
            int expected = posted;
            if (! blockDue && patternHandOver.compare_exchange_strong (expected, messageCopies))
            {
                // A block that began before the claim may still be rolling.
                const auto waitStart = juce::Time::getMillisecondCounterHiRes();
                while (liveTablesInUse.load() && juce::Time::getMillisecondCounterHiRes() - waitStart < 250.0)
                    juce::Thread::yield();
                liveTablesSequence.fetch_add (1);
                copyPattern (nextPattern, shuffler);
                liveTablesMapId.store (nextPatternMapId.load());
                if (nextPatternIsNew.load())
                    shuffler.patternSerial.fetch_add (1);
                liveTablesSequence.fetch_add (1);
                // Goes back to idle only after the copy and the closing sequence step, since idle
                // frees both pattern objects for other writers.
                patternHandOver.store (idle);
                return;
            }
        }
        juce::Thread::yield();
    }
}

void VantorikProcessor::rollLivePattern()
{
    passCount.store (0);
    const auto map = sliceMapCopy();
    snapshotPattern();
    // The local map pointer keeps the map alive through the roll. It may be null, and the post
    // then carries id 0.
    nextPattern.roll (chaos01(), takeRollSeed(), map.get(), grooveOn(), flavours());
    postPattern (map != nullptr ? map->id : 0, true);
    settlePattern();
    changeCount.fetch_add (1);
}

void VantorikProcessor::beginLiveWrite() noexcept
{
    // The fence keeps the table writes from becoming visible before the odd count. A reader that
    // started at 4 and then finds 5 or 6 reads again.
    liveTablesSequence.fetch_add (1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
}

void VantorikProcessor::endLiveWrite() noexcept
{
    liveTablesSequence.fetch_add (1, std::memory_order_release);
}

// Runs on the audio thread and never waits: a post it cannot take is left for later. It needs this
// block's audioSliceMap to be chosen already.
void VantorikProcessor::takePattern() noexcept
{
    const int state = patternHandOver.load();
    // While the message side is copying, this block must not write the live tables itself.
    liveTablesWritable = state != messageCopies;
    if (state != posted)
        return;

    // Tables for a map this block does not hold wait for the block that takes it.
    const int held = audioSliceMap != nullptr ? audioSliceMap->id : 0;
    if (nextPatternMapId.load() != held)
        return;
    int expected = posted;
    if (! patternHandOver.compare_exchange_strong (expected, audioCopies))
    {
        // The exchange failed because the message side claimed the post after the load above, so
        // its copy is now under way.
        liveTablesWritable = false;
        return;
    }

    beginLiveWrite();
    copyPattern (nextPattern, shuffler);
    liveTablesMapId.store (held);
    if (nextPatternIsNew.load())
        shuffler.patternSerial.fetch_add (1);
    endLiveWrite();
    patternHandOver.store (idle);
}
