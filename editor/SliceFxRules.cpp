/*
 * Works out what each icon of a slice's effect bar stands for, with no state of its own. Masks of
 * effect bits go in and a rule, a column, a new pair of masks or a text comes out, so storing a
 * result is left to the caller. A click passes through columnAt to find the column and through
 * cycled to get the slice's next masks. The playing state is read from the shuffler's atomics step
 * by step.
 */
#include "editor/SliceFxRules.h"

#include "engine/Shuffler.h"

const std::array<SliceFxRules::Column, 8> SliceFxRules::columns { {
    { FxBit::pitch, SrButton::Icon::pitch, "Pitch" },
    { FxBit::reverse, SrButton::Icon::reverse, "Reverse" },
    { FxBit::pan, SrButton::Icon::pan, "Pan" },
    { FxBit::filter, SrButton::Icon::filter, "Filter" },
    { FxBit::stutter, SrButton::Icon::stutter, "Stutter" },
    { FxBit::volume, SrButton::Icon::volume, "Volume" },
    { FxBit::delay, SrButton::Icon::delay, "Delay" },
    { FxBit::reverb, SrButton::Icon::reverb, "Reverb" },
} };

SliceFxRules::Rule SliceFxRules::ruleOf (int loopMask, int never, int always, int bit) noexcept
{
    // The loop's switch outranks both slice masks. Always is tested before never, the same order
    // as in cycled, so a bit set in both masks reads as Always and the next click makes it Never.
    if ((loopMask & bit) == 0)
        return Rule::off;
    if ((always & bit) != 0)
        return Rule::always;
    if ((never & bit) != 0)
        return Rule::never;
    return Rule::automatic;
}

int SliceFxRules::effectsOf (int word) noexcept
{
    int mask = 0;
    if (StepFx::has (word, StepFx::reverse))
        mask |= FxBit::reverse;
    if (StepFx::pitchOf (word) != 0)
        mask |= FxBit::pitch;
    if ((word & StepFx::pan) != 0)
        mask |= FxBit::pan;
    if ((word & StepFx::filter) != 0)
        mask |= FxBit::filter;
    if ((word & StepFx::stutter) != 0)
        mask |= FxBit::stutter;
    if ((word & StepFx::volume) != 0 || StepFx::has (word, StepFx::dropped))
        mask |= FxBit::volume;
    if (StepFx::has (word, StepFx::reverb))
        mask |= FxBit::reverb;
    if (StepFx::has (word, StepFx::delay))
        mask |= FxBit::delay;
    return mask;
}

int SliceFxRules::onNowMask (const Shuffler& player, int slice) noexcept
{
    // The clamp keeps i inside the step arrays whatever count is loaded. Each value is loaded on
    // its own, so the mask may mix steps from before and after a change.
    const auto steps = juce::jlimit (0, Shuffler::maxSteps, player.steps.load());
    int mask = 0;
    for (int i = 0; i < steps; ++i)
        if (player.stepSlice[(size_t) i].load (std::memory_order_relaxed) == slice)
            mask |= effectsOf (player.stepFx[(size_t) i].load (std::memory_order_relaxed));
    return mask;
}

int SliceFxRules::columnAt (juce::Point<int> p) noexcept
{
    // The left edge must be tested before the division: x = 29 would give -1 / 21, which truncates
    // to 0 and would hit the first column. From there x = 50 is column 0 and x = 51 column 1.
    if (p.y < 1 || p.y > 23 || p.x < 30)
        return -1;
    const auto column = (p.x - 30) / 21;
    return column < 8 ? column : -1;
}

SliceFxRules::Masks SliceFxRules::cycled (Masks m, int bit) noexcept
{
    // Only the given bit moves. With bit 4, always 4 and never 0 become always 0 and never 4, and
    // the next click clears both.
    if ((m.always & bit) != 0)
    {
        m.always &= ~bit;
        m.never |= bit;
    }
    else if ((m.never & bit) != 0)
        m.never &= ~bit;
    else
        m.always |= bit;
    return m;
}

juce::String SliceFxRules::tooltip (const juce::String& name, Rule rule, bool onNow)
{
    if (name.isEmpty())
        return "This slice's CHAOS effects. Click an icon: Auto (CHAOS decides) > Always > Never";
    switch (rule)
    {
        case Rule::off: return name + ": off for the whole loop (the icons left of CHAOS)";
        case Rule::always: return name + ": Always in this slice (click: Never)";
        case Rule::never: return name + ": Never in this slice (click: Auto)";
        case Rule::automatic: break;
    }
    return name + ": Auto, CHAOS decides" + (onNow ? " (on in this slice now)" : " (not on now)") + " - click: Always";
}
