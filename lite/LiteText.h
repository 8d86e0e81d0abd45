#pragma once

#include "look/LookFont.h"

// Text placement shared by the LITE window's parts.
namespace litetext
{
// The baseline that centres a line of the font vertically on y.
[[nodiscard]] inline float baselineCentredOn (const juce::Font& font, float y)
{
    return y + (font.getAscent() - font.getDescent()) / 2.0f;
}

// Draws spaced text centred on x, on the baseline.
inline void drawCentred (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x,
                         float baseline, float spacing)
{
    LookFont::drawSpaced (g, font, text, x - LookFont::spacedWidth (font, text, spacing) / 2.0f, baseline, spacing);
}
} // namespace litetext
