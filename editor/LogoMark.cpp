#include "editor/LogoMark.h"

namespace
{
// One bone on the design grid: a thick bar from corner to corner with two
// knobs at each end. Mirrored, x becomes 32 - x.
void fillBone (juce::Graphics& g, const juce::AffineTransform& toWindow, bool mirrored)
{
    auto mx = [mirrored] (float x) { return mirrored ? 32.0f - x : x; };

    juce::Path bar;
    bar.startNewSubPath (mx (5.0f), 5.0f);
    bar.lineTo (mx (27.0f), 27.0f);
    juce::Path outline;
    juce::PathStrokeType (2.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, bar);
    g.fillPath (outline, toWindow);

    static constexpr float knobs[4][2] = { { 3.9f, 1.4f }, { 1.4f, 3.9f }, { 24.1f, 26.6f }, { 26.6f, 24.1f } };
    for (const auto& k : knobs)
    {
        // The knob's square starts at its left edge; mirrored, the right edge moves.
        const float left = mirrored ? 32.0f - k[0] - 4.0f : k[0];
        juce::Path knob;
        knob.addEllipse (left, k[1], 4.0f, 4.0f);
        g.fillPath (knob, toWindow);
    }
}
} // namespace

void drawLogoMark (juce::Graphics& g, const Theme& theme, float x, float y, float size)
{
    const auto toWindow = juce::AffineTransform::scale (size / 32.0f).translated (x, y);

    g.setColour (theme.text);
    fillBone (g, toWindow, false);
    fillBone (g, toWindow, true);

    // The die covers the crossing.
    juce::Path die;
    die.addRoundedRectangle (8.5f, 8.5f, 15.0f, 15.0f, 3.8f);
    g.setColour (theme.background);
    g.fillPath (die, toWindow);
    g.setColour (theme.text);
    g.strokePath (die, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  toWindow);

    static constexpr float pips[5][2] = { { 12.6f, 12.6f }, { 19.4f, 12.6f }, { 16.0f, 16.0f },
                                          { 12.6f, 19.4f }, { 19.4f, 19.4f } };
    constexpr float d = 2.9f;
    for (const auto& p : pips)
    {
        juce::Path pip;
        pip.addEllipse (p[0] - d / 2.0f, p[1] - d / 2.0f, d, d);
        g.fillPath (pip, toWindow);
    }
}
