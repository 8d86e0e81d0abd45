#include "editor/MixWithTag.h"

#include "engine/Log.h"
#include "processor/PluginProcessor.h"

MixWithTag::MixWithTag (VantorikProcessor& processor, LookOwner& lookOwner)
    : FlipTag (processor, lookOwner, "mixwith")
{
}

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

void MixWithTag::flip()
{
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
