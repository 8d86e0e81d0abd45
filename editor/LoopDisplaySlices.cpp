/*
 * Draws the per-slice labels from the slice positions in the view and the live tables of the
 * player. Each method walks the slices, skips those it has nothing to show for and picks a shorter
 * form, or none, when a slice is narrow. The pill geometry is shared with the mouse code through
 * pitchPill, the 19 pixel offset and the width of 40, so drawn and clickable areas must change
 * together.
 */
#include "editor/LoopDisplay.h"

#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

#include <bit>
#include <cmath>

// What each slice shows over and under the waveform: the ADVANCED effect-rule
// labels, the hit letters and the pitch and volume pills.

namespace
{
// A slice beyond index 255 is not looked up and reads as 0, which every caller here takes as
// nothing set.
int atSlice (const Shuffler::Table<int>& table, int i) { return i <= 255 ? table[(size_t) i].load() : 0; }

juce::String ruleText (int always, int never)
{
    // Each set bit is one effect, so the bit count is the number of rules. always = 0b101 and
    // never = 0b10 give "+2 / -1 FX". Nine never bits read "NO FX", whatever always holds. With
    // both at zero only " FX" would be left, so the caller skips that case.
    const int a = std::popcount ((unsigned) always), v = std::popcount ((unsigned) never);
    if (v == 9)
        return "NO FX";
    juce::String text;
    if (a > 0)
        text << "+" << a;
    if (a > 0 && v > 0)
        text << " / ";
    if (v > 0)
        text << "-" << v;
    return text + " FX";
}
} // namespace

void LoopDisplay::paintRuleLabels (juce::Graphics& g, const LoopView& v, const Theme& theme)
{
    const float w = v.width;
    g.setFont (LookFont::font (9.0f, true));
    for (int i = 0; i < v.slices(); ++i)
    {
        const float x0 = v.sliceLeft (i), x1 = v.sliceRight (i);
        // Slices wholly outside the plot are skipped, which matters when zoomed in.
        if (x1 < 24.0f || x0 > w - 24.0f)
            continue;
        g.setColour (theme.accent);
        // The frame of the slice in fxSlice is drawn before the rules are looked at, so a slice
        // without rules gets it too.
        if (i == fxSlice)
            g.drawRect (juce::Rectangle<float> (x0, 56.0f, x1 - x0, 120.0f), 1.5f);

        const int never = atSlice (proc.shuffler.sliceNever, i), always = atSlice (proc.shuffler.sliceAlways, i);
        if (never == 0 && always == 0)
            continue;
        const bool both = never != 0 && always != 0;
        // Two counts need 50 pixels and one needs 34. Below that a dot still shows that the slice
        // has rules.
        if (x1 - x0 < (both ? 50.0f : 34.0f))
            g.fillEllipse (x0 + 3.0f, 59.0f, 4.0f, 4.0f);
        else
            g.drawText (ruleText (always, never), juce::Rectangle<float> (x0 + 3.0f, 57.0f, x1 - x0 - 6.0f, 10.0f),
                        juce::Justification::centredLeft, false);
    }
}

void LoopDisplay::paintHitLetters (juce::Graphics& g, const LoopView& v, const Theme& theme)
{
    const float w = v.width;
    g.setFont (LookFont::font (9.5f, true));
    for (int i = 0; i < v.slices(); ++i)
    {
        const auto bone = v.map->classOf (i);
        // Slices of any other class get no letter.
        if (bone != Bone::kick && bone != Bone::snare && bone != Bone::hat)
            continue;
        const float x0 = v.sliceLeft (i), x1 = v.sliceRight (i);
        if (x1 < 24.0f || x1 - x0 < 9.0f || x0 > w - 24.0f)
            continue;
        g.setColour (bone == Bone::hat ? theme.textDim.withAlpha ((juce::uint8) 0x99) : theme.textDim);
        // The box is at most 16 wide, so the letter stays near the slice's start: 8 pixels in for
        // a slice of 60, 5 pixels in for a slice of 10.
        g.drawText (bone == Bone::kick ? "K" : (bone == Bone::snare ? "S" : "H"),
                    juce::Rectangle<float> (x0, 175.0f, std::min (x1 - x0, 16.0f), 12.0f),
                    juce::Justification::centred, false);
    }
}

void LoopDisplay::paintPills (juce::Graphics& g, const LoopView& v, const Theme& theme)
{
    if (! v.advanced)
        return;
    g.setFont (LookFont::font (10.5f, true));
    for (int i = 0; i < v.slices(); ++i)
    {
        const auto pitch = v.pitchPill (i);
        if (pitch.isEmpty())
            continue;
        // Kind 0 is pitch and 1 is volume, the same numbering as pillKind.
        for (int kind = 0; kind < 2; ++kind)
        {
            const bool volume = kind == 1;
            const int value = atSlice (volume ? proc.shuffler.sliceDb : proc.shuffler.slicePitch, i);
            // An unhovered pill shows only if its value is not 0, while the hovered slice opens
            // both. During a region drag no pill counts as hovered.
            const bool hovered = i == hoverSlice && dragHandle == 0;
            if (! hovered && value == 0)
                continue;
            const auto q = volume ? pitch.translated (0.0f, -19.0f) : pitch;
            const bool narrow = q.getWidth() < 54.0f;

            // The sign is written by hand, so the number itself is made from the absolute value: 3
            // gives "+3", -3 gives "-3", and 0 has no sign.
            juce::String label = value == 0 ? "0" : (value > 0 ? "+" : "-") + juce::String (std::abs (value));
            // A hovered pill under 54 pixels drops the unit to leave room. Pitch carries " st"
            // only when hovered, while volume otherwise keeps " dB", which tells the two resting
            // labels apart.
            if (! (narrow && hovered))
                label << (volume ? " dB" : (hovered ? " st" : ""));

            // At rest there is only text, set to the right, with no background or buttons.
            if (! hovered)
            {
                g.setColour (theme.accent);
                g.drawText (label, juce::Rectangle<float> (q.getX(), q.getY() + 1.0f, std::max (q.getWidth() - 2.0f, 0.0f), q.getHeight()),
                            juce::Justification::centredRight, false);
                continue;
            }

            g.setColour (theme.surface.withAlpha ((juce::uint8) 0xeb));
            g.fillRoundedRectangle (q, 4.0f);
            g.setColour (value != 0 ? theme.accent : theme.line);
            g.drawRoundedRectangle (q.getX() + 0.5f, q.getY() + 0.5f, std::max (q.getWidth() - 1.0f, 0.0f),
                                    std::max (q.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);
            // The minus and plus appear from 40 pixels up, the width at which pillAt starts to
            // report them. Both lie within the 13 pixel zones at the ends.
            if (q.getWidth() >= 40.0f)
            {
                const float cy = q.getCentreY();
                g.setColour (theme.textDim);
                g.fillRect (q.getX() + 3.5f, cy - 0.75f, 6.0f, 1.5f);
                g.fillRect (q.getRight() - 9.5f, cy - 0.75f, 6.0f, 1.5f);
                g.fillRect (q.getRight() - 7.25f, cy - 3.0f, 1.5f, 6.0f);
            }
            g.setColour (value != 0 ? theme.accent : theme.text);
            g.drawText (label, juce::Rectangle<float> (q.getX(), q.getY() + 1.0f, q.getWidth(), q.getHeight()),
                        juce::Justification::centred, false);
        }
    }
}
