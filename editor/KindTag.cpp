#include "editor/KindTag.h"

#include "editor/TagCapsule.h"
#include "editor/WindowRepaint.h"
#include "processor/PluginProcessor.h"

KindTag::KindTag (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor), owner (lookOwner)
{
    setComponentID ("kindtag");
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KindTag::~KindTag() = default;

juce::String KindTag::text() const
{
    if (proc.loopCopy() == nullptr)
        return {};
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

void KindTag::paint (juce::Graphics& g)
{
    const auto label = text();
    if (label.isEmpty())
        return;
    const auto width = TagCapsule::width (label);
    const auto& theme = owner.theme();
    TagCapsule::draw (g, theme, label, ((float) getWidth() - width) / 2.0f, (float) getHeight(), theme.accent,
                      isMouseOver());
}

void KindTag::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().toFloat().contains (e.position) || proc.loopCopy() == nullptr)
        return;
    proc.setLoopKind (proc.loopKind.load() == 0 ? LoopKind::percussion : LoopKind::drums);
    repaintWindow (*this);
}
