#include "lite/LiteEditor.h"

#include "lite/LiteMark.h"

LiteEditor::Stage::Stage (LiteEditor& ownerToUse) : owner (&ownerToUse) {}

LiteEditor::Stage::~Stage() = default;

void LiteEditor::Stage::paint (juce::Graphics& g)
{
    auto p = owner->rollProgress();
    if (p >= 1.0)
        p = -1.0;
    const int shown = p >= 0.0 && p < 0.6 ? owner->flickerFace : owner->face;
    // The stage starts 44 units down the window; the mark keeps its window place.
    const auto box = litemark::markBox().translated (0.0f, -44.0f);
    drawMark (g, box, palette(), (float) p, shown);
}

void LiteEditor::Stage::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().toFloat().contains (e.position))
        return;
    // A click during a roll is dropped; the user clicks again after it.
    if (owner->rolling())
        return;

    auto& proc = owner->processor;
    if (proc.loopCopy() != nullptr)
    {
        const bool wasRecording = proc.liteThru.load();
        proc.liteClick();
        owner->thruButton.repaint();
        if (! wasRecording)
        {
            owner->rollStart = now();
            owner->startTimer (rollingMs);
        }
    }
    else
    {
        // Without a loop the dice arm THRU, or stop it when it is armed.
        proc.liteClick();
        owner->thruButton.repaint();
    }
    owner->content.repaint();
}
