/*
 * Checks the version line that ends in the system's name: its text, its centring and its colour.
 * The last two draw it with oslogos::drawLine on black and examine the pixels, so they judge the
 * visible result rather than the computed position. The expected name is Linux, so the tests hold
 * on that platform only.
 */
#include "look/LookFont.h"
#include "look/OsLogos.h"

#include "Probe.h"

#include <gtest/gtest.h>

namespace
{
// Ends in the dot and a blank, so that the system name can follow directly.
const juce::String versionText = juce::String (juce::CharPointer_UTF8 ("Version 1.0.0 \xc2\xb7 "));
} // namespace

TEST (OsLogos, LineNamesLinuxAfterTheCallersText)
{
    EXPECT_EQ (oslogos::lineText (versionText), juce::String (juce::CharPointer_UTF8 ("Version 1.0.0 \xc2\xb7 Linux")));
    EXPECT_EQ (oslogos::platformName(), "Linux");
}

// The whole line, system name included, sits centred on centreX at every size
// the two About panels use and well beyond; the ink spreads equally either side.
TEST (OsLogos, LineIsCentredAsAWhole)
{
    for (const float height : { 12.0f, 12.5f, 20.0f, 36.0f })
    {
        // 260 is the middle of the 520 wide image and 200 is not, so centring on the image instead
        // of on centreX would fail.
        for (const float centreX : { 200.0f, 260.0f })
        {
            SCOPED_TRACE (juce::String (height) + " at " + juce::String (centreX));
            const auto font = LookFont::font (height, false);
            juce::Image image (juce::Image::ARGB, 520, 80, true);
            {
                juce::Graphics g (image);
                g.fillAll (juce::Colours::black);
                g.setColour (juce::Colours::white);
                oslogos::drawLine (g, font, versionText, centreX, 60.0f);
            }
            const auto ink = look_test::inkColumns (image);
            ASSERT_FALSE (ink.isEmpty());

            const float width = oslogos::lineWidth (font, versionText);
            // Ink is a little narrower than the summed advances because of the side bearings,
            // which grow with the type; hence a tolerance of 3.8 at height 12 and 7.4 at 36.
            EXPECT_NEAR ((float) ink.getLength(), width, 0.15f * height + 2.0f);
            EXPECT_NEAR ((float) (ink.getStart() + ink.getEnd()) / 2.0f, centreX, 0.08f * height + 1.5f);
        }
    }
}

// The line takes the caller's colour: nothing of it is drawn in another.
TEST (OsLogos, LineUsesTheCallersColour)
{
    juce::Image image (juce::Image::ARGB, 300, 60, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // Pure green on black keeps red and blue at zero even in blended edges, so another colour
        // with either in it shows up.
        g.setColour (juce::Colour (0xff00ff00));
        oslogos::drawLine (g, LookFont::font (14.0f, false), versionText, 150.0f, 40.0f);
    }
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            EXPECT_EQ (c.getRed(), 0);
            EXPECT_EQ (c.getBlue(), 0);
            inked += c.getGreen() > 0 ? 1 : 0;
        }
    // Without this a line that draws nothing would pass.
    EXPECT_GT (inked, 50);
}
