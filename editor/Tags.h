#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikEditor;

// The small clickable labels of the window: the loop name over the display,
// the kind tag under it, the MIX source tag and the FILL pills. They only hold
// their places until their faces and clicks are built. Message thread only.
class LoopName : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit LoopName (VantorikEditor* owner) : editor (owner) {}
    VantorikEditor* editor;
};

class KindTag : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit KindTag (VantorikEditor* owner) : editor (owner) {}
    VantorikEditor* editor;
};

class MixWithTag : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit MixWithTag (VantorikEditor* owner) : editor (owner) {}
    VantorikEditor* editor;
};

class FillTag : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit FillTag (VantorikEditor* owner) : editor (owner) {}
    VantorikEditor* editor;
    juce::Rectangle<float> everyPill, lengthPill;
};
