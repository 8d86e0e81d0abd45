#include "processor/PluginProcessor.h"

#include "engine/Log.h"
#include "engine/Loops.h"
#include "engine/StarterLoops.h"

// Which loop is diced: files, folders, starters, and the one hand-over that
// every change of the loop ends in. The loop's length and region are in
// ProcessorLoopsShape.cpp.

void VantorikProcessor::setLoop (std::shared_ptr<const LoopData> newLoop, const juce::String& patternText)
{
    const juce::ScopedLock sl (messageLock);
    if (newLoop == nullptr)
        return;

    // The loop is swapped in together with its slice map, in one hold of
    // loopLock; the replaced one waits on the retired list, so the audio
    // thread never drops the last reference.
    rebuildSlicesFor (std::move (newLoop), patternText);
}

std::shared_ptr<const LoopData> VantorikProcessor::loopCopy() const
{
    const juce::SpinLock::ScopedLockType lock (loopLock);
    return loop;
}

SliceMap::Ptr VantorikProcessor::sliceMapCopy() const
{
    const juce::SpinLock::ScopedLockType lock (loopLock);
    return sliceMap;
}

void VantorikProcessor::logLoop (const juce::String& prefix)
{
    const juce::ScopedLock sl (messageLock);
    const auto current = loopCopy();
    if (current == nullptr)
        return;

    const int samples = current->audio.getNumSamples();
    const double rate = current->sampleRate;
    const double tempo = samples > 0 ? current->beats * 60.0 * rate / samples : 120.0;
    const double seconds = samples / std::max (rate, 1.0);
    Log::write (prefix + ": " + current->name
                + Log::fmt (" (%.2f BPM, %d beats, %.2f s)", tempo, current->beats, seconds));
}

void VantorikProcessor::takeLoadedSwitches()
{
    // The load has rolled its first pattern with the switches setLoopKind
    // just set; the timer must not take them for a change and roll again.
    lastGroove = grooveOn();
    lastFlavours = flavours().mask();
}

bool VantorikProcessor::loadFile (const juce::File& file)
{
    const juce::ScopedLock sl (messageLock);

    juce::String error;
    auto loaded = Loops::loadFile (file, error);
    if (loaded == nullptr)
    {
        shownText = error;
        return false;
    }
    shownText = {};

    // Stepping through the sound folder or loading a capture is not a visit
    // to another folder worth remembering.
    const bool inSoundFolder = juce::File::isAbsolutePath (folder) && file.isAChildOf (juce::File (folder));
    if (! inSoundFolder && ! file.isAChildOf (captureFolder()))
        Loops::rememberFolder (file.getParentDirectory());

    setKeep (false);
    setLoopKind (loaded->detectKind().kind);
    setLoop (std::move (loaded), {});
    takeLoadedSwitches();
    logLoop ("Loaded file");
    return true;
}

void VantorikProcessor::setLoopKind (LoopKind kind)
{
    const juce::ScopedLock sl (messageLock);
    loopKind.store ((int) kind);
    setPlain ("groove", kind == LoopKind::drums ? 1.0f : 0.0f);
    setPlain ("rev", 1.0f);
    setPlain ("stutter", 1.0f);
    setPlain ("drive", 1.0f);
    changeCount.fetch_add (1);
}

void VantorikProcessor::loadFolder (const juce::File& dir)
{
    const juce::ScopedLock sl (messageLock);

    const auto sounds = Loops::folderSounds (dir);
    if (sounds.isEmpty())
    {
        shownText = "No sounds in " + dir.getFileName();
        return;
    }

    // The folder is chosen before its sounds are tried, so one whose sounds
    // all fail still steps as the sound folder.
    folder = dir.getFullPathName();
    folderSounds = sounds;
    Loops::rememberFolder (dir);

    for (const auto& sound : sounds)
        if (loadFile (sound))
            return;

    shownText = "No sounds open in " + dir.getFileName();
}

juce::Array<juce::File> VantorikProcessor::soundList() const
{
    const juce::ScopedLock sl (messageLock);
    const auto current = loopCopy();
    if (current == nullptr || current->starterIndex >= 0 || ! juce::File::isAbsolutePath (current->path))
        return {};

    const juce::File file (current->path);
    if (juce::File::isAbsolutePath (folder) && file.isAChildOf (juce::File (folder)))
        return folderSounds;
    return Loops::siblings (file);
}

void VantorikProcessor::loadStarter (int index)
{
    const juce::ScopedLock sl (messageLock);
    shownText = {};
    setKeep (false);

    auto starter = StarterLoops::make (index);
    // Compared with case: every built-in kit counts as drums.
    setLoopKind (starter->category == "Percussion" ? LoopKind::percussion : LoopKind::drums);
    setLoop (std::move (starter), {});
    takeLoadedSwitches();
    logLoop ("Loaded starter");
}

void VantorikProcessor::stepLoop (int direction)
{
    const juce::ScopedLock sl (messageLock);
    move (direction < 0 ? "Previous loop (<)" : "Next loop (>)");

    const auto current = loopCopy();

    if (current == nullptr)
    {
        loadStarter (direction > 0 ? 0 : StarterLoops::count() - 1);
        return;
    }
    if (current->starterIndex >= 0)
    {
        loadStarter (current->starterIndex + direction);
        return;
    }

    const auto list = soundList();
    const int n = list.size();
    if (n == 0)
        return;

    // Paths compare exactly: two names that differ only in case are two files.
    int cur = -1;
    for (int i = 0; i < n && cur < 0; ++i)
        if (list.getReference (i).getFullPathName() == current->path)
            cur = i;

    for (int tries = 0; tries < n; ++tries)
    {
        cur = cur < 0 ? 0 : (n + (cur + direction) % n) % n;
        const auto& candidate = list.getReference (cur);
        if (candidate.getFullPathName() == current->path)
            return; // round to the loop itself: no other sound of the list opened
        if (loadFile (candidate))
            return;
    }
}

void VantorikProcessor::clearLoop()
{
    const juce::ScopedLock sl (messageLock);
    move ("Loop cleared");
    {
        const juce::SpinLock::ScopedLockType lock (loopLock);
        if (loop != nullptr)
            retired.push_back (loop);
        if (sliceMap != nullptr)
            retired.push_back (sliceMap);
        loop = nullptr;
        sliceMap = nullptr;
    }

    pile.clear();
    ++pileVersion;
    playStraight.store (false);
    shownText = {};
    changeCount.fetch_add (1);
}

juce::File VantorikProcessor::captureFolder()
{
    if (captureFolderForTests.getFullPathName().isNotEmpty())
        return captureFolderForTests;
    if (liteFolders)
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".config/Quenmarro/VANTORIK LITE/Captures");
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("VANTORIK Captures");
}
