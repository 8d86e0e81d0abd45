#pragma once

#include "editor/SliceFxRules.h"
#include "look/LookOwner.h"
#include "look/SrButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <functional>

class VantorikProcessor;

// The small bar the loop display opens over a slice in the ADVANCED view: one
// icon per effect CHAOS can put on a step, each cycling the slice's rule for
// it (Auto, Always, Never), applied at once through the processor. While open
// it follows, on a 100 ms timer, which effects the slice's steps carry now.
// Message thread only.
class SliceFxBar : public juce::Component, public juce::TooltipClient, public juce::Timer
{
public:
    static constexpr const auto& columns = SliceFxRules::columns;

    SliceFxBar (VantorikProcessor& processor, LookOwner& owner);
    ~SliceFxBar() override;

    // The slice the bar is open on (the display's), -1 while it is closed.
    std::function<int()> openSlice;
    // After a click changed the slice's rules: the display repaints.
    std::function<void()> onChange;

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    juce::String getTooltip() override;
    // The tooltip for a point of the bar.
    [[nodiscard]] juce::String tooltipAt (juce::Point<int> p) const;

    // The rule of column's effect in slice s now.
    [[nodiscard]] SliceFxRules::Rule ruleAt (int column, int s) const;

    // Left edge of column i's icon box.
    [[nodiscard]] static float iconX (int i) noexcept { return 31.0f + 21.0f * (float) i; }

    // The effects that sounded in the open slice at the last tick.
    int lastOnNow = -1;
    // The column under the mouse, -1 for none.
    int hoverColumn = -1;

private:
    VantorikProcessor& proc;
    LookOwner& owner;

    [[nodiscard]] int slice() const { return openSlice != nullptr ? openSlice() : -1; }
    [[nodiscard]] SliceFxRules::Masks masksOf (int s) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliceFxBar)
};
