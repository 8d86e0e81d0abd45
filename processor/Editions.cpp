#include "engine/Log.h"
#include "processor/PluginProcessor.h"

namespace
{
// A CHAOS range of whole percents: first value and number of values.
struct ChaosRange
{
    int first;
    int count;
};

// Mostly the middle ground, now and then calm or wild: the dice should
// surprise without making most rolls unusable.
ChaosRange chaosRange (bool mild, juce::Random& random)
{
    if (mild)
        return { 15, 31 };
    const auto x = random.nextDouble();
    if (x < 0.06)
        return { 10, 5 };
    if (x < 0.9)
        return { 15, 66 };
    if (x < 0.985)
        return { 81, 15 };
    return { 96, 5 };
}
} // namespace

void VantorikProcessor::liteRandomize (bool mild)
{
    liteRandomize (mild, juce::Random::getSystemRandom());
}

void VantorikProcessor::liteRandomize (bool mild, juce::Random& random)
{
    const juce::ScopedLock sl (messageLock);

    const auto range = chaosRange (mild, random);
    const auto chaos = range.first + random.nextInt (range.count);
    setPlain ("chaos", (float) chaos);
    // The timer would take the new CHAOS for a change to roll on.
    lastChaos = chaos01();

    const auto fill = random.nextInt (2);
    setPlain ("filllength", (float) fill);
    move (Log::fmt ("Dice: CHAOS %d %%, fill %d %s", chaos, fill + 1, fill == 0 ? "beat" : "beats"));
}

void VantorikProcessor::liteClick()
{
    const juce::ScopedLock sl (messageLock);

    if (liteThru.load())
    {
        move ("Dice: stop THRU");
        stopThru();
        return;
    }

    if (loopCopy() == nullptr)
    {
        recStart (true);
        move ("Dice: nothing recorded yet - THRU records");
        return;
    }

    liteRandomize (false);
    rollLivePattern();
}
