/*
 * Draws the CUT label with four equal segments beside it and sets the "cut" parameter when one is
 * clicked. A segment's index is the parameter's value. The switch keeps no selection of its own:
 * each paint asks the processor, so the parameter stays the one source.
 */
#include "lite/LiteEditor.h"

#include "lite/LiteText.h"
#include "processor/Params.h"

namespace
{
constexpr float labelWidth = 36.0f;

// The parameter is a float, so it is rounded to the nearest index. Without the parameter the
// result is -1, which matches no segment, and none is filled.
int selectedCut (const VantorikProcessor& proc)
{
    const auto* cut = proc.raw ("cut");
    return cut != nullptr ? juce::roundToInt (cut->load()) : -1;
}
} // namespace

LiteEditor::CutSwitch::CutSwitch (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::CutSwitch::~CutSwitch() = default;

int LiteEditor::CutSwitch::segmentAt (float x) const
{
    // The same division as in paint, so clicks and drawing agree. At a width of 196 each segment
    // is 40 wide: x = 76 gives segment 1, and x = 20, on the label, gives -1.
    const float s = ((float) getWidth() - labelWidth) / 4.0f;
    for (int i = 0; i < 4; ++i)
        if (x >= labelWidth + (float) i * s && x < labelWidth + (float) (i + 1) * s)
            return i;
    return -1;
}

void LiteEditor::CutSwitch::paint (juce::Graphics& g)
{
    const auto& theme = palette();
    const float height = (float) getHeight();
    const float s = ((float) getWidth() - labelWidth) / 4.0f;

    const auto labelFont = LookFont::font (11.0f, false);
    g.setColour (theme.textDim);
    LookFont::drawSpaced (g, labelFont, "CUT", 0.0f, litetext::baselineCentredOn (labelFont, height / 2.0f), 1.54f);

    g.setColour (theme.line);
    g.drawRoundedRectangle (labelWidth + 0.5f, 0.5f, 4.0f * s - 1.0f, height - 1.0f, 6.0f, 1.0f);

    const int selected = selectedCut (owner->processor);
    for (int i = 0; i < 4; ++i)
    {
        // Two pixels of space on each side; jmax keeps the size from going negative in a very
        // small switch.
        const juce::Rectangle<float> box (labelWidth + (float) i * s + 2.0f, 2.0f, juce::jmax (0.0f, s - 4.0f),
                                          juce::jmax (0.0f, height - 4.0f));
        const bool on = i == selected;
        if (on)
        {
            g.setColour (theme.text);
            g.fillRoundedRectangle (box, 4.5f);
        }
        const auto font = LookFont::font (10.0f, on);
        g.setColour (on ? theme.background : theme.text);
        litetext::drawCentred (g, font, juce::String (Params::cutNames[(size_t) i]).toUpperCase(), box.getCentreX(),
                               litetext::baselineCentredOn (font, box.getCentreY()), 0.6f);
    }
}

void LiteEditor::CutSwitch::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the mouse has left it.
    // This refuses a release above or below; segmentAt does so for the sides.
    if (e.position.y < 0.0f || e.position.y >= (float) getHeight())
        return;
    const int segment = segmentAt (e.position.x);
    if (segment < 0)
        return;
    owner->processor.setPlain ("cut", (float) segment);
    repaint();
}
