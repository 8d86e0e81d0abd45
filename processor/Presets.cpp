#include "engine/FileOrder.h"
#include "engine/Log.h"
#include "engine/Loops.h"
#include "engine/RegularFile.h"
#include "engine/XmlReader.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorStateKeys.h"
#include "processor/ProcessorStateText.h"

namespace
{
const juce::String defaultName (".Default");

// A preset file holds settings, a pattern and a few starred patterns; one
// far past this is not ours, and reading it whole would only cost memory.
constexpr juce::int64 maxPresetBytes = 16 * 1024 * 1024;

// Only a named preset's own folder, or the default's, may be written: the
// saver deletes the audio files of the folder it is given.
bool isPresetPlace (const juce::File& folder, const juce::File& presets)
{
    if (folder.getParentDirectory() != presets || folder == presets)
        return false;
    const auto name = folder.getFileName();
    return name == defaultName || (name.isNotEmpty() && ! name.startsWithChar ('.'));
}

// Puts the loop's file into the folder under its own name. The copy is made
// under a temporary name first, so a copy that fails leaves the preset's old
// sample where it was.
bool copySample (const juce::File& source, const juce::File& place)
{
    const auto folder = place.getParentDirectory();
    const auto temp = folder.getChildFile ("." + place.getFileName() + ".copying");
    temp.deleteFile();
    if (! source.copyFileTo (temp))
    {
        temp.deleteFile();
        return false;
    }

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (Loops::isAudioFile (entry.getFile()))
            entry.getFile().deleteFile();

    if (temp.moveFileTo (place))
        return true;
    temp.deleteFile();
    return false;
}

// Text between elements means nothing to the state, and JUCE's one-line
// writer, which copyXmlToBinary uses, breaks a long line of attributes with
// a null line break after it (undefined behaviour, a crash). A preset file
// from anywhere can hold such text.
void dropText (juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        dropText (*child);
}
} // namespace

juce::File VantorikProcessor::presetFolder() const
{
    if (presetFolderForTests.getFullPathName().isNotEmpty())
        return presetFolderForTests;
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("VANTORIK Presets");
}

juce::File VantorikProcessor::presetFile (const juce::File& folder)
{
    return folder.getChildFile (folder.getFileName() + ".vantorik");
}

juce::Array<juce::File> VantorikProcessor::presetList() const
{
    juce::Array<juce::File> presets;
    const auto root = presetFolder();
    if (! root.isDirectory())
        return presets;

    for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findDirectories))
    {
        const auto dir = entry.getFile();
        if (! dir.getFileName().startsWithChar ('.') && presetFile (dir).existsAsFile())
            presets.add (dir);
    }
    FileOrder::sort (presets, FileOrder::ByName {});
    return presets;
}

bool VantorikProcessor::hasDefaultPreset() const
{
    return presetFile (presetFolder().getChildFile (defaultName)).existsAsFile();
}

juce::String VantorikProcessor::savePresetTo (const juce::File& folder)
{
    const juce::ScopedLock sl (messageLock);

    const auto current = loopCopy();

    if (! isPresetPlace (folder, presetFolder()))
        return "Not a preset folder: " + folder.getFullPathName();
    if (! folder.createDirectory())
        return "Can't make " + folder.getFullPathName();

    auto state = currentState();
    state.removeProperty (StateKeys::uiScale, nullptr);
    state.removeProperty (StateKeys::soundFolder, nullptr);

    if (current != nullptr && current->starterIndex < 0)
    {
        const auto source = ProcessorStateText::localFile (current->path);
        if (! source.existsAsFile())
            return "The loop's file is missing: " + ProcessorStateText::fileNameOf (current->path);

        const auto place = folder.getChildFile (source.getFileName());
        if (place.getFullPathName() != source.getFullPathName() && ! copySample (source, place))
            return "Can't copy the sample into the preset";
        state.setProperty (StateKeys::loopRef, place.getFullPathName(), nullptr);
    }

    const auto xml = state.isValid() ? state.createXml() : nullptr;
    if (xml == nullptr || ! xml->writeTo (presetFile (folder)))
        return "Can't write the preset";
    return {};
}

void VantorikProcessor::loadPreset (const juce::File& folder)
{
    const juce::ScopedLock sl (messageLock);

    quietMoves = true;
    const bool bypassBefore = isBypassed();

    const auto file = presetFile (folder);
    auto xml = XmlReader::parseFile (file, maxPresetBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
    {
        shownText = "Can't read preset " + folder.getFileName();
        ++changeCount;
        // Kept aside, so that saving under this name later cannot overwrite it.
        if (isRegularFile (file))
        {
            const auto aside = XmlReader::keepAside (file);
            Log::write ("Can't read preset " + folder.getFileName()
                        + (aside != juce::File() ? "; the file was kept as " + aside.getFileName() : juce::String()));
        }
    }
    else
    {
        // The sample is always the preset's own copy, wherever the preset was
        // saved; the saved path may come from another machine.
        const auto loopText = xml->getStringAttribute (StateKeys::loopRef);
        if (loopText.isNotEmpty() && ! loopText.startsWith (StateKeys::starterPrefix))
            xml->setAttribute (StateKeys::loopRef,
                               folder.getChildFile (ProcessorStateText::fileNameOf (loopText)).getFullPathName());

        // The window and the MIX source are the user's, not the preset's.
        const auto keptScale = uiScale;
        const auto keptAdvanced = advanced;
        const auto keptWithTrack = mixWithTrack.load();
        const auto keptPinned = mixWithPinned.load();

        dropText (*xml);
        juce::MemoryBlock blob;
        copyXmlToBinary (*xml, blob);
        setStateInformation (blob.getData(), (int) blob.getSize());

        uiScale = keptScale;
        advanced = keptAdvanced;
        mixWithTrack = keptWithTrack;
        mixWithPinned = keptPinned;
        // The source did not change, so there is nothing for the log to say.
        mixWithTrackLogged = keptWithTrack;

        currentPreset = folder;
        Log::write ("Loaded preset " + folder.getFileName());
    }

    // A preset never switches the plug-in's bypass.
    if (isBypassed() != bypassBefore && bypassParameter != nullptr)
        bypassParameter->setValueNotifyingHost (bypassBefore ? 1.0f : 0.0f);
}
