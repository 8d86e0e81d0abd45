/*
 * Centres a spaced caption by measuring its capitals first and then working out where the line
 * must start.
 */
#include "editor/CentredCaps.h"

#include "look/LookFont.h"

float centredBaseline (const juce::Font& font, float centreY)
{
    return centreY + (font.getAscent() - font.getDescent()) / 2.0f;
}

void drawCentredCaps (juce::Graphics& g, const juce::String& text, float centreX, float top, float height)
{
    constexpr float spacing = 1.54f;
    const auto font = LookFont::font (11.0f, false);
    const auto caps = text.toUpperCase();
    const float w = LookFont::spacedWidth (font, caps, spacing);
    // Half a spacing goes on top of half the width: 60 wide on centreX 100 starts at 69.23.
    LookFont::drawSpaced (g, font, caps, centreX - (w + spacing) / 2.0f, centredBaseline (font, top + height / 2.0f),
                          spacing);
}
