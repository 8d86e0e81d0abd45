#include "editor/MixWithTag.h"

#include "editor/TagCapsule.h"
#include "engine/Log.h"
#include "processor/PluginProcessor.h"

MixWithTag::MixWithTag (VantorikProcessor& processor, LookOwner& lookOwner)
    : proc (processor), owner (lookOwner)
{
    setComponentID ("mixwith");
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

MixWithTag::~MixWithTag() = default;

juce::String MixWithTag::text() const
{
    return proc.mixWithTrack.load() ? "WITH TRACK" : "WITH LOOP";
}

juce::String MixWithTag::getTooltip()
{
    if (proc.mixWithTrack.load())
        return "MIX blends the shuffled loop with what comes in on the track (set when audio first came in). Click: blend with the clean loop instead";
    return "MIX blends the shuffled loop with the clean loop (nothing comes in on this track). Audio coming in switches it to the track. Click: blend with the track instead";
}

void MixWithTag::paint (juce::Graphics& g)
{
    const auto label = text();
    const auto& theme = owner.theme();
    TagCapsule::draw (g, theme, label, ((float) getWidth() - TagCapsule::width (label)) / 2.0f, (float) getHeight(),
                      theme.accent, isMouseOver());
}

void MixWithTag::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().toFloat().contains (e.position))
        return;
    // In this order: pinned first, so the audio thread stops following the
    // track before the source flips; "logged" matches the new source, so the
    // processor's timer writes no line of its own for this change.
    const bool old = proc.mixWithTrack.load();
    proc.mixWithPinned.exchange (true);
    proc.mixWithTrack.exchange (! old);
    proc.mixWithTrackLogged.exchange (! old);
    Log::write (old ? "MIX WITH LOOP (set by hand)" : "MIX WITH TRACK (set by hand)");
    repaint();
}
