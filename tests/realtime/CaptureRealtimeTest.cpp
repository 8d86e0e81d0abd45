#include "tests/engine/CaptureSong.h"
#include "tests/realtime/AllocationCounter.h"

#include <gtest/gtest.h>

// The audio thread's side of the capture ring, every path of it: recording,
// host loops, jumps, waiting and before-jump requests, errors and deliveries
// spread over many blocks. None of it may touch the heap.
TEST (CaptureRealtime, FeedGrabAndDeliveryNeverAllocate)
{
    for (const int blockSize : { 64, 512 })
    {
        CaptureSong song (blockSize);
        AllocationCounter counter;

        song.ask (1); // nothing played yet: an error
        song.idle();
        song.capture.resultReady.store (false);

        song.playBeats (16.0);
        song.position = 0.0; // a host loop of four bars
        song.playBeats (30.0);
        song.ask (8, 0, true);
        EXPECT_GT (song.settle (true), 0);
        song.capture.resultReady.store (false);

        song.ask (8, 0, true);
        song.playBeats (2.0);
        song.position += 5.0; // a jump serves the waiting request
        EXPECT_GT (song.settle (true), 0);
        song.capture.resultReady.store (false);

        song.playBeats (9.0);
        song.ask (2, 0, false, true);
        EXPECT_GT (song.settle (true), 0);
        song.capture.resultReady.store (false);

        song.idle();
        song.ask (4, 1);
        EXPECT_GT (song.settle(), 0);

        EXPECT_EQ (counter.count(), 0) << "blocks of " << blockSize;
    }
}

TEST (CaptureRealtime, TheCounterSeesAnAllocation)
{
    // Held in a volatile so the compiler cannot drop the pair.
    static int* volatile held = nullptr;
    AllocationCounter counter;
    held = new int (3);
    EXPECT_EQ (counter.count(), 1);
    delete held;
}
