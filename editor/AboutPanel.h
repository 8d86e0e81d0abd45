#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VantorikEditor;

// The SHOW TIPS check box of the About panel.
class TipsCheck : public juce::Component
{
public:
    explicit TipsCheck (VantorikEditor* owner) : editor (owner) {}
    VantorikEditor* editor;
};

// The About overlay over the whole window. Until its card is built a click
// anywhere closes it. Message thread only.
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (VantorikEditor* owner) : editor (owner), tips (owner) { addAndMakeVisible (tips); }

    void mouseUp (const juce::MouseEvent&) override { setVisible (false); }

    VantorikEditor* editor;
    TipsCheck tips;
};
