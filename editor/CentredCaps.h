#pragma once

#include <juce_graphics/juce_graphics.h>

// The baseline that centres a line of the font on y: half of (ascent -
// descent) below it.
[[nodiscard]] float centredBaseline (const juce::Font& font, float centreY);

// A caption of the full window: the text in capitals, letter-spaced by 1.54 in
// the plain 11-point face, centred on centreX and vertically centred in the
// band from top, in the colour already set on the context.
void drawCentredCaps (juce::Graphics& g, const juce::String& text, float centreX, float top, float height);
