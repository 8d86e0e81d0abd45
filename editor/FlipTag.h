#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikProcessor;

// A tag that shows one setting as a capsule of upper-case text, centred and
// lit while the mouse is over it, and flips that setting on a click inside
// it. Draws nothing while its text is empty. Message thread only.
class FlipTag : public juce::Component, public juce::SettableTooltipClient
{
public:
    ~FlipTag() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The capsule's text now; empty: nothing shown.
    [[nodiscard]] virtual juce::String text() const = 0;

protected:
    FlipTag (VantorikProcessor& processor, LookOwner& owner, const juce::String& componentID);

    // A click inside the tag.
    virtual void flip() = 0;

    VantorikProcessor& proc;
    LookOwner& owner;

    JUCE_DECLARE_NON_COPYABLE (FlipTag)
};
