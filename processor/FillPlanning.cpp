/*
 * Plans the fills that close a group of bars and carries them between the message side and the
 * audio thread. planFill finds the song bar, has fillFor work out where the fill lies and how
 * strong it is, lets a recalled fill replace the amount, pitch and seed, and hands the result to
 * the shuffler. A freshly drawn fill then waits until reportHeardFill sees one of its steps
 * playing and puts it in the ring of heard fills. recallFills works the other way, writing a table
 * that readRecalledFill reads without a lock.
 */
#include "processor/PluginProcessor.h"
#include "processor/Params.h"

#include <cmath>

namespace
{
// x modulo m into [0, m): song bars before the start (negative) map into the
// pattern the same way as those after it.
double wrapInto (double x, double m) noexcept
{
    // Floor instead of fmod keeps the result positive: -1 in a pattern of 8 gives -1 + 8 = 7. For
    // a tiny negative x the sum can round up to m itself, which the next line turns into 0.
    const double r = x - std::floor (x / m) * m;
    return r >= m ? 0.0 : r;
}
} // namespace

// Fills fall on the last bar of each group: with every = 4, bars 3, 7 and 11, counted from 0. Zero
// turns them off.
bool VantorikProcessor::isFillBar (double bar) const noexcept
{
    const int every = fillEveryBars();
    return every > 0 && (int) std::fmod (bar, (double) every) == every - 1;
}

// The draws come in a fixed order of amount, pitch tries and seed, so a seeded generator gives the
// same plan again as long as the settings match. Changing that order changes the fills of every
// seeded caller.
VantorikProcessor::FillPlan VantorikProcessor::fillFor (double bar, double patternBeats, juce::Random& random) const
{
    FillPlan plan;
    if (! isFillBar (bar) || ! (patternBeats > 0.0))
        return plan;

    const auto lengthIndex = juce::jlimit (0, 2, (int) live.filllength->load (std::memory_order_relaxed));
    const double length = std::min (Params::fillLengthBeats[(size_t) lengthIndex], patternBeats);

    // CHAOS raises the lower limit: at 0.5 the amount lies between 0.75 and 1, and below 0.2 the
    // limit stays at 0.6.
    const double floorAmount = std::max (0.6, ((double) chaos01() + 1.0) * 0.5);
    plan.amount = floorAmount + (1.0 - floorAmount) * random.nextDouble();

    // Bar 3 with a pattern of 8 beats and a fill of 1 ends at 16, which wraps to 0. The start
    // becomes 7, and the end is written as 8 so that it does not come before the start.
    const double rawEnd = wrapInto ((bar + 1.0) * 4.0, patternBeats);
    plan.fillStart = wrapInto (rawEnd - length + patternBeats, patternBeats);
    plan.fillEnd = rawEnd < 1.0e-9 ? patternBeats : rawEnd;
    plan.barStart = wrapInto (bar * 4.0, patternBeats);

    // A fill shifted by less than a tone and a half hardly sounds like one, so
    // the dice try again, though never more than 20 times.
    static constexpr int musical[6] = { -12, -7, -5, 5, 7, 12 };
    const float t = live.transpose->load (std::memory_order_relaxed);
    const auto f = flavours();
    float pitch = t;
    if (f.pitch)
    {
        const int rounded = (int) std::round (t);
        // The pitch starts at the transpose value, so at least one draw is made. With transpose at
        // 12, the musical steps 5, 7 and 12 are all held to 12 and drawn again.
        for (int i = 0; i < 20 && std::abs (pitch - t) < 1.5f; ++i)
            pitch = f.musical ? (float) juce::jlimit (-12, 12, musical[random.nextInt (6)] + rounded)
                              : (float) (random.nextInt (25) - 12);
    }
    plan.pitch = pitch;
    plan.seed = (std::uint32_t) random.nextInt();
    plan.active = true;
    return plan;
}

void VantorikProcessor::recallFills (const std::vector<SavedFill>& fills)
{
    const juce::ScopedLock sl (messageLock);

    const int count = std::min (maxSavedFills, (int) fills.size());
    recalledFillCount.store (0, std::memory_order_release);
    // The sequence is odd while the slots are being written, which makes readRecalledFill refuse
    // them. The count goes to 0 before and is set last, after the serial it belongs to.
    recalledFillSequence.fetch_add (1, std::memory_order_acq_rel);
    for (int i = 0; i < count; ++i)
    {
        auto& slot = recalledFills[(size_t) i];
        slot.amount.store (fills[(size_t) i].amount, std::memory_order_relaxed);
        slot.pitch.store (fills[(size_t) i].pitch, std::memory_order_relaxed);
        slot.seed.store (fills[(size_t) i].seed, std::memory_order_relaxed);
    }
    recalledFillSequence.fetch_add (1, std::memory_order_release);
    recalledFillSerial.store (shuffler.patternSerial.load());
    recalledFillRestart.store (true);
    recalledFillCount.store (count, std::memory_order_release);
}

// A false result means a write was under way or came in between; the values in out may then be
// mixed and must not be used.
bool VantorikProcessor::readRecalledFill (int index, SavedFill& out) const noexcept
{
    const auto before = recalledFillSequence.load (std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;
    const auto& slot = recalledFills[(size_t) index];
    out.amount = slot.amount.load (std::memory_order_relaxed);
    out.pitch = slot.pitch.load (std::memory_order_relaxed);
    out.seed = slot.seed.load (std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_acquire);
    return recalledFillSequence.load (std::memory_order_relaxed) == before;
}

void VantorikProcessor::planFill (double position, const SliceMap& map) noexcept
{
    // The small addition keeps a position a rounding error short of a bar line from counting as
    // the bar before.
    const double bar = std::floor (position * 0.25 + 1.0e-9);
    if (! isFillBar (bar))
    {
        if (lastFillBar != noFillBar)
        {
            for (auto& flag : shuffler.stepInFill)
                flag.store (0, std::memory_order_relaxed);
            lastFillBar = noFillBar;
            fillChaos = 0.0f;
            pendingFillWaiting = false;
        }
        return;
    }

    // Bars far past any song's length would not fit an int; they plan anew
    // every piece rather than overflow.
    const int barNumber = (int) juce::jlimit (-1.0e9, 1.0e9, bar);
    // Later pieces of the same bar keep the plan already made; planning again would draw a new
    // fill in the middle of it.
    if (barNumber == lastFillBar)
        return;
    lastFillBar = barNumber;

    const int serial = shuffler.patternSerial.load();
    FillPlan plan;
    if (lite)
    {
        // The LITE edition's fills follow from the pattern, so a pattern always
        // sounds the same there.
        juce::Random seeded ((juce::int64) (std::uint32_t) serial * 7919 + 17);
        plan = fillFor (bar, map.lengthBeats, seeded);
    }
    else
    {
        plan = fillFor (bar, map.lengthBeats, fillRandom);
    }

    if (recalledFillRestart.exchange (false))
        recalledFillNext = 0;

    double amount = plan.amount;
    float pitch = plan.pitch;
    std::uint32_t seed = plan.seed;
    SavedFill recalled;
    const int count = recalledFillCount.load (std::memory_order_acquire);
    // Recalled fills apply only to the pattern they were stored for and repeat in order: three of
    // them play 0, 1, 2, 0. A failed read uses the fresh plan and does not advance.
    if (count > 0 && serial == recalledFillSerial.load()
        && readRecalledFill (recalledFillNext % std::min (count, maxSavedFills), recalled))
    {
        ++recalledFillNext;
        amount = recalled.amount;
        pitch = recalled.pitch;
        seed = recalled.seed;
    }
    else
    {
        pendingFill = { { (float) plan.amount, plan.pitch, plan.seed }, serial };
        pendingFillWaiting = true;
    }

    shuffler.setFill (plan.fillStart, plan.fillEnd, plan.barStart, amount, seed, &map, flavours(), pitch);
    fillChaos = (float) amount;
    fillPitch = pitch;
}

void VantorikProcessor::reportHeardFill() noexcept
{
    if (! pendingFillWaiting)
        return;
    const int step = shuffler.playingStep.load (std::memory_order_relaxed);
    if (step < 0 || step >= Shuffler::maxSteps || shuffler.stepInFill[(size_t) step].load (std::memory_order_relaxed) == 0)
        return;

    // Cleared even if the ring has no room, so a planned fill is reported at most once.
    pendingFillWaiting = false;
    // A full ring drops the fill: the timer is late, and waiting would stall
    // the audio thread.
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    heardFillFifo.prepareToWrite (1, start1, size1, start2, size2);
    if (size1 > 0)
    {
        heardFills[(size_t) start1] = pendingFill;
        // The slot must be filled before this call, which makes it visible to the reader.
        heardFillFifo.finishedWrite (1);
    }
}
