/*
 * Paints the whole strip from a snapshot: the pile, the live steps and KEEP are read in one hold
 * of proc.messageLock, and the drawing follows after it is released. The order matters, since DRAG
 * WAV comes last and so covers boxes that run under it. Only hoverIndex comes from the pointer
 * handlers.
 */
#include "editor/BonePile.h"

#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr float spacing = 1.54f;
constexpr float middle = 16.0f;

float baselineFor (const juce::Font& font)
{
    // An ascent of 10 and a descent of 3 put the baseline at 16 + 3.5 = 19.5, which centres the
    // line on y 16.
    return middle + (font.getAscent() - font.getDescent()) / 2.0f;
}

void spaced (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x)
{
    LookFont::drawSpaced (g, font, text, x, baselineFor (font), spacing);
}

// What one box shows, copied out of the pile while the lock is held.
struct Box
{
    int id = 0;
    bool current = false;
    bool starred = false;
    bool fills = false;
};
} // namespace

void BonePile::paint (juce::Graphics& g)
{
    const auto& theme = owner.theme();
    const auto w = (float) getWidth();
    const auto caption = LookFont::font (11.0f, false);

    std::vector<Box> boxes;
    bool keep = false;
    {
        const juce::ScopedLock sl (proc.messageLock);
        // One copy of the live steps for every box, not one per box.
        const auto live = proc.currentSteps();
        boxes.reserve (proc.pile.size());
        for (const auto& entry : proc.pile)
            boxes.push_back ({ entry.id, entry.steps == live, entry.starred, ! entry.fills.empty() });
        keep = proc.keepOn();
    }

    g.setColour (theme.textDim);
    spaced (g, caption, "BONE PILE", 0.0f);
    if (boxes.empty())
    {
        g.setColour (theme.textDim.withAlpha ((juce::uint8) 0x99));
        spaced (g, caption, "EVERY ROLL LANDS HERE", 92.0f);
    }

    const auto number = LookFont::font (10.0f, true);
    g.setFont (number);
    bool anyCurrent = false;
    for (int i = 0; i < (int) boxes.size(); ++i)
    {
        const auto& box = boxes[(size_t) i];
        const auto x = boxX (i);
        // Current means equal steps, not a chosen position, so two entries with the same steps
        // both light up.
        if (box.current)
        {
            anyCurrent = true;
            g.setColour (theme.buttonOn);
            g.fillRoundedRectangle (x, 4.0f, 17.0f, 24.0f, 4.0f);
            g.setColour (theme.textOnButton);
        }
        else
        {
            if (i == hoverIndex)
            {
                g.setColour (theme.surface);
                g.fillRoundedRectangle (x, 4.0f, 17.0f, 24.0f, 4.0f);
            }
            g.setColour (theme.line);
            // The half-pixel inset puts the 1-pixel outline on whole pixels, inside the same 17 x
            // 24 area that the fills cover.
            g.drawRoundedRectangle (x + 0.5f, 4.5f, 16.0f, 23.0f, 4.0f, 1.0f);
            g.setColour (theme.textDim);
        }
        // Two digits fit a box; the tooltip names the whole id.
        g.drawText (juce::String (box.id % 100), juce::Rectangle<float> (x, 5.0f, 17.0f, 24.0f),
                    juce::Justification::centred, false);

        g.setColour (theme.accent);
        if (box.fills)
            g.fillEllipse (x + 13.0f, 3.0f, 5.0f, 5.0f);
        if (box.starred)
            g.fillRoundedRectangle (x + 2.0f, 30.0f, 13.0f, 2.5f, 1.25f);
    }

    // anyCurrent also proves there is a last box. With three boxes that one starts at x 132, so
    // HELD starts at 159, 10 pixels past its right edge.
    if (keep && anyCurrent)
    {
        g.setColour (theme.accent);
        spaced (g, caption, "HELD", boxX ((int) boxes.size() - 1) + 27.0f);
    }

    // DRAG WAV
    const auto left = w - 92.0f;
    g.setColour (hoverIndex == dragWav ? theme.surface : theme.buttonFace);
    g.fillRoundedRectangle (left + 0.5f, 4.5f, 91.0f, 23.0f, 6.0f);
    g.setColour (theme.line);
    g.drawRoundedRectangle (left + 0.5f, 4.5f, 91.0f, 23.0f, 6.0f, 1.0f);

    // Arrow and text are centred as one group, with 19 pixels kept for the arrow: a text 61 wide
    // makes 80, so the group starts 6 pixels in from left.
    const auto label = juce::String ("DRAG WAV");
    const auto t = LookFont::spacedWidth (caption, label, spacing);
    // Halves away from zero, as std::round does.
    const auto x0 = std::round (left + 46.0f - (t + 19.0f) / 2.0f);
    // The arrow's lines run from y 1.5 to 10.5, so the shift by 10 centres them on y 16 like the
    // text.
    auto arrow = juce::Drawable::parseSVGPath ("M6 1.5v7M3 5.8 6 8.8l3-3M2 10.5h8");
    arrow.applyTransform (juce::AffineTransform::translation (x0, 10.0f));
    g.setColour (theme.textDim);
    g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    spaced (g, caption, label, x0 + 19.0f);
}
