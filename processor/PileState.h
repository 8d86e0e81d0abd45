#pragma once

#include <juce_core/juce_core.h>

#include "processor/FillTypes.h"

#include <array>
#include <atomic>
#include <vector>

// One bone of the pile.
struct PileEntry
{
    // Fills kept with one entry, and replayed by a recall.
    static constexpr int maxSavedFills = 8;

    std::vector<int> steps; // one step code per step
    bool starred = false;
    int id = 0;
    std::vector<SavedFill> fills; // at most maxSavedFills, in the order heard
};

// The processor's pile and the fills that go with it. The entries and their
// counters are message side (the timer and the windows' operations); the
// heard-fill ring runs from the audio thread to the timer, and the recalled
// fills from a recall to the audio thread.
struct ProcessorPileState
{
    std::vector<PileEntry> pile;
    int pileVersion = 0;
    int nextPileId = 0;
    int currentPileId = 0;
    int pileSerial = 0;
    std::array<HeardFill, 32> heardFills {};
    juce::AbstractFifo heardFillFifo { 32 };
    std::array<RecalledFill, PileEntry::maxSavedFills> recalledFills {};
    std::atomic<int> recalledFillCount { 0 };
    std::atomic<int> recalledFillSerial { 0 };
    std::atomic<bool> recalledFillRestart { false };
    int recalledFillNext = 0;
    HeardFill pendingFill;
    bool pendingFillWaiting = false;

    // Odd while recallFills rewrites the table: the audio thread replays a
    // recalled fill only when it reads the same even value before and after
    // copying it, so a recall that overlaps the copy is never half heard.
    std::atomic<std::uint32_t> recalledFillSequence { 0 };
};
