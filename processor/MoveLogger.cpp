/*
 * Turns settings changes into log lines once they have rested, so that a drag gives one line
 * instead of dozens. Each call first flushes the waiting moves, then compares the text of every
 * parameter that has an ID with what was last seen and logged. It relies on being called
 * repeatedly, since a rest is only noticed on a later call.
 */
#include "processor/PluginProcessor.h"

#include "engine/Log.h"
#include "processor/HiddenSettings.h"

namespace
{
// More than 400 ms without a change: the user has let go.
constexpr juce::uint32 restMs = 401;

// A change at 4294967295 checked at 400 gives a difference of 401, so it has rested.
bool hasRested (juce::uint32 now, juce::uint32 since)
{
    // Unsigned difference: right across the counter's wrap.
    return now - since >= restMs;
}
} // namespace

void VantorikProcessor::logMoves (juce::uint32 now)
{
    for (auto it = pendingMoves.begin(); it != pendingMoves.end();)
    {
        if (hasRested (now, it->second.ms))
        {
            move (it->second.text);
            it = pendingMoves.erase (it);
        }
        else
        {
            ++it;
        }
    }

    const auto follow = [this, now] (const juce::Array<juce::AudioProcessorParameter*>& list)
    {
        for (auto* parameter : list)
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            if (withId == nullptr || withId->paramID.isEmpty())
                continue;

            const auto text = parameter->getCurrentValueAsText();
            auto& seen = seenParams[withId->paramID];
            // The first sight of a value only sets the baseline and logs nothing.
            if (quietMoves || seen.logged.isEmpty())
            {
                seen.logged = seen.latest = text;
                seen.changedAtMs = now;
            }
            else if (text != seen.latest)
            {
                seen.latest = text;
                seen.changedAtMs = now;
            }
            else if (text != seen.logged && hasRested (now, seen.changedAtMs))
            {
                move (parameter->getName (40) + ": " + seen.logged + " -> " + text);
                seen.logged = text;
            }
        }
    };
    follow (getParameters());
    if (hidden != nullptr)
        follow (hidden->getParameters());

    // Cleared only after both lists have been followed, so the hidden settings get their silent
    // baseline too.
    quietMoves = false;

    if (advanced != advancedLogged)
    {
        advancedLogged = advanced;
        Log::write (juce::String ("Move: ") + (advanced ? "ADVANCED view" : "Simple view"));
    }
}
