#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where every control of the full window sits, in its 848 x 656 design units,
// for the simple and the ADVANCED view. A pure table: `resized` reads it and
// the tests check it without painting. Controls the simple view hides keep
// their ADVANCED places there.
namespace EditorLayout
{
enum class Slot
{
    darkButton,
    randomButton,
    nextButton,
    prevButton,
    loopTitle,
    kindTag,
    advancedButton,
    updateButton,
    aboutHotspot,
    loopDisplay,
    bonePile,
    cut0,
    cut1,
    cut2,
    cut3,
    sensSlider,
    chaosKnob,
    chaosBox,
    swingKnob,
    swingBox,
    mixKnob,
    mixBox,
    mixWithTag,
    fillTag,
    grooveButton,
    trimSlider,
    trimBox,
    pitchKnob,
    pitchBox,
    aboutPanel
};

struct Place
{
    Slot slot;
    juce::Rectangle<int> bounds;
};

// Every slot once; grooveIdealWidth is the GROOVE button's ideal width.
[[nodiscard]] std::vector<Place> places (bool advanced, int grooveIdealWidth);

// One effect toggle of the grid: two columns 24 units apart whose 25-unit
// buttons overlap by one unit, so neighbours share an edge.
struct FxPlace
{
    const char* parameterId;
    juce::Rectangle<int> bounds;
    int corners; // SrButton::Corners
};

[[nodiscard]] const std::vector<FxPlace>& fxGrid();
} // namespace EditorLayout
