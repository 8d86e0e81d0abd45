#include "tests/realtime/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// The counter is what every real-time test rests on: it must see the heap
// calls JUCE makes without operator new and the mutex a CriticalSection
// takes, on the thread that plays the audio, and nothing of other threads.

namespace
{
struct Seen
{
    int64_t heap = 0;
    int64_t locks = 0;
};

// Runs work on a thread of its own, as the host's audio thread would, and
// returns what a counter on that thread saw.
template <typename Work>
Seen onAudioThread (Work work)
{
    Seen seen;
    std::thread audio ([&] {
        AllocationCounter counter;
        work();
        seen.heap = counter.heapCalls();
        seen.locks = counter.mutexLocks();
    });
    audio.join();
    return seen;
}
} // namespace

TEST (AllocationCounterSelfTest, SeesJuceHeapCallsAndMutexLocksOnTheAudioThread)
{
    if (! AllocationCounter::heapIsWatched())
        GTEST_SKIP() << "only operator new is counted under ThreadSanitizer";

    juce::AudioBuffer<float> buffer (2, 64);
    const auto grown = onAudioThread ([&] { buffer.setSize (2, 8192); });
    EXPECT_GT (grown.heap, 0) << "AudioBuffer::setSize allocates through malloc";
    EXPECT_EQ (grown.locks, 0);

    const auto heapBlock = onAudioThread ([] {
        juce::HeapBlock<float> block;
        block.calloc (4096);
        block.realloc (8192);
    });
    EXPECT_GE (heapBlock.heap, 3) << "calloc, realloc and free";

    const auto memory = onAudioThread ([] { juce::MemoryBlock m (1000, true); });
    EXPECT_GE (memory.heap, 2);

    juce::CriticalSection section;
    const auto locked = onAudioThread ([&] { const juce::ScopedLock sl (section); });
    EXPECT_EQ (locked.heap, 0);
    EXPECT_EQ (locked.locks, 1);

    // A try-lock of a spin lock is no mutex call and no heap call.
    juce::SpinLock spin;
    const auto tried = onAudioThread ([&] { const juce::SpinLock::ScopedTryLockType t (spin); });
    EXPECT_EQ (tried.heap + tried.locks, 0);
}

TEST (AllocationCounterSelfTest, CountsNewAndDeleteHereAndNothingOfOtherThreads)
{
    std::atomic<int> stage { 0 };
    // Started before counting: making a std::thread allocates on this thread.
    std::thread other ([&] {
        while (stage.load() == 0)
            std::this_thread::yield();
        std::vector<float> big (100000);
        juce::AudioBuffer<float> b (2, 4096);
        juce::CriticalSection section;
        const juce::ScopedLock sl (section);
        stage.store (2);
    });

    static int* volatile held = nullptr;
    AllocationCounter counter;
    held = new int (3);
    EXPECT_EQ (counter.heapCalls(), 1);
    delete held;
    EXPECT_EQ (counter.heapCalls(), 2);

    stage.store (1);
    while (stage.load() != 2)
        std::this_thread::yield();
    EXPECT_EQ (counter.count(), 2) << "the other thread's heap calls and lock are its own";
    other.join();
}
