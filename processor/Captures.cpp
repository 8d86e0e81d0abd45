#include "processor/PluginProcessor.h"

#include "engine/FileOrder.h"
#include "engine/Log.h"
#include "engine/Loops.h"
#include "engine/Trash.h"
#include "processor/CaptureLineup.h"
#include "processor/WavWriter.h"

#include <cmath>

// What becomes of a take once the audio thread has delivered it, the list of
// captures and their way to the Trash. Message side only: file work and
// analysis never run on the audio thread.

namespace
{
// The grab's own facts, copied before the result is handed back.
struct GrabFacts
{
    int askedBars = 0;
    bool playing = false;
    double ppq = 0.0, barLine = 0.0, beatsPerBar = 0.0, songBpm = 0.0, secondsPlayed = 0.0;
    int delay = 0;
};

// Reads the delivered take while resultReady holds the audio thread off it.
Capture::Result takeResult (const Capture& capture)
{
    Capture::Result take;
    take.sampleRate = capture.sampleRate;
    take.bpm = capture.grabBpm;
    take.beats = capture.grabBeats;
    take.fade = capture.grabFade;
    take.length = capture.grabLength;
    const int samples = std::max (0, 2 * take.fade + take.length);
    take.audio.setSize (std::max (1, capture.channels.load()), samples);
    take.audio.clear();
    if (! capture.grabbed.hasBeenCleared())
    {
        const int channels = std::min (take.audio.getNumChannels(), capture.grabbed.getNumChannels());
        const int n = std::min (samples, capture.grabbed.getNumSamples());
        for (int c = 0; c < channels; ++c)
            take.audio.copyFrom (c, 0, capture.grabbed, c, 0, n);
    }
    return take;
}

GrabFacts factsOf (const Capture& capture)
{
    return { capture.grabAskedBars, capture.grabPlaying,  capture.grabPpq,           capture.grabBarLine,
             capture.grabBeatsPerBar, capture.grabSongBpm, capture.grabSecondsPlayed, capture.grabDelay };
}

double levelDb (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    if (! audio.hasBeenCleared())
        for (int c = 0; c < audio.getNumChannels(); ++c)
            peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
    return peak > 0.000001f ? std::max (-120.0, 20.0 * std::log10 ((double) peak)) : -120.0;
}
} // namespace

juce::Array<juce::File> VantorikProcessor::captureList() const
{
    const juce::ScopedLock sl (messageLock);
    juce::Array<juce::File> files;
    const auto dir = captureFolder();
    if (! dir.isDirectory())
        return files;
    for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        if (! file.getFileName().startsWith (".") && Loops::isAudioFile (file))
            files.add (file);
    }
    // Names begin with the date and time, so the newest come first. Our own
    // sort: natural name order need not be transitive, which std::sort (under
    // juce::Array::sort) cannot take.
    FileOrder::sort (files, [] (const juce::File& a, const juce::File& b) { return FileOrder::ByName {}(b, a); });
    return files;
}

void VantorikProcessor::trashCaptures (const juce::Array<juce::File>& files)
{
    const juce::ScopedLock sl (messageLock);
    move (Log::fmt ("Captures to the Trash: %d", files.size()));
    const auto current = loopCopy();
    if (files.isEmpty())
    {
        ++changeCount;
        return;
    }

    const auto dir = captureFolder();
    bool playingGone = false;
    juce::StringArray stuck;
    for (const auto& file : files)
    {
        if (! file.isAChildOf (dir))
            continue;
        // Exact path compare: Linux names differing only in case are different files.
        const bool playing = current != nullptr && current->path.isNotEmpty() && file.getFullPathName() == current->path;
        if (Trash::moveToTrash (file))
            playingGone = playingGone || playing;
        else
        {
            // Never deleted outright: the user was told it goes to the Trash.
            stuck.add (file.getFileName());
            Log::write ("Can't move to the Trash: " + file.getFullPathName());
        }
    }

    bool loaded = false;
    if (playingGone)
    {
        for (const auto& file : captureList())
            if ((loaded = loadFile (file)))
                break;
        if (! loaded)
            clearLoop();
    }
    if (! stuck.isEmpty())
    {
        shownText = stuck.size() == 1 ? "Can't move " + stuck[0] + " to the Trash"
                                      : "Can't move " + juce::String (stuck.size()) + " captures to the Trash";
        ++changeCount;
    }
    else if (! playingGone)
        ++changeCount;
}

void VantorikProcessor::handleCaptureResult()
{
    const juce::ScopedLock sl (messageLock);
    if (! capture.resultReady.load())
        return;

    const char* const grabError = capture.grabError;
    auto take = grabError == nullptr ? takeResult (capture) : Capture::Result();
    const auto facts = factsOf (capture);
    capture.resultReady = false;
    captureWaiting = false;

    Log::write (Log::fmt ("CAPTURE grab: asked %d bars; song %s at beat %.2f, bar line %.2f (%.0f-beat bars), "
                          "%.2f BPM; %.1f s played since start/jump; DELAY %d samples",
                          facts.askedBars, facts.playing ? "playing" : "stopped", facts.ppq, facts.barLine,
                          facts.beatsPerBar, facts.songBpm, facts.secondsPlayed, facts.delay));

    if (grabError != nullptr)
    {
        shownText = grabError;
        ++changeCount;
        Log::write ("CAPTURE failed: " + juce::String (grabError));
        resetTake();
        return;
    }

    // A take that cannot be kept ends the recording: left armed, the next
    // tick would grab the same bars again and fail again, every bar.
    auto giveUp = [this] (const juce::String& text) {
        shownText = text;
        ++changeCount;
        Log::write ("CAPTURE failed: " + text);
        (void) endRecording();
    };

    const auto dir = captureFolder();
    (void) dir.createDirectory();
    const auto file = CaptureLineup::freeFile (dir, CaptureLineup::fileName (juce::Time::getCurrentTime(), take.bpm));

    const double rate = take.sampleRate;
    int lineup = CaptureLineup::offset (take);
    auto bars = Capture::cut (take, lineup);
    if (lineup != 0 && CaptureLineup::holdsDrums (bars, rate))
    {
        if (auto* delay = raw ("trackdelay"))
            setPlain ("trackdelay", CaptureLineup::nudgedTrackDelay (delay->load(), lineup, rate));
    }
    else if (lineup != 0)
    {
        lineup = 0;
        bars = Capture::cut (take, lineup);
    }

    if (! writeWav (file, bars, rate))
    {
        giveUp ("Can't save the capture");
        return;
    }
    juce::String loadError;
    auto loaded = Loops::loadFile (file, loadError);
    if (loaded == nullptr)
    {
        giveUp (loadError);
        return;
    }
    loaded->beats = take.beats;
    loaded->beatsOrig = take.beats;
    shownText = {};

    if (endRecording())
        move (juce::String (lite ? "THRU off: " : "Recording done: ") + juce::String (take.beats / 4)
                    + (take.beats == 4 ? " bar" : " bars") + " recorded, a new pattern");

    if (lite)
    {
        liteRandomize (true);
        ++liteRolls;
    }

    setKeep (false);
    setLoopKind (loaded->detectKind().kind);
    setLoop (loaded, {});
    takeLoadedSwitches();

    const auto* delay = raw ("trackdelay");
    Log::write (Log::fmt ("CAPTURE done: %d beats, lineup moved %.1f ms, DELAY now %.1f ms, level %.1f dB, saved ",
                          take.beats, lineup * 1000.0 / rate, delay != nullptr ? (double) delay->load() : 0.0,
                          levelDb (bars))
                + file.getFileName());
    logLoop ("Loaded capture");
}
