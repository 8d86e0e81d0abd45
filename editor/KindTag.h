#pragma once

#include "editor/FlipTag.h"

// The DRUMS / PERC capsule under the loop name: what the analysis heard the
// loop as, flipped by a click (which also sets GROOVE for the kind and turns
// Reverse, Stutter and Drive on). Draws nothing and ignores clicks without a
// loop. Message thread only.
class KindTag : public FlipTag
{
public:
    KindTag (VantorikProcessor& processor, LookOwner& owner);
    // Built by the window as { this }: any window that is a LookOwner with a
    // public processor `proc`.
    template <typename Window>
    explicit KindTag (Window* window) : KindTag (window->proc, *window)
    {
    }

    // Explains the kind now shown; empty without a loop.
    juce::String getTooltip() override;

    // "DRUMS" or "PERC"; empty without a loop.
    [[nodiscard]] juce::String text() const override;

private:
    void flip() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KindTag)
};
