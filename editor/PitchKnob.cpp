#include "editor/PitchKnob.h"

#include "editor/WheelSteps.h"

#include <cmath>

PitchKnob::PitchKnob() : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
}

PitchKnob::~PitchKnob() = default;

double PitchKnob::snapped (double value, bool fine) const
{
    return fine ? value : std::round (value); // whole semitones, halves away from zero
}

double PitchKnob::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    const bool dragging = dragMode != juce::Slider::notDragging || gesture.has_value();
    if (! dragging)
        return attemptedValue;
    return snapped (attemptedValue, juce::ModifierKeys::getCurrentModifiers().isShiftDown());
}

void PitchKnob::anchor (float y, bool fine)
{
    dragStartValue = getValue();
    dragStartY = y;
    dragFine = fine;
}

void PitchKnob::mouseDown (const juce::MouseEvent& e)
{
    gesture.reset();
    if (! isEnabled() || e.mods.isPopupMenu())
        return;

    if (isDoubleClickReturnEnabled() && e.mods.withoutMouseButtons() == juce::ModifierKeys::altModifier)
    {
        juce::Slider::mouseDoubleClick (e);
        return;
    }

    setMouseDragSensitivity ((int) (e.mods.isShiftDown() ? finePixels : coarsePixels));
    anchor (e.position.y, e.mods.isShiftDown());
    gesture.emplace (*this);
}

void PitchKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! gesture.has_value())
        return;

    const bool fine = e.mods.isShiftDown();
    if (fine != dragFine)
    {
        setMouseDragSensitivity ((int) (fine ? finePixels : coarsePixels));
        anchor (e.position.y, fine);
    }

    const double span = getMaximum() - getMinimum();
    const double v = dragStartValue + (double) (dragStartY - e.position.y) * span / (fine ? finePixels : coarsePixels);
    setValue (juce::jlimit (getMinimum(), getMaximum(), snapped (v, fine)), juce::sendNotificationSync);
}

void PitchKnob::mouseUp (const juce::MouseEvent&)
{
    gesture.reset();
}

void PitchKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || ! isScrollWheelEnabled())
        return;

    const int n = WheelSteps::take (wheelRest, wheel);
    if (n == 0)
        return;

    const double v = e.mods.isShiftDown() ? getValue() + n * 0.01 : std::round (getValue()) + n;
    const juce::Slider::ScopedDragNotification edit (*this);
    setValue (juce::jlimit (getMinimum(), getMaximum(), v), juce::sendNotificationSync);
}
