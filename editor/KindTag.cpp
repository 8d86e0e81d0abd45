/*
 * Shows the processor's loop kind as a word and switches it on a click, reading the kind afresh
 * for text and tooltip alike.
 */
#include "editor/KindTag.h"

#include "editor/WindowRepaint.h"
#include "processor/PluginProcessor.h"

KindTag::KindTag (VantorikProcessor& processor, LookOwner& lookOwner) : FlipTag (processor, lookOwner, "kindtag")
{
}

juce::String KindTag::text() const
{
    if (proc.loopCopy() == nullptr)
        return {};
    // Kind 0 is drums; other values read as percussion, as in the tooltip and in flip().
    return proc.loopKind.load() == 0 ? "DRUMS" : "PERC";
}

juce::String KindTag::getTooltip()
{
    if (proc.loopCopy() == nullptr)
        return {};
    if (proc.loopKind.load() == 0)
        return "VANTORIK heard drums: cuts at every hit, GROOVE keeps kicks and snares in place. Click if it's wrong (Drums / Perc)";
    return "VANTORIK heard percussion (no kick and snare): cuts at every hit, GROOVE off. Click if it's wrong (Drums / Perc)";
}

void KindTag::flip()
{
    // The base class passes clicks on even with nothing drawn.
    if (proc.loopCopy() == nullptr)
        return;
    proc.setLoopKind (proc.loopKind.load() == 0 ? LoopKind::percussion : LoopKind::drums);
    repaintWindow (*this);
}
