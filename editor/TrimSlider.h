#pragma once

#include "editor/AnchoredSlider.h"

// The TRIM handle (dB, attached to "trim"). It drags on its own grid: 220
// pixels for the whole range on a 0.5 dB grid, or 2200 pixels on a 0.1 dB
// grid with Shift, re-anchored whenever Shift changes so the value never jumps;
// a press alone changes nothing. Every drag and wheel edit is one host gesture.
// Message thread only.
class TrimSlider : public AnchoredSlider
{
public:
    TrimSlider();
    ~TrimSlider() override;

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    static constexpr float coarsePixels = 220.0f;
    static constexpr float finePixels = 2200.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimSlider)
};
