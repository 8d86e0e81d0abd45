#pragma once

#include <cstdint>

// Counts the heap allocations made on the calling thread while an instance
// lives, through a replaced global operator new. Real-time code under test
// runs on the test's own thread, so other threads (JUCE's, the test runner's)
// never spoil the count.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Allocations on this thread since this counter was made.
    [[nodiscard]] int64_t count() const noexcept;

private:
    int64_t start;
};
