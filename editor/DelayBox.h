#pragma once

#include "look/LookOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class VantorikProcessor;

// The track-delay box of the loop display's top row: "DELAY" and the value in
// milliseconds. Dragging up or down moves the `trackdelay` parameter (Shift =
// fine), a double-click sets it back to 0. Every edit is
// one host change gesture. Message thread only.
class DelayBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr float lowest = -100.0f;
    static constexpr float highest = 500.0f;

    DelayBox (VantorikProcessor& processor, LookOwner& owner);
    ~DelayBox() override;

    // The track delay in ms as the parameter holds it now.
    [[nodiscard]] float value() const;
    // Stores a new track delay (limited to -100..500 ms) and notifies the host;
    // opens no gesture of its own. Repaints when the shown value moved.
    void set (float ms);

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    VantorikProcessor& proc;
    LookOwner& owner;
    float dragStartValue = 0.0f;
    // What the box painted last; the first timer tick always differs.
    float shownValue = -1000.0f;
    // The underline shows while the pointer is over the box or drags it.
    bool hovered = false;
    bool dragging = false;

private:
    juce::RangedAudioParameter& parameter;
    const std::atomic<float>& live;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayBox)
};
