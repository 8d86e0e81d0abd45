#pragma once

#include "look/LookOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the full window's rotary knobs (CHAOS, SWING, MIX, PITCH) and its two
// vertical sliders (TRIM, and SENS by its component ID "sens"). Two slider
// properties steer a knob: "bipolar" (bool) starts the value arc at the top,
// "fill" (double, a fraction of the travel; absent or negative: none) adds an
// accent arc for what a playing fill does. Message thread only.
class KnobLook : public juce::LookAndFeel_V4
{
public:
    explicit KnobLook (LookOwner& owner);
    ~KnobLook() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override;

private:
    LookOwner& owner;

    JUCE_DECLARE_NON_COPYABLE (KnobLook)
};
