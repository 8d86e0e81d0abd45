#include "look/KnobLook.h"

KnobLook::KnobLook (LookOwner& ownerToUse) : owner (ownerToUse) {}

KnobLook::~KnobLook() = default;

void KnobLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                 float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& theme = owner.theme();
    // Designed on a 100-unit grid, drawn for the shorter side.
    const float u = (float) juce::jmin (width, height) / 100.0f;
    const float cx = (float) x + (float) width / 2.0f;
    const float cy = (float) y + (float) height / 2.0f;

    const auto& properties = slider.getProperties();
    const float a = startAngle + position * (endAngle - startAngle);
    const bool bipolar = (bool) properties.getWithDefault ("bipolar", false);
    const float zero = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;

    auto arc = [&] (float from, float to, juce::Colour colour) {
        juce::Path p;
        p.addCentredArc (cx, cy, 46.9f * u, 46.9f * u, 0.0f, from, to, true);
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (5.2f * u, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    };

    if (std::abs (a - zero) > 0.01f)
        arc (juce::jmin (a, zero), juce::jmax (a, zero), theme.text);

    // A slider that never had a fill marker has none: absent reads as -1, not 0.
    const auto fill = (double) properties.getWithDefault ("fill", -1.0);
    if (fill >= 0.0)
    {
        const float f = startAngle + (float) fill * (endAngle - startAngle);
        // A fill that does nothing still shows, as a short tick at the zero point.
        if (std::abs (f - zero) < 0.02f)
            arc (zero - 0.03f, zero + 0.03f, theme.accent);
        else
            arc (juce::jmin (f, zero), juce::jmax (f, zero), theme.accent);
    }

    const float body = 36.0f * u;
    g.setColour (theme.knobBody);
    g.fillEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body);

    g.setColour (theme.text);
    const float rimSide = juce::jmax (72.0f * u - u, 0.0f);
    g.drawEllipse (cx - body + 0.5f * u, cy - body + 0.5f * u, rimSide, rimSide, u);
    g.drawLine (cx, cy, cx + body * std::sin (a), cy - body * std::cos (a), 3.4f * u);
}

void KnobLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                 float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& theme = owner.theme();
    const float cx = (float) x + (float) width / 2.0f;
    const float top = (float) y;
    const float bottom = (float) (y + height);

    if (slider.getComponentID() == "sens")
    {
        // SENS only matters while CUT is on hits; the window disables it otherwise.
        const float alpha = slider.isEnabled() ? 1.0f : 0.35f;
        auto faded = [alpha] (juce::Colour c) {
            return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * alpha)));
        };
        g.setColour (faded (theme.line));
        g.fillRoundedRectangle (cx - 1.0f, top, 2.0f, (float) height, 1.0f);
        g.setColour (faded (theme.text));
        g.fillRoundedRectangle (cx - 1.0f, sliderPos, 2.0f, bottom - sliderPos, 1.0f);
        g.fillEllipse (cx - 5.0f, sliderPos - 5.0f, 10.0f, 10.0f);
        return;
    }

    // TRIM fills from its 0 dB point, up or down.
    const auto p0 = (float) slider.getPositionOfValue (0.0);
    g.setColour (theme.line);
    g.fillRoundedRectangle (cx - 1.0f, top, 2.0f, (float) height, 1.0f);
    g.fillRoundedRectangle (cx - 5.0f, p0 - 0.75f, 10.0f, 1.5f, 0.75f);
    g.setColour (theme.text);
    g.fillRoundedRectangle (cx - 1.0f, juce::jmin (p0, sliderPos), 2.0f, std::abs (sliderPos - p0), 1.0f);
    g.fillEllipse (cx - 5.0f, sliderPos - 5.0f, 10.0f, 10.0f);
}
