#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikProcessor;

// The capsule under MIX: whether MIX blends the diced loop WITH TRACK (what
// comes in on the track) or WITH LOOP (the loop played straight). A click
// flips it by hand, which stops the processor from choosing it by the track's
// sound. Works with or without a loop. Message thread only.
class MixWithTag : public juce::Component, public juce::SettableTooltipClient
{
public:
    MixWithTag (VantorikProcessor& processor, LookOwner& owner);
    // Built by the window as { this }: any window that is a LookOwner with a
    // public processor `proc`.
    template <typename Window>
    explicit MixWithTag (Window* window) : MixWithTag (window->proc, *window)
    {
    }
    ~MixWithTag() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;

    // "WITH TRACK" or "WITH LOOP".
    [[nodiscard]] juce::String text() const;

private:
    VantorikProcessor& proc;
    LookOwner& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixWithTag)
};
