/*
 * Draws the logo mark and the centred captions into images in memory and checks the pixels, so no
 * window is needed. The mark is probed at points listed in its own 32-unit design, which are
 * scaled to the size drawn and compared with the theme's text or background colour. Captions are
 * checked by the box around their ink, against the metrics of the font. Colour comparisons allow
 * some distance, because smoothed edges fall between the two colours.
 */
#include "editor/CentredCaps.h"
#include "editor/LogoMark.h"

#include "look/LookFont.h"
#include "tests/look/Probe.h"

#include <gtest/gtest.h>

namespace
{
using look_test::near;

// Draws the mark at the top left of a square canvas filled with the theme's background. A side
// larger than the size leaves a margin in which stray ink would show.
juce::Image markImage (const Theme& theme, float size, int side)
{
    auto image = look_test::canvas (side, side, theme.background);
    juce::Graphics g (image);
    drawLogoMark (g, theme, 0.0f, 0.0f, size);
    return image;
}

// Points of the 32-unit design and what the mark shows there.
struct MarkPoint
{
    // In design units, from 0 to 32 across the mark. A test multiplies them by size / 32 and cuts
    // off the fraction to find the pixel.
    float x, y;
    // True expects the theme's text colour, false its background.
    bool ink;
    const char* what;
};

// The points without ink matter as much as the others: they fail if the die is filled in or the
// bones run together.
constexpr MarkPoint markPoints[] = {
    { 16.5f, 16.5f, true, "centre pip" },
    { 12.6f, 12.6f, true, "top left pip" },
    { 19.4f, 19.4f, true, "bottom right pip" },
    { 8.5f, 16.5f, true, "die outline, left" },
    { 23.5f, 16.5f, true, "die outline, right" },
    { 10.5f, 16.5f, false, "die face between outline and pips" },
    { 16.5f, 12.6f, false, "die face between the top pips" },
    { 6.5f, 6.5f, true, "first bone, upper end" },
    { 25.5f, 6.5f, true, "second bone, upper end" },
    { 5.9f, 3.4f, true, "first bone's knob" },
    { 26.1f, 3.4f, true, "second bone's mirrored knob" },
    { 5.9f, 28.6f, true, "second bone's lower knob" },
    { 16.5f, 3.0f, false, "between the bones above the die" },
    { 3.0f, 16.5f, false, "between the bones left of the die" },
};

TEST (LogoMark, DrawsTheDesignAtTwoSizesInBothPalettes)
{
    for (const auto* theme : { &Theme::light(), &Theme::dark() })
    {
        for (const float size : { 32.0f, 64.0f })
        {
            const auto image = markImage (*theme, size, 80);
            // At size 64 the factor is 2, so the centre pip at 16.5 is read from pixel 33; at size
            // 32 it is pixel 16.
            const float k = size / 32.0f;
            for (const auto& p : markPoints)
                EXPECT_TRUE (near (image.getPixelAt ((int) (p.x * k), (int) (p.y * k)), p.ink ? theme->text : theme->background,
                                   24))
                    << p.what << " at size " << size;

            // Nothing outside the square.
            EXPECT_TRUE (near (image.getPixelAt ((int) (33 * k), (int) (16 * k)), theme->background));
            // Unit 33 is just past the mark's edge. At factor 2 that is pixel 66, still on the
            // canvas of 80.
            EXPECT_TRUE (near (image.getPixelAt ((int) (16 * k), (int) (33 * k)), theme->background));
        }
    }
    // Written for people to look at; nothing is compared with it.
    look_test::writePng (markImage (Theme::light(), 64.0f, 64), "logo-mark-64.png");
}

TEST (LogoMark, OffsetMovesTheWholeMark)
{
    const auto& theme = Theme::light();
    auto image = look_test::canvas (100, 100, theme.background);
    {
        // The inner scope ends the drawing before pixels are read.
        juce::Graphics g (image);
        drawLogoMark (g, theme, 40.0f, 30.0f, 34.0f);
    }
    // A factor of 1.0625 puts edges between pixels, so the colours may differ by more here than in
    // the test above. The centre pip is read at 40 + 17.53 and 30 + 17.53, which is pixel (57,
    // 47).
    const float k = 34.0f / 32.0f;
    for (const auto& p : markPoints)
        EXPECT_TRUE (near (image.getPixelAt ((int) (40.0f + p.x * k), (int) (30.0f + p.y * k)),
                           p.ink ? theme.text : theme.background, 40))
            << p.what;
}

// The columns and rows that hold ink (any pixel away from the background).
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background)
{
    // The start values lie outside the image, so the first ink pixel replaces all four. If there
    // is none, right stays at -1 and the result is an empty rectangle.
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! near (image.getPixelAt (x, y), background, 60))
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    // Right and bottom are exclusive in a rectangle, hence the + 1: a single ink pixel gives a box
    // of 1 by 1.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

// The caption gets a centre x and the top of a band 14 px high. White on black makes its ink easy
// to find.
TEST (CentredCaps, CentresCapitalsOnTheFontsMetrics)
{
    const auto font = LookFont::font (11.0f, false);
    for (const auto& [text, centre, top] : { std::tuple { "Chaos", 100.0f, 20.0f }, std::tuple { "Swing 1/16", 150.0f, 40.0f },
                                             std::tuple { "Mix", 60.0f, 10.0f } })
    {
        auto image = look_test::canvas (300, 80, juce::Colours::black);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            drawCentredCaps (g, text, centre, top, 14.0f);
        }
        const auto ink = inkBounds (image, juce::Colours::black);
        ASSERT_FALSE (ink.isEmpty()) << text;

        // Centred on the x given, the last letter's spacing counted in.
        EXPECT_NEAR ((float) ink.getX() + (float) ink.getWidth() / 2.0f, centre - 1.54f / 2.0f, 1.5f) << text;
        // Capitals sit on the baseline that centres ascent over descent in the band.
        const float baseline = top + 7.0f + (font.getAscent() - font.getDescent()) / 2.0f;
        // The bottom of the ink can stand for the baseline because the text is in capitals; the
        // small g of "Swing" would hang below it.
        EXPECT_NEAR ((float) ink.getBottom(), baseline, 1.5f) << text;
        // The expected width includes the spacing after the last letter, which leaves no ink, so
        // up to 2 px of difference is allowed.
        EXPECT_NEAR ((float) ink.getWidth(), LookFont::spacedWidth (font, juce::String (text).toUpperCase(), 1.54f), 2.0f)
            << text;

        // The text is drawn in capitals whatever it was given as.
        auto upper = look_test::canvas (300, 80, juce::Colours::black);
        {
            juce::Graphics g (upper);
            g.setColour (juce::Colours::white);
            drawCentredCaps (g, juce::String (text).toUpperCase(), centre, top, 14.0f);
        }
        // Compares where the ink lies, not the single pixels.
        EXPECT_EQ (inkBounds (upper, juce::Colours::black), ink) << text;
    }
}
} // namespace
