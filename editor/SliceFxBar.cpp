/*
 * Shows a row of effect icons for one slice and changes an effect's rule for that slice on a
 * click. Each slice's rules are a never mask and an always mask in the player: masksOf reads them,
 * ruleAt weighs them against the loop's own effect mask, and mouseUp writes new ones through the
 * processor. Painting, clicks and tooltips all ask ruleAt, so they agree. While the bar is
 * visible, a timer follows which effects are on at the moment.
 */
#include "editor/SliceFxBar.h"

#include "engine/Log.h"
#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

using Rule = SliceFxRules::Rule;

SliceFxBar::SliceFxBar (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor), owner (lookOwner)
{
    setComponentID ("slicefx");
    setRepaintsOnMouseActivity (true);
}

SliceFxBar::~SliceFxBar() = default;

SliceFxRules::Masks SliceFxBar::masksOf (int s) const
{
    // A slice outside the tables, such as -1, gets default masks instead of a read out of bounds.
    if (s < 0 || s >= Shuffler::maxSteps)
        return {};
    return { proc.shuffler.sliceNever[(size_t) s].load(), proc.shuffler.sliceAlways[(size_t) s].load() };
}

// column is not checked here; callers rule out a negative one first.
Rule SliceFxBar::ruleAt (int column, int s) const
{
    const auto m = masksOf (s);
    return SliceFxRules::ruleOf (proc.flavours().mask(), m.never, m.always, columns[(size_t) column].bit);
}

void SliceFxBar::mouseUp (const juce::MouseEvent& e)
{
    const auto column = SliceFxRules::columnAt (e.getPosition());
    const auto s = slice();
    // The release point counts, so a press can be called off by dragging out of the bar.
    if (! getLocalBounds().contains (e.getPosition()) || column < 0 || s < 0)
        return;
    // An effect switched off for the loop has no rule to cycle.
    if (ruleAt (column, s) == Rule::off)
        return;

    // The masks are read at the click, so the cycle starts from the rule now in force.
    const auto m = SliceFxRules::cycled (masksOf (s), columns[(size_t) column].bit);
    // setSliceFx logs "Slice %d effects: ..." itself: one line per click.
    proc.setSliceFx (s, m.never, m.always);
    repaint();
    if (onChange != nullptr)
        onChange();
}

void SliceFxBar::mouseMove (const juce::MouseEvent& e)
{
    // The hovered column changes within the bar, which JUCE's repaint on
    // enter and exit alone would not show.
    hoverColumn = SliceFxRules::columnAt (e.getPosition());
    repaint();
}

void SliceFxBar::mouseExit (const juce::MouseEvent&)
{
    // -1 matches no column in paint, so no icon stays highlighted.
    hoverColumn = -1;
    repaint();
}

void SliceFxBar::visibilityChanged()
{
    // Ten checks a second, and none while the bar is hidden.
    if (isVisible())
        startTimer (100);
    else
        stopTimer();
}

void SliceFxBar::timerCallback()
{
    const auto now = SliceFxRules::onNowMask (proc.shuffler, slice());
    // Repaints only when the set of effects changed, so an unchanged state costs no drawing.
    if (now != lastOnNow)
    {
        lastOnNow = now;
        repaint();
    }
}

juce::String SliceFxBar::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

juce::String SliceFxBar::tooltipAt (juce::Point<int> p) const
{
    const auto column = SliceFxRules::columnAt (p);
    const auto s = slice();
    // Off the icons or without a slice, the tooltip is asked for with an empty name.
    if (column < 0 || s < 0)
        return SliceFxRules::tooltip ({}, Rule::automatic, false);
    const auto bit = columns[(size_t) column].bit;
    const bool onNow = (SliceFxRules::onNowMask (proc.shuffler, s) & bit) != 0;
    return SliceFxRules::tooltip (columns[(size_t) column].name, ruleAt (column, s), onNow);
}

void SliceFxBar::paint (juce::Graphics& g)
{
    const auto& theme = owner.theme();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The half-pixel inset puts the one-pixel outline on whole pixels: at width 100 it runs from
    // 0.5 to 99.5. The lower limit keeps the size from going negative while the bar has none.
    const juce::Rectangle<float> frame (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f));
    g.setColour (theme.background);
    g.fillRoundedRectangle (frame, 6.0f);
    g.setColour (theme.accent);
    g.drawRoundedRectangle (frame, 6.0f, 1.0f);

    const auto s = slice();
    g.setColour (theme.text);
    g.setFont (LookFont::font (11.0f, true));
    // Slices count from 0 but are labelled from 1.
    g.drawText (juce::String (s + 1), juce::Rectangle<float> (2.0f, 0.0f, 26.0f, 24.0f), juce::Justification::centred,
                false);

    const auto hovered = hoverColumn;
    // Read once for the whole row, so the icons of one paint show the same moment.
    const auto onNow = SliceFxRules::onNowMask (proc.shuffler, s);
    const auto stroke = juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    for (int i = 0; i < (int) columns.size(); ++i)
    {
        const auto& column = columns[(size_t) i];
        const auto rule = ruleAt (i, s);
        const bool on = (onNow & column.bit) != 0;
        const bool hover = i == hovered;
        const auto x = iconX (i);

        // A filled tile marks "always"; the other rules get an outline at most.
        if (rule == Rule::always)
        {
            g.setColour (theme.buttonOn);
            g.fillRoundedRectangle (x, 2.0f, 20.0f, 20.0f, 4.0f);
        }
        else
        {
            // Stays empty for an effect that is off and for "never" without the mouse over it, so
            // those get no frame. For an automatic effect, being on wins over the hover colour.
            std::optional<juce::Colour> outline;
            if (rule == Rule::automatic)
                outline = on ? theme.accent : hover ? theme.textDim : theme.line;
            else if (rule == Rule::never && hover)
                outline = theme.line;
            if (outline)
            {
                g.setColour (*outline);
                g.drawRoundedRectangle (x + 0.5f, 2.5f, 19.0f, 19.0f, 4.0f, 1.0f);
            }
        }

        juce::Colour ink = theme.textDim;
        if (rule == Rule::always)
            ink = theme.textOnButton;
        else if (rule == Rule::automatic && on)
            ink = theme.accent;
        else
        {
            // The weaker the rule, the fainter the icon. A full alpha of 255 becomes 115 for
            // "never", 191 for an idle automatic effect and 77 for one that is off.
            const auto factor = rule == Rule::never ? 0.45f : rule == Rule::automatic ? 0.75f : 0.3f;
            ink = ink.withAlpha ((juce::uint8) std::min (255, juce::roundToInt ((float) ink.getAlpha() * factor)));
        }

        bool filled = false;
        // iconPath also sets filled, which tells whether the shape is filled or stroked.
        auto icon = iconPath (column.icon, filled);
        icon.applyTransform (juce::AffineTransform::translation (x + 4.0f, 5.5f));
        g.setColour (ink);
        if (filled)
            g.fillPath (icon);
        else
            g.strokePath (icon, stroke);

        if (rule == Rule::automatic && on)
        {
            // A dot 3 wide from x + 8.5 has its centre at x + 10, the middle of the 20-wide tile.
            g.setColour (theme.accent);
            g.fillEllipse (x + 8.5f, 18.0f, 3.0f, 3.0f);
        }
        if (rule == Rule::never)
        {
            // Drawn after the icon so that the stroke crosses over it, in full accent although the
            // icon is dimmed.
            g.setColour (theme.accent);
            g.drawLine (x + 5.0f, 17.0f, x + 15.0f, 7.0f, 1.5f);
        }
    }
}
