/*
 * Checks how SrButton measures, times and paints itself, mostly by rendering a button to an image
 * and reading single pixels against the Theme colours. Time is a plain number that the tests move
 * by hand, so a flash can be stopped at an exact millisecond. Blended colours are compared through
 * near, while plain palette colours must match exactly. The last test paints a full row in both
 * palettes and writes it out as PNG files for the eye.
 */
#include "look/LookFont.h"
#include "look/SrButton.h"

#include "Probe.h"

#include <gtest/gtest.h>

using look_test::at;
using look_test::near;
using look_test::over;
using look_test::render;
using Icon = SrButton::Icon;

namespace
{
// Probe points are given in button units and scaled by this, so a step of 0.1 unit still picks a
// place within a four-pixel unit.
constexpr float zoom = 4.0f;

// Letter-spaced width from the font's own advances, as the layout expects it.
float spaced (const juce::String& text, float height)
{
    // Each character is measured on its own, so kerning between pairs does not enter the sum. The
    // gaps number one less than the letters: "ADVANCED" at height 11 gets 7 gaps of 1.54, which is
    // 10.78 on top of the advances.
    const auto font = LookFont::font (height, false);
    float w = 0.0f;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        w += font.getStringWidthFloat (juce::String::charToString (p.getAndAdvance()));
    return w + 0.14f * height * (float) (text.length() - 1);
}

// A button together with its owner and its clock. The Owner base is built before the button
// member, which is why *this can be handed to the button's constructor.
struct Button : look_test::Owner
{
    SrButton button;
    double now = 1000.0;

    Button (const juce::String& text, Icon icon, int w, int h) : button (*this, text, icon)
    {
        button.setBounds (0, 0, w, h);
        // The clock reads now afresh at each call, so a test moves time just by assigning to it.
        // The lambda holds this, so the object has to stay where it was built.
        button.setClock ([this] { return now; });
    }
};
} // namespace

TEST (IconPath, EveryIconFitsItsBoxAndOnlyThreeAreFilled)
{
    for (int i = 1; i <= 21; ++i)
    {
        // Starting from true shows that iconPath writes the flag itself: an outline icon that left
        // it alone would fail the comparison below.
        bool filled = true;
        const auto path = iconPath ((Icon) i, filled);
        ASSERT_FALSE (path.isEmpty()) << i;
        const auto box = path.getBounds();
        EXPECT_GE (box.getX(), 0.0f) << i;
        EXPECT_GE (box.getY(), 0.0f) << i;
        EXPECT_LE (box.getRight(), 12.0f) << i;
        EXPECT_LE (box.getBottom(), 12.0f) << i;
        const auto icon = (Icon) i;
        EXPECT_EQ (filled, icon == Icon::play || icon == Icon::stop || icon == Icon::record) << i;
    }
    // Values just past both ends of the valid range, one negative and one far out: each must give
    // an empty path and clear the flag rather than fall into a neighbouring icon.
    for (int i : { 0, 22, -1, 1000 })
    {
        bool filled = true;
        EXPECT_TRUE (iconPath ((Icon) i, filled).isEmpty()) << i;
        EXPECT_FALSE (filled) << i;
    }
}

TEST (IconPath, ShapesSitWhereTheyAreDrawn)
{
    bool filled = false;
    EXPECT_EQ (iconPath (Icon::stop, filled).getBounds(), juce::Rectangle<float> (2.5f, 2.5f, 7.0f, 7.0f));
    EXPECT_EQ (iconPath (Icon::record, filled).getBounds(), juce::Rectangle<float> (2.5f, 2.5f, 7.0f, 7.0f));
    // The triangle spans 1.8 to 10.2 in height, centred on 6, but 3 to 10 in width, so its middle
    // sits at 6.5, half a unit right of the box centre.
    EXPECT_EQ (iconPath (Icon::play, filled).getBounds(), juce::Rectangle<float> (3.0f, 1.8f, 7.0f, 8.4f));
    // The ends lie 0.7 from either side of the 12-unit box, so the bone is centred across it.
    const auto bone = iconPath (Icon::bone, filled).getBounds();
    EXPECT_NEAR (bone.getX(), 0.7f, 1e-4f);
    EXPECT_NEAR (bone.getRight(), 11.3f, 1e-4f);
}

TEST (SrButton, IdealWidth)
{
    look_test::Owner owner;
    SrButton iconOnly (owner, "next", Icon::next);
    // The name "next" adds nothing to the width here: with an icon and no label the button stays
    // at 26.
    EXPECT_EQ (iconOnly.idealWidth(), 26);

    SrButton shortText (owner, "A", Icon::none);
    // One letter has no gaps, and its advance plus 1.54 and 12 would fall well short of 38, so
    // this is the lower limit for text buttons.
    EXPECT_EQ (shortText.idealWidth(), 38);

    SrButton text (owner, "Advanced", Icon::none);
    // The capitals are what gets measured, and the last letter carries its spacing too. Eight
    // letters therefore bring 8 spacings, 12.32 at height 11, plus 12 of padding.
    EXPECT_EQ (text.idealWidth(), juce::roundToInt (spaced ("ADVANCED", 11.0f) + 0.14f * 11.0f + 12.0f));
    text.textHeight = 14.0f;
    EXPECT_EQ (text.idealWidth(), juce::roundToInt (spaced ("ADVANCED", 14.0f) + 0.14f * 14.0f + 12.0f));

    SrButton labelled (owner, "preview", Icon::play);
    // The label, not the name, is measured once it is set, and icon plus label take 60 of extra
    // room where bare text takes 12.
    labelled.label = "Preview";
    EXPECT_EQ (labelled.idealWidth(), juce::roundToInt (spaced ("PREVIEW", 11.0f) + 0.14f * 11.0f + 60.0f));
}

TEST (SrButton, FlashWashesTheFaceAndInksWhiteForItsFirst270Ms)
{
    Button b ("stop", Icon::stop, 26, 26);
    const auto& t = Theme::light();
    EXPECT_FLOAT_EQ (b.button.flashLevel(), 0.0f);

    b.button.flash();
    EXPECT_TRUE (b.button.isTimerRunning());
    EXPECT_EQ (b.button.getTimerInterval(), 16);

    struct Moment
    {
        double ms;
        juce::uint8 washAlpha;
        juce::Colour ink;
    };
    // k = 1 - ms / 450, the wash is k * 0.85 of full alpha.
    for (auto m : { Moment { 0, 217, juce::Colours::white }, Moment { 269, 87, juce::Colours::white },
                    Moment { 271, 86, t.textDim } })
    {
        b.now = 1000.0 + m.ms;
        // The callback is run by hand after now has moved, so the outcome depends on the set time
        // and not on when a real timer would fire.
        b.button.timerCallback();
        EXPECT_TRUE (b.button.isTimerRunning()) << m.ms;
        const auto image = render (b.button, zoom);
        // The 12-unit icon box starts at 7, so x = 3 shows bare face and the wash on it, while
        // (13, 13) is the middle of the stop square and shows the ink.
        EXPECT_TRUE (near (at (image, 3, 13, zoom), over (t.buttonFace, t.accent, m.washAlpha))) << m.ms;
        EXPECT_EQ (at (image, 13, 13, zoom), m.ink) << m.ms;
    }

    // Just past 450 ms the callback has to end the flash: it stops the timer and puts flashStart
    // back to -1, the value for no flash.
    b.now = 1000.0 + 451;
    b.button.timerCallback();
    EXPECT_FALSE (b.button.isTimerRunning());
    EXPECT_EQ (b.button.flashStart, -1.0);
    const auto image = render (b.button, zoom);
    EXPECT_EQ (at (image, 3, 13, zoom), t.buttonFace);
    EXPECT_EQ (at (image, 13, 13, zoom), t.textDim);
}

TEST (SrButton, ASecondFlashRestartsTheTime)
{
    Button b ("stop", Icon::stop, 26, 26);
    b.button.flash();
    b.now += 400;
    b.button.flash();
    b.now += 400;
    // 800 ms have gone by since the first flash but 400 since the second. Counted from the first,
    // the flash would be over and the timer stopped; counted from the second, 1 - 400 / 450 leaves
    // about 0.11.
    b.button.timerCallback();
    EXPECT_TRUE (b.button.isTimerRunning());
    EXPECT_NEAR (b.button.flashLevel(), 1.0f - 400.0f / 450.0f, 1e-5f);
}

TEST (SrButton, TheDieAlwaysRollsANewFace)
{
    Button b ("random", Icon::dice, 26, 26);
    std::set<int> seen;
    // With 300 rolls, a fair choice among the other faces has practically no chance of missing
    // one, so the count of six below does not make the test flaky.
    for (int i = 0; i < 300; ++i)
    {
        const int before = b.button.dieFace;
        b.button.flash();
        ASSERT_NE (b.button.dieFace, before);
        ASSERT_GE (b.button.dieFace, 1);
        ASSERT_LE (b.button.dieFace, 6);
        seen.insert (b.button.dieFace);
    }
    EXPECT_EQ (seen.size(), 6u);
}

TEST (SrButton, ADieNeverRolledShowsThreePips)
{
    Button b ("random", Icon::dice, 26, 26);
    const auto& t = Theme::light();
    const auto image = render (b.button, zoom);
    // Icon box at (7, 7); pips at (4.2, 4.2), (6, 6), (7.8, 7.8) of the box.
    for (auto [x, y] : { std::pair { 11.2f, 11.2f }, { 13.0f, 13.0f }, { 14.8f, 14.8f } })
        EXPECT_EQ (at (image, x, y, zoom), t.textDim) << x;
    // These points lie on the other diagonal, at (8.1, 3.9) and (3.9, 8.1) of the box. A four or a
    // five would have pips there, so bare face tells a three apart from them.
    for (auto [x, y] : { std::pair { 15.1f, 10.9f }, { 10.9f, 15.1f } })
        EXPECT_EQ (at (image, x, y, zoom), t.buttonFace) << x;
}

TEST (SrButton, ProgressFillsFromTheLeft)
{
    const auto& t = Theme::dark();
    struct Case
    {
        float progress;
        bool tintAt25, whiteAtStart, whiteAt50, tintAt75, whiteAtEnd;
    };
    // A negative progress draws nothing, while 0 already shows the white line at the left edge
    // with no tint behind it. At 0.5 the line stands near 101 / 2 = 50.5, with tint at 25 and none
    // at 75. A value of 2 is held at the right edge, so both points are tinted and the line shows
    // at 100.1.
    for (auto c : { Case { -1.0f, false, false, false, false, false }, Case { 0.0f, false, true, false, false, false },
                    Case { 0.5f, true, false, true, false, false }, Case { 2.0f, true, false, false, true, true } })
    {
        Button b ("", Icon::none, 101, 26);
        b.dark = true;
        b.button.progress = c.progress;
        const auto image = render (b.button, zoom);
        const auto tint = over (t.buttonFace, t.text, 0x47);
        auto expect = [&] (float x, bool tinted, const char* where) {
            EXPECT_TRUE (near (at (image, x, 13, zoom), tinted ? tint : t.buttonFace)) << c.progress << " " << where;
        };
        expect (25, c.tintAt25, "25");
        expect (75, c.tintAt75, "75");
        // Comparing the result of == with the flag also checks absence: the line must be missing
        // wherever the case says false.
        EXPECT_EQ (at (image, 1.2f, 13, zoom) == juce::Colours::white, c.whiteAtStart) << c.progress;
        EXPECT_EQ (at (image, 50.6f, 13, zoom) == juce::Colours::white, c.whiteAt50) << c.progress;
        EXPECT_EQ (at (image, 100.1f, 13, zoom) == juce::Colours::white, c.whiteAtEnd) << c.progress;
    }
}

TEST (SrButton, ProgressOnAToggledButtonUsesItsInk)
{
    Button b ("", Icon::none, 101, 26);
    const auto& t = Theme::light();
    b.button.setToggleState (true, juce::dontSendNotification);
    b.button.progress = 0.5f;
    const auto image = render (b.button, zoom);
    // The tint is mixed from the ink on top of the toggled face, textOnButton over buttonOn,
    // instead of text over buttonFace as on a button that is off.
    EXPECT_TRUE (near (at (image, 25, 13, zoom), over (t.buttonOn, t.textOnButton, 0x47)));
    EXPECT_EQ (at (image, 75, 13, zoom), t.buttonOn);
}

TEST (SrButton, ADisabledToggledButtonDrawsAsOffAt40Percent)
{
    // A button counts as disabled in JUCE when its parent is, so both ways of switching it off
    // must look the same.
    for (bool parentDisabled : { false, true })
    {
        look_test::Owner owner;
        juce::Component parent;
        SrButton b (owner, "stop", Icon::stop);
        parent.addAndMakeVisible (b);
        b.setBounds (0, 0, 26, 26);
        b.setToggleState (true, juce::dontSendNotification);
        const auto& t = Theme::light();

        auto enabledImage = render (b, zoom);
        EXPECT_EQ (at (enabledImage, 3, 13, zoom), t.buttonOn);
        EXPECT_EQ (at (enabledImage, 13, 13, zoom), t.textOnButton);

        (parentDisabled ? static_cast<juce::Component&> (parent) : b).setEnabled (false);
        auto image = render (b, zoom);
        // 40 percent of 255 is 102. The toggle state is still on, yet the colours mixed over the
        // black backdrop are buttonFace and textDim, those of a button that is off.
        EXPECT_TRUE (near (at (image, 3, 13, zoom), over (juce::Colours::black, t.buttonFace, 102))) << parentDisabled;
        EXPECT_TRUE (near (at (image, 13, 13, zoom), over (juce::Colours::black, t.textDim, 102))) << parentDisabled;
    }
}

TEST (SrButton, FacesAndMarks)
{
    const auto& t = Theme::dark();
    Button accent ("update", Icon::none, 80, 26);
    accent.dark = true;
    accent.button.accentStyle = true;
    accent.button.badge = true;
    auto image = render (accent.button, zoom);
    EXPECT_EQ (at (image, 4, 13, zoom), t.accent);
    EXPECT_EQ (at (image, 73.5f, 6.5f, zoom), t.accent) << "badge dot";

    Button record ("thru", Icon::record, 26, 26);
    record.dark = true;
    image = render (record.button, zoom);
    // In the dark palette accent and buttonOn are the same colour, so an accent dot would vanish
    // on a toggled face. That is why the dot changes to textOnButton below.
    EXPECT_EQ (at (image, 13, 13, zoom), t.accent) << "record dot while off";
    record.button.setToggleState (true, juce::dontSendNotification);
    image = render (record.button, zoom);
    EXPECT_EQ (at (image, 13, 13, zoom), t.textOnButton) << "record dot while on";
    EXPECT_EQ (at (image, 3, 13, zoom), t.buttonOn);
}

TEST (SrButton, SquaredCornersJoinIntoRows)
{
    const auto& t = Theme::light();
    struct Case
    {
        int corners;
        bool tl, tr, bl, br; // round
    };
    // The style names the corners that stay round, so left belongs at the start of a row, none in
    // its middle and right at its end.
    for (auto c : { Case { SrButton::all, true, true, true, true }, Case { SrButton::left, true, false, true, false },
                    Case { SrButton::none, false, false, false, false }, Case { SrButton::right, false, true, false, true },
                    Case { SrButton::top, true, true, false, false }, Case { SrButton::bottom, false, false, true, true },
                    Case { SrButton::topLeft, true, false, false, false }, Case { SrButton::topRight, false, true, false, false },
                    Case { SrButton::bottomLeft, false, false, true, false },
                    Case { SrButton::bottomRight, false, false, false, true } })
    {
        Button b ("", Icon::none, 40, 30);
        b.button.cornerStyle = c.corners;
        const auto image = render (b.button, zoom);
        // 1 unit in from a corner lies outside a round corner of size 6 and
        // inside a square one (its outline).
        auto square = [&] (float x, float y) { return at (image, x, y, zoom) != juce::Colours::black; };
        // A round corner of size 6 has its centre at (6, 6). The point (1, 1) is about 7.07 away
        // from it, outside the curve, so the black backdrop shows through.
        EXPECT_EQ (square (1.0f, 1.0f), ! c.tl) << c.corners;
        EXPECT_EQ (square (38.9f, 1.0f), ! c.tr) << c.corners;
        EXPECT_EQ (square (1.0f, 28.9f), ! c.bl) << c.corners;
        EXPECT_EQ (square (38.9f, 28.9f), ! c.br) << c.corners;
        EXPECT_EQ (at (image, 20, 15, zoom), t.buttonFace);
    }
}

TEST (SrButton, ScreenshotsOfARowInBothPalettes)
{
    for (bool dark : { false, true })
    {
        // The order of declaration matters: the buttons go first, while the row they are children
        // of and the owner they refer to still exist.
        look_test::Owner owner;
        owner.dark = dark;
        juce::Component row;
        row.setBounds (0, 0, 720, 150);
        juce::OwnedArray<SrButton> buttons;
        // The array owns the buttons through pointers, so the references returned here stay good
        // while more are added.
        auto add = [&] (const juce::String& text, Icon icon, int x, int y, int w, int h) -> SrButton& {
            auto* b = buttons.add (new SrButton (owner, text, icon));
            b->setBounds (x, y, w, h);
            row.addAndMakeVisible (b);
            return *b;
        };
        add ("prev", Icon::prev, 10, 10, 26, 26);
        add ("next", Icon::next, 40, 10, 26, 26);
        add ("random", Icon::dice, 76, 10, 26, 26).dieFace = 5;
        add ("dark", dark ? Icon::sun : Icon::moon, 110, 10, 26, 26);
        int x = 150;
        auto labelled = [&] (const juce::String& text, Icon icon) -> SrButton& {
            // The width starts at 0 because idealWidth needs the label, which is set afterwards.
            // Then x moves on by the final width plus a gap of 10.
            auto& b = add (text.toLowerCase(), icon, x, 10, 0, 26);
            b.label = text;
            b.setSize (b.idealWidth(), 26);
            x += b.getWidth() + 10;
            return b;
        };
        labelled ("Preview", Icon::play);
        labelled ("Thru", Icon::record).setToggleState (true, juce::dontSendNotification);
        labelled ("Capture", Icon::record).progress = 0.4f;
        auto& update = add ("Update", Icon::none, x, 10, 66, 26);
        update.accentStyle = true;
        auto& advanced = add ("Advanced", Icon::none, x + 76, 10, 84, 26);
        advanced.badge = true;

        const char* cuts[] = { "Hits", "1/16", "1/8", "1/4" };
        const int cutCorners[] = { SrButton::left, SrButton::none, SrButton::none, SrButton::right };
        for (int i = 0; i < 4; ++i)
        {
            // Steps of 60 with a width of 60 leave no gap, so the four squared or half-round
            // buttons join into one strip.
            auto& cut = add (cuts[i], Icon::none, 10 + 60 * i, 50, 60, 25);
            cut.cornerStyle = cutCorners[i];
            cut.setToggleState (i == 1, juce::dontSendNotification);
        }
        auto& disabled = add ("Sens", Icon::none, 260, 50, 60, 25);
        disabled.setToggleState (true, juce::dontSendNotification);
        disabled.setEnabled (false);
        auto& flashing = add ("Flash", Icon::none, 330, 50, 60, 25);
        flashing.setClock ([] { return 1000.0; });
        // Setting the start by hand freezes the flash 200 ms in, at a level of 1 - 200 / 450 =
        // 0.56, with white ink and no timer needed.
        flashing.flashStart = 1000.0 - 200.0;

        const Icon fx[] = { Icon::reverse, Icon::pitch, Icon::musical, Icon::pan, Icon::filter, Icon::stutter,
                            Icon::volume, Icon::reverb, Icon::delay, Icon::drive, Icon::locked, Icon::unlocked,
                            Icon::bone, Icon::stop };
        for (int i = 0; i < 14; ++i)
        {
            auto& b = add ("fx", fx[i], 10 + 34 * i, 95, 32, 32);
            b.cornerStyle = i == 0 ? SrButton::left : (i == 13 ? SrButton::right : SrButton::none);
            b.setToggleState (i % 3 == 0, juce::dontSendNotification);
        }

        const auto& theme = owner.theme();
        const auto image = render (row, 2.0f, theme.background);
        look_test::writePng (image, dark ? "buttons-dark.png" : "buttons-light.png");
        // The first button starts at (10, 10), so this point shows the backdrop the image was
        // filled with.
        EXPECT_EQ (at (image, 5, 5, 2.0f), theme.background);
    }
}
