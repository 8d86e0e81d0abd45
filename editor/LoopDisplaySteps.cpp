/*
 * Draws the row of steps, each box as wide as the slice above it. For every visible step
 * paintSteps reads the player's tables, finds the slice that will sound with shownSlice, and picks
 * the box style and number colour in the order playing, skipped, locked, own slice, other slice.
 * Effect marks, pitch label, lock bar and skip cross then go over and under the box. A resting
 * step leaves the loop early with only an outline and a dash.
 */
#include "editor/LoopDisplay.h"

#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The step boxes under the waveform: one per step, in the style of what the
// step does (playing, skipped, locked, its own slice or another), with its
// effect marks and, under it, its pitch and reverse label, lock bar or skip
// cross.

namespace
{
// The slice step i really plays: its stored slice, or the next one upwards
// (wrapping) that is not skipped; 0 when every slice is skipped.
int shownSlice (const Shuffler& player, int i)
{
    // Without steps the clamp below would have no valid range and the modulo would divide by zero.
    const int steps = player.steps.load();
    if (steps <= 0)
        return 0;
    const int start = juce::jlimit (0, steps - 1, player.stepSlice[(size_t) std::min (i, 255)].load());
    // With 4 steps, a stored slice of 3 and slices 3 and 0 skipped, the search goes 3, 0, 1 and
    // returns 1. It makes at most one round, so it ends even when everything is skipped.
    for (int k = 0; k < steps; ++k)
    {
        const int s = (start + k) % steps;
        if (player.sliceSkipped[(size_t) s].load() == 0)
            return s;
    }
    return 0;
}

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void paintMarks (juce::Graphics& g, int fx, float bx, float bw)
{
    // A field of 8 or more puts the dot at the left edge of the box, a smaller one at the right.
    const int panField = (fx & StepFx::pan) >> StepFx::panShift;
    if (panField != 0)
        g.fillEllipse (panField >= 8 ? bx + 2.5f : bx + bw - 5.5f, 200.5f, 3.0f, 3.0f);

    const int filter = StepFx::filterOf (fx);
    if (filter != StepFx::filterNone)
    {
        // The bar grows by 4 pixels per level of strength: level 2 gives 12, unless the box less 6
        // is narrower. The caller draws marks only in boxes wider than 8, so the width stays
        // positive.
        const float width = std::min (4.0f + 4.0f * (float) StepFx::strengthOf (fx), bw - 6.0f);
        g.fillRoundedRectangle (bx + (bw - width) / 2.0f, filter == StepFx::highPass ? 190.0f : 212.5f, width, 1.5f,
                                0.75f);
    }

    const int stutter = (fx & StepFx::stutter) >> StepFx::stutterShift;
    // Two ticks for a field of 1, four for any other value that is not zero.
    if (stutter != 0)
        for (int k = 0; k < (stutter == 1 ? 2 : 4); ++k)
            g.fillRect (bx + 2.5f + 2.5f * (float) k, 190.5f, 1.2f, 3.5f);

    // rx is the right edge for the next mark. The reverb curve moves it 8 to the left, so the
    // delay dots sit beside the curve, or take its place when there is none.
    float rx = bx + bw - 3.0f;
    if (StepFx::has (fx, StepFx::reverb) && bw > 16.0f)
    {
        juce::Path curve;
        curve.startNewSubPath (rx - 6.0f, 190.5f);
        curve.quadraticTo (rx - 4.5f, 194.5f, rx, 194.5f);
        g.strokePath (curve, roundStroke (1.2f));
        rx -= 8.0f;
    }
    if (StepFx::has (fx, StepFx::delay) && bw > 20.0f)
    {
        g.fillEllipse (rx - 2.0f, 191.0f, 2.0f, 2.0f);
        g.fillEllipse (rx - 5.2f, 190.6f, 2.6f, 2.6f);
    }
}

// Shows the transposition and a left-pointing arrow for reverse. lower moves the label down by 6
// to make room for the lock bar or the skip cross.
void paintPitchLabel (juce::Graphics& g, const Theme& theme, int fx, float bx, float bw, bool lower)
{
    const bool reversed = StepFx::has (fx, StepFx::reverse);
    const int p = StepFx::pitchOf (fx);
    if (! reversed && p == 0)
        return;
    const auto font = LookFont::font (9.5f, true);
    const juce::String text = p == 0 ? juce::String() : (p > 0 ? "+" : "-") + juce::String (std::abs (p));
    const float tw = font.getStringWidthFloat (text);
    const float arrow = reversed ? 8.0f : 0.0f;
    // The gap is needed only when arrow and number stand side by side.
    const float gap = reversed && text.isNotEmpty() ? 3.0f : 0.0f;
    const float total = tw + arrow + gap;
    const float y = lower ? 225.0f : 219.0f;
    g.setColour (theme.accent);
    // The label may be up to 4 pixels wider than the box. For a box of 20, a total of 24 is still
    // written out, and anything above becomes a dot in the middle.
    if (total > bw + 4.0f)
    {
        g.fillEllipse (bx + bw / 2.0f - 1.5f, y + 3.5f, 3.0f, 3.0f);
        return;
    }
    float x = bx + bw / 2.0f - total / 2.0f;
    if (reversed)
    {
        juce::Path path;
        path.startNewSubPath (x + 8.0f, y + 5.0f);
        path.lineTo (x + 1.0f, y + 5.0f);
        path.startNewSubPath (x + 3.5f, y + 2.5f);
        path.lineTo (x + 1.0f, y + 5.0f);
        path.lineTo (x + 3.5f, y + 7.5f);
        g.strokePath (path, roundStroke (1.4f));
    }
    x += arrow + gap;
    g.setFont (font);
    // For a step that is only reversed the text is empty and nothing is added here. The 2 extra
    // pixels keep the text from being cut short by its own measured width.
    g.drawText (text, juce::Rectangle<float> (x, y, tw + 2.0f, 10.0f), juce::Justification::centredLeft, false);
}
} // namespace

void LoopDisplay::paintSteps (juce::Graphics& g, const LoopView& v, const Theme& theme, int playingStep)
{
    const float w = v.width;
    const auto& player = proc.shuffler;
    const auto numberFont = LookFont::font (11.0f, true);

    for (int i = 0; i < v.slices(); ++i)
    {
        const float x0 = v.sliceLeft (i), x1 = v.sliceRight (i);
        if (x1 < 22.0f || x0 > w - 22.0f)
            continue;
        // One pixel is left free on each side, so neighbouring boxes stay apart. Slices too narrow
        // for that get no box.
        const float bw = x1 - x0 - 2.0f;
        if (bw <= 0.5f)
            continue;
        const float bx = x0 + 1.0f;
        // The radius is held to half the width so that the corners of narrow boxes do not overlap.
        const float r = std::min (bw / 2.0f, 4.0f);
        const juce::Rectangle<float> box (bx, 188.0f, bw, 28.0f);
        const juce::Rectangle<float> outline (bx + 0.5f, 188.5f, std::max (bw - 1.0f, 0.0f), 27.0f);

        const int shown = shownSlice (player, i);
        // Steps beyond index 255 are not looked up: they count as unlocked, not skipped and
        // without effects.
        const bool inTable = i <= 255;
        const bool locked = inTable && player.stepLocked[(size_t) i].load() != 0;
        const bool skipped = inTable && player.sliceSkipped[(size_t) i].load() != 0;
        const int fx = inTable ? player.stepFx[(size_t) i].load() : 0;
        const bool playing = i == playingStep;

        // A lock or a skip outranks a rest and is drawn in its own style below. The dash is half
        // the box wide, up to 8 pixels: a box of 12 gets a dash of 6.
        if (StepFx::has (fx, StepFx::rest) && ! skipped && ! locked)
        {
            const auto colour = playing ? theme.accent : theme.line.withMultipliedAlpha (0.6f);
            g.setColour (colour);
            g.drawRoundedRectangle (outline, r, playing ? 1.5f : 1.0f);
            g.fillRoundedRectangle (bx + bw / 2.0f - std::min (bw / 4.0f, 4.0f), 202.0f, std::min (bw / 2.0f, 8.0f),
                                    1.5f, 0.75f);
            continue;
        }

        juce::Colour number;
        // The first match wins, so a playing step looks the same whether or not it is locked or
        // skipped. Each branch must set number, which the digits below are drawn in.
        if (playing)
        {
            g.setColour (theme.accent);
            g.fillRoundedRectangle (box, r);
            number = theme.textOnButton;
        }
        else if (skipped)
        {
            g.setColour (theme.skippedStep.withAlpha ((juce::uint8) 0x29));
            g.fillRoundedRectangle (box, r);
            g.setColour (theme.skippedStep.withAlpha ((juce::uint8) 0x80));
            g.drawRoundedRectangle (outline, r, 1.0f);
            number = theme.skippedStep;
        }
        else if (locked)
        {
            g.setColour (theme.lockedStep);
            g.fillRoundedRectangle (box, r);
            number = theme.textOnLocked;
        }
        else if (shown == i)
        {
            g.setColour (theme.line);
            g.drawRoundedRectangle (outline, r, 1.0f);
            number = theme.wave;
        }
        else
        {
            g.setColour (theme.wave);
            g.fillRoundedRectangle (box, r);
            number = theme.surface;
        }

        if (bw > 12.0f)
        {
            // Counted from 1, and it names the slice that is heard: a step whose stored slice is
            // skipped shows the number of its replacement.
            const juce::String text (shown + 1);
            const juce::Rectangle<float> place (bx, 189.0f, bw, 28.0f);
            if (! StepFx::has (fx, StepFx::dropped))
            {
                // Each level of volumeOf takes 0.22 off the opacity: level 2 leaves 0.56.
                g.setColour (number.withMultipliedAlpha (1.0f - 0.22f * (float) StepFx::volumeOf (fx)));
                g.setFont (numberFont);
                g.drawText (text, place, juce::Justification::centred, false);
            }
            else
            {
                juce::Path frame, dashed;
                frame.addRoundedRectangle (bx + 1.5f, 189.5f, std::max (bw - 3.0f, 0.0f), 25.0f, std::max (r - 1.0f, 0.0f));
                const float dashes[] = { 2.5f, 2.0f };
                juce::PathStrokeType (1.0f).createDashedStroke (dashed, frame, dashes, 2);
                g.setColour (number.withMultipliedAlpha (0.7f));
                g.fillPath (dashed);

                // drawText can only fill glyphs. A dropped step needs hollow digits, so the text
                // is turned into a path and stroked.
                juce::GlyphArrangement glyphs;
                glyphs.addFittedText (numberFont, text, place.getX(), place.getY(), place.getWidth(), place.getHeight(),
                                      juce::Justification::centred, 1);
                juce::Path letters;
                glyphs.createPath (letters);
                g.setColour (number);
                g.strokePath (letters, juce::PathStrokeType (0.8f));
            }
        }

        if (bw > 8.0f && fx != 0)
        {
            // Here the last match wins, which gives the same ranking as the box styles above. The
            // colour must stand out from the box: surface on a filled one, accent on the outlined
            // box of a step that plays its own slice.
            auto mark = theme.surface;
            if (shown == i)
                mark = theme.accent;
            if (locked)
                mark = theme.textOnLocked;
            if (skipped)
                mark = theme.skippedStep;
            if (playing)
                mark = theme.textOnButton;
            g.setColour (mark.withAlpha ((juce::uint8) 0xe6));
            paintMarks (g, fx, bx, bw);
        }

        // Outside the width test above, because on a narrow box the label shrinks to a dot by
        // itself.
        paintPitchLabel (g, theme, fx, bx, bw, locked || skipped);

        if (locked)
        {
            // The inset is a fifth of the width, up to 3: a box of 10 gets a bar of 6.
            const float t = std::min (bw * 0.2f, 3.0f);
            g.setColour (theme.accent);
            g.fillRoundedRectangle (bx + t, 219.0f, std::max (bw - 2.0f * t, 1.0f), 3.0f, 1.5f);
        }
        if (skipped)
        {
            // t is half the size of the cross, kept between 1.5 and 3.5. A box of 10 gives t = 3,
            // so the cross runs from y = 219 to 225, where the lowered label begins.
            const float t = juce::jlimit (1.5f, 3.5f, bw * 0.3f);
            const float cx = bx + bw / 2.0f;
            juce::Path cross;
            cross.startNewSubPath (cx - t, 219.0f);
            cross.lineTo (cx + t, 219.0f + 2.0f * t);
            cross.startNewSubPath (cx + t, 219.0f);
            cross.lineTo (cx - t, 219.0f + 2.0f * t);
            g.setColour (theme.skippedStep);
            g.strokePath (cross, roundStroke (1.5f));
        }
    }
}
