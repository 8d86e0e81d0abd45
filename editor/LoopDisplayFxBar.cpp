#include "editor/LoopDisplay.h"

#include "engine/SliceMap.h"

// The effect bar's place over the display; its icons, clicks and tooltips
// build on this shell.

const std::array<LoopDisplay::SliceFxRow, 8> LoopDisplay::sliceFx { {
    { FxBit::pitch, SrButton::Icon::pitch, "Pitch" },
    { FxBit::reverse, SrButton::Icon::reverse, "Reverse" },
    { FxBit::pan, SrButton::Icon::pan, "Pan" },
    { FxBit::filter, SrButton::Icon::filter, "Filter" },
    { FxBit::stutter, SrButton::Icon::stutter, "Stutter" },
    { FxBit::volume, SrButton::Icon::volume, "Volume" },
    { FxBit::delay, SrButton::Icon::delay, "Delay" },
    { FxBit::reverb, SrButton::Icon::reverb, "Reverb" },
} };

LoopDisplay::FxBar::FxBar (LoopDisplay& owner) : display (&owner)
{
    setComponentID ("slicefx");
    setRepaintsOnMouseActivity (true);
}

LoopDisplay::FxBar::~FxBar() = default;

void LoopDisplay::FxBar::mouseUp (const juce::MouseEvent&) {}

void LoopDisplay::FxBar::visibilityChanged()
{
    if (isVisible())
        startTimer (100);
    else
        stopTimer();
}

void LoopDisplay::FxBar::paint (juce::Graphics& g)
{
    const auto& theme = display->owner.theme();
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (theme.background);
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (theme.accent);
    g.drawRoundedRectangle (box, 6.0f, 1.0f);
}

void LoopDisplay::FxBar::timerCallback() {}

juce::String LoopDisplay::FxBar::getTooltip() { return {}; }
