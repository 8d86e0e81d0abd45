#pragma once

#include <juce_core/juce_core.h>

#include "engine/Shuffler.h"

#include <atomic>
#include <cstdint>

// Both sides' state of the live tables' hand-over (protocol in LiveUse.h).
struct PatternHandOverState
{
    // Id of the map the live player's tables were written for; 0 before the
    // first map.
    std::atomic<int> liveTablesMapId { 0 };
    // Set by the audio thread for the span of a LiveUse (one processMain).
    // With patternHandOver it forms a Dekker handshake, so both are
    // sequentially consistent atomics.
    std::atomic<bool> liveTablesInUse { false };

    // Where the message side builds the next live tables; its playback parts
    // are never used. Message side, except while posted (audio reads it then).
    Shuffler nextPattern;
    // 0 idle, 1 posted, 2 being copied in by the message side, 3 by the audio thread.
    std::atomic<int> patternHandOver { 0 };
    // The map id the posted tables belong to (0: none) and whether they are
    // a new pattern (the live pattern serial then moves on).
    std::atomic<int> nextPatternMapId { 0 };
    std::atomic<bool> nextPatternIsNew { false };
    // Odd while the live tables are being written.
    std::atomic<std::uint32_t> liveTablesSequence { 0 };
    // When the last block began (ms, JUCE's hi-res counter) and its length, so
    // the message side knows whether a block will come to take a post.
    std::atomic<double> lastBlockMs { -1.0e12 };
    std::atomic<int> lastBlockSamples { 0 };
    // This block may write the live tables (audio thread only).
    bool liveTablesWritable = true;

    // Message side: runs read on the live tables until it ran over a whole
    // pattern (no audio-thread write in between).
    template <typename Read>
    void readLivePattern (Read&& read) const
    {
        for (;;)
        {
            const auto before = liveTablesSequence.load (std::memory_order_acquire);
            if ((before & 1u) == 0)
            {
                read();
                std::atomic_thread_fence (std::memory_order_acquire);
                if (liveTablesSequence.load (std::memory_order_relaxed) == before)
                    return;
            }
            juce::Thread::yield();
        }
    }
};
