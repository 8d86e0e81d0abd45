#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The PITCH knob (semitones, attached to "transpose"). A drag moves whole
// semitones, 160 pixels for the whole range; with Shift it moves hundredths,
// 4000 pixels for the range. The drag re-anchors whenever Shift changes, so
// switching mid-drag never jumps, and a press without movement leaves the
// value alone. Every drag and wheel edit is one host gesture.
// Message thread only.
class PitchKnob : public juce::Slider
{
public:
    PitchKnob();
    ~PitchKnob() override;

    float wheelRest = 0.0f;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

    static constexpr float coarsePixels = 160.0f;
    static constexpr float finePixels = 4000.0f;

private:
    void anchor (float y, bool fine);
    [[nodiscard]] double snapped (double value, bool fine) const;

    double dragStartValue = 0.0;
    float dragStartY = 0.0f;
    bool dragFine = false;
    std::optional<juce::Slider::ScopedDragNotification> gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchKnob)
};
