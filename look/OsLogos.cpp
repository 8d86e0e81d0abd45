/*
 * Builds, measures and draws one centred line of text that ends in the platform's name. Measuring
 * and drawing go through the same text and width helpers, so a layout based on lineWidth matches
 * what drawLine paints.
 */
#include "look/OsLogos.h"

namespace
{
float widthOf (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    // Trailing blanks count: the line's start must not depend on where its ink ends.
    return arrangement.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

juce::String oslogos::platformName()
{
    return "Linux";
}

juce::String oslogos::lineText (const juce::String& text)
{
    return text + platformName();
}

float oslogos::lineWidth (const juce::Font& font, const juce::String& text)
{
    return widthOf (font, lineText (text));
}

void oslogos::drawLine (juce::Graphics& g, const juce::Font& font, const juce::String& text, float centreX, float baseline)
{
    const auto line = lineText (text);
    // With centreX 100 and a width of 60.4 the line starts at 69.8, which is drawn at 70.
    const float x = centreX - widthOf (font, line) / 2.0f;
    g.setFont (font);
    g.drawSingleLineText (line, juce::roundToInt (x), juce::roundToInt (baseline), juce::Justification::left);
}
