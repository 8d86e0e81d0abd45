/*
 * Turns each pointer move into a hovered slice, a cursor and a tooltip. mouseMove first lets
 * updateHover settle hoverSlice, since pillAt tests the pills of that slice alone. It then goes
 * through pills, handles and the remaining zones in that order and stops at the first of the first
 * two that matches. hoverSlice is shared with the painting, so setHover and mouseExit repaint when
 * they change it.
 */
#include "editor/LoopDisplay.h"

#include "processor/PluginProcessor.h"

// What the pointer shows over the display before any button is pressed: the
// hovered slice (its pills open), the cursor and the tooltip of the zone.

namespace
{
// The tooltips hold bytes beyond ASCII (the \xc2\xb7 dot). A plain juce::String from char* expects
// ASCII, so such text must be decoded as UTF-8 here.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// The grab cursor of the bar between the handles and of a Ctrl-drag pan. JUCE
// builds its own dragging hand on Linux from a GIF its decoder reads out of
// bounds, so the display draws a four-way arrow of its own.
juce::MouseCursor makeGrabCursor()
{
    // The image starts transparent, and 21 pixels give it a true middle pixel: index 10 on both
    // axes, the hot spot passed below.
    juce::Image image (juce::Image::ARGB, 21, 21, true);
    juce::Graphics g (image);
    juce::Path arrows;
    arrows.addArrow ({ 10.5f, 10.5f, 1.5f, 10.5f }, 1.0f, 6.0f, 4.0f);
    arrows.addArrow ({ 10.5f, 10.5f, 19.5f, 10.5f }, 1.0f, 6.0f, 4.0f);
    arrows.addArrow ({ 10.5f, 10.5f, 10.5f, 1.5f }, 1.0f, 6.0f, 4.0f);
    arrows.addArrow ({ 10.5f, 10.5f, 10.5f, 19.5f }, 1.0f, 6.0f, 4.0f);
    g.setColour (juce::Colours::white);
    // The white stroke is 2 wide and centred on the outline, so the black fill drawn after it
    // leaves a white rim of about 1 pixel. The cursor then shows on dark and light ground alike.
    g.strokePath (arrows, juce::PathStrokeType (2.0f));
    g.setColour (juce::Colours::black);
    g.fillPath (arrows);
    return juce::MouseCursor (image, 10, 10);
}

} // namespace

LoopDisplay::GrabCursor::GrabCursor() : cursor (makeGrabCursor()) {}

// The part of a slice whose click opens the effect bar. y runs from 56 up to but not including
// 116, and a negative slot means that no slice lies under x.
bool LoopDisplay::onTopBand (const LoopView& v, juce::Point<float> p) const
{
    return v.advanced && p.y >= 56.0f && p.y < 116.0f && v.slotAtX (p.x) >= 0;
}

// Returns 0 for no pill, 1 for pitch and 2 for volume. zone becomes -1 over the minus, 1 over the
// plus and 0 elsewhere. hoverSlice must be up to date before the call.
int LoopDisplay::pillAt (const LoopView& v, juce::Point<float> p, int& zone) const
{
    zone = 0;
    if (hoverSlice < 0)
        return 0;
    const auto q = v.pitchPill (hoverSlice);
    if (q.isEmpty())
        return 0;
    int kind = 0;
    auto hit = q;
    // Each pill takes hits 2 pixels beyond its edge. The volume pill is the pitch pill moved up by
    // 19, the same offset that paintPills draws with.
    if (q.expanded (2.0f).contains (p))
        kind = 1;
    else if (q.translated (0.0f, -19.0f).expanded (2.0f).contains (p))
    {
        kind = 2;
        hit = q.translated (0.0f, -19.0f);
    }
    // The outer 13 pixels at either end are the buttons. For a pill from x = 100 to 150, x below
    // 113 is minus, above 137 is plus, and between them is the number. Under 40 pixels wide the
    // pill has no buttons and zone stays 0.
    if (kind != 0 && hit.getWidth() >= 40.0f)
        zone = p.x < hit.getX() + 13.0f ? -1 : (p.x > hit.getRight() - 13.0f ? 1 : 0);
    return kind;
}

void LoopDisplay::setHover (int slice)
{
    // Pointer moves come in quick succession, so only a real change of slice costs a repaint.
    if (slice != hoverSlice)
    {
        hoverSlice = slice;
        repaint();
    }
}

void LoopDisplay::updateHover (const juce::MouseEvent& e)
{
    // Outside y 56 to 174, or while a region drag is under way, no slice is hovered and so no pill
    // can be hit.
    const bool band = e.position.y >= 56.0f && e.position.y <= 174.0f;
    setHover (dragHandle == 0 && band ? slotAtX (e.position.x) : -1);
}

void LoopDisplay::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e);
    const auto v = view();
    const auto p = e.position;

    int zone = 0;
    if (const int pill = pillAt (v, p, zone); pill != 0)
    {
        // The hand marks the two buttons. Over the number only a double-click acts, so the normal
        // cursor stays.
        setMouseCursor (zone != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        if (pill == 2)
            setTooltip ("Volume of slice " + juce::String (hoverSlice + 1)
                        + utf8 (": click - / + (1 dB, -24..+12) \xc2\xb7 double-click the number for 0 dB"));
        else
            setTooltip ("Pitch of slice " + juce::String (hoverSlice + 1)
                        + utf8 (": click - / + \xc2\xb7 double-click the number for 0"));
        return;
    }

    // 1 and 2 are the start and end handles, and 3 is the bar between them, which moves the part
    // as a whole.
    if (const int handle = v.handleAt (p); handle != 0)
    {
        setMouseCursor (handle == 3 ? grab.cursor : juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
        setTooltip (utf8 ("Drag the handles to choose the part to dice (snaps to beats, Shift = 1/16, Alt = free) "
                          "\xc2\xb7 drag the bar between them to move the part \xc2\xb7 drag across the waveform to "
                          "set both at once \xc2\xb7 double-click a handle for the whole sample"));
        return;
    }

    const int y = e.getPosition().y;
    const bool onStep = y >= 184 && y <= 226 && v.slotAtX (p.x) >= 0;
    const bool onLength = lengthArea().contains (p);
    const bool wave = v.inWaveDragArea (p);

    // The click zones come first because the waveform's drag area may lie under them. Panning
    // needs a zoomed view: with viewSpan at 0.999 or more there is nothing to move.
    if (onStep || onLength || onTopBand (v, p))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (viewSpan < 0.999 && e.mods.isCommandDown() && wave)
        setMouseCursor (grab.cursor);
    else if (wave)
        setMouseCursor (juce::MouseCursor::IBeamCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);

    if (onStep)
        setTooltip (utf8 ("Click a step to lock it (always plays its slice) \xc2\xb7 right-click to skip its slice (out "
                          "of the loop, the next slice plays instead) \xc2\xb7 hold and drag along the steps to do "
                          "several at once"));
    else if (onLength)
        setTooltip ("How long the loop is taken to be, and so its tempo (the diced loop follows the song tempo). "
                    "Click to change: 1, 2, 4, 8 bars, the length it came with, twice that. Twice the length plays "
                    "it at half speed, half the length at double speed");
    else if (v.advanced)
        // Ctrl is the command key here; Shift with the wheel moves along too.
        setTooltip (utf8 ("Click the top of a slice for its CHAOS effects \xc2\xb7 drag across the waveform to use "
                          "part of the sample \xc2\xb7 scroll up / down to zoom, ")
                    + "Ctrl" + utf8 ("-drag to move along \xc2\xb7 double-click to see it all"));
    else
        setTooltip ("Drag across the waveform (or drag the handles) to use part of the sample (ADVANCED: zoom, and "
                    "each slice's pitch, volume and effects)");
}

void LoopDisplay::mouseExit (const juce::MouseEvent&)
{
    // While a pill is pressed (pillSlice >= 0) the hover stays, so that the pill does not vanish
    // under a held button when the pointer leaves.
    if (hoverSlice >= 0 && pillSlice < 0)
    {
        hoverSlice = -1;
        repaint();
    }
}
