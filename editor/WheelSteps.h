#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// How many value steps one wheel event makes, for the window's own sliders.
// X11 sends each notch of a mouse wheel as one non-smooth event of about
// 0.195 (50/256): such an event is exactly one step in its direction, so a
// notch never jumps several. Smooth (trackpad) deltas add up in `rest` and make
// a step per 0.12, the remainder waiting for the next event.
namespace WheelSteps
{
inline constexpr float smoothStep = 0.12f;

[[nodiscard]] inline int take (float& rest, const juce::MouseWheelDetails& wheel)
{
    float d = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        d = -d;

    if (! wheel.isSmooth)
        return d > 0.0f ? 1 : (d < 0.0f ? -1 : 0);

    rest += d;
    int n = 0;
    while (rest >= smoothStep)
    {
        rest -= smoothStep;
        ++n;
    }
    while (rest <= -smoothStep)
    {
        rest += smoothStep;
        --n;
    }
    return n;
}
} // namespace WheelSteps
