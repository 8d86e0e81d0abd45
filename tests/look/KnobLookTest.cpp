/*
 * Draws rotary knobs and vertical faders into images and compares single pixels with the palette
 * colours of Theme. Knob calls drawRotarySlider directly with the position passed in, while Fader
 * sets KnobLook on a real juce::Slider that is painted through look_test::render. Probes are given
 * in design units and multiplied by a scale, so an image has to be read at the zoom it was drawn
 * with. The last test compares no pixels: it writes one picture per palette for a person to look
 * at.
 */
#include "look/KnobLook.h"

#include "Probe.h"

#include <gtest/gtest.h>

using look_test::at;
using look_test::near;
using look_test::over;

namespace
{
// Angles run clockwise from twelve o'clock, so the sweep goes from 225 degrees (lower left) over
// the top to 495, which is 135 (lower right). Position 0.5 gives 1.25 pi + 0.5 * 1.5 pi = 2 pi,
// the top.
constexpr float start = juce::MathConstants<float>::pi * 1.25f;
constexpr float end = juce::MathConstants<float>::pi * 2.75f;

struct Knob : look_test::Owner
{
    KnobLook look { *this };
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    float zoom = 1.0f;

    // Draws the knob at (0, 0, w, h), scaled up by zoom.
    juce::Image draw (int w, int h, float position, float drawZoom = 1.0f)
    {
        // Kept for polar(), which scales its probes by the zoom of the latest draw; an image from
        // an earlier draw at another zoom would be read in the wrong places.
        zoom = drawZoom;
        auto image = look_test::canvas (juce::roundToInt ((float) w * zoom), juce::roundToInt ((float) h * zoom));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (zoom));
        look.drawRotarySlider (g, 0, 0, w, h, position, start, end, slider);
        return image;
    }

    // The pixel at radius r and angle a (clockwise from twelve o'clock) about c.
    juce::Colour polar (const juce::Image& image, juce::Point<float> c, float r, float a) const
    {
        // The cosine is subtracted because y grows downwards in an image: angle 0 lands above c,
        // pi / 2 to its right.
        return at (image, c.x + r * std::sin (a), c.y - r * std::cos (a), zoom);
    }
};
} // namespace

TEST (KnobLook, AKnobIsDrawnForItsShorterSide)
{
    Knob k;
    const auto& t = Theme::light();
    const auto image = k.draw (50, 80, 1.0f, 8.0f);
    const juce::Point<float> c (25.0f, 40.0f);
    // Body radius 36 * 0.5 = 18 (its rim the last half unit), arc radius
    // 46.9 * 0.5 = 23.45 and 2.6 wide. The full arc runs over the top.
    EXPECT_EQ (k.polar (image, c, 16.0f, 0.0f), t.knobBody);
    EXPECT_EQ (k.polar (image, c, 17.8f, 0.0f), t.text) << "rim";
    EXPECT_EQ (k.polar (image, c, 18.2f, 0.0f), juce::Colours::black);
    EXPECT_EQ (k.polar (image, c, 22.0f, 0.0f), juce::Colours::black);
    for (float r : { 22.3f, 23.45f, 24.6f })
        EXPECT_EQ (k.polar (image, c, r, 0.0f), t.text) << r;
    EXPECT_EQ (k.polar (image, c, 24.9f, 0.0f), juce::Colours::black);
    EXPECT_EQ (k.polar (image, c, 23.45f, juce::MathConstants<float>::pi), juce::Colours::black) << "gap at the bottom";
    EXPECT_EQ (k.polar (image, c, 10.0f, end), t.text) << "pointer at the value";
}

TEST (KnobLook, NoValueArcAtTheZeroAngle)
{
    Knob k;
    k.dark = true;
    const auto& t = Theme::dark();
    // The design scales with the side over 100, so at 200 the arc lies at 46.9 * 2 = 93.8.
    const juce::Point<float> c (100.0f, 100.0f);
    auto image = k.draw (200, 200, 0.0f, 2.0f);
    for (float a : { start + 0.05f, 0.0f, end - 0.05f })
        EXPECT_EQ (k.polar (image, c, 93.8f, a), juce::Colours::black) << a;
    EXPECT_EQ (k.polar (image, c, 20.0f, start), t.text) << "pointer";
    EXPECT_EQ (k.polar (image, c, 20.0f, 0.0f), t.knobBody);

    // Bipolar: no arc in the middle, and it grows from the top either way.
    k.slider.getProperties().set ("bipolar", true);
    image = k.draw (200, 200, 0.5f, 2.0f);
    for (float a : { -0.3f, 0.3f })
        EXPECT_EQ (k.polar (image, c, 93.8f, a), juce::Colours::black) << a;
    // 0.75 is 1.25 pi + 0.75 * 1.5 pi = 2.375 pi, about 1.18 radians past the top, so 0.3 is on
    // the arc and -0.3 is not. Position 0.25 below is the mirror image.
    image = k.draw (200, 200, 0.75f, 2.0f);
    EXPECT_EQ (k.polar (image, c, 93.8f, 0.3f), t.text);
    EXPECT_EQ (k.polar (image, c, 93.8f, -0.3f), juce::Colours::black);
    image = k.draw (200, 200, 0.25f, 2.0f);
    EXPECT_EQ (k.polar (image, c, 93.8f, -0.3f), t.text);
    EXPECT_EQ (k.polar (image, c, 93.8f, 0.3f), juce::Colours::black);
}

TEST (KnobLook, TheFillArc)
{
    Knob k;
    const auto& t = Theme::light();
    const juce::Point<float> c (200.0f, 200.0f);
    // 46.9 * 4 for a side of 400. At this radius 0.01 radians is nearly two pixels, enough to tell
    // the close probes apart at zoom 1.
    const float r = 187.6f;

    // No "fill" property at all: no marker (it reads as -1, not as 0).
    auto image = k.draw (400, 400, 0.0f);
    EXPECT_EQ (k.polar (image, c, r, start), juce::Colours::black);

    // A fill at the zero point: a 0.06-radian tick centred on it.
    k.slider.getProperties().set ("fill", 0.0);
    image = k.draw (400, 400, 0.0f);
    for (float d : { 0.0f, -0.02f, 0.02f })
        EXPECT_EQ (k.polar (image, c, r, start + d), t.accent) << d;
    // The tick reaches 0.03 either side, so these probes lie 0.015 * 187.6 = 2.8 pixels beyond its
    // ends.
    for (float d : { -0.045f, 0.045f })
        EXPECT_EQ (k.polar (image, c, r, start + d), juce::Colours::black) << d;

    // Half way, drawn over the value arc.
    k.slider.getProperties().set ("fill", 0.5);
    // Position 1 lays the value arc over the whole sweep, so accent near the start shows that the
    // fill is painted later. The fill ends at the top, which leaves the value colour at end - 0.5.
    image = k.draw (400, 400, 1.0f);
    EXPECT_EQ (k.polar (image, c, r, start + 0.5f), t.accent);
    EXPECT_EQ (k.polar (image, c, r, end - 0.5f), t.text);

    // Bipolar: from the top towards the fill.
    k.slider.getProperties().set ("bipolar", true);
    k.slider.getProperties().set ("fill", 0.25);
    // At 0.5 a bipolar knob has no value arc, so the ring shows the fill alone, here from 0.375 pi
    // before the top.
    image = k.draw (400, 400, 0.5f);
    EXPECT_EQ (k.polar (image, c, r, -0.3f), t.accent);
    EXPECT_EQ (k.polar (image, c, r, 0.3f), juce::Colours::black);

    // A negative fill counts as no marker, just like a missing property.
    k.slider.getProperties().set ("fill", -1.0);
    image = k.draw (400, 400, 0.5f);
    EXPECT_EQ (k.polar (image, c, r, -0.3f), juce::Colours::black);
}

namespace
{
struct Fader : look_test::Owner
{
    // Declared before the slider, so it is destroyed after the slider that points to it.
    KnobLook look { *this };
    juce::Slider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };

    explicit Fader (const juce::String& id, double low, double high)
    {
        slider.setComponentID (id);
        slider.setRange (low, high);
        slider.setLookAndFeel (&look);
        slider.setBounds (0, 0, 24, 120);
    }
    ~Fader() override { slider.setLookAndFeel (nullptr); }

    // A y in the slider's own units, taken from its layout, so tests need not know how far the
    // thumb's travel is inset from the bounds.
    [[nodiscard]] float position (double value) const { return (float) slider.getPositionOfValue (value); }
};
} // namespace

TEST (KnobLook, TrimFillsFromZeroDecibels)
{
    Fader f ("trim", -24.0, 12.0);
    const auto& t = Theme::light();
    // Zero lies 24 / 36, two thirds, of the way up the travel.
    const float p0 = f.position (0.0);
    constexpr float zoom = 4.0f;

    f.slider.setValue (0.0);
    auto image = look_test::render (f.slider, zoom);
    // Track in the middle column, a zero mark across it, the thumb on the mark.
    for (float y : { p0 - 20.0f, p0 + 20.0f })
        EXPECT_EQ (at (image, 11.5f, y, zoom), t.line) << y;
    EXPECT_EQ (at (image, 12.0f, p0, zoom), t.text) << "thumb";
    EXPECT_EQ (at (image, 12.0f, p0 - 5.5f, zoom), t.line) << "no fill above the thumb";

    f.slider.setValue (12.0);
    image = look_test::render (f.slider, zoom);
    const float top = f.position (12.0);
    EXPECT_EQ (at (image, 11.5f, (top + p0) / 2.0f, zoom), t.text) << "fill up to the top";
    EXPECT_EQ (at (image, 11.5f, p0 + 20.0f, zoom), t.line);
    // Beside the track, and visible only because the thumb has moved away to the top.
    EXPECT_EQ (at (image, 15.5f, p0, zoom), t.line) << "zero mark";

    f.slider.setValue (-24.0);
    image = look_test::render (f.slider, zoom);
    EXPECT_EQ (at (image, 11.5f, (f.position (-24.0) + p0) / 2.0f, zoom), t.text) << "fill down";
    EXPECT_EQ (at (image, 11.5f, p0 - 20.0f, zoom), t.line);
}

TEST (KnobLook, SensFillsFromTheBottomAndFadesWhenDisabled)
{
    Fader f ("sens", 0.0, 1.0);
    const auto& t = Theme::light();
    constexpr float zoom = 4.0f;

    f.slider.setValue (1.0);
    auto image = look_test::render (f.slider, zoom);
    const float top = f.position (1.0);
    for (float y : { top + 6.0f, 60.0f, 100.0f })
        EXPECT_EQ (at (image, 11.5f, y, zoom), t.text) << y;

    f.slider.setValue (0.5);
    f.slider.setEnabled (false);
    image = look_test::render (f.slider, zoom);
    const float mid = f.position (0.5);
    // 255 * 0.35 = 89.25, rounded to 89. Each part is blended at this alpha on its own, so
    // overlapping parts add up.
    const auto alpha = (juce::uint8) juce::roundToInt (255 * 0.35f);
    EXPECT_TRUE (near (at (image, 11.5f, mid - 20.0f, zoom), over (juce::Colours::black, t.line, alpha))) << "track";
    // The faded fill lies over the faded track.
    EXPECT_TRUE (near (at (image, 11.5f, mid + 20.0f, zoom), over (over (juce::Colours::black, t.line, alpha), t.text, alpha)))
        << "fill";
    // x = 8 is left of the track, so the thumb lies on the bare background and needs one blend,
    // not two.
    EXPECT_TRUE (near (at (image, 8.0f, mid, zoom), over (juce::Colours::black, t.text, alpha))) << "thumb";
}

TEST (KnobLook, ScreenshotsOfKnobsAndSlidersInBothPalettes)
{
    for (bool dark : { false, true })
    {
        look_test::Owner owner;
        owner.dark = dark;
        KnobLook look (owner);
        juce::Component panel;
        panel.setBounds (0, 0, 460, 130);
        // Declared after the look and the panel, so the sliders are deleted before either.
        juce::OwnedArray<juce::Slider> sliders;
        auto knob = [&] (int x, double value, bool bipolar, double fill) {
            auto* s = sliders.add (new juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox));
            // Painted as a component, the knob gets its angles from the slider; Knob::draw passes
            // them by hand.
            s->setRotaryParameters (start, end, true);
            s->setRange (0.0, 1.0);
            s->setValue (value);
            s->getProperties().set ("bipolar", bipolar);
            if (fill >= 0.0)
                s->getProperties().set ("fill", fill);
            s->setLookAndFeel (&look);
            s->setBounds (x, 17, 96, 96);
            panel.addAndMakeVisible (s);
        };
        knob (10, 0.62, false, -1.0);
        knob (116, 0.0, false, 0.0);
        knob (222, 0.7, true, 0.35);
        auto fader = [&] (int x, const juce::String& id, double low, double high, double value, bool enabled) {
            auto* s = sliders.add (new juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox));
            s->setComponentID (id);
            s->setRange (low, high);
            s->setValue (value);
            s->setEnabled (enabled);
            s->setLookAndFeel (&look);
            s->setBounds (x, 17, 24, 96);
            panel.addAndMakeVisible (s);
        };
        fader (340, "trim", -24.0, 12.0, 6.0, true);
        fader (372, "sens", 0.0, 1.0, 0.6, true);
        fader (404, "sens", 0.0, 1.0, 0.6, false);

        const auto image = look_test::render (panel, 2.0f, owner.theme().background);
        // A failed ASSERT in writePng returns from that helper only, so the loop below still
        // detaches the look.
        look_test::writePng (image, dark ? "knobs-dark.png" : "knobs-light.png");
        for (auto* s : sliders)
            s->setLookAndFeel (nullptr);
    }
}
