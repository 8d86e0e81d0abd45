/*
 * Rounds drags and wheel steps of a slider to whole semitones, and leaves them fine while Shift is
 * held. Both edit paths do their own rounding before the value is set.
 */
#include "editor/PitchKnob.h"

#include "editor/WheelSteps.h"

#include <cmath>

PitchKnob::PitchKnob() : AnchoredSlider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
}

PitchKnob::~PitchKnob() = default;

double PitchKnob::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    // Values set outside a drag pass unrounded, so a pitch such as 2.37 is kept.
    if (dragMode == juce::Slider::notDragging && ! dragging())
        return attemptedValue;
    // Whole semitones (halves away from zero) unless Shift is held.
    return snapped (attemptedValue, juce::ModifierKeys::getCurrentModifiers().isShiftDown());
}

void PitchKnob::mouseDown (const juce::MouseEvent& e)
{
    setMouseDragSensitivity ((int) (e.mods.isShiftDown() ? finePixels : coarsePixels));
    AnchoredSlider::mouseDown (e);
}

void PitchKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! dragging())
        return;

    const double v = draggedValue (e, coarsePixels, finePixels);
    setMouseDragSensitivity ((int) (dragFine ? finePixels : coarsePixels));
    // Limited after rounding, so the value set stays within the range.
    setValue (juce::jlimit (getMinimum(), getMaximum(), snapped (v, dragFine)), juce::sendNotificationSync);
}

void PitchKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || ! isScrollWheelEnabled())
        return;

    const int n = WheelSteps::take (wheelRest, wheel);
    if (n == 0)
        return;

    // From 2.37, one step up gives 2 + 1 = 3, or 2.38 with Shift.
    setAsGesture (e.mods.isShiftDown() ? getValue() + n * 0.01 : std::round (getValue()) + n);
}
