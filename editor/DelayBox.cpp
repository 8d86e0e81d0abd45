/*
 * Shows and edits one parameter, reading it through the atomic `live` and writing it through
 * `parameter`. A press stores the start value and opens the host gesture, each drag event works
 * out a new value from that start and passes it to set, and the release closes the gesture.
 * Because set opens none, its callers must hold one.
 */
#include "editor/DelayBox.h"

#include "editor/CentredCaps.h"
#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
constexpr float spacing = 1.54f;

// The constructor keeps this reference, so the layout must hold "trackdelay" before a box is
// built.
juce::RangedAudioParameter& trackDelayParameter (VantorikProcessor& proc)
{
    auto* p = proc.parameters.getParameter ("trackdelay");
    jassert (p != nullptr);
    return *p;
}

// Halves to even, as the box shows and steps its values.
float evenRound (float v) { return std::nearbyint (v); }
} // namespace

DelayBox::DelayBox (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor),
      owner (lookOwner),
      parameter (trackDelayParameter (processor)),
      live (*processor.raw ("trackdelay"))
{
    setComponentID ("trackdelay");
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTooltip ("Track delay: how late this track's sound reaches VANTORIK (a plugin before it that adds delay). "
                "CAPTURE learns it; capture and playback both follow it. Drag up / down (Shift = fine), "
                "double-click for 0");
}

DelayBox::~DelayBox() = default;

float DelayBox::value() const { return live.load(); }

void DelayBox::set (float ms)
{
    ms = juce::jlimit (lowest, highest, ms);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (ms));
    // Compares the value read back from the parameter, with a limit of half the 0.1 ms step of a
    // drag.
    if (std::abs (value() - shownValue) > 0.05f)
    {
        shownValue = value();
        repaint();
    }
}

void DelayBox::paint (juce::Graphics& g)
{
    const auto& theme = owner.theme();
    const auto font = LookFont::font (11.0f, false);
    const float baseline = centredBaseline (font, (float) getHeight() / 2.0f);

    g.setColour (theme.textDim);
    const float w = LookFont::spacedWidth (font, "DELAY", spacing);
    LookFont::drawSpaced (g, font, "DELAY", 0.0f, baseline, spacing);

    // The colour follows the rounded number: 0.4 ms shows as a dim "0 MS", while 2.5 rounds to an
    // accented 2.
    const int m = (int) evenRound (value());
    const auto text = (juce::String (m) + " ms").toUpperCase();
    g.setColour (m != 0 ? theme.accent : theme.textDim);
    LookFont::drawSpaced (g, font, text, w + 7.0f, baseline, spacing);

    // dragging keeps the underline when the pointer leaves the box in mid-drag.
    if (hovered || dragging)
    {
        g.setColour (theme.line);
        g.fillRect (w + 7.0f, baseline + 4.0f, LookFont::spacedWidth (font, text, spacing), 1.0f);
    }
}

void DelayBox::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void DelayBox::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void DelayBox::mouseDown (const juce::MouseEvent&)
{
    dragStartValue = value();
    dragging = true;
    parameter.beginChangeGesture();
}

void DelayBox::mouseDrag (const juce::MouseEvent& e)
{
    const float dy = evenRound (e.position.y - e.mouseDownPosition.y);
    // The whole distance from the press takes the factor of this event, so
    // pressing or letting go of Shift mid-drag rescales the whole drag.
    const float perPixel = e.mods.isShiftDown() ? 0.1f : 0.5f;
    // Up is a negative dy and raises the value: 30 pixels up from 20 ms gives 35 ms, or 23 ms with
    // Shift. The result is rounded to 0.1 ms, and set applies the limits.
    set (evenRound ((dragStartValue - dy * perPixel) * 10.0f) / 10.0f);
}

void DelayBox::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    parameter.endChangeGesture();
    repaint();
}

void DelayBox::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE sends the double-click after the second release, outside the
    // press's gesture, so it takes one of its own.
    parameter.beginChangeGesture();
    set (0.0f);
    parameter.endChangeGesture();
}
