/*
 * Checks MenuLook's item sizes and the pixels it paints for items, separators, headers and the
 * menu background. Menu::item draws one 200 by 26 item at four times its size straight through
 * drawPopupMenuItem, so no menu has to be opened. Shapes are probed at single points in design
 * units, and text is found by scanning for its colour, as letter shapes give no fixed points to
 * probe. The background, separator and header are drawn unscaled, so there one pixel is one unit.
 */
#include "look/LookFont.h"
#include "look/MenuLook.h"

#include "Probe.h"

#include <gtest/gtest.h>

using look_test::at;
using look_test::near;
using look_test::over;

namespace
{
struct Menu : look_test::Owner
{
    MenuLook look { *this };

    juce::Image item (bool active, bool highlighted, bool ticked, bool subMenu, const juce::String& text = "Load",
                      const juce::Colour* colour = nullptr)
    {
        // The 200 by 26 item area times four; the size, the scale below and the zoom the tests
        // probe with must change together.
        auto image = look_test::canvas (800, 104);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        look.drawPopupMenuItem (g, { 0, 0, 200, 26 }, false, active, highlighted, ticked, subMenu, text, {}, nullptr,
                                colour);
        return image;
    }
};

constexpr float zoom = 4.0f;
} // namespace

TEST (MenuLook, IdealSizes)
{
    Menu m;
    int w = 0, h = 0;
    // A separator ignores both its text and the standard height.
    m.look.getIdealPopupMenuItemSize ("whatever", true, 20, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 11);

    const auto font = LookFont::font (15.0f, false);
    for (const char* text : { "Load loop...", "Captures", "W" })
    {
        // 26 is the least height: 17 is raised to 26, and 31 stays.
        for (int standard : { 17, 26, 31 })
        {
            m.look.getIdealPopupMenuItemSize (text, false, standard, w, h);
            // Only the text width is rounded; the 58 units for the margins are added afterwards.
            EXPECT_EQ (w, juce::roundToInt (font.getStringWidthFloat (text)) + 58) << text;
            EXPECT_EQ (h, juce::jmax (26, standard)) << text;
        }
    }
    EXPECT_EQ (m.look.getPopupMenuBorderSize(), 6);
    EXPECT_FLOAT_EQ (m.look.getPopupMenuFont().getHeight(), font.getHeight());
}

TEST (MenuLook, TickArrowAndHighlight)
{
    Menu m;
    const auto& t = Theme::light();
    auto image = m.item (true, true, true, true);
    EXPECT_EQ (at (image, 15, 13, zoom), t.accent) << "tick dot at (r.x + 12, middle)";
    // The dot is centred on x = 15 and reaches to 15 + 3.5 = 18.5, so 18 is inside and 19 outside.
    EXPECT_EQ (at (image, 18.0f, 13, zoom), t.accent) << "dot of diameter 7";
    EXPECT_EQ (at (image, 19.0f, 13, zoom), t.surface);
    EXPECT_EQ (at (image, 150, 13, zoom), t.surface) << "highlight";
    EXPECT_EQ (at (image, 100, 1.6f, zoom), t.line) << "highlight outline";
    EXPECT_EQ (at (image, 1, 13, zoom), juce::Colours::black) << "3 units in from the area";
    // The arrow: (183, 9) to (187, 13) to (183, 17).
    EXPECT_EQ (at (image, 185, 11, zoom), t.textDim);
    EXPECT_EQ (at (image, 185, 15, zoom), t.textDim);
    EXPECT_EQ (at (image, 187.8f, 13, zoom), t.surface) << "round end, 0.7 wide";
}

TEST (MenuLook, InactiveItemsAreDimmedAndNeverHighlighted)
{
    Menu m;
    m.dark = true;
    const auto& t = Theme::dark();
    // Highlighted is passed as true on purpose: being inactive has to win over it.
    auto image = m.item (false, true, false, true);
    EXPECT_EQ (at (image, 150, 13, zoom), juce::Colours::black) << "no highlight";
    // 0x73 is 115 of 255, about 45 percent, laid over the bare canvas because no highlight is
    // painted beneath.
    EXPECT_TRUE (near (at (image, 185, 11, zoom), over (juce::Colours::black, t.textDim, 0x73))) << "dimmed arrow";
    EXPECT_EQ (at (image, 15, 13, zoom), juce::Colours::black) << "no tick";

    image = m.item (true, false, false, false);
    EXPECT_EQ (at (image, 150, 13, zoom), juce::Colours::black) << "not highlighted unless the mouse is on it";
}

TEST (MenuLook, TextStartsAt24AndIsSqueezedNotWrapped)
{
    Menu m;
    const auto& t = Theme::light();
    const juce::Colour red (0xFFFF0000);
    // Returns the left edge, the right edge and the number of rows holding the colour, all in
    // design units. Only exact matches count, so the blended edges of letters are ignored. Pixels
    // 108 to 119 give 108 / 4 = 27 and 120 / 4 = 30.
    auto inkRange = [] (const juce::Image& image, juce::Colour colour) {
        int first = image.getWidth(), last = -1, rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            bool row = false;
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                {
                    first = juce::jmin (first, x);
                    last = juce::jmax (last, x);
                    row = true;
                }
            rows += row ? 1 : 0;
        }
        return std::tuple { first / zoom, (last + 1) / zoom, rows / zoom };
    };

    // The text starts at the same place with and without a tick: 3 units of inset plus 24, and a
    // little for the letter's own side bearing.
    for (bool ticked : { false, true })
    {
        auto [left, right, rows] = inkRange (m.item (true, false, ticked, false, "LIL", &red), red);
        EXPECT_GE (left, 27.0f) << ticked;
        EXPECT_LT (left, 30.0f) << ticked;
        EXPECT_LE (rows, 15.0f) << "one line";
    }
    const juce::String longText = "A very long preset name that will never fit in the box";
    auto [left, right, rows] = inkRange (m.item (true, false, false, false, longText, &red), red);
    EXPECT_LE (right, 190.0f);
    EXPECT_LE (rows, 15.0f) << "squeezed onto one line";
    // Active items without their own colour are in the text colour.
    auto image = m.item (true, false, false, false, "IIIIIIIIIIIIIIIIIIII");
    // With no colour passed, the scan for the palette's text colour finds letters only if the look
    // fell back to it.
    EXPECT_EQ (std::get<0> (inkRange (image, t.text)) < 40.0f, true);
}

TEST (MenuLook, BackgroundSeparatorAndHeader)
{
    Menu m;
    const auto& t = Theme::light();
    auto image = look_test::canvas (100, 60);
    {
        juce::Graphics g (image);
        m.look.drawPopupMenuBackground (g, 100, 60);
    }
    EXPECT_EQ (image.getPixelAt (0, 30), t.line);
    EXPECT_EQ (image.getPixelAt (99, 59), t.line);
    EXPECT_EQ (image.getPixelAt (50, 30), t.background);

    image = look_test::canvas (200, 11);
    {
        juce::Graphics g (image);
        // The separator paints just its line, so the background has to be there first for the
        // half-covered rows to blend with.
        g.fillAll (t.background);
        m.look.drawPopupMenuItem (g, { 0, 0, 200, 11 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    // (10, 5 - 0.5, 180, 1): half of rows 4 and 5.
    EXPECT_TRUE (near (image.getPixelAt (100, 4), t.background.interpolatedWith (t.line, 0.5f), 3));
    EXPECT_EQ (image.getPixelAt (5, 5), t.background);
    EXPECT_EQ (image.getPixelAt (195, 5), t.background);

    // The header's letters start 27 units in.
    image = look_test::canvas (200, 30);
    {
        juce::Graphics g (image);
        m.look.drawPopupMenuSectionHeader (g, { 0, 0, 200, 30 }, "presets");
    }
    // Starts at the image width, so a header that draws nothing fails the upper bound below.
    int first = 200;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 30; ++y)
            if (image.getPixelAt (x, y) != juce::Colours::black)
                first = juce::jmin (first, x);
    EXPECT_GE (first, 27);
    EXPECT_LE (first, 29);
}
