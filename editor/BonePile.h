#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikEditor;

// The strip under the loop display that will show every rolled pattern; for
// now it only holds its place in the window. Message thread only.
class BonePile : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit BonePile (VantorikEditor* owner) : editor (owner) {}
    ~BonePile() override = default;

    VantorikEditor* editor;
    int hoverIndex = -2;
    int pressIndex = -2;
    bool dragStarted = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BonePile)
};
