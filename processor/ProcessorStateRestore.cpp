#include "engine/Loops.h"
#include "engine/NumberText.h"
#include "engine/StarterLoops.h"
#include "processor/HiddenSettings.h"
#include "processor/ProcessorStateKeys.h"
#include "processor/ProcessorStateText.h"

#include <cmath>

namespace
{
using Text = ProcessorStateText;

// No loop of ours counts more beats than this; a larger number in a state is
// damage, and slicing or rendering it would take the machine down.
constexpr int maxBeats = 1024;
constexpr double maxScale = 10.0;

// A copy of `source` as a tree of the parameter tree's type, whatever case
// the saved tag had, in which every parameter of `apvts` has a PARAM child
// with a finite value: a missing or unreadable one gets its default, as a
// restore means "the settings of that project", not "these plus the leftovers".
juce::ValueTree cleanParameterTree (const juce::ValueTree& source, juce::AudioProcessorValueTreeState& apvts)
{
    juce::ValueTree tree (apvts.state.getType());
    tree.copyPropertiesAndChildrenFrom (source, nullptr);

    for (auto* p : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || apvts.getParameter (ranged->paramID) != ranged)
            continue;

        auto child = tree.getChildWithProperty ("id", ranged->paramID);
        const auto* value = child.isValid() ? child.getPropertyPointer ("value") : nullptr;
        const auto number = value != nullptr ? readDouble (value->toString()) : 0.0;
        if (value != nullptr && std::isfinite (number))
            continue;

        const auto fallback = ranged->convertFrom0to1 (ranged->getDefaultValue());
        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty ("id", ranged->paramID, nullptr);
            tree.appendChild (child, nullptr);
        }
        child.setProperty ("value", fallback, nullptr);
    }
    return tree;
}

// The index a "starter:" reference names: the starter file of that exact
// name, else the name read as a number (so a kit's index, or 0).
int starterIndexFor (const juce::String& name)
{
    const auto files = StarterLoops::files();
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFileName() == name)
            return i;
    return Text::atoi (name);
}
// The last steps of a restore: the loop the state names, its region and
// beats, then the pattern and the starred pile entries over its slices.
void restoreLoop (VantorikProcessor& p, const juce::String& loopText, int savedBeats, const juce::ValueTree& keys,
                  const juce::String& patternText, const juce::String& pileText)
{
    std::shared_ptr<LoopData> restored;
    if (loopText.startsWith (StateKeys::starterPrefix))
    {
        const auto made = StarterLoops::make (starterIndexFor (loopText.fromFirstOccurrenceOf (":", false, false)));
        restored = std::make_shared<LoopData> (*made);
    }
    else if (loopText.isNotEmpty())
    {
        juce::String error;
        if (const auto file = Text::localFile (loopText); file.existsAsFile())
            restored = Loops::loadFile (file, error);
        if (restored == nullptr)
            p.shownText = "Missing: " + Text::fileNameOf (loopText);
    }

    if (restored == nullptr)
    {
        // The pattern and the pile then go with the loop already playing.
        p.rebuildSlices (patternText);
        p.restorePile (pileText);
        return;
    }

    p.shownText.clear();
    const auto start = Text::readInt (keys, StateKeys::regionStart, 0);
    const auto end = Text::readInt (keys, StateKeys::regionEnd, -1);
    const auto wholeLength = restored->full != nullptr ? restored->full->getNumSamples()
                                                       : restored->audio.getNumSamples();
    const bool whole = end <= start || (start < 1 && end >= wholeLength);
    if (! whole)
        restored = LoopData::region (*restored, start, end);
    if (savedBeats > 0)
        restored->beats = savedBeats;

    if (! keys.hasProperty (StateKeys::loopKind))
    {
        if (restored->starterIndex < 0)
            p.loopKind = (int) restored->detectKind().kind;
        else
            p.loopKind = restored->category == "Percussion" ? 1 : 0;
    }

    p.setLoop (std::move (restored), patternText);
    p.restorePile (pileText);
    if (p.lite)
        p.liteThru = false;
}
} // namespace

void VantorikProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (messageLock);

    // What a restore changes is the project's doing, not the user's moves.
    quietMoves = true;

    const auto xml = Text::readBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;
    const auto& keys = tree;

    const auto loopText = tree[StateKeys::loopRef].toString();
    const auto savedBeats = juce::jlimit (0, maxBeats, Text::readInt (keys, StateKeys::beats, 0));
    const auto patternText = tree[StateKeys::pattern].toString();
    const auto pileText = keys.hasProperty (StateKeys::pile2) ? tree[StateKeys::pile2].toString()
                                                           : "old:" + tree[StateKeys::legacyPile].toString();

    const auto folderFile = Text::localFile (tree[StateKeys::soundFolder].toString());
    captureBars = juce::jlimit (0, 8, Text::readInt (keys, StateKeys::captureBars, 1));
    // A restore never leaves a recording running, whatever was saved.
    thru = false;
    captureRecording = false;
    // A window scale no screen could show is damage: the window then takes
    // the settings file's scale, as with none saved.
    const auto savedScale = Text::readDouble (keys, StateKeys::uiScale, 0.0);
    uiScale = savedScale > 0.0 && savedScale <= maxScale ? savedScale : 0.0;
    advanced = Text::readBool (keys, StateKeys::advanced, false);
    loopKind = Text::readInt (keys, StateKeys::loopKind, 0) > 0 ? 1 : 0;

    if (keys.hasProperty (StateKeys::mixWithTrack))
    {
        mixWithTrack = Text::readBool (keys, StateKeys::mixWithTrack, false);
        mixWithPinned = Text::readBool (keys, StateKeys::mixWithPinned, false);
    }
    else if (keys.hasProperty (StateKeys::loopRef))
    {
        // Older projects with a loop always blended with the track.
        mixWithTrack = true;
    }
    mixWithTrackLogged = mixWithTrack.load();

    folder.clear();
    folderSounds.clear();
    if (folderFile.isDirectory())
    {
        folder = folderFile.getFullPathName();
        folderSounds = Loops::folderSounds (folderFile);
    }

    if (hidden != nullptr)
    {
        // A state saved by the full edition has no hidden child: its own
        // PARAM children then give the hidden values.
        const auto holder = tree.getChildWithName (StateKeys::liteHidden);
        hidden->parameters.replaceState (
            cleanParameterTree (holder.getNumChildren() > 0 ? holder.getChild (0) : tree, hidden->parameters));
        tree.removeChild (holder, nullptr);
    }

    parameters.replaceState (cleanParameterTree (tree, parameters));

    // The timer compares against these; a restore is not a change to act on.
    lastChaos = chaos01();
    lastKeep = keepOn();
    lastGroove = grooveOn();
    lastFlavours = flavours().mask();
    lastCut = cutIndex();
    lastSens = live.sens->load();

    restoreLoop (*this, loopText, savedBeats, keys, patternText, pileText);
}
