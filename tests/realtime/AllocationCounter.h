#pragma once

#include <cstdint>

// Counts, on the calling thread while an instance lives, every call into the
// C heap (malloc, calloc, realloc, free of a real block, aligned_alloc,
// posix_memalign) and every pthread_mutex_lock. The program replaces those C
// functions, so JUCE's HeapBlock, MemoryBlock and AudioBuffer are seen as well
// as operator new, which goes through malloc. Real-time code under test runs
// on the counting thread, so other threads (JUCE's, the test runner's) never
// spoil the count.
//
// Under ThreadSanitizer the C functions belong to the sanitizer and are left
// alone: only operator new is counted there (heapIsWatched() says which).
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Heap calls plus mutex locks on this thread since this counter was made.
    [[nodiscard]] int64_t count() const noexcept;
    [[nodiscard]] int64_t heapCalls() const noexcept;
    [[nodiscard]] int64_t mutexLocks() const noexcept;

    // False when only operator new is counted (ThreadSanitizer builds).
    [[nodiscard]] static bool heapIsWatched() noexcept;

private:
    int64_t heapStart;
    int64_t lockStart;
};
