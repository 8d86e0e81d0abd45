#include "look/LookFont.h"

#include "look/EmbeddedTypeface.h"

#include <LookFontData.h>

namespace
{
// Built once, kept for the life of the process: each typeface holds its parsed
// faces and the glyphs JUCE has asked for so far.
juce::Typeface::Ptr makeTypeface (bool bold)
{
    using namespace LookFontData;
    std::vector<EmbeddedTypeface::FaceData> faces;
    if (bold)
    {
        faces.push_back ({ RobotoCondensedBold_ttf, (size_t) RobotoCondensedBold_ttfSize });
        faces.push_back ({ DejaVuSansBold_ttf, (size_t) DejaVuSansBold_ttfSize });
    }
    else
    {
        faces.push_back ({ RobotoCondensedMedium_ttf, (size_t) RobotoCondensedMedium_ttfSize });
        faces.push_back ({ DejaVuSans_ttf, (size_t) DejaVuSans_ttfSize });
    }
    // Neither Sans face has a few arrows (such as the download arrow).
    faces.push_back ({ DejaVuSerif_ttf, (size_t) DejaVuSerif_ttfSize });
    return new EmbeddedTypeface (faces, "Roboto Condensed", bold ? "Bold" : "Medium");
}

EmbeddedTypeface& typeface (bool bold)
{
    static const juce::Typeface::Ptr regular = makeTypeface (false);
    static const juce::Typeface::Ptr heavy = makeTypeface (true);
    return static_cast<EmbeddedTypeface&> (*(bold ? heavy : regular));
}
} // namespace

juce::Font LookFont::font (float pointHeight, bool bold)
{
    return juce::Font (juce::Typeface::Ptr (&typeface (bold))).withPointHeight (pointHeight);
}

bool LookFont::covers (juce::juce_wchar letter)
{
    return typeface (false).covers (letter) && typeface (true).covers (letter);
}

float LookFont::letterWidth (const juce::Font& font, juce::juce_wchar letter)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, juce::String::charToString (letter), 0.0f, 0.0f);
    return arrangement.getBoundingBox (0, -1, true).getWidth();
}

float LookFont::spacedWidth (const juce::Font& font, const juce::String& text, float spacing)
{
    if (text.isEmpty())
        return 0.0f;

    float width = 0.0f;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        width += letterWidth (font, p.getAndAdvance()) + spacing;
    return width - spacing;
}

float LookFont::drawSpaced (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                            float x, float baseline, float spacing)
{
    g.setFont (font);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto letter = p.getAndAdvance();
        g.drawSingleLineText (juce::String::charToString (letter), juce::roundToInt (x), juce::roundToInt (baseline),
                              juce::Justification::left);
        x += letterWidth (font, letter) + spacing;
    }
    return x;
}
