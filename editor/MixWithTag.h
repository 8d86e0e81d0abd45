#pragma once

#include "editor/FlipTag.h"

// The capsule under MIX: whether MIX blends the diced loop WITH TRACK (what
// comes in on the track) or WITH LOOP (the loop played straight). A click
// flips it by hand, which stops the processor from choosing it by the track's
// sound. Works with or without a loop. Message thread only.
class MixWithTag : public FlipTag
{
public:
    MixWithTag (VantorikProcessor& processor, LookOwner& owner);
    // Built by the window as { this }: any window that is a LookOwner with a
    // public processor `proc`.
    template <typename Window>
    explicit MixWithTag (Window* window) : MixWithTag (window->proc, *window)
    {
    }

    juce::String getTooltip() override;

    // "WITH TRACK" or "WITH LOOP".
    [[nodiscard]] juce::String text() const override;

private:
    void flip() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixWithTag)
};
