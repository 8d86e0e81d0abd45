#pragma once

#include "look/Theme.h"

#include <juce_graphics/juce_graphics.h>

// The logo mark of the full window: two crossed bones behind a die showing
// five. The About panel draws it too. Message thread only.

// The mark in the square at (x, y) with side `size`, in the theme's colours.
// Designed on a 32 x 32 grid: size 32 draws it one to one.
void drawLogoMark (juce::Graphics& g, const Theme& theme, float x, float y, float size);
