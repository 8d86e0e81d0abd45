/*
 * Paints the layer behind the window's controls: the background, the status text, the MIX label
 * and the track line at the bottom. Everything shown is read from the editor and its processor at
 * each paint, so a change appears only after a repaint.
 */
#include "lite/LiteEditor.h"

#include "lite/LiteText.h"

LiteEditor::Content::Content (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::Content::~Content() = default;

void LiteEditor::Content::paint (juce::Graphics& g)
{
    const auto& theme = palette();
    const auto& proc = owner->processor;
    g.fillAll (theme.background);

    // Read once, so that the transparency layer begun here is sure to be ended below.
    const bool bypassed = owner->bypassShown;
    if (bypassed)
        g.beginTransparencyLayer (bypassAlpha);

    g.setColour (theme.accent);
    litetext::drawCentred (g, LookFont::font (10.5f, true), owner->statusText(), 220.0f, 270.0f, 2.1f);

    g.setColour (theme.textDim);
    litetext::drawCentred (g, LookFont::font (11.0f, false), "MIX", 220.0f, 402.0f, 1.54f);

    // The track line: what the processor has to say, else whether sound comes in.
    const auto& shown = proc.shownText;
    const bool playing = proc.playing.load();
    const auto track = shown.isNotEmpty() ? shown.toUpperCase() : juce::String (playing ? "PLAYING THE TRACK" : "WAITING FOR AUDIO");
    const auto font = LookFont::font (10.0f, false);
    // The text ends at 422 but never starts left of 130: a width of 100 gives x = 322, while
    // anything wider than 292 starts at 130 and runs past 422.
    const float x = juce::jmax (422.0f - LookFont::spacedWidth (font, track, 1.4f), 130.0f);
    // The dot lights up for sound or a message, the text below only for a message.
    g.setColour (playing || shown.isNotEmpty() ? theme.accent : theme.textDim.withAlpha ((juce::uint8) 0x80));
    g.fillEllipse (x - 13.0f, 412.5f, 7.0f, 7.0f);
    g.setColour (shown.isNotEmpty() ? theme.accent : theme.textDim);
    LookFont::drawSpaced (g, font, track, x, litetext::baselineCentredOn (font, 416.0f), 1.4f);

    if (bypassed)
    {
        // Ended before the word is drawn, so that BYPASSED stands at full strength over the faded
        // content.
        g.endTransparencyLayer();
        g.setColour (theme.accent);
        litetext::drawCentred (g, LookFont::font (14.0f, true), "BYPASSED", 220.0f, 272.0f, 2.8f);
    }
}
