#pragma once

#include <juce_graphics/juce_graphics.h>

// The version line of the About panels. This build runs on Linux only, so the
// line names that one system in words after the caller's text and draws no
// system logos. Message thread only.
namespace oslogos
{
// The system's name that ends the line: "Linux".
[[nodiscard]] juce::String platformName();

// The whole text drawLine puts on the line: text followed by the system's name.
[[nodiscard]] juce::String lineText (const juce::String& text);

// The width of that whole line in the font (glyph-arrangement width).
[[nodiscard]] float lineWidth (const juce::Font& font, const juce::String& text);

// Draws text followed by "Linux" on one baseline, the line centred as a whole
// on centreX, in the caller's colour and font. The callers pass
// "Version 1.0.0 · ", so the line reads "Version 1.0.0 · Linux".
void drawLine (juce::Graphics& g, const juce::Font& font, const juce::String& text, float centreX, float baseline);
} // namespace oslogos
