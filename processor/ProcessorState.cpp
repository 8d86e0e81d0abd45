/*
 * Gathers what a project or a preset stores into one ValueTree: the parameters, then the loop's
 * reference and the other settings as properties. getStateInformation packs that tree into the
 * block setStateInformation reads back, while savePresetTo drops the window scale and sound folder
 * and writes a file. The audio itself is not stored, so a restore opens the loop again.
 */
#include "engine/PatternCodec.h"
#include "engine/StarterLoops.h"
#include "processor/HiddenSettings.h"
#include "processor/ProcessorStateKeys.h"

juce::ValueTree VantorikProcessor::currentState()
{
    const juce::ScopedLock sl (messageLock);

    // A copy: saving never changes the tree the parameters live in. Keys the
    // tree already holds (from the state restored last) keep their place and,
    // where nothing below overrides them, their values.
    auto tree = parameters.copyState();
    if (hidden != nullptr)
    {
        // The wrapper keeps the hidden parameters' PARAM children apart from the visible ones; a
        // restore takes it out again before replacing the visible parameters.
        juce::ValueTree holder (StateKeys::liteHidden);
        holder.appendChild (hidden->parameters.copyState(), nullptr);
        tree.appendChild (holder, nullptr);
    }

    const auto current = loopCopy();

    if (current != nullptr)
    {
        juce::String reference = current->path;
        if (current->starterIndex >= 0)
        {
            const auto name = StarterLoops::fileName (current->starterIndex);
            reference = StateKeys::starterPrefix + (name.isNotEmpty() ? name : juce::String (current->starterIndex));
        }
        const auto wholeLength = current->full != nullptr ? current->full->getNumSamples()
                                                          : current->audio.getNumSamples();
        // A whole file is saved with the end -1, which a restore reads as no region because it is
        // not past the start. With 48000 samples, 0 to 48000 becomes 0 and -1.
        const bool whole = current->regionStart == 0 && current->regionEnd >= wholeLength;

        tree.setProperty (StateKeys::loopRef, reference, nullptr);
        tree.setProperty (StateKeys::loopName, current->name, nullptr);
        tree.setProperty (StateKeys::beats, current->beats, nullptr);
        tree.setProperty (StateKeys::regionStart, current->regionStart, nullptr);
        tree.setProperty (StateKeys::regionEnd, whole ? -1 : current->regionEnd, nullptr);
    }

    // A whole pattern: never one that the audio thread's roll is half through.
    juce::String patternText;
    readLivePattern ([this, &patternText] { patternText = PatternCodec::encode (shuffler); });
    tree.setProperty (StateKeys::pattern, patternText, nullptr);
    tree.setProperty (StateKeys::soundFolder, folder, nullptr);
    tree.setProperty (StateKeys::captureBars, captureBars, nullptr);
    // A restore prefers this key, so an older pile key still in the copied tree no longer counts.
    tree.setProperty (StateKeys::pile2, pileText(), nullptr);
    tree.setProperty (StateKeys::thru, thru.load(), nullptr);
    if (uiScale > 0.0)
        tree.setProperty (StateKeys::uiScale, uiScale, nullptr);
    tree.setProperty (StateKeys::advanced, advanced, nullptr);
    tree.setProperty (StateKeys::loopKind, loopKind.load(), nullptr);
    // Without this key a restore takes a state that has a loop for an older project and turns
    // blending on.
    tree.setProperty (StateKeys::mixWithTrack, mixWithTrack.load(), nullptr);
    tree.setProperty (StateKeys::mixWithPinned, mixWithPinned.load(), nullptr);
    return tree;
}

void VantorikProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (messageLock);
    if (const auto xml = currentState().createXml())
        copyXmlToBinary (*xml, destData);
}
