#pragma once

#include <juce_graphics/juce_graphics.h>

// Rectangles several parts of the full window share, in its 848 x 656 design
// units, so the loop display, the pile and the window's own painting agree.
namespace Layout
{
// The loop display in the ADVANCED view (the simple view widens it to 768).
inline const juce::Rectangle<int> slab { 40, 116, 672, 236 };
// The bone pile row.
inline const juce::Rectangle<int> pileRow { 40, 362, 768, 32 };
} // namespace Layout
