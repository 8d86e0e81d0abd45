/*
 * Draws the THRU control, a lead with an arrow running into a pill, and starts or stops the
 * recording on a click. Paint reads the processor's state afresh each time and stores none of it.
 * The timer repaints the control while liteThru is set, which keeps the bar's progress moving.
 */
#include "lite/LiteEditor.h"

#include "lite/LiteText.h"

LiteEditor::Original::Original (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::Original::~Original() = default;

void LiteEditor::Original::paint (juce::Graphics& g)
{
    const auto& theme = palette();
    const auto& proc = owner->processor;
    // The same rule as takeOf in LiteTimer.cpp; change both together, or the pill and the status
    // line disagree.
    const bool armed = proc.lite ? proc.liteThru.load() : (proc.thru.load() || proc.captureRecording.load());
    const float cy = (float) getHeight() / 2.0f;
    // The half-unit inset keeps the 1-unit outline inside the component: at 84 x 24 the pill is 49
    // x 23 and ends at 83.5 and 23.5.
    const float w = juce::jmax (0.0f, juce::jmax (0.0f, (float) getWidth() - 34.0f) - 1.0f);
    const float h = juce::jmax (0.0f, (float) getHeight() - 1.0f);
    const juce::Rectangle<float> pill (34.5f, 0.5f, w, h);
    const float corner = h / 2.0f;

    // The lead: the track coming in.
    const auto lead = armed ? theme.accent : theme.textDim;
    juce::Path line;
    line.startNewSubPath (2.0f, cy);
    line.lineTo (24.0f, cy);
    g.setColour (lead);
    g.strokePath (line, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path arrow;
    arrow.addTriangle (21.0f, cy - 4.5f, 29.0f, cy, 21.0f, cy + 4.5f);
    g.fillPath (arrow);

    if (armed)
    {
        g.setColour (theme.accent);
        g.fillRoundedRectangle (pill, corner);
        const double start = proc.recStartBeat.load();
        const double clock = proc.beatClock.load();
        // A negative start, or one still ahead of the clock, shows the plain armed pill.
        if (start >= 0.0 && start <= clock)
        {
            const double perBar = juce::jmax (1.0e-6, proc.beatsPerBar.load());
            // The part of the current bar that has passed: start 8, clock 14 and 4 beats per bar
            // give 2 / 4 = 0.5. It falls back to 0 at each bar line.
            const float f = (float) juce::jlimit (0.0, 1.0, std::fmod (clock - start, perBar) / perBar);
            if (f > 0.0f)
            {
                {
                    // This clip must end before the line is drawn, since the line reaches one unit
                    // past it. Clipping the full pill, instead of filling a narrower one, keeps
                    // its rounded left end.
                    const juce::Graphics::ScopedSaveState saved (g);
                    g.reduceClipRegion (34, 0, juce::roundToInt (f * w), juce::roundToInt (h));
                    g.setColour (theme.text.withAlpha ((juce::uint8) 47));
                    g.fillRoundedRectangle (pill, corner);
                }
                const juce::Graphics::ScopedSaveState saved (g);
                juce::Path outline;
                outline.addRoundedRectangle (pill, corner);
                // Keeps the moving line inside the pill's rounded ends.
                g.reduceClipRegion (outline);
                g.setColour (juce::Colours::white);
                g.fillRect (34.5f + f * w - 1.0f, 0.5f, 2.0f, h);
            }
        }
    }
    else
    {
        if (isMouseOver())
        {
            g.setColour (theme.surface);
            g.fillRoundedRectangle (pill, corner);
        }
        g.setColour (theme.line);
        g.drawRoundedRectangle (pill, corner, 1.0f);
    }

    const auto font = LookFont::font (10.0f, true);
    g.setColour (armed ? theme.background : theme.text);
    litetext::drawCentred (g, font, "THRU", pill.getCentreX(), litetext::baselineCentredOn (font, pill.getCentreY()), 1.6f);
}

void LiteEditor::Original::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().toFloat().contains (e.position))
        return;
    auto& proc = owner->processor;
    // The flag is read at the click, so a take that has ended by itself in the meantime is
    // followed by a new start, not a stop.
    if (proc.liteThru.load())
        proc.stopThru();
    else
        proc.recStart (true);
    repaint();
    // The status line is painted by content, so it is refreshed here without waiting for the next
    // tick.
    owner->content.repaint();
}
