#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikProcessor;

// The DRUMS / PERC capsule under the loop name: what the analysis heard the
// loop as, flipped by a click (which also sets GROOVE for the kind and turns
// Reverse, Stutter and Drive on). Draws nothing and ignores clicks without a
// loop. Message thread only.
class KindTag : public juce::Component, public juce::SettableTooltipClient
{
public:
    KindTag (VantorikProcessor& processor, LookOwner& owner);
    // Built by the window as { this }: any window that is a LookOwner with a
    // public processor `proc`.
    template <typename Window>
    explicit KindTag (Window* window) : KindTag (window->proc, *window)
    {
    }
    ~KindTag() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    // Explains the kind now shown; empty without a loop.
    juce::String getTooltip() override;

    // "DRUMS" or "PERC"; empty without a loop.
    [[nodiscard]] juce::String text() const;

private:
    VantorikProcessor& proc;
    LookOwner& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KindTag)
};
