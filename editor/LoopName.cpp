/*
 * Draws the loop's name with a second line and a small chevron, and turns a mouse release into
 * onClick. lines() decides the texts and the two flags from the processor, and paint takes its
 * wording and text colours from that one result. Nothing is cached, so a change shows at the next
 * repaint.
 */
#include "editor/LoopName.h"

#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
juce::Font secondFont()
{
    return LookFont::font (11.0f, false);
}

// The tempo the region plays at as it came: beats over its length.
int tempoOf (const LoopData& loop)
{
    // 4 beats over 88200 samples at 44100 Hz give 4 * 60 * 44100 / 88200 = 120. An empty region or
    // a missing rate would make the division meaningless, so 120 stands in.
    const auto samples = loop.audio.getNumSamples();
    if (samples <= 0 || loop.sampleRate <= 0.0)
        return 120;
    return (int) std::lround ((double) loop.beats * 60.0 * loop.sampleRate / (double) samples);
}
} // namespace

LoopName::LoopName (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor), owner (lookOwner)
{
    setComponentID ("looptitle");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("Choose a loop or a folder");
}

LoopName::~LoopName() = default;

float LoopName::secondLineWidth (const juce::String& line)
{
    return LookFont::spacedWidth (secondFont(), line, spacing) + spacing;
}

LoopName::Lines LoopName::lines() const
{
    Lines l;
    const auto loop = proc.loopCopy();
    l.hasLoop = loop != nullptr;
    l.name = l.hasLoop ? loop->name : juce::String ("No loop yet");

    juce::String status;
    {
        // The lock guards shownText and is held just for the copy; the text is put together after
        // its release.
        const juce::ScopedLock sl (proc.messageLock);
        status = proc.shownText;
    }
    l.status = status.isNotEmpty();
    if (l.status)
        l.second = status;
    else if (l.hasLoop)
        l.second = loop->category + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + juce::String (tempoOf (*loop)) + " BPM";
    else
        l.second = "Starter loops";
    l.second = l.second.toUpperCase();
    return l;
}

void LoopName::paint (juce::Graphics& g)
{
    const auto& theme = owner.theme();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (isMouseOver())
    {
        g.setColour (theme.surface);
        g.fillRoundedRectangle (0.0f, 3.0f, w, std::max (0.0f, h - 6.0f), 6.0f);
    }

    const auto l = lines();
    const auto y0 = (h - 27.5f) / 2.0f;
    g.setFont (LookFont::font (14.0f, false));
    g.setColour (l.hasLoop ? theme.text : theme.textDim);
    g.drawText (l.name, juce::Rectangle<float> (4.0f, y0 - 4.0f, w - 8.0f, 23.4f), juce::Justification::centred, true);

    const auto font = secondFont();
    const auto t = secondLineWidth (l.second);
    // Centres text and chevron as one block, with 10 px allowed for the chevron. At w 200 and t 80
    // the text runs from 55 to 135 and the chevron from 138 to 144.
    const auto x = w / 2.0f - t / 2.0f - 5.0f;
    // Half of ascent minus descent below the centre line puts the letters' middle on that line.
    const auto baseline = y0 + 21.45f + (font.getAscent() - font.getDescent()) / 2.0f;
    g.setColour (l.status ? theme.accent : theme.textDim);
    LookFont::drawSpaced (g, font, l.second, x, baseline, spacing);

    juce::Path chevron;
    chevron.startNewSubPath (x + t + 3.0f, baseline - 5.0f);
    chevron.lineTo (x + t + 6.0f, baseline - 2.0f);
    chevron.lineTo (x + t + 9.0f, baseline - 5.0f);
    g.setColour (theme.textDim);
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void LoopName::mouseEnter (const juce::MouseEvent&)
{
    // paint reads isMouseOver for the hover background, so entering and leaving each need a
    // repaint.
    repaint();
}

void LoopName::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void LoopName::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has left it,
    // so dragging off the name cancels the click.
    if (getLocalBounds().toFloat().contains (e.position) && onClick != nullptr)
        onClick();
}
