#include "processor/PluginProcessor.h"

#include "engine/Log.h"
#include "processor/BonePileText.h"

#include <climits>

// The pile lives on the message side only: the timer updates it, slicing and
// clearing empty it, the state restore refills it and the windows read it.
// The audio thread never sees it; the live player's tables are read here
// through their per-element atomics, and a bring-back hands its steps over as
// every pattern edit does (PatternHandOver.cpp).

namespace
{
constexpr int pileLimit = 24;

// Ids come back from saved projects; one near the top of int must not make
// the next id overflow.
int nextIdAfter (int id) noexcept
{
    return id < INT_MAX ? id + 1 : INT_MAX;
}
} // namespace

std::vector<int> VantorikProcessor::currentSteps() const
{
    // A whole pattern: never one that the audio thread's roll is half through.
    std::vector<int> steps;
    readLivePattern ([this, &steps] {
        const int count = juce::jlimit (0, Shuffler::maxSteps, shuffler.steps.load());
        steps.resize ((size_t) count);
        for (int k = 0; k < count; ++k)
            steps[(size_t) k] = StepCode::pack (shuffler.stepSlice[(size_t) k].load(), shuffler.stepFx[(size_t) k].load());
    });
    return steps;
}

void VantorikProcessor::updatePile()
{
    const juce::ScopedLock sl (messageLock);
    const int serial = shuffler.patternSerial.load();
    if (serial == pileSerial)
    {
        keepPileEdits();
        return;
    }
    pileSerial = serial;
    if (shuffler.steps.load() <= 0)
        return;

    auto steps = currentSteps();
    for (const auto& entry : pile)
    {
        if (entry.steps == steps)
        {
            currentPileId = entry.id;
            ++pileVersion;
            return;
        }
    }

    nextPileId = nextIdAfter (nextPileId);
    PileEntry entry;
    entry.steps = std::move (steps);
    entry.id = nextPileId;
    pile.push_back (std::move (entry));
    currentPileId = nextPileId;

    // Starred bones are spared; when every one is starred the oldest goes,
    // which with a full starred pile is the newcomer's place taken by none.
    while ((int) pile.size() > pileLimit)
    {
        auto victim = std::find_if (pile.begin(), pile.end(), [] (const PileEntry& e) { return ! e.starred; });
        pile.erase (victim != pile.end() ? victim : pile.begin());
    }
    ++pileVersion;
}

void VantorikProcessor::keepPileEdits()
{
    const juce::ScopedLock sl (messageLock);
    auto steps = currentSteps();
    for (const auto& entry : pile)
    {
        if (entry.steps == steps)
        {
            currentPileId = entry.id;
            return;
        }
    }

    auto current = std::find_if (pile.begin(), pile.end(), [this] (const PileEntry& e) { return e.id == currentPileId; });
    if (current != pile.end() && current->steps.size() == steps.size())
    {
        current->steps = std::move (steps);
        ++pileVersion;
    }
}

bool VantorikProcessor::isCurrentPattern (int index) const
{
    const juce::ScopedLock sl (messageLock);
    return index >= 0 && index < (int) pile.size() && pile[(size_t) index].steps == currentSteps();
}

juce::String VantorikProcessor::pileText() const
{
    const juce::ScopedLock sl (messageLock);
    return PileText::write (pile);
}

void VantorikProcessor::restorePile (const juce::String& text)
{
    const juce::ScopedLock sl (messageLock);
    for (auto& entry : PileText::read (text, shuffler.steps.load()))
    {
        nextPileId = std::max (nextPileId, entry.id);
        pile.push_back (std::move (entry));
    }
    ++pileVersion;
}

void VantorikProcessor::noteFills()
{
    const juce::ScopedLock sl (messageLock);
    const auto read = heardFillFifo.read (heardFillFifo.getNumReady());
    read.forEach ([this] (int slot) {
        const auto& heard = heardFills[(size_t) slot];
        if (heard.serial != pileSerial)
            return;
        auto entry = std::find_if (pile.begin(), pile.end(), [this] (const PileEntry& e) { return e.id == currentPileId; });
        if (entry != pile.end() && entry->fills.size() < (size_t) maxSavedFills)
        {
            entry->fills.push_back (heard.fill);
            ++pileVersion;
        }
    });
}

void VantorikProcessor::bringBack (int id)
{
    const juce::ScopedLock sl (messageLock);
    const auto found = std::find_if (pile.begin(), pile.end(), [id] (const PileEntry& e) { return e.id == id; });
    if (found == pile.end())
        return;

    // A copy: keepPileEdits below may rewrite the entries.
    const auto entry = *found;
    const auto fillCount = (int) entry.fills.size();
    move (Log::fmt ("Bone %d brought back (held%s)", entry.id,
                    fillCount > 0 ? Log::fmt (", its %d fills", fillCount).toRawUTF8() : ""));
    if ((int) entry.steps.size() != shuffler.steps.load())
        return;

    keepPileEdits();
    setKeep (true);
    // The steps are written aside and handed over whole: the audio thread may
    // be playing the live tables or rolling them at a pass right now.
    snapshotPattern();
    const auto count = std::min ((int) entry.steps.size(), Shuffler::maxSteps);
    for (int i = 0; i < count; ++i)
    {
        const auto code = entry.steps[(size_t) i];
        nextPattern.stepSlice[(size_t) i].store (StepCode::sliceOf (code));
        nextPattern.stepFx[(size_t) i].store (StepCode::wordOf (code));
    }
    const auto map = sliceMapCopy();
    postPattern (map != nullptr ? map->id : 0, false);
    settlePattern();

    currentPileId = entry.id;
    recallFills (entry.fills);
    ++pileVersion;
    changeCount.fetch_add (1);
}
