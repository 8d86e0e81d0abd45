#pragma once

#include "editor/AnchoredSlider.h"

#include <cmath>

// The PITCH knob (semitones, attached to "transpose"). A drag moves whole
// semitones, 160 pixels for the whole range; with Shift it moves hundredths,
// 4000 pixels for the range. The drag re-anchors whenever Shift changes, so
// switching mid-drag never jumps, and a press without movement leaves the
// value alone. Every drag and wheel edit is one host gesture.
// Message thread only.
class PitchKnob : public AnchoredSlider
{
public:
    PitchKnob();
    ~PitchKnob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

    static constexpr float coarsePixels = 160.0f;
    static constexpr float finePixels = 4000.0f;

private:
    [[nodiscard]] static double snapped (double value, bool fine) { return fine ? value : std::round (value); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchKnob)
};
