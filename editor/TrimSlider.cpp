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

TrimSlider::TrimSlider() : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    setSliderSnapsToMousePosition (false);
}

TrimSlider::~TrimSlider() = default;

void TrimSlider::anchor (float y, bool fine)
{
    dragStartValue = getValue();
    dragStartY = y;
    dragFine = fine;
}

void TrimSlider::mouseDown (const juce::MouseEvent& e)
{
    gesture.reset();
    if (! isEnabled() || e.mods.isPopupMenu())
        return;

    // Alt-click is the double-click's return to the default.
    if (isDoubleClickReturnEnabled() && e.mods.withoutMouseButtons() == juce::ModifierKeys::altModifier)
    {
        juce::Slider::mouseDoubleClick (e);
        return;
    }

    anchor (e.position.y, e.mods.isShiftDown());
    gesture.emplace (*this);
}

void TrimSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! gesture.has_value())
        return;

    const bool fine = e.mods.isShiftDown();
    if (fine != dragFine)
        anchor (e.position.y, fine);

    const double span = getMaximum() - getMinimum();
    const double v = dragStartValue + (double) (dragStartY - e.position.y) * span / (fine ? finePixels : coarsePixels);
    setValue (juce::jlimit (getMinimum(), getMaximum(), onGrid (v, fine ? 0.1 : 0.5)), juce::sendNotificationSync);
}

void TrimSlider::mouseUp (const juce::MouseEvent&)
{
    gesture.reset();
}

void TrimSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || ! isScrollWheelEnabled())
        return;

    const int n = WheelSteps::take (wheelRest, wheel);
    if (n == 0)
        return;

    const double grain = e.mods.isShiftDown() ? 0.1 : 0.5;
    const double v = onGrid (getValue(), grain) + n * grain;
    const juce::Slider::ScopedDragNotification edit (*this);
    setValue (juce::jlimit (getMinimum(), getMaximum(), v), juce::sendNotificationSync);
}
