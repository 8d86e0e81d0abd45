/*
 * Lets the user drag the current pattern out of the window as a WAV file. A press clears the flag,
 * and the first movement beyond a few pixels has the processor render the pattern and hands the
 * file to the system's drag and drop. While the processor has no loop the button is dimmed and a
 * drag does nothing.
 */
#include "lite/LiteEditor.h"

#include "lite/LiteText.h"

LiteEditor::DragWav::DragWav (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::DragWav::~DragWav() = default;

void LiteEditor::DragWav::paint (juce::Graphics& g)
{
    const auto& theme = palette();
    const bool loaded = owner->processor.loopCopy() != nullptr;
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, (float) getWidth() - 1.0f),
                                    juce::jmax (0.0f, (float) getHeight() - 1.0f));
    if (loaded && isMouseOver())
    {
        g.setColour (theme.surface);
        g.fillRoundedRectangle (r, 6.0f);
    }
    g.setColour (theme.line);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    const auto font = LookFont::font (10.5f, false);
    g.setColour (loaded ? theme.text : theme.textDim.withAlpha ((juce::uint8) 0x80));
    litetext::drawCentred (g, font, juce::String (juce::CharPointer_UTF8 ("\xe2\xa4\x93 DRAG WAV")), r.getCentreX(),
                           litetext::baselineCentredOn (font, r.getCentreY()), 1.47f);
}

void LiteEditor::DragWav::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

// Gives 0 when no pattern in the pile is the current one; if several match, the last counts.
int LiteEditor::DragWav::boneNumber() const
{
    auto& proc = owner->processor;
    int bone = 0;
    for (int i = 0; i < (int) proc.pile.size(); ++i)
        if (proc.isCurrentPattern (i))
            bone = proc.pile[(size_t) i].id;
    return bone;
}

void LiteEditor::DragWav::mouseDrag (const juce::MouseEvent& e)
{
    // Movement of up to four pixels still counts as a click, so a shaky press renders nothing.
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) <= 4)
        return;
    auto& proc = owner->processor;
    if (proc.loopCopy() == nullptr)
        return;
    // Set before the render, so that further drag events of the same press do not start another
    // one, even if this one fails.
    dragStarted = true;

    // The steps in the very form the pile compares, so the bone number and
    // its saved fills are found.
    lastRender = proc.renderPattern (proc.currentSteps(), boneNumber());
    // Without a rendered file no drag starts and the result is false. The false argument tells the
    // target that it may not move the file, only copy it.
    lastDragTaken = lastRender.existsAsFile()
                    && juce::DragAndDropContainer::performExternalDragDropOfFiles ({ lastRender.getFullPathName() },
                                                                                   false, this);
}
