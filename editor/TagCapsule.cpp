/*
 * Measures and draws a tag's capsule from one font, spacing and padding, so the outline fits the
 * text it is drawn around.
 */
#include "editor/TagCapsule.h"

#include "look/LookFont.h"

namespace
{
constexpr float spacing = 1.14f;
constexpr float padding = 8.0f;

juce::Font capsuleFont()
{
    return LookFont::font (9.5f, true);
}
} // namespace

float TagCapsule::width (const juce::String& text)
{
    return LookFont::spacedWidth (capsuleFont(), text, spacing) + spacing + 2.0f * padding;
}

void TagCapsule::draw (juce::Graphics& g, const Theme& theme, const juce::String& text, float x, float h,
                       juce::Colour colour, bool hovered)
{
    // The half-unit inset keeps the one-unit outline inside the tag's height: for h = 17 the face
    // is 16 high and its corners have radius 8.
    const juce::Rectangle<float> face (x, 0.5f, width (text), h - 1.0f);
    const auto corner = (h - 1.0f) / 2.0f;
    if (hovered)
    {
        g.setColour (theme.surface);
        g.fillRoundedRectangle (face, corner);
    }
    g.setColour (colour);
    g.drawRoundedRectangle (face, corner, 1.0f);

    const auto font = capsuleFont();
    // Centres the ascent and descent together: with h = 18, ascent 9 and descent 3 the baseline is
    // 12.
    const auto baseline = h / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f;
    LookFont::drawSpaced (g, font, text, x + padding, baseline, spacing);
}
