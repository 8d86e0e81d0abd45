#include "processor/HiddenSettings.h"

namespace
{
const juce::Identifier liteHiddenKey ("LITEHIDDEN");
} // namespace

juce::ValueTree VantorikProcessor::currentState()
{
    const juce::ScopedLock sl (messageLock);

    // A copy: saving never changes the tree the parameters live in.
    auto tree = parameters.copyState();
    if (hidden != nullptr)
    {
        juce::ValueTree holder (liteHiddenKey);
        holder.appendChild (hidden->parameters.copyState(), nullptr);
        tree.appendChild (holder, nullptr);
    }

    tree.setProperty ("captureBars", captureBars, nullptr);
    tree.setProperty ("thru", thru.load(), nullptr);
    if (uiScale > 0.0)
        tree.setProperty ("uiScale", uiScale, nullptr);
    tree.setProperty ("advanced", advanced, nullptr);
    tree.setProperty ("loopKind", loopKind.load(), nullptr);
    tree.setProperty ("mixWithTrack", mixWithTrack.load(), nullptr);
    tree.setProperty ("mixWithPinned", mixWithPinned.load(), nullptr);
    return tree;
}

void VantorikProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (messageLock);
    if (const auto xml = currentState().createXml())
        copyXmlToBinary (*xml, destData);
}

void VantorikProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (messageLock);

    // What a restore changes is the project's doing, not the user's moves.
    quietMoves = true;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    captureBars = juce::jlimit (0, 8, (int) tree.getProperty ("captureBars", 1));
    // A restore never leaves a recording running, whatever was saved.
    thru = false;
    captureRecording = false;
    uiScale = (double) tree.getProperty ("uiScale", 0.0);
    advanced = (bool) tree.getProperty ("advanced", false);
    loopKind = (int) tree.getProperty ("loopKind", 0) > 0 ? 1 : 0;

    if (tree.hasProperty ("mixWithTrack"))
    {
        mixWithTrack = (bool) tree.getProperty ("mixWithTrack");
        mixWithPinned = (bool) tree.getProperty ("mixWithPinned", false);
    }
    else if (tree.hasProperty ("loop"))
    {
        // Older projects with a loop always blended with the track.
        mixWithTrack = true;
    }
    mixWithTrackLogged = mixWithTrack.load();

    if (hidden != nullptr)
    {
        // A state saved by the full edition has no hidden child: its own
        // PARAM children then give the hidden values.
        const auto holder = tree.getChildWithName (liteHiddenKey);
        hidden->parameters.replaceState (holder.getNumChildren() > 0 ? holder.getChild (0).createCopy()
                                                                     : tree.createCopy());
        tree.removeChild (holder, nullptr);
    }

    parameters.replaceState (tree);

    // The timer compares against these; a restore is not a change to act on.
    lastChaos = chaos01();
    lastKeep = keepOn();
    lastGroove = grooveOn();
    lastFlavours = flavours().mask();
    lastCut = cutIndex();
    lastSens = live.sens->load();
}
