#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An invisible click area over the header's logo that opens the About panel.
// A press dragged out before its release does nothing. Message thread only.
class AboutHotspot : public juce::Component, public juce::SettableTooltipClient
{
public:
    AboutHotspot() = default;
    ~AboutHotspot() override = default;

    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent& e) override
    {
        const auto p = e.position;
        if (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight() && onClick)
            onClick();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutHotspot)
};
