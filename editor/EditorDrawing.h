#pragma once

#include "look/Theme.h"

#include <juce_graphics/juce_graphics.h>

// The two drawings of the full window that are not widgets: the logo mark
// (two crossed bones behind a die showing five) and the letter-spaced
// captions under the knobs. Message thread only.

// The mark in the square at (x, y) with side `size`, in the theme's colours.
// Designed on a 32 x 32 grid: size 32 draws it one to one.
void drawLogoMark (juce::Graphics& g, const Theme& theme, float x, float y, float size);

// A caption in capitals in the 11-point face with 1.54 units of letter
// spacing, centred on centreX and vertically in the band top..top + height,
// in the colour already set on the context.
void drawCentredCaps (juce::Graphics& g, const juce::String& text, float centreX, float top, float height);

// Where drawCentredCaps puts the text: its first letter's x and its baseline.
[[nodiscard]] juce::Point<float> centredCapsOrigin (const juce::String& text, float centreX, float top, float height);
