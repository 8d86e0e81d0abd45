/*
 * Turns drags and wheel steps into trim values on a 0.5 or 0.1 grid, the finer one with Shift.
 */
#include "editor/TrimSlider.h"

#include "editor/WheelSteps.h"

#include <cmath>

namespace
{
double onGrid (double value, double grain)
{
    return std::round (value / grain) * grain; // halves away from zero
}
} // namespace

TrimSlider::TrimSlider() : AnchoredSlider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    setSliderSnapsToMousePosition (false);
}

TrimSlider::~TrimSlider() = default;

void TrimSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! dragging())
        return;

    const double v = draggedValue (e, coarsePixels, finePixels);
    // Rounding comes before the limits, so a range end that lies off the grid can still be
    // reached.
    setValue (juce::jlimit (getMinimum(), getMaximum(), onGrid (v, dragFine ? 0.1 : 0.5)), juce::sendNotificationSync);
}

void TrimSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || ! isScrollWheelEnabled())
        return;

    const int n = WheelSteps::take (wheelRest, wheel);
    if (n == 0)
        return;

    const double grain = e.mods.isShiftDown() ? 0.1 : 0.5;
    // The old value is put on the grid first: 3.2 with one coarse step up gives 3.0 + 0.5 = 3.5.
    setAsGesture (onGrid (getValue(), grain) + n * grain);
}
