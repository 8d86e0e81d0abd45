/*
 * Draws a rotary slider as a value arc around a disc with a pointer, and leaves the text editor's
 * background and frame undrawn. It keeps no state: the palette is fetched at each paint.
 */
#include "lite/LiteEditor.h"

LiteEditor::KnobLook::KnobLook() = default;

LiteEditor::KnobLook::~KnobLook() = default;

void LiteEditor::KnobLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                             float startAngle, float endAngle, juce::Slider&)
{
    const auto& theme = palette();
    const float angle = startAngle + position * (endAngle - startAngle);
    // Designed on a 100-unit grid, drawn for the shorter side.
    const float u = (float) juce::jmin (width, height) / 100.0f;
    const float cx = (float) x + (float) width / 2.0f;
    const float cy = (float) y + (float) height / 2.0f;

    // At the minimum the arc has no length, so it is left out.
    if (angle - startAngle > 0.01f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, 46.9f * u, 46.9f * u, 0.0f, startAngle, angle, true);
        g.setColour (theme.text);
        g.strokePath (arc, juce::PathStrokeType (5.2f * u, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    const float body = 34.0f * u;
    g.setColour (theme.knobBody);
    g.fillEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body);
    g.setColour (theme.text);
    // The outline's radius is 33.5 units, so its 1.3-unit stroke ends about at the disc's edge of
    // 34.
    g.drawEllipse (cx - body + 0.5f * u, cy - body + 0.5f * u, 67.0f * u, 67.0f * u, 1.3f * u);
    // Angles run clockwise from twelve o'clock and y grows downwards, hence sine for x and minus
    // cosine for y.
    g.drawLine (cx, cy, cx + body * std::sin (angle), cy - body * std::cos (angle), 3.2f * u);
}

void LiteEditor::KnobLook::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) {}

void LiteEditor::KnobLook::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}
