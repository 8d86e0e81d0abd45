#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's tooltips. JUCE's tooltip window paints with its look's colours,
// not its own, so the tips are drawn here from the colours set on this window
// (the editor sets them from the theme), in the project's typeface. While
// showTips is off no component shows a tip. Message thread only.
class TipWindow : public juce::TooltipWindow
{
public:
    TipWindow (juce::Component* parent, int delayMs);
    ~TipWindow() override;

    bool showTips = true;

    juce::String getTipFor (juce::Component& c) override;

    // The laid-out text of a tip, in the tip's text colour.
    [[nodiscard]] juce::TextLayout layout (const juce::String& text) const;

private:
    struct Look : juce::LookAndFeel_V4
    {
        explicit Look (TipWindow& w) : tip (w) {}
        juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea) override;
        void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
        TipWindow& tip;
    };

    Look look { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TipWindow)
};
