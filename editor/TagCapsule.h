#pragma once

#include "look/Theme.h"

#include <juce_graphics/juce_graphics.h>

// The rounded capsule the kind, mix and fill tags draw their upper-case texts
// in: 9.5-point heavy letters spaced 1.14 apart, 8 units of room either side.
// Message thread only.
namespace TagCapsule
{
// The capsule's width for the text.
[[nodiscard]] float width (const juce::String& text);

// Draws the capsule with its left edge at x in a tag of height h: filled with
// the surface colour when hovered, outlined and lettered in colour.
void draw (juce::Graphics& g, const Theme& theme, const juce::String& text, float x, float h, juce::Colour colour,
           bool hovered);
} // namespace TagCapsule
