/*
 * Sizes and paints tooltips through a private look that asks the window for its colours and text
 * layout. The same layout call serves both measuring and drawing, so the bounds match the text
 * that is painted.
 */
#include "editor/TipWindow.h"

#include "look/LookFont.h"

namespace
{
constexpr float tipFontHeight = 13.0f;
constexpr float tipMaxWidth = 400.0f;
constexpr float cornerSize = 5.0f;
} // namespace

TipWindow::TipWindow (juce::Component* parent, int delayMs) : juce::TooltipWindow (parent, delayMs)
{
    setLookAndFeel (&look);
}

TipWindow::~TipWindow()
{
    // The look is a member and is destroyed before the base class, so the base must let go of it
    // here.
    setLookAndFeel (nullptr);
}

juce::String TipWindow::getTipFor (juce::Component& c)
{
    // JUCE shows no tip for an empty text.
    return showTips ? juce::TooltipWindow::getTipFor (c) : juce::String();
}

juce::TextLayout TipWindow::layout (const juce::String& text) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, LookFont::font (tipFontHeight, false), findColour (juce::TooltipWindow::textColourId));
    juce::TextLayout tl;
    tl.createLayoutWithBalancedLineLengths (s, tipMaxWidth);
    return tl;
}

juce::Rectangle<int> TipWindow::Look::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto tl = tip.layout (text);
    // The 14 and 6 are twice the 7 and 3 that drawTooltip takes off each side; change them
    // together.
    const auto w = (int) (tl.getWidth() + 14.0f);
    const auto h = (int) (tl.getHeight() + 6.0f);
    // The tip opens towards the middle of the parent area: with a centre at x = 400 and w = 100, a
    // mouse at 600 puts its left edge at 488.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void TipWindow::Look::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (tip.findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (tip.findColour (juce::TooltipWindow::outlineColourId));
    // Half a pixel in, the one-pixel line stays inside the window instead of being clipped.
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);
    tip.layout (text).draw (g, bounds.reduced (7.0f, 3.0f));
}
