#pragma once

#include <atomic>
#include <cstdint>

// The plain values a fill travels as: from the planner to the dice, from the
// audio thread to the pile, and from a recalled pile entry back to the audio
// thread.

// One fill as it was heard, so a recalled pile entry can replay it.
struct SavedFill
{
    float amount = 0.0f;      // CHAOS strength, 0..1
    float pitch = 0.0f;       // semitones, -24..24
    std::uint32_t seed = 1;   // handed to the player's fill
};

// What fill planning decided for one song bar; only `active` is defined
// when it is false.
struct FillPlan
{
    double fillStart = 0.0;
    double fillEnd = 0.0;
    double barStart = 0.0;
    double amount = 0.0;
    float pitch = 0.0f;
    std::uint32_t seed = 1;
    bool active = false;
};

// One slot of the ring of fills heard, audio thread to timer.
struct HeardFill
{
    SavedFill fill;
    int serial = 0; // the live player's pattern serial when it was planned
};

// One slot of the recalled-fills table: single atomics, so the audio
// thread never reads a half-written value.
struct RecalledFill
{
    std::atomic<float> amount { 0.0f };
    std::atomic<float> pitch { 0.0f };
    std::atomic<std::uint32_t> seed { 1 };
};
