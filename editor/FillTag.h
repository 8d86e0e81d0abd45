#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikProcessor;

// FILL EVERY and FILL LENGTH as two capsules side by side, centred in the tag;
// a click on one steps its setting on by one choice (wrapping). With FILL
// EVERY off only a dim "FILL OFF" shows. Message thread only.
class FillTag : public juce::Component, public juce::SettableTooltipClient
{
public:
    FillTag (VantorikProcessor& processor, LookOwner& owner);
    // Built by the window as { this }: any window that is a LookOwner with a
    // public processor `proc`.
    template <typename Window>
    explicit FillTag (Window* window) : FillTag (window->proc, *window)
    {
    }
    ~FillTag() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The two texts as shown now; the second is empty while FILL is off.
    [[nodiscard]] juce::String everyText() const;
    [[nodiscard]] juce::String lengthText() const;

    // Where the capsules lie for the settings now; the second is empty while
    // FILL is off. Paint and clicks both use this, so a click always meets
    // the capsules as they are drawn.
    struct Pills
    {
        juce::Rectangle<float> every, length;
    };
    [[nodiscard]] Pills pills() const;

private:
    VantorikProcessor& proc;
    LookOwner& owner;

    [[nodiscard]] int everyIndex() const;
    [[nodiscard]] int lengthIndex() const;
    void advance (const char* id, int choices);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FillTag)
};
